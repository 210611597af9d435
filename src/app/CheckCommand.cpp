#include "app/CheckCommand.h"
#include "app/Application.h"

#include "core/Version.h"
#include "core/sources/Registrable.h"
#include "core/sources/CheckClient.h"
#include "core/run/CheckEngine.h"
#include "core/run/CheckRun.h"
#include "core/sources/ZoneFile.h"
#include "core/watch/WatchList.h"
#include "core/watch/WatchRound.h"
#include "desktop/AppService.h"
#include "desktop/Notifier.h"
#include "core/registry/RegistryCheck.h"
#include "core/results/ResultWriter.h"
#include "core/registry/ServerUpdate.h"
#include "core/registry/WhoisTable.h"
#include "core/dictionary/DictionaryQueries.h"
#include "core/dictionary/SqliteHelper.h"
#include "core/settings/AppPaths.h"
#include "core/settings/IniHelper.h"
#include "core/sqlite/SQLiteLib.h"
#include "core/text/TextRules.h"

#include <QSet>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
#include <QSocketNotifier>
#include <functional>
#include <QTextStream>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

// Until the output file is open there is nothing to keep: a signal ends the program at once.
// Afterwards it goes through the pipe to the event loop, which stops the run and closes the
// file properly, however many signals come and whenever they come.
volatile std::sig_atomic_t g_writing = 0;

