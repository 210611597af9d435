// `quillmere check` run as a person's script would run it, against a local service.
#include "core/Version.h"
#include "core/results/ResultWriter.h"
#include "core/dictionary/SqliteHelper.h"
#include "core/sqlite/SQLiteTable3.h"
#include "support/LocalDns.h"
#include "support/LocalService.h"
#include "support/LocalWhois.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <zlib.h>
#include <QDir>
#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Program = QStringLiteral(QUILLMERE_BINARY_DIR "/quillmere");

struct Outcome {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program and keeps this thread's event loop going, so the local service answers.
Outcome runRaw(const QStringList& args, const QString& dir = QString(), const QByteArray& input = {},
               const std::function<void(QProcess&)>& started = {})
{
    QProcess p;
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    // A child that hangs fails its test with a message instead of waiting for ctest's limit.
    QTimer limit;
    limit.setSingleShot(true);
    bool hung = false;
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        hung = true;
        p.kill();
    });
    p.start(Program, args);
    if (!p.waitForStarted())
        return {};
    if (started)
        started(p);
    p.write(input);
    p.closeWriteChannel();
    limit.start(120000);
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    EXPECT_FALSE(hung) << "quillmere " << args.join(QLatin1Char(' ')).toStdString() << " did not end within two minutes";
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
}

// As a user who keeps the test's files in the folder would: naming the settings file and
// asking for the folder's server tables (the command line trusts neither by itself).
Outcome run(QStringList args, const QString& dir = QString(), const QByteArray& input = {},
            const std::function<void(QProcess&)>& started = {})
{
    const QDir here(dir.isEmpty() ? QDir::currentPath() : dir);
    if (!args.contains(QStringLiteral("--config")) && here.exists(QStringLiteral("Config.ini")))
        args << QStringLiteral("--config") << here.filePath(QStringLiteral("Config.ini"));
    if (here.exists(QStringLiteral("tld-servers.json")) || here.exists(QStringLiteral("whois-servers.json")))
        args << QStringLiteral("--tables-from-cwd");
    return runRaw(args, dir, input, started);
}

QStringList csvLines(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return lines;
}

class Cli : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        DictSpec d = SmallDictionary();
        QStringList letters;
        for (char c = 'a'; c <= 'z'; ++c)
            letters << QString(QLatin1Char(c));
        d.words[QStringLiteral("tb_Letter")] = letters + Q({"ab", "cd"});
        d.categories[1] = CategoryRow{2, QStringLiteral("一位字母"), QStringLiteral("tb_Letter"), QStringLiteral("where Length(Word) = 1 order by rowid")};
        MakeDictionary(path(DBFileName), d);
        ASSERT_TRUE(service.start());
        service.setAnswers({{QStringLiteral("free.com"), "200 210"}, {QStringLiteral("q.com"), "200 210"}, {QStringLiteral("busy.com"), "200 210 213"}},
                           "200 211");
        writeFile(QStringLiteral("Config.ini"),
                  "[Main]\r\nDnsPrecheck=0\r\nServerGapMs=100\r\nServiceUrl=" + service.baseUrl().toEncoded() + "\r\n");
    }
    LocalService service;
};

TEST_F(Cli, ArgumentsFileAndStandardInputGiveTheSameRows)
{
    const Outcome a = run({QStringLiteral("check"), QStringLiteral("free.com"), QStringLiteral("taken"), QStringLiteral("--tld"), QStringLiteral("com")});
    ASSERT_EQ(a.code, 0) << a.err.toStdString();
    EXPECT_EQ(csvLines(a.out), Q({"number,name,length,status,key,evidence,registrar,created,expires,lifecycle", "1,free.com,4,尚未注册,free,服务: 210,,,,",
                                  "2,taken.com,5,已经注册,taken,服务: 211,,,,"}));
    writeFile(QStringLiteral("names.txt"), "  free.com \r\n\r\n taken\n");
    const Outcome f = run({QStringLiteral("check"), QStringLiteral("--file"), QStringLiteral("names.txt"), QStringLiteral("--tld"), QStringLiteral("com")});
    const Outcome s = run({QStringLiteral("check"), QStringLiteral("--file"), QStringLiteral("-"), QStringLiteral("--tld=com")}, {}, "free.com\ntaken\n");
    EXPECT_EQ(f.out, a.out);
    EXPECT_EQ(s.out, a.out);
    EXPECT_TRUE(a.err.isEmpty()) << "no progress bar when standard error is not a terminal";
}

// Names are cleaned as the batch tab cleans them and asked at the level the registry holds;
// a generated name under another's registrable domain is asked of no one.
TEST_F(Cli, NamesAreCleanedAndAskedWhereTheyCanBeRegistered)
{
    service.setAnswers({{QStringLiteral("free.com"), "200 210"}, {QStringLiteral("a210b.com"), "<p>200</p> a210b.com: 211"}}, "200 211");
    const Outcome r = run({QStringLiteral("check"), QStringLiteral("WWW.Free.COM."), QStringLiteral("http://blog.free.com/x"),
                           QStringLiteral("free.com"), QStringLiteral("a210b.com"), QStringLiteral("--category"), QStringLiteral("2"),
                           QStringLiteral("--prefix"), QStringLiteral("quill."), QStringLiteral("--tld"), QStringLiteral("com")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = csvLines(r.out);
    ASSERT_EQ(lines.size(), 1 + 2 + 26) << r.out.toStdString();
    // Rows come as they are answered; those asked of no one first.
    EXPECT_TRUE(lines.contains(QStringLiteral("1,free.com,4,尚未注册,free,服务: 210,,,,"))) << r.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("2,a210b.com,5,已经注册,taken,服务: 211,,,,"))) << r.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("3,quill.a.com,5,参数错误,bad,不是可注册的域名：属于 a.com,,,,"))) << r.out.toStdString();
    EXPECT_EQ(service.domains().count(QStringLiteral("free.com")), 1);
    EXPECT_FALSE(service.domains().contains(QStringLiteral("quill.a.com")));
    EXPECT_TRUE(r.err.contains("1 个子域名改为查询其可注册的域名")) << r.err.toStdString();
}

