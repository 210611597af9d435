#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz {

namespace {
QTemporaryDir* scratch = nullptr;
}

void Init()
{
    static int argc = 1;
    static char name[] = "quillmere_fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // kept for the process's life
    if (!scratch) {
        scratch = new QTemporaryDir(QDir::temp().filePath(QStringLiteral("quillmere-fuzz-XXXXXX")));
        QDir::setCurrent(scratch->path());
        // Settings and data are looked for here and in the user's folders: keep those out.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch->path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(scratch->path()));
    }
}

QString Scratch()
{
    return scratch->path();
}

QString SourceFile(const char* relative)
{
    return QStringLiteral(QUILLMERE_SOURCE_DIR "/") + QLatin1String(relative);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    fuzz::Prepare();
    return 0;
}