void onSignal(int)
{
    if (!g_writing)
        ::_exit(130);
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Whether standard output is a pipe whose reader has gone: its write end then polls as an error.
bool StdoutReaderGone()
{
    pollfd p{STDOUT_FILENO, POLLOUT, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0;
}

// Installed before the names are read; left in place until the file is closed.
struct SignalGuard {
    SignalGuard()
    {
        if (::pipe(g_signalPipe) == 0) {
            std::signal(SIGINT, onSignal);
            std::signal(SIGTERM, onSignal);
        }
    }
    ~SignalGuard()
    {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        g_writing = 0;
        for (int& fd : g_signalPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
};

// Ctrl-C and SIGTERM as the event loop hears them (through the pipe): the first one stops
// like the stop button, and answers under way are still written; a later one does not wait
// for them.
class Interrupts {
public:
    Interrupts(QObject* context, std::function<void()> stop, std::function<void()> abort)
        : m_notifier(g_signalPipe[0], QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, context, [this, stop = std::move(stop), abort = std::move(abort)] {
            char c;
            [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &c, 1);
            if (++m_count == 1)
                stop();
            else
                abort();
        });
    }
    int count() const { return m_count; }
    QSocketNotifier* notifier() { return &m_notifier; }

private:
    QSocketNotifier m_notifier;
    int m_count = 0;
};

void err(const QString& text)
{
    const QByteArray b = text.toLocal8Bit() + '\n';
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fflush(stderr);
}

// A user's argument inside a message: at most 80 characters, control characters as \xNN,
// so a 10 MB line or an escape sequence never reaches the terminal whole.
QString shown(const QString& arg)
{
    QString out;
    const QString head = arg.left(80);
    for (QChar c : head) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (arg.size() > 80)
        out += QChar(0x2026);
    return out;
}

// A usage error: one line with the hint, and exit code 2.
int usage(QString why)
{
    // Texts from the option parser quote arguments too.
    if (why.size() > 400)
        why = shown(why.left(400)) + QChar(0x2026);
    while (why.endsWith(QLatin1Char('.')) || why.endsWith(QChar(0x3002))) // "." or "。"
        why.chop(1);
    err(QCoreApplication::translate("CheckCommand", "用法错误：%1。运行 quillmere --help 查看用法。").arg(why));
    return 2;
}

struct UsageError {
    QString text;
};
struct Fault {
    QString text;
};

int intOption(const QCommandLineParser& p, const QString& name)
{
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    if (!ok)
        throw UsageError{QCoreApplication::translate("CheckCommand", "--%1 需要一个整数").arg(name)};
    return v;
}

// Up to `maxBytes` of a file, or of standard input for "-".
QByteArray readInput(const QString& file, qint64 maxBytes = -1)
{
    QFile f;
    const bool ok = file == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly) : (f.setFileName(file), f.open(QIODevice::ReadOnly));
    if (!ok) // a file named on the command line that is not there is a usage error
        throw UsageError{QCoreApplication::translate("CheckCommand", "无法读取文件：%1（%2）").arg(shown(file), f.errorString())};
    return maxBytes < 0 ? f.readAll() : f.read(maxBytes);
}

constexpr int MaxNameLength = 253;
constexpr qint64 MaxInputBytes = 64LL * 1024 * 1024; // a longer list is split into several runs

QStringList readLines(const QString& file)
{
    QStringList out;
    const QByteArray bytes = readInput(file, MaxInputBytes + 1);
    if (bytes.size() > MaxInputBytes) {
        const qint64 size = file == QLatin1String("-") ? -1 : QFileInfo(file).size();
        throw UsageError{size > 0 ? QCoreApplication::translate("CheckCommand", "输入文件 %1 有 %2 字节，超过 64 MiB：请分成几个文件").arg(shown(file)).arg(size)
                                  : QCoreApplication::translate("CheckCommand", "输入超过 64 MiB：请分成几份")};
    }
    // One name per line, trimmed as the batch tab trims; blank lines are skipped.
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString name = DelphiTrim(line);
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

QStringList domainTypes(const QCommandLineParser& p)
{
    QStringList types;
    if (p.isSet(QStringLiteral("all-types"))) {
        auto t = GetTable(DictionaryQueries::DomainTypesSql());
        for (; !t->AtEnd(); t->NextRow())
            types << t->FieldValByNameAsString(QStringLiteral("Word"));
    }
    for (const QString& v : p.values(QStringLiteral("tld")))
        for (const QString& t : v.split(QLatin1Char(','), Qt::SkipEmptyParts))
            types << t.trimmed().remove(0, t.trimmed().startsWith(QLatin1Char('.')) ? 1 : 0);
    types.removeDuplicates();
    for (const QString& t : std::as_const(types))
        if (t.isEmpty() || !IsDomainName(QStringLiteral("x.") + t))
            throw UsageError{QCoreApplication::translate("CheckCommand", "不是有效的域名类型：%1").arg(shown(t))};
    // A type the server table does not know would only give "接口失败" for every name.
    if (!p.isSet(QStringLiteral("force")) && ReadIniString(QStringLiteral("Main"), QStringLiteral("ServiceUrl"), QString()).trimmed().isEmpty()
        && !p.isSet(QStringLiteral("service-url"))) {
        const ServerTable table = ServerTable::Default();
        for (const QString& t : std::as_const(types))
            if (table.size() > 0 && !table.Lookup(RegistryChecker::AsciiName(QStringLiteral("x.") + t)))
                throw UsageError{QCoreApplication::translate("CheckCommand", "查询服务器表里没有域名类型 %1（加 --force 照样查询）").arg(shown(t))};
    }
    return types;
}

QStringList candidateNames(const QCommandLineParser& p)
{
    // Typed and listed names are cleaned as the batch tab cleans them; generated ones are
    // joined to their types as they are, so a dotted prefix shows as "参数错误".
    QStringList typed = p.positionalArguments().mid(1);
    if (p.isSet(QStringLiteral("file")))
        typed << readLines(p.value(QStringLiteral("file")));
    QStringList generated;
    if (p.isSet(QStringLiteral("category"))) {
        const int key = intOption(p, QStringLiteral("category"));
        // Only the catalogue's own numbers (1 is the window's "please choose" row).
        int first = 0, last = 0;
        bool known = false;
        for (auto c = GetTable(DictionaryQueries::CategoriesSql()); !c->AtEnd(); c->NextRow()) {
            const int id = c->FieldValByNameAsString(QStringLiteral("id")).toInt();
            if (id <= 1 || c->FieldValByNameAsString(QStringLiteral("tbName")).isEmpty())
                continue; // 1 is the window's "please choose"
            first = first == 0 ? id : std::min(first, id);
            last = std::max(last, id);
            known = known || id == key;
        }
        if (!known)
            throw UsageError{QCoreApplication::translate("CheckCommand", "没有字典分类 %1：可用 %2–%3（见 --list-categories）").arg(key).arg(first).arg(last)};
        const QString prefix = p.value(QStringLiteral("prefix"));
        const QString suffix = p.value(QStringLiteral("suffix"));
        auto words = DictionaryQueries::CategoryWords(QString::number(key));
        for (; !words->AtEnd(); words->NextRow())
            generated << prefix + words->FieldValByNameAsString(QStringLiteral("Word")) + suffix;
    } else if (p.isSet(QStringLiteral("prefix")) || p.isSet(QStringLiteral("suffix"))) {
        throw UsageError{QCoreApplication::translate("CheckCommand", "--prefix 和 --suffix 只能与 --category 一起使用")};
    }
    const QStringList types = domainTypes(p);
    QStringList names;
    QSet<QString> seen;
    auto add = [&](const QString& n) {
        if (!seen.contains(n)) {
            seen.insert(n);
            names << n;
        }
    };
    auto needTypes = [&](const QString& b) {
        if (types.isEmpty())
            throw UsageError{QCoreApplication::translate("CheckCommand", "“%1”没有域名类型：请加上 --tld 或 --all-types").arg(shown(b))};
    };
    int shortened = 0;
    for (const QString& raw : std::as_const(typed)) {
        const QString b = CleanDomainLine(raw);
        if (b.isEmpty())
            continue;
        if (!b.contains(QLatin1Char('.')))
            needTypes(b);
        // No domain name is longer: one "参数错误" row, cut short, asked of no one and not
        // repeated for every domain type.
        if (b.size() > MaxNameLength) {
            add(b.left(MaxNameLength) + QChar(0x2026));
            continue;
        }
        if (b.contains(QLatin1Char('.'))) {
            bool below = false;
            add(RegistrableCandidate(b, &below)); // it already carries its type
            shortened += below ? 1 : 0;
        } else {
            for (const QString& t : types)
                add(b + QLatin1Char('.') + t);
        }
    }
    for (const QString& b : std::as_const(generated)) {
        needTypes(b);
        for (const QString& t : types)
            add(b.toLower() + QLatin1Char('.') + t);
    }
    if (shortened > 0)
        err(QCoreApplication::translate("CheckCommand", "%n 个子域名改为查询其可注册的域名", nullptr, int(shortened)));
    if (names.isEmpty())
        throw UsageError{QCoreApplication::translate("CheckCommand", "没有要查询的域名")};
    return names;
}

std::unique_ptr<DomainChecker> makeChecker(const QCommandLineParser& p, QString* serviceUrl)
{
    const QString url = p.isSet(QStringLiteral("service-url"))
                            ? p.value(QStringLiteral("service-url"))
                            : ReadIniString(QStringLiteral("Main"), QStringLiteral("ServiceUrl"), QString());
    *serviceUrl = url.trimmed();
    QString tableWarning;
    std::unique_ptr<DomainChecker> checker = MakeDomainChecker(url, &tableWarning);
    if (!checker && !tableWarning.isEmpty())
        throw Fault{tableWarning.replace(QLatin1Char('\n'), QLatin1Char(' '))};
    if (!checker)
        throw Fault{QCoreApplication::translate("CheckCommand", "查询服务地址无效：%1（应为 http://服务器地址[:端口]）").arg(url.trimmed())};
    if (!tableWarning.isEmpty())
        err(tableWarning.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return checker;
}

class Progress {
public:
    explicit Progress(int total) : m_total(total), m_on(::isatty(2) != 0) { m_clock.start(); }
    // Answers that came before this start (from the journal) say nothing of the pace.
    void setBase(int done) { m_base = done; }
    void update(int done, int free, bool force = false)
    {
        if (!m_on || (!force && m_last.isValid() && m_last.elapsed() < 100))
            return;
        m_last.start();
        const double secs = std::max(0.001, double(m_clock.elapsed()) / 1000.0);
        const double rate = (done - m_base) / secs;
        // The first answers come before any pacing shows: no estimate until there is a rate.
        const bool known = secs >= 3 && done - m_base >= 5;
        const QString left = known && done < m_total ? FormatDuration(qint64((m_total - done) / rate)) : QStringLiteral("--:--:--");
        const QString line = QCoreApplication::translate("CheckCommand", "\r已查询 %1/%2  未注册 %3  %4 个/秒  剩余 %5 ")
                                 .arg(done).arg(m_total).arg(free).arg(rate, 0, 'f', 1).arg(left);
        const QByteArray b = line.toLocal8Bit();
        std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
        std::fflush(stderr);
    }
    void end()
    {
        if (m_on)
            std::fputs("\n", stderr);
    }

private:
    int m_total;
    int m_base = 0;
    bool m_on;
    QElapsedTimer m_clock;
    QElapsedTimer m_last;
};

// --config names another settings file for this run.
void useConfigOption(const QCommandLineParser& p)
{
    if (!p.isSet(QStringLiteral("config")))
        return;
    const QString file = p.value(QStringLiteral("config"));
    if (!QFileInfo(file).isFile())
        throw Fault{QCoreApplication::translate("CheckCommand", "找不到设置文件：%1").arg(file)};
    AppPaths::SetConfigOverride(QFileInfo(file).absoluteFilePath());
}

// --list-categories and --list-types: what --category and --tld can take.
int runList(const QCommandLineParser& p)
{
    QTextStream out(stdout);
    if (p.isSet(QStringLiteral("list-categories"))) {
        for (auto c = GetTable(DictionaryQueries::CategoriesSql()); !c->AtEnd(); c->NextRow())
            if (c->FieldValByNameAsString(QStringLiteral("id")).toInt() > 1 && !c->FieldValByNameAsString(QStringLiteral("tbName")).isEmpty())
                out << c->FieldValByNameAsString(QStringLiteral("id")) << '\t' << c->FieldValByNameAsString(QStringLiteral("Title")) << '\t'
                    << c->FieldValByNameAsString(QStringLiteral("Counter")) << '\n';
    }
    if (p.isSet(QStringLiteral("list-types"))) {
        for (auto t = GetTable(DictionaryQueries::DomainTypesSql()); !t->AtEnd(); t->NextRow())
            out << t->FieldValByNameAsString(QStringLiteral("Word")) << '\t' << t->FieldValByNameAsString(QStringLiteral("Country")) << '\n';
    }
    return 0;
}

int runCheck(const QCommandLineParser& p)
{
    const SignalGuard signalGuard;
    useConfigOption(p);
    const QString only = p.value(QStringLiteral("only"));
    if (p.isSet(QStringLiteral("only")) && only != QLatin1String("free"))
        throw UsageError{QCoreApplication::translate("CheckCommand", "--only 只能是 free")};
    const QString out = p.isSet(QStringLiteral("out")) ? p.value(QStringLiteral("out")) : QStringLiteral("-");
    ResultWriter::Format format{};
    if (!ResultWriter::FormatOf(out, &format))
        throw UsageError{QCoreApplication::translate("CheckCommand", "不认识的输出文件类型：%1（可用 .csv、.xlsx、.jsonl）").arg(shown(out))};

    EngineSettings s = EngineSettings::FromConfig();
    if (p.isSet(QStringLiteral("server-gap-ms")))
        s.serverGapMs = std::clamp(intOption(p, QStringLiteral("server-gap-ms")), 100, MaxServerGapMs);
    if (p.isSet(QStringLiteral("max-parallel")))
        s.maxParallel = std::clamp(intOption(p, QStringLiteral("max-parallel")), 1, 64);
    // A name DNS settles is never asked at its registry, so it would have no details.
    if (p.isSet(QStringLiteral("no-dns")))
        s.dnsPrecheck = false;
    if (p.isSet(QStringLiteral("details")))
        s.AskRegistryFirst();
    const QDate today = QDate::currentDate();

    const bool resume = p.isSet(QStringLiteral("resume"));
    if (resume && (out == QLatin1String("-") || format == ResultWriter::Format::Xlsx))
        throw UsageError{QCoreApplication::translate("CheckCommand", "--resume 只能接着写 .csv 或 .jsonl 文件（工作簿无法追加）")};

    const QStringList names = candidateNames(p);
    // Zones are checked before anything is asked or written: a mistyped path must not cost a
    // run of requests, and a pipe could hold the pass past every stop.
    const QStringList zoneFiles = p.values(QStringLiteral("zone"));
    for (const QString& z : zoneFiles)
        if (const QString why = ZoneFileProblem(z); !why.isEmpty())
            throw UsageError{why};
    QString serviceUrl;
    std::unique_ptr<DomainChecker> checker = makeChecker(p, &serviceUrl);

    // The journal: the one named, else the user's own; a run goes on without one.
    const bool ownJournal = p.isSet(QStringLiteral("journal"));
    auto journal = std::make_shared<RunJournal>(ownJournal ? p.value(QStringLiteral("journal")) : RunJournal::DefaultPath());
    QString notice;
    if (!journal->Open(&notice)) {
        // Somebody else's file named as the journal: nothing runs, nothing is touched.
        if (journal->refused())
            throw UsageError{notice};
        err(notice);
        journal.reset();
    } else if (!notice.isEmpty()) {
        err(notice);
    }

    QSet<QString> inFile;
    QString openError;
    std::unique_ptr<ResultWriter> writer =
        resume ? ResultWriter::Append(out, &inFile, &openError) : ResultWriter::Open(out, true, &openError);
    if (!writer)
        throw Fault{openError};
    g_writing = 1;

    QList<JournalName> rows;
    rows.reserve(names.size());
    for (int i = 0; i < names.size(); ++i)
        rows.append(JournalName{i + 1, names[i], QString(), QString()});
    const QString settings = CheckRun::SettingsText(s, serviceUrl);

    CheckRun run(std::move(checker), s, journal);
    CheckEngine& engine = run.engine();
    if (!engine.dnsError().isEmpty())
        err(engine.dnsError() + QCoreApplication::translate("CheckCommand", "，不做 DNS 预查"));
    QObject::connect(&engine, &CheckEngine::hostDown, &engine, [](const QString& host) {
        err(QCoreApplication::translate("CheckCommand", "服务器无响应，不再询问：%1（它的域名记为查询超时）").arg(host));
    });
    QObject::connect(&engine, &CheckEngine::dnsOff, &engine, [](const QString& why) { err(why); });
    QObject::connect(&run, &CheckRun::journalFailed, &run, [](const QString& why) { err(QCoreApplication::translate("CheckCommand", "未记录进度：") + why); });

    Interrupts interrupts(&engine, [&run] { run.Stop(); }, [&run] { run.Abort(); });

    Progress progress(int(names.size()));
    QString writeError;
    bool readerGone = false; // standard output's reader went away (`| head`)
    auto write = [&](int tag, const QString& name, const CheckAnswer& a) {
        // The window's rule: an answer is free when it joins the unregistered list.
        if ((!only.isEmpty() && !a.listFree()) || inFile.contains(name) || readerGone)
            return;
        if (writeError.isEmpty() && !writer->Write(RowOfAnswer(tag, name, a, today))) {
            // Like a stop: the journal stays consistent, and the exit is the one a shell
            // expects of a writer whose reader left, without a word.
            if (out == QLatin1String("-") && StdoutReaderGone())
                readerGone = true;
            else
                writeError = writer->errorText();
            run.Stop();
        }
    };
    // Names already in the file are not asked again; an unfinished run of the same names and
    // settings in the named journal goes on, its answers written first.
    QSet<int> skip;
    for (const JournalName& r : std::as_const(rows))
        if (inFile.contains(r.name))
            skip.insert(r.row);
    const std::optional<JournalRun> earlier =
        ownJournal && journal ? journal->Unfinished(RunJournal::FingerprintOf(rows, settings)) : std::nullopt;
    if (earlier)
        run.Resume(*earlier, write, true); // what timed out or failed is asked again
    else
        run.Begin(QStringLiteral("cli"), settings, rows);
    run.Skip(skip);
    run.setAnswered([&](int tag, const QString& name, const CheckAnswer& a) {
        progress.update(run.answered(), run.freeCount());
        write(tag, name, a);
    });
    // Zones first: a name a zone delegates is registered, and costs no request.
    if (!zoneFiles.isEmpty() && interrupts.count() == 0) {
        QList<JournalName> open;
        for (const JournalName& r : std::as_const(rows))
            if (!skip.contains(r.row))
                open.append(r);
        ZonePass pass(zoneFiles, open);
        QEventLoop wait;
        QObject::connect(&pass, &ZonePass::finished, &wait, &QEventLoop::quit);
        QObject::connect(interrupts.notifier(), &QSocketNotifier::activated, &pass, [&pass] { pass.Stop(); });
        const bool tty = ::isatty(STDERR_FILENO);
        QObject::connect(&pass, &ZonePass::progress, &pass, [tty](const QString& file, qint64 bytes, qint64 matched) {
            if (tty)
                std::fprintf(stderr, "\r区域文件 %s：已读 %lld MB，已注册 %lld  ", qPrintable(QFileInfo(file).fileName()),
                             bytes >> 20, matched);
        });
        err(QCoreApplication::translate("CheckCommand", "读取区域文件：%1（Ctrl-C 停止）").arg(zoneFiles.join(QCoreApplication::translate("CheckCommand", "、"))));
        pass.Start();
        if (!pass.isFinished())
            wait.exec();
        if (tty)
            std::fputs("\n", stderr);
        // What is said of the zones comes before any row they settle.
        for (const QString& note : ZoneNotes(pass.scans(), today))
            err(note);
        SettleZones(run, pass.scans(), today);
        if (pass.isStopped())
            run.Stop(); // stopped during the pass: nothing is asked
    }
    progress.setBase(run.answered());
    progress.update(run.answered(), run.freeCount(), true);

    QEventLoop loop;
    QObject::connect(&run, &CheckRun::finished, &loop, &QEventLoop::quit);
    run.Start();
    if (!run.isFinished())
        loop.exec();
    progress.update(run.answered(), run.freeCount(), true);
    progress.end();
    if (!writer->Close() && writeError.isEmpty() && !readerGone)
        writeError = writer->errorText();
    if (readerGone)
        return 141; // 128 + SIGPIPE
    if (!writeError.isEmpty())
        throw Fault{QCoreApplication::translate("CheckCommand", "写入结果失败：") + writeError};
    return interrupts.count() > 0 ? 130 : 0;
}

// `read-whois --server HOST [--name N] FILE`: how the program reads a saved WHOIS reply, so a
// misread can be reported with the reply attached.
int runReadWhois(const QCommandLineParser& p)
{
    const QString host = p.value(QStringLiteral("server")).trimmed().toLower();
    if (host.isEmpty())
        throw UsageError{QCoreApplication::translate("CheckCommand", "read-whois 需要 --server 服务器")};
    const QStringList files = p.positionalArguments().mid(1);
    if (files.size() != 1)
        throw UsageError{QCoreApplication::translate("CheckCommand", "read-whois 需要一个回答文件")};
    const QByteArray raw = readInput(files.front(), 1024 * 1024);
    QString name;
    if (p.isSet(QStringLiteral("name"))) {
        name = RegistryChecker::AsciiName(p.value(QStringLiteral("name")));
        if (name.isEmpty())
            throw UsageError{QCoreApplication::translate("CheckCommand", "不是有效的域名：%1").arg(shown(p.value(QStringLiteral("name"))))};
    }
    // The RDAP back-end of a TLD this host serves picks the family that reads it.
    QString rdapHost;
    const ServerTable servers = ServerTable::Default();
    for (auto it = servers.All().begin(); it != servers.All().end(); ++it) {
        if (it->whois.section(QLatin1Char(':'), 0, 0).toLower() == host && !it->rdap.isEmpty()) {
            rdapHost = QUrl(it->rdap).host();
            break;
        }
    }
    const auto table = WhoisTable::Default();
    const WhoisReading r = table->Read(host, name, table->Decode(host, raw, rdapHost), rdapHost);
    const WhoisTable::Entry* e = table->EntryFor(host, rdapHost);
    QString verdict;
    switch (r.verdict) {
    case WhoisVerdict::Free: verdict = StatusText(DomainStatus::Free); break;
    case WhoisVerdict::Taken: verdict = StatusText(DomainStatus::Taken); break;
    case WhoisVerdict::Reserved: verdict = StatusText(DomainStatus::Taken) + QCoreApplication::translate("CheckCommand", "（保留）"); break;
    case WhoisVerdict::RateLimited: verdict = QCoreApplication::translate("CheckCommand", "限速，稍后重试"); break;
    case WhoisVerdict::Unknown: verdict = StatusText(DomainStatus::Failed); break;
    }
    const QString reading = e ? (table->CoverageOf(host, rdapHost) == WhoisTable::Coverage::Own ? QCoreApplication::translate("CheckCommand", "本服务器的条目")
                                                                                               : QCoreApplication::translate("CheckCommand", "同类服务器条目 ") + e->id)
                              : QCoreApplication::translate("CheckCommand", "通用读法");
    QTextStream out(stdout);
    out << QCoreApplication::translate("CheckCommand", "结论: ") << verdict << '\n'
        << QCoreApplication::translate("CheckCommand", "依据: ") << r.line << '\n'
        << QCoreApplication::translate("CheckCommand", "读法: ") << reading << '\n';
    const Lifecycle life = LifecycleOf(r.details, QDate::currentDate());
    if (!r.details.isEmpty())
        out << DetailsText(r.details) << '\n';
    if (life != Lifecycle::None)
        out << QCoreApplication::translate("CheckCommand", "状态说明：") << LifecycleText(life) << '\n';
    if (name.isEmpty())
        out << QCoreApplication::translate("CheckCommand", "提示: 未给 --name，含域名的说法对任何域名都算数") << '\n';
    return 0;
}

// `watch add|remove|list|run`: the watch list without the window.
int runWatch(const QCommandLineParser& p)
{
    useConfigOption(p);
    const QStringList args = p.positionalArguments().mid(1);
    const QString verb = args.value(0);
    QStringList names = args.mid(1);
    WatchList list(WatchList::DefaultPath());
    QString error;
    if (!list.Open(&error))
        throw Fault{error};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QTextStream out(stdout);
    if (verb == QLatin1String("add")) {
        if (p.isSet(QStringLiteral("file")))
            names += readLines(p.value(QStringLiteral("file")));
        if (names.isEmpty())
            throw UsageError{QCoreApplication::translate("CheckCommand", "watch add 需要域名或 --file")};
        const WatchAddResult added = list.Add(names, p.isSet(QStringLiteral("file")) ? QStringLiteral("file") : QStringLiteral("cli"), now);
        // The user's own interval for these names (0: by lifecycle again).
        if (p.isSet(QStringLiteral("interval-hours"))) {
            const int hours = intOption(p, QStringLiteral("interval-hours"));
            if (hours < 0 || hours > 24 * 365)
                throw UsageError{QCoreApplication::translate("CheckCommand", "--interval-hours 应在 0–8760 之间")};
            for (const QString& n : added.added + added.already)
                list.SetInterval(n, hours * 3600);
        }
        if (!added.refused.isEmpty())
            err(QCoreApplication::translate("CheckCommand", "%n 行不是域名，未加入：%1", nullptr, int(added.refused.size())).arg(added.refused.join(QCoreApplication::translate("CheckCommand", "、"))));
        out << WatchAddNote(added) << '\n';
        return 0;
    }
    if (verb == QLatin1String("remove")) {
        if (names.isEmpty())
            throw UsageError{QCoreApplication::translate("CheckCommand", "watch remove 需要域名")};
        out << WatchRemoveNote(list.Remove(names)) << '\n';
        return 0;
    }
    if (verb == QLatin1String("list")) {
        const QString file = p.isSet(QStringLiteral("out")) ? p.value(QStringLiteral("out")) : QStringLiteral("-");
        ResultWriter::Format format{};
        if (!ResultWriter::FormatOf(file, &format))
            throw UsageError{QCoreApplication::translate("CheckCommand", "不认识的输出文件类型：%1（可用 .csv、.xlsx、.jsonl）").arg(shown(file))};
        if (format == ResultWriter::Format::Xlsx && file == QLatin1String("-"))
            throw UsageError{QCoreApplication::translate("CheckCommand", "工作簿不能写到标准输出")};
        auto when = [](qint64 ms) { return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString(); };
        const bool json = format == ResultWriter::Format::JsonLines;
        const QStringList keys = {QStringLiteral("name"), QStringLiteral("status"), QStringLiteral("lifecycle"), QStringLiteral("expires"),
                                  QStringLiteral("release"), QStringLiteral("last_asked"), QStringLiteral("next_asked"),
                                  QStringLiteral("last_change"), QStringLiteral("note")};
        if (format == ResultWriter::Format::Xlsx) {
            // A workbook of text cells, like check's.
            QList<QStringList> rows{keys};
            for (const WatchEntry& e : list.All())
                rows << QStringList{e.name, StatusText(e.status), WatchLifecycleText(e.lifecycle), DateText(e.expires),
                                    e.release.isValid() ? e.releaseHow + QLatin1Char(' ') + DateText(e.release) : QString(),
                                    when(e.lastAt), when(e.nextAt), when(e.changedAt), e.note};
            if (!WriteTextWorkbook(file, QStringLiteral("watch"), rows))
                throw Fault{QCoreApplication::translate("CheckCommand", "无法写入 %1").arg(file)};
            return 0;
        }
        QFile f;
        if (!(file == QLatin1String("-") ? f.open(stdout, QIODevice::WriteOnly) : (f.setFileName(file), f.open(QIODevice::WriteOnly))))
            throw Fault{QCoreApplication::translate("CheckCommand", "无法写入 %1（%2）").arg(file, f.errorString())};
        if (!json)
            f.write(keys.join(QLatin1Char(',')).toUtf8() + "\r\n");
        for (const WatchEntry& e : list.All()) {
            const QStringList cells = {e.name, StatusText(e.status), WatchLifecycleText(e.lifecycle), DateText(e.expires),
                                       e.release.isValid() ? e.releaseHow + QLatin1Char(' ') + DateText(e.release) : QString(),
                                       when(e.lastAt), when(e.nextAt), when(e.changedAt), e.note};
            if (json) {
                QJsonObject o;
                for (int i = 0; i < keys.size(); ++i)
                    o.insert(keys[i], cells[i]);
                f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n");
            } else {
                QStringList quoted;
                for (QString c : cells)
                    quoted << (c.contains(QLatin1Char(',')) || c.contains(QLatin1Char('"')) ? QLatin1Char('"') + c.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"') : c);
                f.write(quoted.join(QLatin1Char(',')).toUtf8() + "\r\n");
            }
        }
        return 0;
    }
    if (verb == QLatin1String("run")) {
        QString serviceUrl;
        EngineSettings s = EngineSettings::FromConfig();
        if (p.isSet(QStringLiteral("server-gap-ms")))
            s.serverGapMs = std::clamp(intOption(p, QStringLiteral("server-gap-ms")), 100, MaxServerGapMs);
        if (p.isSet(QStringLiteral("no-dns")))
            s.dnsPrecheck = false;
        s.AskRegistryFirst(); // a lifecycle needs the registry's details
        WatchRound round(list, makeChecker(p, &serviceUrl), s, [] { return QDateTime::currentMSecsSinceEpoch(); });
        // --notify: each change also as a desktop notification (the timer's round, say); an
        // open window then does not tell it again. While the window runs, it tells them: its
        // notifications are the ones a click can open the list from.
        std::unique_ptr<DesktopNotifier> notifier =
            p.isSet(QStringLiteral("notify")) && !AppService::Running() ? std::make_unique<DesktopNotifier>() : nullptr;
        if (notifier)
            notifier->setOutlivesProcess(true); // the timer's run has ended when its notification is clicked
        round.setTellsChanges(notifier != nullptr);
        QObject::connect(&round, &WatchRound::changed, &round, [&out, &notifier](const WatchChange& c) {
            out << c.text() << '\n';
            out.flush();
            if (notifier)
                notifier->Notify(QCoreApplication::translate("CheckCommand", "关注的域名有变化"), c.text(), c.name);
        });
        // The store failed: said here, the name stays due for the next run, and the exit says it.
        QObject::connect(&round, &WatchRound::failed, &round, [](const QString& text) { err(text); });
        // A stop (systemd's start timeout, Ctrl-C) ends the round like the window's stop: the
        // answers under way are recorded, the other names given back. A second one does not
        // wait for them (a registry that hangs).
        const SignalGuard signalGuard;
        g_writing = 1;
        const Interrupts interrupts(&round, [&round] { round.Stop(); }, [&round] { round.Abort(); });
        QEventLoop loop;
        QObject::connect(&round, &WatchRound::finished, &loop, &QEventLoop::quit);
        round.Start(p.isSet(QStringLiteral("all")));
        if (!round.isFinished())
            loop.exec();
        // The notifications sent are answered before the process goes.
        if (notifier && notifier->pending() > 0) {
            QObject::connect(notifier.get(), &DesktopNotifier::idle, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return round.failures().isEmpty() ? 0 : 1;
    }
    throw UsageError{QCoreApplication::translate("CheckCommand", "watch 需要 add、remove、list 或 run")};
}

// `update-servers`: fetches the RDAP bootstrap and merges it into the user's server table.
int runUpdateServers(const QCommandLineParser& p)
{
    useConfigOption(p);
    const ServerUpdate::Result result = ServerUpdate(ServerUpdate::ConfiguredUrl(), CheckClient::ConfiguredTimeoutSeconds() * 1000).Run();
    if (result.outcome == ServerUpdate::Outcome::Failed)
        throw Fault{result.message};
    QTextStream(stdout) << result.message << QCoreApplication::translate("CheckCommand", "（") << result.file << QCoreApplication::translate("CheckCommand", "）\n");
    return 0;
}

} // namespace

int RunCommandLine(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    InstallTranslations();

    QCommandLineParser p;
    p.setApplicationDescription(QCoreApplication::translate("CheckCommand",
        "批量查询域名是否已被注册。\n"
        "  quillmere                 打开窗口\n"
        "  quillmere check [域名…]   不开窗口查询，结果写成 CSV（默认到标准输出）\n"
        "  quillmere read-whois --server 服务器 [--name 域名] 文件\n"
        "                            显示程序怎样读一份保存下来的 WHOIS 回答\n"
        "  quillmere update-servers  从 RdapBootstrapUrl 更新查询服务器表\n"
        "  quillmere watch add 域名… | --file F      加入关注列表\n"
        "  quillmere watch remove 域名…              取消关注\n"
        "  quillmere watch list [--out F]           列出关注的域名\n"
        "  quillmere watch run [--all] [--notify]   查询到期的关注域名，每个变化写一行"));
    p.addPositionalArgument(QStringLiteral("check"), QCoreApplication::translate("CheckCommand", "查询命令"));
    p.addPositionalArgument(QStringLiteral("names"), QCoreApplication::translate("CheckCommand", "要查询的域名或名称"), QCoreApplication::translate("CheckCommand", "[域名…]"));
    p.addOptions({
        {QStringLiteral("file"), QCoreApplication::translate("CheckCommand", "从文件读入名称，每行一个（- 为标准输入）"), QStringLiteral("F")},
        {QStringLiteral("category"), QCoreApplication::translate("CheckCommand", "字典分类 N 的全部词"), QStringLiteral("N")},
        {QStringLiteral("prefix"), QCoreApplication::translate("CheckCommand", "加在分类词前面的文字"), QStringLiteral("P")},
        {QStringLiteral("suffix"), QCoreApplication::translate("CheckCommand", "加在分类词后面的文字"), QStringLiteral("S")},
        {QStringLiteral("tld"), QCoreApplication::translate("CheckCommand", "域名类型，逗号分隔，如 com,net,cn"), QStringLiteral("LIST")},
        {QStringLiteral("all-types"), QCoreApplication::translate("CheckCommand", "每个显示的域名类型")},
        {QStringLiteral("out"), QCoreApplication::translate("CheckCommand", "结果文件，扩展名决定格式：.csv .xlsx .jsonl"), QStringLiteral("F")},
        {QStringLiteral("only"), QCoreApplication::translate("CheckCommand", "只写出某种结果（free）"), QStringLiteral("free")},
        {QStringLiteral("config"), QCoreApplication::translate("CheckCommand", "使用另一个设置文件"), QStringLiteral("F")},
        {QStringLiteral("service-url"), QCoreApplication::translate("CheckCommand", "查询服务地址，代替设置 ServiceUrl"), QStringLiteral("URL")},
        {QStringLiteral("server-gap-ms"), QCoreApplication::translate("CheckCommand", "同一服务器两次请求的间隔（毫秒）"), QStringLiteral("MS")},
        {QStringLiteral("max-parallel"), QCoreApplication::translate("CheckCommand", "同时进行的请求数"), QStringLiteral("N")},
        {QStringLiteral("no-dns"), QCoreApplication::translate("CheckCommand", "不做 DNS 预查")},
        {QStringLiteral("details"), QCoreApplication::translate("CheckCommand", "已注册的域名也向注册局查询注册商和日期（不做 DNS 预查）")},
        {QStringLiteral("journal"), QCoreApplication::translate("CheckCommand", "进度记录写到这个文件；其中有同样名称和设置的未完成查询时接着查"), QStringLiteral("F")},
        {QStringLiteral("resume"), QCoreApplication::translate("CheckCommand", "接着写已有的 .csv 或 .jsonl 结果文件，跳过其中已有的域名")},
        {QStringLiteral("force"), QCoreApplication::translate("CheckCommand", "查询服务器表里没有的域名类型也照样查询")},
        {QStringLiteral("zone"), QCoreApplication::translate("CheckCommand", "注册局的区域文件（可多次给出，纯文本或 .gz）：其中有委派的域名记为已经注册，不再询问"), QStringLiteral("F")},
        {QStringLiteral("tables-from-cwd"), QCoreApplication::translate("CheckCommand", "使用当前文件夹中的 tld-servers.json 和 whois-servers.json")},
        {QStringLiteral("list-categories"), QCoreApplication::translate("CheckCommand", "列出字典分类：编号、名称、词数")},
        {QStringLiteral("list-types"), QCoreApplication::translate("CheckCommand", "列出域名类型")},
        {QStringLiteral("server"), QCoreApplication::translate("CheckCommand", "read-whois：回答来自的 WHOIS 服务器"), QStringLiteral("HOST")},
        {QStringLiteral("name"), QCoreApplication::translate("CheckCommand", "read-whois：查询的域名"), QStringLiteral("N")},
        {QStringLiteral("all"), QCoreApplication::translate("CheckCommand", "watch run：每个关注的域名都查询，不论是否到期")},
        {QStringLiteral("notify"), QCoreApplication::translate("CheckCommand", "watch run：每个变化也作为桌面通知发出")},
        {QStringLiteral("interval-hours"), QCoreApplication::translate("CheckCommand", "watch add：这些域名每隔 H 小时查询一次（0 为按生命周期）"), QStringLiteral("H")},
    });
    const QCommandLineOption help = p.addHelpOption();
    const QCommandLineOption version = p.addVersionOption();

    if (!p.parse(app.arguments()))
        return usage(shown(p.errorText().left(200)));
    if (p.isSet(help)) {
        const QByteArray b = p.helpText().toLocal8Bit();
        std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
        return 0;
    }
    if (p.isSet(version)) {
        std::printf("quillmere %s\n", QUILLMERE_VERSION);
        return 0;
    }
    // The folder the command happens to run in decides nothing by itself: its Config.ini is
    // read only through --config, its server tables only with --tables-from-cwd.
    const bool tablesHere = p.isSet(QStringLiteral("tables-from-cwd"));
    AppPaths::SetCurrentDirTrusted(false, tablesHere);
    if (tablesHere)
        for (const QString& f : {AppPaths::FindServerTable(), AppPaths::FindWhoisTable()})
            if (!f.isEmpty() && QFileInfo(f).absolutePath() == QDir::currentPath())
                err(QCoreApplication::translate("CheckCommand", "使用当前文件夹中的 %1").arg(QDir::toNativeSeparators(f)));
    const QString command = p.positionalArguments().value(0);
    const bool listing = p.isSet(QStringLiteral("list-categories")) || p.isSet(QStringLiteral("list-types"));
    if (!(listing && command.isEmpty()) && command != QLatin1String("check") && command != QLatin1String("read-whois") && command != QLatin1String("update-servers")
        && command != QLatin1String("watch")) {
        return usage(QCoreApplication::translate("CheckCommand", "不认识的命令“%1”").arg(shown(command)));
    }
    try {
        sqlitelib::Load();
    } catch (const std::exception&) {
        // Only --category and --all-types need the dictionary; they report it when they do.
    }
    try {
        if (command == QLatin1String("read-whois"))
            return runReadWhois(p);
        if (command == QLatin1String("update-servers"))
            return runUpdateServers(p);
        if (command == QLatin1String("watch"))
            return runWatch(p);
        if (listing)
            return runList(p);
        return runCheck(p);
    } catch (const UsageError& e) {
        return usage(e.text);
    } catch (const Fault& e) {
        err(e.text);
        return 1;
    } catch (const QmError& e) {
        err(e.message());
        return 1;
    } catch (const std::exception& e) {
        err(QString::fromUtf8(e.what()));
        return 1;
    }
}