TEST_F(Cli, CategoryRowsComeInDictionaryOrderAndOnlyFreeFilters)
{
    const Outcome r = run({QStringLiteral("check"), QStringLiteral("--category"), QStringLiteral("2"), QStringLiteral("--tld"), QStringLiteral("com")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = csvLines(r.out);
    ASSERT_EQ(lines.size(), 27);
    for (int i = 1; i <= 26; ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("%1,%2.com,1,").arg(i).arg(QLatin1Char(char('a' + i - 1))))) << lines[i].toStdString();
    const Outcome free = run({QStringLiteral("check"), QStringLiteral("--category"), QStringLiteral("2"), QStringLiteral("--tld"),
                          QStringLiteral("com"), QStringLiteral("--only"), QStringLiteral("free")});
    EXPECT_EQ(csvLines(free.out).mid(1), Q({"17,q.com,1,尚未注册,free,服务: 210,,,,"}));
    // Free and timed out at once is "查询超时": not free, as the window's unregistered list
    // holds only names that read "尚未注册".
    const Outcome both = run({QStringLiteral("check"), QStringLiteral("busy.com"), QStringLiteral("taken.com"), QStringLiteral("--only"),
                              QStringLiteral("free")});
    EXPECT_TRUE(csvLines(both.out).mid(1).isEmpty()) << both.out.toStdString();
}

TEST_F(Cli, CsvWorkbookAndJsonLinesHoldTheSameData)
{
    const QStringList base = {QStringLiteral("check"), QStringLiteral("free.com"), QStringLiteral("a,b\"c.com"), QStringLiteral("--out")};
    ASSERT_EQ(run(base + QStringList{QStringLiteral("r.csv")}).code, 0);
    ASSERT_EQ(run(base + QStringList{QStringLiteral("r.xlsx")}).code, 0);
    ASSERT_EQ(run(base + QStringList{QStringLiteral("r.jsonl")}).code, 0);

    const QByteArray csv = readFile(QStringLiteral("r.csv"));
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF")) << "a file for spreadsheets starts with a byte-order mark";
    // Rows come as they are answered: the name asked of no one first.
    EXPECT_EQ(csvLines(csv.mid(3)).mid(1), Q({"2,\"a,b\"\"c.com\",5,参数错误,bad,不是有效的域名,,,,", "1,free.com,4,尚未注册,free,服务: 210,,,,"}));
    QList<QStringList> fromJson;
    for (const QByteArray& line : readFile(QStringLiteral("r.jsonl")).split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        fromJson << QStringList{QString::number(o[QStringLiteral("number")].toInt()), o[QStringLiteral("name")].toString(),
                                QString::number(o[QStringLiteral("length")].toInt()), o[QStringLiteral("status")].toString(),
                                o[QStringLiteral("key")].toString(), o[QStringLiteral("evidence")].toString(),
                                o[QStringLiteral("registrar")].toString(), o[QStringLiteral("created")].toString(),
                                o[QStringLiteral("expires")].toString(), o[QStringLiteral("lifecycle")].toString()};
    }
    QList<QStringList> fromBook;
    const QJsonArray rows = ReadWorkbook(path(QStringLiteral("r.xlsx")))[QStringLiteral("sheets")].toObject()[QStringLiteral("results")]
                                .toObject()[QStringLiteral("rows")].toArray();
    for (int i = 1; i < rows.size(); ++i) {
        QStringList cells;
        for (const QJsonValue& v : rows[i].toArray())
            cells << v.toString();
        fromBook << cells;
    }
    ASSERT_EQ(fromJson.size(), 2);
    EXPECT_EQ(fromBook, fromJson);
    EXPECT_EQ(fromJson[0][1], QStringLiteral("a,b\"c.com"));
}

// However many signals come, the run ends with exit 130 and a valid file of the rows so far:
// one signal lets the answer under way land, a second one does not wait for it.
TEST_F(Cli, SignalsKeepEveryAnswerInAValidFile)
{
    const struct {
        const char* file;
        int signal;
        int count;
        int rows; // n3's answer lands after one signal; after two it is dropped
    } cases[] = {
        {"r.jsonl", SIGTERM, 1, 3},
        {"r.csv", SIGINT, 2, 2},
        {"r.xlsx", SIGTERM, 2, 2},
        {"s.xlsx", SIGINT, 1, 3},
    };
    for (const auto& c : cases) {
        qint64 pid = 0;
        service.setHandler([&](const QString& d, const QByteArray&) {
            LocalService::Reply r;
            r.body = "200 211";
            if (d == QLatin1String("n3.com")) {
                for (int i = 0; i < c.count; ++i)
                    ::kill(pid_t(pid), c.signal); // while n3's answer is on its way
                if (c.count > 1)
                    r.mode = LocalService::Mode::Hang;
            }
            return r;
        });
        QStringList args = {QStringLiteral("check"), QStringLiteral("--out"), QLatin1String(c.file)};
        for (int i = 1; i <= 50; ++i)
            args << QStringLiteral("n%1.com").arg(i);
        const Outcome r = run(args, {}, {}, [&](QProcess& p) { pid = p.processId(); });
        EXPECT_EQ(r.code, 130) << c.file << r.err.toStdString();
        QStringList names;
        const QString file = QLatin1String(c.file);
        if (file.endsWith(QLatin1String(".jsonl"))) {
            const QList<QByteArray> lines = readFile(file).split('\n');
            EXPECT_TRUE(lines.last().isEmpty()) << "every line whole";
            for (const QByteArray& l : lines.mid(0, lines.size() - 1))
                names << QJsonDocument::fromJson(l).object()[QStringLiteral("name")].toString();
        } else if (file.endsWith(QLatin1String(".csv"))) {
            for (const QString& l : csvLines(readFile(file)).mid(1))
                names << l.section(QLatin1Char(','), 1, 1);
        } else {
            const QJsonArray rows =
                ReadWorkbook(path(file))[QStringLiteral("sheets")].toObject()[QStringLiteral("results")].toObject()[QStringLiteral("rows")].toArray();
            for (qsizetype i = 1; i < rows.size(); ++i)
                names << rows[i].toArray()[1].toString();
        }
        QStringList want;
        for (int i = 1; i <= c.rows; ++i)
            want << QStringLiteral("n%1.com").arg(i);
        EXPECT_EQ(names, want) << c.file;
    }
}

TEST_F(Cli, UsageErrorsAndFaults)
{
    const struct {
        QStringList args;
        int code;
        const char* start;
    } cases[] = {
        {{QStringLiteral("check")}, 2, "用法错误：没有要查询的域名"},
        {{QStringLiteral("check"), QStringLiteral("--bogus")}, 2, "用法错误：未知选项“bogus”。运行"},
        {{QStringLiteral("check"), QStringLiteral("nodot")}, 2, "用法错误：“nodot”没有域名类型"},
        {{QStringLiteral("check"), QStringLiteral("a.com"), QStringLiteral("--out"), QStringLiteral("r.txt")}, 2, "用法错误：不认识的输出文件类型"},
        {{QStringLiteral("check"), QStringLiteral("--category"), QStringLiteral("2;drop"), QStringLiteral("--tld"), QStringLiteral("com")}, 2, "用法错误：--category 需要一个整数"},
        {{QStringLiteral("check"), QStringLiteral("a.com"), QStringLiteral("--only"), QStringLiteral("taken")}, 2, "用法错误：--only 只能是 free"},
        {{QStringLiteral("frobnicate")}, 2, "用法错误：不认识的命令"},
        {{QStringLiteral("check"), QStringLiteral("a.com"), QStringLiteral("--service-url"), QStringLiteral("ftp://x")}, 1, "查询服务地址无效"},
        {{QStringLiteral("check"), QStringLiteral("a.com"), QStringLiteral("--config"), QStringLiteral("nope.ini")}, 1, "找不到设置文件"},
        {{QStringLiteral("check"), QStringLiteral("a.com"), QStringLiteral("--out"), QStringLiteral("no/such/dir/r.csv")}, 1, "无法写入文件"},
        // A workbook is written at the end: its folder is checked before the first request.
        {{QStringLiteral("check"), QStringLiteral("a.com"), QStringLiteral("--out"), QStringLiteral("no/such/dir/r.xlsx")}, 1, "无法写入文件"},
    };
    const int asked = int(service.domains().size());
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        const QString err = QString::fromUtf8(r.err);
        EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.start))) << err.toStdString();
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << "one line: " << err.toStdString();
        if (c.code == 2) {
            EXPECT_TRUE(err.contains(QStringLiteral("quillmere --help")));
        }
    }
    EXPECT_EQ(int(service.domains().size()), asked) << "no faulty call asks the service anything";
    const Outcome v = run({QStringLiteral("--version")});
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out, QByteArray("quillmere " QUILLMERE_VERSION "\n"));
    const Outcome h = run({QStringLiteral("--help")});
    EXPECT_EQ(h.code, 0);
    EXPECT_TRUE(h.out.contains("--category"));
}

