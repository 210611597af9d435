#pragma once
// What every fuzz target shares: a Qt core application, a scratch folder as the current
// directory, the project's own data files, and properties that stop the run like a crash.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A property every input must keep: when it breaks, the run stops and keeps the input.
#define FUZZ_CHECK(cond, what)                                                                  \
    do {                                                                                        \
        if (!(cond)) {                                                                          \
            std::fprintf(stderr, "property broken: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

namespace fuzz {
// Once per process, before the first input: Init(), then the target's own Prepare().
void Init();
void Prepare();
// The scratch folder (the current directory); targets remove what they write there.
QString Scratch();
// A file of the source tree ("data/whois-servers.json").
QString SourceFile(const char* relative);
// Writes `bytes` to `path`, replacing it.
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
} // namespace fuzz
