#include "core/CrashReport.h"

#include "core/Version.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <csignal>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <execinfo.h>
#endif
#endif

namespace crash {
namespace {
#ifdef Q_OS_UNIX
// Made before any crash: a handler may only call what is safe in a signal.
char g_path[4096];
constexpr int Signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_previous[sizeof(Signals) / sizeof(Signals[0])];

void put(int fd, const char* s)
{
    const ssize_t n = ::write(fd, s, std::strlen(s));
    (void)n;
}

void onFatal(int sig)
{
    const int fd = ::open(g_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        put(fd, "Quillmere " QUILLMERE_VERSION "\nsignal ");
        char num[16];
        int len = 0;
        for (int v = sig; v > 0 && len < 15; v /= 10)
            num[len++] = char('0' + v % 10);
        for (int i = len - 1; i >= 0; --i) {
            const char c[2] = {num[i], 0};
            put(fd, c);
        }
        put(fd, " (");
        put(fd, sig == SIGSEGV ? "SIGSEGV" : sig == SIGABRT ? "SIGABRT" : sig == SIGBUS ? "SIGBUS" : sig == SIGFPE ? "SIGFPE" : "SIGILL");
        put(fd, ")\n");
#if defined(__GLIBC__)
        void* frames[64];
        const int n = backtrace(frames, 64);
        backtrace_symbols_fd(frames, n, fd);
#endif
        ::close(fd);
    }
    // Whoever handled the signal before (a sanitizer, the default) has it next.
    for (size_t i = 0; i < sizeof(Signals) / sizeof(Signals[0]); ++i)
        if (Signals[i] == sig)
            sigaction(sig, &g_previous[i], nullptr);
    raise(sig);
}
#endif
} // namespace

void Install(const QString& folder)
{
#ifdef Q_OS_UNIX
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("crash-report.txt")));
    if (path.size() >= qsizetype(sizeof(g_path)))
        return;
    std::memcpy(g_path, path.constData(), size_t(path.size()) + 1);
#if defined(__GLIBC__)
    void* warm[1];
    backtrace(warm, 1); // loads what backtrace needs now, not inside the handler
#endif
    // A stack of its own: a crash that is a stack overflow still gets its report.
    static char altStack[64 * 1024];
    stack_t ss {};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof(altStack);
    const bool onStack = sigaltstack(&ss, nullptr) == 0;
    struct sigaction sa {};
    sa.sa_handler = onFatal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | (onStack ? SA_ONSTACK : 0);
    for (size_t i = 0; i < sizeof(Signals) / sizeof(Signals[0]); ++i)
        sigaction(Signals[i], &sa, &g_previous[i]);
#else
    Q_UNUSED(folder);
#endif
}

QString TakeLastReport(const QString& folder)
{
    const QDir dir(folder);
    const QString report = dir.filePath(QStringLiteral("crash-report.txt"));
    if (!QFile::exists(report))
        return {};
    const QString kept = dir.filePath(QStringLiteral("crash-%1.txt").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    return QFile::rename(report, kept) ? kept : report;
}
} // namespace crash