// Evidence is outside text: a cell that a spreadsheet would run as a formula stays text.
TEST_F(Cli, FormulaLikeCellsStayText)
{
    const ResultRow row{QStringLiteral("1"), QStringLiteral("-x.com"), QStringLiteral("2"), QStringLiteral("接口失败"),
                        QStringLiteral("failed"), QStringLiteral("=HYPERLINK(\"http://evil\")"), QStringLiteral("@SUM(1)"),
                        QString(), QString(), QString()};
    // A reply's line breaks stay inside their cell.
    const ResultRow lines{QStringLiteral("2"), QStringLiteral("a.com"), QStringLiteral("1"), QStringLiteral("接口失败"),
                          QStringLiteral("failed"), QStringLiteral("WHOIS x: first\nsecond, third"), QString(), QString(),
                          QString(), QString()};
    for (const char* file : {"r.csv", "r.xlsx"}) {
        QString error;
        auto w = ResultWriter::Open(path(QLatin1String(file)), false, &error);
        ASSERT_TRUE(w) << error.toStdString();
        ASSERT_TRUE(w->Write(row));
        ASSERT_TRUE(w->Write(lines));
        ASSERT_TRUE(w->Close());
    }
    const QString csv = QString::fromUtf8(readFile(QStringLiteral("r.csv")));
    EXPECT_TRUE(csv.contains(QStringLiteral("1,'-x.com,2,接口失败,failed,\"'=HYPERLINK(\"\"http://evil\"\")\",'@SUM(1),,,\r\n"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\r\n2,a.com,1,接口失败,failed,\"WHOIS x: first\nsecond, third\",,,,\r\n"))) << csv.toStdString();
    const QJsonObject sheet = ReadWorkbook(path(QStringLiteral("r.xlsx")))[QStringLiteral("sheets")].toObject()[QStringLiteral("results")].toObject();
    const QJsonArray cells = sheet[QStringLiteral("rows")].toArray()[1].toArray();
    // The workbook keeps the text as it is, as a string cell, which no program runs.
    EXPECT_EQ(cells[5].toString(), QStringLiteral("=HYPERLINK(\"http://evil\")"));
    EXPECT_EQ(sheet[QStringLiteral("types")].toArray(), QJsonArray{QStringLiteral("s")});
}

// A saved reply shows how it is read, so a misread can be reported with the reply attached.
TEST_F(Cli, ReadWhoisShowsTheVerdictAndTheDecidingLine)
{
    writeFile(QStringLiteral("reply.txt"), "Domain:             quill.it\r\nStatus:             AVAILABLE\r\n");
    const Outcome r = run({QStringLiteral("read-whois"), QStringLiteral("--server"), QStringLiteral("whois.nic.it"),
                           QStringLiteral("--name"), QStringLiteral("quill.it"), path(QStringLiteral("reply.txt"))});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QString out = QString::fromUtf8(r.out);
    EXPECT_TRUE(out.contains(QStringLiteral("结论: 尚未注册\n依据: Status: AVAILABLE\n读法: 本服务器的条目"))) << out.toStdString();

    const Outcome other = run({QStringLiteral("read-whois"), QStringLiteral("--server"), QStringLiteral("whois.nic.it"),
                               QStringLiteral("--name"), QStringLiteral("other.it"), path(QStringLiteral("reply.txt"))});
    EXPECT_TRUE(QString::fromUtf8(other.out).contains(QStringLiteral("结论: 尚未注册"))); // this server does not print the name

    EXPECT_EQ(run({QStringLiteral("read-whois"), path(QStringLiteral("reply.txt"))}).code, 2);
    // A file named on the command line that is not there is a usage error, like any other.
    EXPECT_EQ(run({QStringLiteral("read-whois"), QStringLiteral("--server"), QStringLiteral("h"), QStringLiteral("nope.txt")}).code, 2);
}

TEST_F(Cli, UpdateServersReportsAFailureAndKeepsTheTable)
{
    LocalService bootstrap;
    ASSERT_TRUE(bootstrap.start());
    bootstrap.setHandler([](const QString&, const QByteArray&) {
        LocalService::Reply r;
        r.body = "not json";
        return r;
    });
    writeFile(QStringLiteral("other.ini"), "[Main]\nRdapBootstrapUrl=" + bootstrap.baseUrl().toEncoded() + "/dns.json\n");
    const Outcome r = run({QStringLiteral("update-servers"), QStringLiteral("--config"), path(QStringLiteral("other.ini"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).startsWith(QStringLiteral("更新查询服务器失败，保留原表"))) << r.err.toStdString();
    EXPECT_EQ(bootstrap.targets(), QList<QByteArray>{"/dns.json"});
}

TEST_F(Cli, AnUnreadableServerTableIsNamed)
{
    writeFile(QStringLiteral("tld-servers.json"), "not json");
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nDnsPrecheck=0\r\n");
    const Outcome r = run({QStringLiteral("check"), QStringLiteral("bad name.com")});
    EXPECT_EQ(r.code, 0);
    // The folder's table was asked for (and is named), and then named again as unreadable, in one line.
    const QStringList err = QString::fromUtf8(r.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(err.size(), 2) << r.err.toStdString();
    EXPECT_EQ(err[0], QStringLiteral("使用当前文件夹中的 ") + path(QStringLiteral("tld-servers.json")));
    EXPECT_TRUE(err[1].startsWith(QStringLiteral("无法读取查询服务器表 ") + path(QStringLiteral("tld-servers.json")))) << err[1].toStdString();
}

// A name with NS records is settled by DNS; --details asks its registry anyway, for the dates.
TEST_F(Cli, DetailsAsksTheRegistryForNamesDnsSettled)
{
    const QDate today = QDate::currentDate();
    LocalService rdap;
    ASSERT_TRUE(rdap.start());
    rdap.setHandler([today](const QString&, const QByteArray&) {
        LocalService::Reply r;
        r.body = RdapDomainBody({QStringLiteral("pending delete")}, today.addDays(-35));
        return r;
    });
    LocalDns dns;
    dns.setHandler([](const QString& name) {
        LocalDns::Reply x;
        x.kind = name == QLatin1String("taken.com") ? LocalDns::Kind::Ns : LocalDns::Kind::NxDomain;
        return x;
    });
    writeFile(QStringLiteral("tld-servers.json"), "{\"com\": {\"rdap\": \"" + rdap.baseUrl().toEncoded() + "/\", \"whois\": null}}");
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nServerGapMs=100\r\nServerSelfTest=0\r\nServiceTimeout=5\r\nDnsServer="
                                                + dns.server().toLatin1() + "\r\n");
    auto jsonOf = [&](const QStringList& extra) {
        const Outcome r = run(QStringList{QStringLiteral("check"), QStringLiteral("taken.com"), QStringLiteral("--out"), QStringLiteral("r.jsonl")} + extra);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(readFile(QStringLiteral("r.jsonl")).trimmed()).object();
    };
    const QJsonObject plain = jsonOf({});
    EXPECT_EQ(plain[QStringLiteral("evidence")].toString(), QStringLiteral("DNS: NS ns1.example.net"));
    EXPECT_EQ(plain[QStringLiteral("registrar")].toString(), QString());
    EXPECT_TRUE(rdap.domains().isEmpty());

    const QJsonObject details = jsonOf({QStringLiteral("--details")});
    EXPECT_EQ(details[QStringLiteral("key")].toString(), QStringLiteral("taken"));
    EXPECT_EQ(details[QStringLiteral("evidence")].toString(), QStringLiteral("RDAP 127.0.0.1: 200"));
    EXPECT_EQ(details[QStringLiteral("registrar")].toString(), QStringLiteral("Example Registrar"));
    EXPECT_EQ(details[QStringLiteral("created")].toString(), QStringLiteral("2001-02-03"));
    EXPECT_EQ(details[QStringLiteral("expires")].toString(), today.addDays(-35).toString(Qt::ISODate));
    EXPECT_EQ(details[QStringLiteral("lifecycle")].toString(), QStringLiteral("pending-delete"));
    EXPECT_EQ(rdap.domains(), Q({"taken.com"}));
}

// Answers committed to the journal, counted from outside the program, as a second reader.
int journalAnswers(const QString& file)
{
    try {
        TSQLiteDatabase db(file, QByteArray());
        db.GetTable(QStringLiteral("PRAGMA busy_timeout = 2000"));
        return int(db.GetTable(QStringLiteral("SELECT count(*) FROM answers"))->IntegerField(0));
    } catch (const std::exception&) {
        return 0; // not created yet
    }
}

QStringList sortedRows(const QByteArray& csv)
{
    QStringList rows = csvLines(csv.startsWith("\xEF\xBB\xBF") ? csv.mid(3) : csv).mid(1);
    std::sort(rows.begin(), rows.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char(','), 0, 0).toInt() < b.section(QLatin1Char(','), 0, 0).toInt();
    });
    return rows;
}

// Killed mid-run (SIGKILL, from inside the service once the journal holds every answer sent
// so far), the run goes on with --journal and --resume: the journal is whole, no answered name
// is asked again, and the file ends as an uninterrupted run's would.
TEST_F(Cli, AKilledRunResumesWithoutAskingTwice)
{
    QStringList names;
    for (int i = 1; i <= 24; ++i)
        names << QStringLiteral("n%1.com").arg(i);
    writeFile(QStringLiteral("names.txt"), names.join(QLatin1Char('\n')).toUtf8());
    auto answer = [](const QString& domain) {
        LocalService::Reply r;
        r.body = domain.mid(1).section(QLatin1Char('.'), 0, 0).toInt() % 3 == 0 ? "200 210" : "200 211";
        return r;
    };
    const QStringList args = {QStringLiteral("check"), QStringLiteral("--file"), QStringLiteral("names.txt"), QStringLiteral("--journal"),
                              path(QStringLiteral("runs.db")), QStringLiteral("--out"), QStringLiteral("r.csv")};
    // The uninterrupted run, for comparison.
    service.setHandler([&](const QString& d, const QByteArray&) { return answer(d); });
    const Outcome whole = run({QStringLiteral("check"), QStringLiteral("--file"), QStringLiteral("names.txt"), QStringLiteral("--journal"),
                               path(QStringLiteral("other.db")), QStringLiteral("--out"), QStringLiteral("whole.csv")});
    ASSERT_EQ(whole.code, 0) << whole.err.toStdString();

    const qsizetype base = service.domains().size();
    qint64 pid = 0;
    int asked = 0;
    const int killAt = 10;
    service.setHandler([&](const QString& d, const QByteArray&) {
        if (++asked == killAt) {
            QElapsedTimer t;
            t.start();
            while (journalAnswers(path(QStringLiteral("runs.db"))) < killAt - 1 && t.elapsed() < 20000)
                QThread::msleep(20);
            ::kill(pid_t(pid), SIGKILL);
        }
        return answer(d);
    });
    const Outcome killed = run(args, {}, {}, [&](QProcess& p) { pid = p.processId(); });
    EXPECT_EQ(killed.code, -1);
    const QStringList firstAsked = service.domains().mid(base);
    ASSERT_EQ(firstAsked.size(), killAt);
    {
        TSQLiteDatabase db(path(QStringLiteral("runs.db")), QByteArray());
        EXPECT_EQ(db.GetTable(QStringLiteral("PRAGMA integrity_check"))->Fields(0), QStringLiteral("ok"));
        EXPECT_EQ(db.GetTable(QStringLiteral("SELECT state FROM runs"))->Fields(0), QStringLiteral("running"));
    }

    const Outcome resumed = run(args + QStringList{QStringLiteral("--resume")});
    ASSERT_EQ(resumed.code, 0) << resumed.err.toStdString();
    const QStringList again = service.domains().mid(base + killAt);
    // Only the name under way at the kill is asked twice.
    EXPECT_EQ(again.front(), firstAsked.back());
    EXPECT_EQ(again.mid(1), names.mid(killAt));
    EXPECT_EQ(sortedRows(readFile(QStringLiteral("r.csv"))), sortedRows(readFile(QStringLiteral("whole.csv"))));

    // A finished run is not resumed; other names in the same journal start a run of their own.
    const int before = int(service.domains().size());
    ASSERT_EQ(run({QStringLiteral("check"), QStringLiteral("n1.com"), QStringLiteral("--journal"), path(QStringLiteral("runs.db"))}).code, 0);
    EXPECT_EQ(service.domains().mid(before), Q({"n1.com"}));
}

// A file that is no journal is refused and left as it is; an SQLite journal that is damaged is
// set aside with both files named; a journal that cannot be written at all leaves the run
// unrecorded but whole; a workbook cannot be appended to.
TEST_F(Cli, BadJournalsNeverCostTheRun)
{
    // Somebody else's file: a CSV named by mistake.
    writeFile(QStringLiteral("results.csv"), "number,name\r\n1,quill.com\r\n");
    for (const char* file : {"results.csv"}) {
        const QByteArray before = readFile(QLatin1String(file));
        const Outcome r = run({QStringLiteral("check"), QStringLiteral("free.com"), QStringLiteral("--journal"), path(QLatin1String(file))});
        EXPECT_EQ(r.code, 2) << file;
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(path(QLatin1String(file)))) << r.err.toStdString();
        EXPECT_EQ(readFile(QLatin1String(file)), before) << file;
        EXPECT_TRUE(QDir(m_dir.path()).entryList({QLatin1String(file) + QStringLiteral(".damaged-*")}).isEmpty()) << file;
        EXPECT_TRUE(service.domains().isEmpty()) << "nothing is asked";
    }

    // An SQLite file whose pages are broken is damaged: set aside, whole.
    QByteArray broken = QByteArray("SQLite format 3\0", 16) + QByteArray(8192 - 16, 'x');
    writeFile(QStringLiteral("bad.db"), broken);
    const Outcome damaged = run({QStringLiteral("check"), QStringLiteral("free.com"), QStringLiteral("--journal"), path(QStringLiteral("bad.db"))});
    EXPECT_EQ(damaged.code, 0);
    EXPECT_EQ(csvLines(damaged.out).size(), 2);
    const QString err = QString::fromUtf8(damaged.err);
    EXPECT_TRUE(err.contains(QStringLiteral("已改名为 ") + path(QStringLiteral("bad.db.damaged-"))) && err.contains(QStringLiteral("并新建了 ") + path(QStringLiteral("bad.db"))))
        << err.toStdString();
    const QStringList aside = QDir(m_dir.path()).entryList({QStringLiteral("bad.db.damaged-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(aside.front()), broken);

    // A folder that cannot be made (a file stands in its place), as a read-only data folder.
    writeFile(QStringLiteral("blocked"), "a file");
    const Outcome unwritable = run({QStringLiteral("check"), QStringLiteral("free.com"), QStringLiteral("--journal"),
                                    path(QStringLiteral("blocked/runs.db"))});
    EXPECT_EQ(unwritable.code, 0);
    EXPECT_EQ(csvLines(unwritable.out).size(), 2);
    EXPECT_TRUE(QString::fromUtf8(unwritable.err).contains(QStringLiteral("本次查询不记录进度"))) << unwritable.err.toStdString();

    const Outcome book = run({QStringLiteral("check"), QStringLiteral("free.com"), QStringLiteral("--out"), QStringLiteral("r.xlsx"),
                              QStringLiteral("--resume")});
    EXPECT_EQ(book.code, 2);
}

// --resume keeps the whole rows of the file and drops a row cut in the middle.
TEST_F(Cli, ResumeAppendsAfterTheLastWholeRow)
{
    writeFile(QStringLiteral("r.jsonl"), "{\"number\":1,\"name\":\"free.com\",\"status\":\"尚未注册\"}\n{\"number\":2,\"name\":\"q.c");
    const Outcome r = run({QStringLiteral("check"), QStringLiteral("free.com"), QStringLiteral("q.com"), QStringLiteral("taken.com"),
                           QStringLiteral("--out"), QStringLiteral("r.jsonl"), QStringLiteral("--resume")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(service.domains(), Q({"q.com", "taken.com"}));
    const QList<QByteArray> lines = readFile(QStringLiteral("r.jsonl")).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object()[QStringLiteral("name")].toString(), QStringLiteral("q.com"));
}

// What --category and --tld can take is listed; anything else is a usage error that says so.
TEST_F(Cli, CategoriesAndTypesAreListedAndChecked)
{
    const QStringList categories = QString::fromUtf8(run({QStringLiteral("--list-categories")}).out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(categories.isEmpty());
    EXPECT_EQ(categories.front().section(QLatin1Char('\t'), 0, 0), QStringLiteral("2"));
    EXPECT_TRUE(QString::fromUtf8(run({QStringLiteral("--list-types")}).out).startsWith(QStringLiteral("com\t")));
    const Outcome bad = run({QStringLiteral("check"), QStringLiteral("--category"), QStringLiteral("99"), QStringLiteral("--tld"), QStringLiteral("com")});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(QString::fromUtf8(bad.err).contains(QStringLiteral("没有字典分类 99：可用 2–"))) << bad.err.toStdString();

    // Without a service the registries are asked: a type the server table lacks needs --force.
    writeFile(QStringLiteral("tld-servers.json"), "{\"com\": {\"rdap\": null, \"whois\": null}}");
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nDnsPrecheck=0\r\n");
    const Outcome unknown = run({QStringLiteral("check"), QStringLiteral("quill"), QStringLiteral("--tld"), QStringLiteral("zzzq")});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(QString::fromUtf8(unknown.err).contains(QStringLiteral("查询服务器表里没有域名类型 zzzq"))) << unknown.err.toStdString();
    const Outcome forced = run({QStringLiteral("check"), QStringLiteral("quill"), QStringLiteral("--tld"), QStringLiteral("zzzq"), QStringLiteral("--force")});
    EXPECT_EQ(forced.code, 0) << forced.err.toStdString();
    // A domain type that exists nowhere is a bad name, never a failure to retry.
    EXPECT_TRUE(QString::fromUtf8(forced.out).contains(QStringLiteral("quill.zzzq,5,参数错误"))) << forced.out.toStdString();
}

// Qt's own words (the help option, "Usage") come in Chinese too.
TEST_F(Cli, HelpIsInOneLanguage)
{
    const QString help = QString::fromUtf8(run({QStringLiteral("--help")}).out);
    EXPECT_TRUE(help.startsWith(QStringLiteral("用法："))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("显示版本信息")));
    EXPECT_FALSE(help.contains(QStringLiteral("Displays")));
}

// The command line speaks the locale's language (LC_MESSAGES=C: English) with the same exit
// codes; the status column follows the language and the key column does not, and a file
// written in one language is resumed in the other.
TEST_F(Cli, SpeaksTheLocalesLanguageAndResumesAcrossLanguages)
{
    writeFile(QStringLiteral("tld-servers.json"), "{\"com\": {\"rdap\": null, \"whois\": null}}");
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nDnsPrecheck=0\r\n");
    auto inLocale = [&](const char* messages, const QStringList& args) {
        const QByteArray was = qgetenv("LC_MESSAGES");
        qputenv("LC_MESSAGES", messages);
        const Outcome o = run(args);
        qputenv("LC_MESSAGES", was);
        return o;
    };
    const QString help = QString::fromUtf8(inLocale("C", {QStringLiteral("--help")}).out);
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage:"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("Checks in bulk whether domain names are already registered.")));
    EXPECT_FALSE(help.contains(QStringLiteral("用法")));
    const Outcome usage = inLocale("C", {QStringLiteral("check"), QStringLiteral("--category"), QStringLiteral("99"), QStringLiteral("--tld"), QStringLiteral("com")});
    EXPECT_EQ(usage.code, 2);

    const QString out = path(QStringLiteral("out.csv"));
    const Outcome en = inLocale("C", {QStringLiteral("check"), QStringLiteral("x.unknowntld"), QStringLiteral("--out"), out});
    ASSERT_EQ(en.code, 0) << en.err.toStdString();
    EXPECT_TRUE(readFile(QStringLiteral("out.csv")).contains("x.unknowntld,1,Invalid name,bad,"));
    const Outcome zh = inLocale("zh_CN.UTF-8", {QStringLiteral("check"), QStringLiteral("x.unknowntld"), QStringLiteral("y.unknowntld"),
                                                QStringLiteral("--out"), out, QStringLiteral("--resume")});
    ASSERT_EQ(zh.code, 0) << zh.err.toStdString();
    const QByteArray both = readFile(QStringLiteral("out.csv"));
    EXPECT_EQ(both.count("x.unknowntld"), 1) << both.toStdString();
    EXPECT_TRUE(both.contains(QStringLiteral("y.unknowntld,1,参数错误,bad,不存在的域名类型：.unknowntld").toUtf8())) << both.toStdString();
}

// Without a server table (and no service) nobody can be asked: the run does not start, and
// the message names every place looked in.
TEST_F(Cli, AMissingServerTableStopsTheRunAndSaysWhere)
{
    QTemporaryDir bare;
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMERE_BINARY_DIR "/quillmere"), bare.filePath(QStringLiteral("quillmere"))));
    QFile::setPermissions(bare.filePath(QStringLiteral("quillmere")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nDnsPrecheck=0\r\n");
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(bare.filePath(QStringLiteral("quillmere")), {QStringLiteral("check"), QStringLiteral("quill.com")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.startsWith(QStringLiteral("找不到查询服务器表 tld-servers.json，无法向注册局查询。"))) << err.toStdString();
    EXPECT_TRUE(err.contains(m_dir.filePath(QStringLiteral("xdg-data/Quillmere/tld-servers.json")))) << err.toStdString();
    // The folder it runs in is no place the command line takes a table from by itself.
    EXPECT_FALSE(err.contains(m_dir.filePath(QStringLiteral("tld-servers.json")) + QLatin1Char(' '))) << err.toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
}

TEST_F(Cli, InstalledProgramWorksFromAnyFolder)
{
    QTemporaryDir prefix;
    QProcess install;
    install.start(QStringLiteral(QUILLMERE_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(QUILLMERE_BINARY_DIR), QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    for (const char* f : {"bin/quillmere", "share/quillmere/lexa.dll", "share/quillmere/tld-servers.json", "share/quillmere/whois-servers.json",
                          "share/quillmere/reserved-names.json",
                          "share/applications/io.github.quillmere.Quillmere.desktop", "share/icons/hicolor/scalable/apps/quillmere.svg",
                          "share/icons/hicolor/256x256/apps/quillmere.png"})
        EXPECT_TRUE(QFile::exists(prefix.filePath(QLatin1String(f)))) << f;

    // From an unrelated empty folder: the shipped dictionary's category 2 is the 26 letters.
    QTemporaryDir elsewhere;
    QProcess p;
    p.setWorkingDirectory(elsewhere.path());
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    p.start(prefix.filePath(QStringLiteral("bin/quillmere")),
            {QStringLiteral("check"), QStringLiteral("--category"), QStringLiteral("2"), QStringLiteral("--tld"), QStringLiteral("com"),
             QStringLiteral("--service-url"), service.baseUrl().toString(), QStringLiteral("--server-gap-ms"), QStringLiteral("100"),
             QStringLiteral("--no-dns")});
    ASSERT_TRUE(p.waitForStarted());
    loop.exec();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(csvLines(p.readAllStandardOutput()).size(), 27);
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << "nothing is left in the folder it ran from";

    // The server table is found beside the dictionary when no service is named.
    QProcess q;
    q.setWorkingDirectory(elsewhere.path());
    q.start(prefix.filePath(QStringLiteral("bin/quillmere")), {QStringLiteral("check"), QStringLiteral("bad_name.com"), QStringLiteral("--no-dns")});
    ASSERT_TRUE(q.waitForFinished(60000));
    EXPECT_EQ(q.exitCode(), 0);
    EXPECT_TRUE(q.readAllStandardOutput().contains(",参数错误,bad,"));
}

} // namespace

// --- what the command line trusts and keeps --------------------------------------------------

// Names that timed out are asked again on --resume; final answers are not, and the file keeps
// every row (a later row for a name replaces an earlier one).
TEST_F(Cli, ResumeAsksAgainWhatWasNotAnswered)
{
    writeFile(QStringLiteral("r.csv"), "number,name,length,status,key,evidence,registrar,created,expires,lifecycle\r\n"
                                       "1,free.com,4,尚未注册,free,服务: 210,,,,\r\n"
                                       "2,q.com,1,查询超时,timeout,服务器自检未完成,,,,\r\n"
                                       "3,taken.com,5,已经注册,taken,服务: 211,,,,\r\n");
    const Outcome r = run({QStringLiteral("check"), QStringLiteral("free.com"), QStringLiteral("q.com"), QStringLiteral("taken.com"),
                           QStringLiteral("--out"), QStringLiteral("r.csv"), QStringLiteral("--resume")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(service.domains(), Q({"q.com"}));
    const QStringList lines = csvLines(readFile(QStringLiteral("r.csv")));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[4], QStringLiteral("2,q.com,1,尚未注册,free,服务: 210,,,,"));
}

// A Config.ini in the folder the command runs in does not decide where names go; the user's
// own settings do.
TEST_F(Cli, APlantedConfigInTheFolderIsNotRead)
{
    LocalService mine;
    ASSERT_TRUE(mine.start());
    mine.setAnswers({}, "200 210");
    QDir().mkpath(path(QStringLiteral("xdg-config/Quillmere")));
    writeFile(QStringLiteral("xdg-config/Quillmere/Config.ini"),
              "[Main]\r\nDnsPrecheck=0\r\nServerGapMs=100\r\nServiceUrl=" + mine.baseUrl().toEncoded() + "\r\n");
    // The folder's Config.ini names the test's other service.
    const Outcome r = runRaw({QStringLiteral("check"), QStringLiteral("quill.com")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(mine.domains(), Q({"quill.com"}));
    EXPECT_TRUE(service.domains().isEmpty());
}

// Everything the program creates holds the user's names: readable by the user alone, whatever
// the umask; a file that exists keeps its mode.
TEST_F(Cli, FilesItCreatesArePrivate)
{
    writeFile(QStringLiteral("kept.csv"), "");
    QFile::setPermissions(path(QStringLiteral("kept.csv")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                                  | QFileDevice::ReadOther);
    for (const char* out : {"new.csv", "kept.csv"}) {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.setChildProcessModifier([] { ::umask(022); });
        p.start(Program, {QStringLiteral("check"), QStringLiteral("free.com"), QStringLiteral("--out"), QLatin1String(out),
                          QStringLiteral("--config"), path(QStringLiteral("Config.ini"))});
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        if (p.state() != QProcess::NotRunning)
            loop.exec();
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    auto mode = [&](const QString& f) { return int(QFileInfo(path(f)).permissions() & 0x7777); };
    const int userOnly = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(mode(QStringLiteral("new.csv")), userOnly);
    EXPECT_EQ(mode(QStringLiteral("xdg-data/Quillmere/runs.db")), userOnly);
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("xdg-data/Quillmere"))).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("kept.csv"))).permissions() & QFileDevice::ReadOther) << "an existing file keeps its mode";
}

// A line of ten megabytes is quoted in a few characters, control characters shown as codes; a
// name longer than any domain name is one "参数错误" row, asked of no one.
TEST_F(Cli, LongAndHostileInputIsShownShort)
{
    const QByteArray huge = "red\x1b[31m" + QByteArray(10 * 1024 * 1024, 'a') + "\n";
    const Outcome bare = run({QStringLiteral("check"), QStringLiteral("--file"), QStringLiteral("-")}, {}, huge);
    EXPECT_EQ(bare.code, 2);
    EXPECT_LT(bare.err.size(), 1024);
    EXPECT_TRUE(bare.err.contains("\\x1b[31m")) << bare.err.left(200).toStdString();
    EXPECT_FALSE(bare.err.contains('\x1b'));

    const Outcome longName = run({QStringLiteral("check"), QString(300, QLatin1Char('b')) + QStringLiteral(".com"), QStringLiteral("--tld"),
                                  QStringLiteral("com,net")});
    ASSERT_EQ(longName.code, 0) << longName.err.toStdString();
    const QStringList lines = csvLines(longName.out);
    ASSERT_EQ(lines.size(), 2) << "one row, not one per domain type";
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1,") + QString(253, QLatin1Char('b')) + QChar(0x2026) + QLatin1Char(','))) << lines[1].left(300).toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",参数错误,bad,")));
    EXPECT_TRUE(service.domains().isEmpty());
}

// A name its zone delegates is registered and asked of no one; the others are asked as before.
TEST_F(Cli, NamesAZoneDelegatesCostNoRequest)
{
    writeFile(QStringLiteral("com.zone"), "$ORIGIN com.\n@ 900 IN SOA a.gtld-servers.net. nstld.verisign-grs.com. 2026120100 1800 900 604800 86400\n"
                                          "inzone NS ns1.example.net.\n"
                                          "ns1.glue A 192.0.2.1\n"
                                          "dsonly 86400 IN DS 12345 8 2 49FD46E6\n");
    const Outcome r = run({QStringLiteral("check"), QStringLiteral("inzone.com"), QStringLiteral("glue.com"), QStringLiteral("dsonly.com"),
                           QStringLiteral("free.com"), QStringLiteral("--zone"), path(QStringLiteral("com.zone"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(service.domains(), Q({"glue.com", "dsonly.com", "free.com"}));
    const QStringList lines = csvLines(r.out);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], QStringLiteral("1,inzone.com,6,已经注册,taken,区域文件 com.zone: 2026120100,,,,"));
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("区域文件 com.zone 已有"))) << "a zone of a week ago is named: " << r.err.toStdString();

    // A zone that cannot be used is said, with its line, and the run goes on without it.
    writeFile(QStringLiteral("bad.zone"), "inzone NS ns1.example.net.\n");
    const qsizetype before = service.domains().size();
    const Outcome bad = run({QStringLiteral("check"), QStringLiteral("inzone.com"), QStringLiteral("--zone"), path(QStringLiteral("bad.zone"))});
    ASSERT_EQ(bad.code, 0) << bad.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(bad.err).contains(QStringLiteral("bad.zone: 第 1 行没有 SOA 或 $ORIGIN"))) << bad.err.toStdString();
    EXPECT_EQ(service.domains().mid(before), Q({"inzone.com"}));
}

// Ctrl-C while the zone is read: nothing is marked, nothing asked, and the journal holds the
// run as stopped. The zone is large (250 MB of delegations, a few hundred kilobytes
// compressed), so the pass is surely under way when the signal comes.
TEST_F(Cli, AStopDuringTheZonePassLeavesAConsistentJournal)
{
    const QString zone = path(QStringLiteral("com.zone.gz"));
    {
        gzFile gz = gzopen(QFile::encodeName(zone).constData(), "wb1");
        ASSERT_NE(gz, nullptr);
        const QByteArray head = "com. 900 IN SOA a. b. 1 2 3 4 5\ninzone.com. NS ns1.example.net.\n";
        gzwrite(gz, head.constData(), unsigned(head.size()));
        QByteArray block;
        for (int i = 0; i < 40000; ++i)
            block += "other.com. NS ns1.example.net.\n";
        for (int i = 0; i < 200; ++i)
            gzwrite(gz, block.constData(), unsigned(block.size()));
        gzclose(gz);
    }
    const Outcome r = run({QStringLiteral("check"), QStringLiteral("inzone.com"), QStringLiteral("free.com"), QStringLiteral("--zone"), zone,
                           QStringLiteral("--journal"), path(QStringLiteral("runs.db")), QStringLiteral("--out"), path(QStringLiteral("r.csv"))},
                          QString(), {}, [&](QProcess& p) {
                              QByteArray err;
                              p.setReadChannel(QProcess::StandardError);
                              while (!err.contains("读取区域文件") && p.waitForReadyRead(30000))
                                  err += p.readAllStandardError();
                              ::kill(pid_t(p.processId()), SIGINT);
                          });
    EXPECT_EQ(r.code, 130) << r.err.toStdString();
    EXPECT_TRUE(service.domains().isEmpty());
    EXPECT_EQ(csvLines(readFile(QStringLiteral("r.csv"))).size(), 1) << "the header alone";
    TSQLiteDatabase db(path(QStringLiteral("runs.db")), QByteArray());
    EXPECT_EQ(db.GetTable(QStringLiteral("SELECT state FROM runs"))->Fields(0), QStringLiteral("stopped"));
    EXPECT_EQ(db.GetTable(QStringLiteral("SELECT count(*) FROM answers"))->IntegerField(0), 0);
}

// A registry WHOIS server whose free reply no table entry reads, which refuses some queries
// with a line of its own (or closes without a word). Refusals name no name: they are asked
// again and never become the server's "free" form, in this run or the next one.
TEST_F(Cli, RefusalsOfAServerTheTableCannotReadNeverMakeANameFree)
{
    const QStringList taken = Q({"taken1.w", "taken2.w", "taken3.w", "taken4.w", "taken5.w", "taken6.w"});
    for (const QByteArray& refusal : {QByteArray("Query not processed: allowance used up for 192.0.2.7\r\n"), QByteArray()}) {
        LocalWhois w;
        int asked = 0;
        w.otherwise = [&](const QString& name) -> QByteArray {
            if (++asked % 2 == 0)
                return refusal;
            if (name.startsWith(QLatin1String("taken")) || name == QLatin1String("registry.w"))
                return "Domain Name: " + name.toLatin1() + "\r\nRegistrar: Example\r\nCreated: 2001-02-03\r\n";
            return "object: " + name.toLatin1() + "\r\nnothing on file\r\n";
        };
        writeFile(QStringLiteral("tld-servers.json"), "{\"w\": {\"rdap\": null, \"whois\": \"" + w.address().toLatin1() + "\"}}");
        writeFile(QStringLiteral("whois-servers.json"),
                  R"({"tld_canaries": {"w": "registry.w"}, "servers": {"127.0.0.1": {"tlds": ["w"], "taken": ["Registrar:"], "source": "test"}}})");
        writeFile(QStringLiteral("Config.ini"), "[Main]\r\nDnsPrecheck=0\r\nServerGapMs=100\r\nServiceTimeout=2\r\n");
        for (int round = 0; round < 2; ++round) { // the second round rests on what the first proved
            const Outcome r = run(QStringList{QStringLiteral("check")} + taken + Q({"free1.w", "free2.w"}));
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
            const QStringList rows = csvLines(r.out).mid(1);
            ASSERT_EQ(rows.size(), 8) << r.out.toStdString();
            for (const QString& row : rows) {
                if (row.section(QLatin1Char(','), 1, 1).startsWith(QLatin1String("taken"))) {
                    EXPECT_NE(row.section(QLatin1Char(','), 3, 3), QStringLiteral("尚未注册")) << row.toStdString();
                }
            }
        }
    }
}

// With a registrar's service, nothing that is not a domain name under a real domain type is
// sent, so a careless service cannot call it free; an answer both free and taken is no answer.
TEST_F(Cli, TheServiceIsAskedOnlyAboutDomainNames)
{
    service.setAnswers({{QStringLiteral("both.com"), "200 210 211"}}, "200 210");
    const QStringList bad = {QStringLiteral("freeb-.com"), QStringLiteral("freec..com"), QStringLiteral("free_d.com"), QStringLiteral("free$e.com"),
                             QString(70, QLatin1Char('a')) + QStringLiteral(".com"), QStringLiteral("x.zzzz")};
    const Outcome r = run(QStringList{QStringLiteral("check")} + bad + Q({"both.com", "fine.com"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(service.domains(), Q({"both.com", "fine.com"}));
    QMap<QString, QString> status;
    for (const QString& row : csvLines(r.out).mid(1))
        status.insert(row.section(QLatin1Char(','), 1, 1), row.section(QLatin1Char(','), 3, 3));
    EXPECT_EQ(status.value(QStringLiteral("both.com")), QStringLiteral("接口失败"));
    EXPECT_EQ(status.value(QStringLiteral("fine.com")), QStringLiteral("尚未注册"));
    EXPECT_EQ(std::count(status.begin(), status.end(), QStringLiteral("尚未注册")), 1) << r.out.toStdString();
}

// Zones are checked before anything is asked or written: a mistyped path, a folder or a pipe
// (which could hold the pass past every stop) is a usage error.
TEST_F(Cli, ZonePathsAreCheckedBeforeAnything)
{
    const QString fifo = path(QStringLiteral("com.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(m_dir.path()).mkdir(QStringLiteral("zones"));
    const struct {
        QString zone;
        const char* says;
    } cases[] = {
        {path(QStringLiteral("nowhere.zone")), "找不到区域文件"},
        {fifo, "不是普通文件"},
        {path(QStringLiteral("zones")), "是文件夹"},
    };
    for (const auto& c : cases) {
        const Outcome r = run({QStringLiteral("check"), QStringLiteral("free.com"), QStringLiteral("--zone"), c.zone});
        EXPECT_EQ(r.code, 2) << c.says;
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.says;
    }
    EXPECT_TRUE(service.domains().isEmpty());
    // A missing names file is a usage error too.
    EXPECT_EQ(run({QStringLiteral("check"), QStringLiteral("--file"), path(QStringLiteral("names.txt"))}).code, 2);
}

// A reader that goes away (`| head -n 1`) ends the run as a stop does, without a word, with
// the status a shell expects of a writer whose reader left.
TEST_F(Cli, AReaderThatLeavesEndsTheRunQuietly)
{
    const QString gone = path(QStringLiteral("reader.gone"));
    service.setHandler([&](const QString&, const QByteArray&) {
        // The header is out; the first row is answered only once the reader has left.
        for (int i = 0; i < 2000 && !QFile::exists(gone); ++i)
            QThread::msleep(5);
        LocalService::Reply r;
        r.body = "200 211";
        return r;
    });
    QProcess sh;
    sh.setProgram(QStringLiteral("bash"));
    sh.setArguments({QStringLiteral("-c"), QStringLiteral("set -o pipefail; \"$0\" \"$@\" | { head -n 1 >/dev/null; exec 0<&-; touch reader.gone; }"),
                     Program, QStringLiteral("check"), QStringLiteral("a.com"), QStringLiteral("b.com"), QStringLiteral("c.com"),
                     QStringLiteral("--config"), path(QStringLiteral("Config.ini")), QStringLiteral("--journal"), path(QStringLiteral("runs.db"))});
    QEventLoop loop;
    QObject::connect(&sh, &QProcess::finished, &loop, &QEventLoop::quit);
    sh.start();
    ASSERT_TRUE(sh.waitForStarted());
    loop.exec();
    EXPECT_EQ(sh.exitCode(), 141);
    EXPECT_TRUE(sh.readAllStandardError().isEmpty());
    TSQLiteDatabase db(path(QStringLiteral("runs.db")), QByteArray());
    EXPECT_EQ(db.GetTable(QStringLiteral("SELECT state FROM runs"))->Fields(0), QStringLiteral("stopped"));
}
