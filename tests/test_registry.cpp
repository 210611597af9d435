#include "gui/windows/MainFrm.h"
#include "core/sources/CheckClient.h"
#include "core/run/CheckEngine.h"
#include "core/sources/DnsPrecheck.h"
#include "core/sources/HttpFetch.h"
#include "core/registry/RegistryCheck.h"
#include "core/registry/WhoisTable.h"
#include "core/registry/ServerUpdate.h"
#include "core/registry/ProofCache.h"
#include "core/sqlite/SQLiteTable3.h"
#include "app/Application.h"
#include "core/dictionary/SqliteHelper.h"
#include "support/LocalDns.h"
#include "support/LocalService.h"
#include "support/LocalWhois.h"
#include "support/TestSupport.h"
#include "support/AppTest.h"
#include "gui/widgets/StringGrid.h"
#include "gui/widgets/Dialogs.h"
#include "ui_MainFrm.h"

#include <QHostAddress>
#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QProcess>
#include <QSslServer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslConfiguration>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Asks one name and waits for its answer on the event loop; the answer as the verdict rule
// reads it once the server has passed its self-test.
CheckAnswer ask(DomainChecker& checker, const QString& name, int deadlineMs = 1000)
{
    CheckAnswer out;
    if (auto now = checker.Immediate(name)) {
        out = *now;
    } else {
        QEventLoop loop;
        RequestLimits limits;
        limits.deadlineMs = deadlineMs;
        auto req = checker.Start(name, limits, [&](const CheckAnswer& a) {
            out = a;
            loop.quit();
        });
        loop.exec();
    }
    return Weighed(out);
}

// Runs an engine over `names` (tagged 1, 2, …) and gives the answers in arrival order.
struct Arrival {
    int tag;
    QString name;
    CheckAnswer answer;
};
QList<Arrival> runEngine(std::unique_ptr<DomainChecker> checker, const EngineSettings& s, const QStringList& names,
                         const std::function<void(CheckEngine&, const Arrival&)>& onAnswer = {},
                         const std::function<void(CheckEngine&)>& before = {})
{
    CheckEngine engine(std::move(checker), s);
    if (before)
        before(engine); // connect to its signals
    QList<Arrival> out;
    engine.setAnswered([&](int tag, const QString& name, const CheckAnswer& a) {
        // Whatever path an answer took, it leaves the engine weighed by the verdict rule.
        EXPECT_TRUE(a.decided()) << name.toStdString();
        out << Arrival{tag, name, a};
        if (onAnswer)
            onAnswer(engine, out.last());
    });
    for (int i = 0; i < names.size(); ++i)
        engine.Add(i + 1, names[i]);
    QEventLoop loop;
    QObject::connect(&engine, &CheckEngine::finished, &loop, &QEventLoop::quit);
    engine.Start();
    if (!engine.isFinished())
        loop.exec();
    return out;
}

EngineSettings fastSettings()
{
    EngineSettings s;
    s.serverGapMs = 100;
    s.dnsPrecheck = false;
    s.timeoutMs = 1000;
    s.selfTest = false; // these count requests; the self-test has tests of its own
    return s;
}

LocalService::Reply status(int code, const QByteArray& location = {})
{
    LocalService::Reply r;
    r.status = code;
    r.body = "{}";
    r.location = location;
    return r;
}

// The program's windows, shown, with a short pause between requests to one server.
AppWindows openWindows()
{
    AppWindows windows = CreateWindows();
    windows.main->setQueryPauseMs(10);
    windows.main->show();
    return windows;
}

class Registry : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_TRUE(rdap.start());
        rdap.setHandler([](const QString&, const QByteArray& target) {
            const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
            if (name.startsWith("free") || name.startsWith("xn--") || IsFreeProbe(QString::fromLatin1(name)))
                return status(404);
            if (name.startsWith("limited"))
                return status(429);
            if (name.startsWith("down"))
                return status(503);
            if (name.startsWith("bad"))
                return status(422);
            if (name.startsWith("odd"))
                return status(418);
            if (name.startsWith("moved"))
                return status(302, "/domain/free-after-redirect.com");
            if (name.startsWith("hang")) {
                LocalService::Reply r;
                r.mode = LocalService::Mode::Hang;
                return r;
            }
            return status(200);
        });
        whois.replies = {{QStringLiteral("free.cn"), "No matching record.\r\n"},
                         {QStringLiteral("limited.cn"), "Queried interval is too short.\r\n"},
                         {QStringLiteral("reserved.cn"), "the domain you want to register is reserved.\r\n"},
                         {QStringLiteral("odd.cn"), "odd.cn: something nobody expected\r\n"},
                         {QStringLiteral("refused.cn"), "Query not processed: allowance used up for 192.0.2.7\r\n"},
                         {QStringLiteral("xn--fiq228c.xn--fiqs8s"), "No matching record.\r\n"},
                         {QStringLiteral("hang.cn"), "hang"}};
        const QString base = rdap.baseUrl().toString();
        QJsonObject table{
            {QStringLiteral("com"), QJsonObject{{QStringLiteral("rdap"), base + QStringLiteral("/")}, {QStringLiteral("whois"), QJsonValue()}}},
            {QStringLiteral("com.cn"), QJsonObject{{QStringLiteral("rdap"), base + QStringLiteral("/comcn")}, {QStringLiteral("whois"), QJsonValue()}}},
            {QStringLiteral("cn"), QJsonObject{{QStringLiteral("rdap"), QJsonValue()}, {QStringLiteral("whois"), whois.address()}}},
            {QStringLiteral("xn--fiqs8s"), QJsonObject{{QStringLiteral("rdap"), QJsonValue()}, {QStringLiteral("whois"), whois.address()}}},
            {QStringLiteral("xyz"), QJsonObject{{QStringLiteral("rdap"), QJsonValue()}, {QStringLiteral("whois"), QJsonValue()}}},
        };
        writeFile(QStringLiteral("tld-servers.json"), QJsonDocument(table).toJson());
    }
    LocalService rdap;
    LocalWhois whois;
};

TEST_F(Registry, EachAnswerWithItsEvidence)
{
    RegistryChecker checker(ServerTable::Default());
    const QString rdapHost = QStringLiteral("127.0.0.1");
    const struct {
        const char* name;
        DomainStatus status;
        EvidenceSource source;
        const char* detail; // empty: not compared
    } cases[] = {
        {"free.com", DomainStatus::Free, EvidenceSource::Rdap, "404"},
        {"taken.com", DomainStatus::Taken, EvidenceSource::Rdap, "200"},
        {"limited.com", DomainStatus::TimedOut, EvidenceSource::Rdap, "429"},
        {"down.com", DomainStatus::TimedOut, EvidenceSource::Rdap, "503"},
        {"bad.com", DomainStatus::BadParameter, EvidenceSource::Rdap, "422"},
        {"odd.com", DomainStatus::Failed, EvidenceSource::Rdap, "418"},
        {"moved.com", DomainStatus::Free, EvidenceSource::Rdap, "404"},
        {"hang.com", DomainStatus::TimedOut, EvidenceSource::Rdap, "超时"},
        {"a b.com", DomainStatus::BadParameter, EvidenceSource::Rdap, ""},
        {"-x-.com", DomainStatus::BadParameter, EvidenceSource::Rdap, ""},
        {"free.cn", DomainStatus::Free, EvidenceSource::Whois, "No matching record."},
        {"limited.cn", DomainStatus::TimedOut, EvidenceSource::Whois, "Queried interval is too short."},
        {"reserved.cn", DomainStatus::Taken, EvidenceSource::Whois, "保留: the domain you want to register is reserved."},
        {"taken.cn", DomainStatus::Taken, EvidenceSource::Whois, "Registrar: Example"},
        // An unknown reply no longer counts as taken: it proves nothing.
        {"odd.cn", DomainStatus::Failed, EvidenceSource::Whois, "odd.cn: something nobody expected"},
        // A short reply that names no name is a refusal, whatever its words: asked again later.
        {"refused.cn", DomainStatus::TimedOut, EvidenceSource::Whois, "回答未提及所查域名: Query not processed: allowance used up for 192.0.2.7"},
        {"hang.cn", DomainStatus::TimedOut, EvidenceSource::Whois, "超时"},
        {"nothing.xyz", DomainStatus::Failed, EvidenceSource::Rdap, ""},
        {"unknown.zzzz", DomainStatus::BadParameter, EvidenceSource::Rdap, "不存在的域名类型：.zzzz"},
        {"中文.中国", DomainStatus::Free, EvidenceSource::Whois, "No matching record."},
    };
    for (const auto& c : cases) {
        const CheckAnswer a = ask(checker, QString::fromUtf8(c.name));
        EXPECT_EQ(a.status(), c.status) << c.name;
        EXPECT_EQ(a.evidence().source, c.source) << c.name;
        if (*c.detail) {
            EXPECT_EQ(a.evidence().detail, QString::fromUtf8(c.detail)) << c.name;
        }
        EXPECT_EQ(a.listFree(), c.status == DomainStatus::Free) << c.name;
        EXPECT_EQ(a.listTimedOut(), c.status == DomainStatus::TimedOut) << c.name;
    }
    EXPECT_TRUE(whois.queries.contains(QStringLiteral("xn--fiq228c.xn--fiqs8s")));
    EXPECT_EQ(EvidenceText(ask(checker, QStringLiteral("free.cn")).evidence()),
              QStringLiteral("WHOIS 127.0.0.1: No matching record."));
    EXPECT_EQ(EvidenceText(ask(checker, QStringLiteral("free.com")).evidence()), QStringLiteral("RDAP 127.0.0.1: 404"));
}

TEST_F(Registry, LongestSuffixWinsAndNamesGoOutInAsciiForm)
{
    RegistryChecker checker(ServerTable::Default());
    ask(checker, QStringLiteral("x.com.cn"));
    ask(checker, QStringLiteral("中文.com"));
    ASSERT_EQ(rdap.targets().size(), 2);
    EXPECT_EQ(rdap.targets()[0], QByteArray("/comcn/domain/x.com.cn"));
    EXPECT_EQ(rdap.targets()[1], QByteArray("/domain/xn--fiq228c.com"));
    EXPECT_TRUE(whois.queries.isEmpty());
}

TEST_F(Registry, ShippedTableUnlessOverridden)
{
    EXPECT_EQ(ServerTable::Default().size(), 5);
    QFile::remove(path(QStringLiteral("tld-servers.json")));
    const ServerTable shipped = ServerTable::Default();
    EXPECT_EQ(shipped.size(), 1480);
    // Registries that sell under a private-section suffix are served too.
    EXPECT_EQ(shipped.Lookup(QStringLiteral("quill.cn.com"))->whois, QStringLiteral("whois.centralnic.com"));
    EXPECT_EQ(shipped.Lookup(QStringLiteral("quill.com"))->rdap, QStringLiteral("https://rdap.verisign.com/com/v1/"));
    EXPECT_EQ(shipped.Lookup(QStringLiteral("quill.com.cn"))->whois, QStringLiteral("whois.cnnic.cn"));
    EXPECT_EQ(shipped.Lookup(QStringLiteral("quill.xn--fiqs8s"))->whois, QStringLiteral("cwhois.cnnic.cn"));

    // A file that does not read is named, and the next one in the lookup order is used.
    writeFile(QStringLiteral("tld-servers.json"), "{ \"com\": ");
    QString warning;
    EXPECT_EQ(ServerTable::Default(&warning).size(), 1480);
    EXPECT_TRUE(warning.startsWith(QStringLiteral("无法读取查询服务器表 ") + QDir::toNativeSeparators(path(QStringLiteral("tld-servers.json")))))
        << warning.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("改用 "))) << warning.toStdString();
}

TEST(ServiceAnswers, KeepTheFiveCodeRulesAndNameTheCode)
{
    const struct {
        const char* body;
        DomainStatus status;
        bool listFree, listTimedOut;
        const char* evidence;
    } cases[] = {
        {"200 210", DomainStatus::Free, true, false, "服务: 210"},
        {"200 211", DomainStatus::Taken, false, false, "服务: 211"},
        {"200 211 212", DomainStatus::BadParameter, false, false, "服务: 212"},
        // Free and timed out is "查询超时", and only the timed-out list holds it.
        {"200 210 213", DomainStatus::TimedOut, false, true, "服务: 213"},
        // Free and taken at once: the service contradicts itself.
        {"200 210 211", DomainStatus::Failed, false, false, "服务: 回答同时含 210（未注册）和 211（已注册）"},
        {"200", DomainStatus::NoCode, false, false, "服务: 200"},
        {"210", DomainStatus::Failed, false, false, "服务: 无 200"},
    };
    for (const auto& c : cases) {
        const CheckAnswer a = Weighed(ServiceChecker::Classify(QString::fromUtf8(c.body)));
        EXPECT_EQ(a.status(), c.status) << c.body;
        EXPECT_EQ(a.listFree(), c.listFree) << c.body;
        EXPECT_EQ(a.listTimedOut(), c.listTimedOut) << c.body;
        EXPECT_EQ(EvidenceText(a.evidence()), QString::fromUtf8(c.evidence)) << c.body;
    }
}

// The service echoes the name as it was sent (its xn-- form) or as typed, in any case: no
// spelling of it is read as a code.
TEST(ServiceAnswers, TheEchoedNameIsNoCodeInAnySpelling)
{
    const struct {
        const char* name;
        const char* body;
        DomainStatus status;
    } cases[] = {
        {"店210.com", "200 xn--210-2w2f.com 211", DomainStatus::Taken},
        {"店210.com", "200 XN--210-2W2F.COM 211", DomainStatus::Taken},
        {"店210.com", "200 xn--210-2w2f.com", DomainStatus::NoCode},
        {"店210.com", "200 店210.com 211", DomainStatus::Taken},
        {"xn--210-2w2f.com", "200 店210.com", DomainStatus::NoCode},
        {"店210.com", "200 xn--210-2w2f.com 210", DomainStatus::Free},
        {"a210b.com", "200 A210B.COM 211", DomainStatus::Taken},
    };
    for (const auto& c : cases) {
        const CheckAnswer a = Weighed(ServiceChecker::Classify(QString::fromUtf8(c.body), QString::fromUtf8(c.name)));
        EXPECT_EQ(StatusKey(a.status()), StatusKey(c.status)) << c.name << " / " << c.body;
    }
}

// A name's ASCII form is one spelling whatever full stops it was typed with, and is its own
// ASCII form.
TEST(DomainNames, OneAsciiFormWhateverTheFullStops)
{
    for (const char* typed : {"quill.com", "quill。com", "quill．com．", "Quill.COM.", "ｑｕｉｌｌ.com｡"}) {
        const QString ace = RegistryChecker::AsciiName(QString::fromUtf8(typed));
        EXPECT_EQ(ace, QStringLiteral("quill.com")) << typed;
        EXPECT_EQ(RegistryChecker::AsciiName(ace), ace) << typed;
    }
}

// --- the engine: pacing, DNS, retries, stop --------------------------------------------------

class Engine : public TempDirTest {
protected:
    // A table whose TLDs t0 … tN are spread over the given RDAP services.
    void writeTable(const QList<LocalService*>& hosts, int tlds, const QString& whoisFor = QString(), const QString& prefix = QStringLiteral("t"))
    {
        QJsonObject table;
        for (int i = 0; i < tlds; ++i) {
            LocalService* h = hosts[i % hosts.size()];
            table.insert(prefix + QString::number(i), QJsonObject{{QStringLiteral("rdap"), h->baseUrl().toString() + QStringLiteral("/")},
                                                                   {QStringLiteral("whois"), QJsonValue()}});
        }
        if (!whoisFor.isEmpty())
            table.insert(QStringLiteral("w"), QJsonObject{{QStringLiteral("rdap"), QJsonValue()}, {QStringLiteral("whois"), whoisFor}});
        writeFile(QStringLiteral("tld-servers.json"), QJsonDocument(table).toJson());
    }
    std::unique_ptr<DomainChecker> registries() { return std::make_unique<RegistryChecker>(ServerTable::Default()); }
};

TEST_F(Engine, PacesEachServerAndRunsServersSideBySide)
{
    LocalService a, b;
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());
    int aAskedAtB = -1;
    a.setHandler([](const QString& d, const QByteArray&) {
        LocalService::Reply r = status(404);
        r.delayMs = d == QLatin1String("x.t0") ? 300 : 30;
        return r;
    });
    b.setHandler([&](const QString&, const QByteArray&) {
        if (aAskedAtB < 0)
            aAskedAtB = int(a.domains().size());
        LocalService::Reply r = status(404);
        r.delayMs = 30;
        return r;
    });
    writeTable({&a, &b}, 4); // t0, t2 on a; t1, t3 on b
    EngineSettings s = fastSettings();
    s.serverGapMs = 150;
    const QList<Arrival> got = runEngine(registries(), s, Q({"x.t0", "x.t1", "x.t2", "x.t3", "y.t0", "y.t1"}));
    ASSERT_EQ(got.size(), 6);
    for (LocalService* h : {&a, &b}) {
        ASSERT_EQ(h->arrivals().size(), 3);
        for (int i = 1; i < 3; ++i) // the gap runs from the previous answer
            EXPECT_GE(h->arrivals()[i] - h->arrivals()[i - 1], 150 + 30 - 2) << i;
    }
    // The second server did not wait: its first request came before the first server could
    // have been asked a second time (which waits for the first answer, 300 ms, and the gap).
    EXPECT_LE(aAskedAtB, 1);
}

// However many servers a run spreads over, no more than MaxParallel requests are under way.
TEST_F(Engine, MaxParallelCapsRequestsOverAllServers)
{
    std::vector<std::unique_ptr<LocalService>> hosts(6);
    QList<LocalService*> list;
    int most = 0;
    for (auto& h : hosts) {
        h = std::make_unique<LocalService>();
        ASSERT_TRUE(h->start());
        list << h.get();
    }
    for (auto& h : hosts) {
        h->setHandler([&](const QString&, const QByteArray&) {
            int open = 0;
            for (LocalService* x : list)
                open += x->open();
            most = std::max(most, open);
            LocalService::Reply r = status(200);
            r.delayMs = 40;
            return r;
        });
    }
    writeTable(list, 6);
    for (int cap : {1, 3}) {
        most = 0;
        EngineSettings s = fastSettings();
        s.maxParallel = cap;
        QStringList names;
        for (int i = 0; i < 12; ++i)
            names << QStringLiteral("n%1.t%2").arg(i).arg(i % 6);
        EXPECT_EQ(runEngine(registries(), s, names).size(), 12);
        EXPECT_LE(most, cap) << cap;
        EXPECT_GE(most, 1);
    }
}

TEST_F(Engine, DnsCanOnlySayTaken)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    r.setHandler([](const QString&, const QByteArray&) { return status(404); });
    LocalDns dns;
    dns.setHandler([](const QString& name) {
        LocalDns::Reply x;
        if (name.startsWith(QLatin1String("ns.")))
            x.kind = LocalDns::Kind::Ns;
        else if (name.startsWith(QLatin1String("nx.")))
            x.kind = LocalDns::Kind::NxDomain;
        else if (name.startsWith(QLatin1String("fail.")))
            x.kind = LocalDns::Kind::ServFail;
        else if (name.startsWith(QLatin1String("empty.")))
            x.kind = LocalDns::Kind::NoData;
        else if (name.startsWith(QLatin1String("quiet.")))
            x.kind = LocalDns::Kind::Silent;
        else if (name.endsWith(QLatin1String(".t1")))
            x.kind = LocalDns::Kind::Ns; // t1 answers every name: a wildcard
        else if (name.endsWith(QLatin1String(".t2")))
            x.kind = LocalDns::Kind::ServFail; // t2's probe fails: the TLD stays unproven
        return x;
    });
    writeTable({&r}, 3);
    EngineSettings s = fastSettings();
    s.dnsPrecheck = true;
    s.dnsServer = dns.server();
    s.timeoutMs = 4000; // the fake shares this thread: give c-ares room to hear it
    const QList<Arrival> got = runEngine(registries(), s, Q({"ns.t0", "nx.t0", "fail.t0", "empty.t0", "quiet.t0", "ns.t1", "ns.t2"}));
    QMap<QString, CheckAnswer> by;
    for (const Arrival& x : got)
        by.insert(x.name, x.answer);
    ASSERT_EQ(by.size(), 7);
    EXPECT_EQ(by[QStringLiteral("ns.t0")].status(), DomainStatus::Taken);
    EXPECT_EQ(EvidenceText(by[QStringLiteral("ns.t0")].evidence()), QStringLiteral("DNS: NS ns1.example.net"));
    for (const char* n : {"nx.t0", "fail.t0", "empty.t0", "quiet.t0", "ns.t1", "ns.t2"}) {
        EXPECT_EQ(by[QLatin1String(n)].status(), DomainStatus::Free) << n << ": the registry decided";
        EXPECT_EQ(by[QLatin1String(n)].evidence().source, EvidenceSource::Rdap) << n;
    }
    EXPECT_FALSE(r.domains().contains(QStringLiteral("ns.t0")));
    EXPECT_TRUE(r.domains().contains(QStringLiteral("ns.t1")));
    // Names go out fully qualified, and each TLD was probed once with a random label.
    QSet<QString> probes; // a failing server may be asked twice
    for (const QString& q : dns.queries())
        if (q.section(QLatin1Char('.'), 0, 0).size() == 20)
            probes.insert(q);
    EXPECT_EQ(probes.size(), 3);
}

// Probes take their place among DnsParallel lookups, and a DnsServer that answers nothing
// turns the pre-check off after its first lookups instead of costing every name a deadline.
TEST_F(Engine, DnsLookupsKeepToTheirCapAndADeadServerIsLeftAlone)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    r.setHandler([](const QString&, const QByteArray&) { return status(404); });
    writeTable({&r}, 3);
    {
        LocalDns dns;
        QElapsedTimer clock;
        clock.start();
        QList<qint64> at;
        dns.setHandler([&](const QString&) {
            at << clock.elapsed();
            LocalDns::Reply x;
            x.delayMs = 30;
            return x;
        });
        EngineSettings s = fastSettings();
        s.dnsPrecheck = true;
        s.dnsServer = dns.server();
        s.dnsParallel = 1;
        runEngine(registries(), s, Q({"a.t0", "b.t1", "c.t2"}));
        ASSERT_EQ(at.size(), 6) << "three probes, three names";
        for (int i = 1; i < at.size(); ++i) // one at a time: each asked after the last answer
            EXPECT_GE(at[i] - at[i - 1], 30 - 2) << i;
    }
    {
        LocalDns dns;
        dns.setHandler([](const QString&) {
            LocalDns::Reply x;
            x.kind = LocalDns::Kind::Silent;
            return x;
        });
        EngineSettings s = fastSettings();
        s.dnsPrecheck = true;
        s.dnsServer = dns.server();
        s.dnsParallel = CheckEngine::DnsTrial;
        s.timeoutMs = 600;
        QStringList names;
        for (int i = 0; i < 40; ++i)
            names << QStringLiteral("n%1.t0").arg(i);
        QString off;
        const QList<Arrival> got = runEngine(registries(), s, names, {}, [&](CheckEngine& e) {
            QObject::connect(&e, &CheckEngine::dnsOff, &e, [&](const QString& why) { off = why; });
        });
        EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const Arrival& a) { return a.answer.status() == DomainStatus::Free; }), 40)
            << "the registry decided every name";
        EXPECT_TRUE(off.startsWith(QStringLiteral("DNS 服务器无响应"))) << off.toStdString();
        QStringList asked = dns.queries();
        asked.removeDuplicates();
        EXPECT_LE(asked.size(), 2 * CheckEngine::DnsTrial) << "not one lookup per name";
    }
}

// A stop while DNS answers are already on their way: nothing may wait for a wildcard probe
// that will never answer, so the run ends.
TEST_F(Engine, LateDnsAnswersAfterAStopAreDropped)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    // The DNS fake answers from a thread of its own, so that all its answers can be waiting
    // together when the engine reads them, and the first one stops the run.
    auto* dns = new LocalDns;
    dns->setHandler([](const QString& name) {
        LocalDns::Reply x;
        x.kind = name.startsWith(QLatin1String("ns")) ? LocalDns::Kind::Ns : LocalDns::Kind::NxDomain;
        if (name.endsWith(QLatin1String(".t1")) && !name.startsWith(QLatin1String("ns")))
            x.delayMs = 400; // t1's wildcard probe is slow: its NS answers wait for it
        return x;
    });
    QThread fakeThread;
    dns->moveToThread(&fakeThread);
    QObject::connect(&fakeThread, &QThread::finished, dns, &QObject::deleteLater);
    fakeThread.start();
    auto stopFake = qScopeGuard([&] {
        fakeThread.quit();
        fakeThread.wait();
    });
    writeTable({&r}, 2);
    EngineSettings s = fastSettings();
    s.dnsPrecheck = true;
    s.dnsServer = dns->server();
    QStringList names{QStringLiteral("ns0.t0")};
    for (int i = 1; i <= 20; ++i)
        names << QStringLiteral("ns%1.t1").arg(i);
    const QList<Arrival> got = runEngine(
        registries(), s, names, [](CheckEngine& e, const Arrival&) { e.Stop(); },
        [](CheckEngine&) {
            // Once the lookups are sent (the engine's first pass), hold this thread while the
            // answers arrive.
            QTimer::singleShot(0, [] { QTimer::singleShot(0, [] { QThread::msleep(200); }); });
        });
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].name, QStringLiteral("ns0.t0"));
    EXPECT_TRUE(r.domains().isEmpty());
}

TEST(DnsReplies, OnlyAnNsRecordOfTheNameItselfCounts)
{
    // A reply for "a.example" whose only NS record belongs to "example".
    QByteArray reply("\x12\x34\x81\x80\x00\x01\x00\x01\x00\x00\x00\x00", 12);
    reply += QByteArray("\x01" "a" "\x07" "example" "\x00" "\x00\x02\x00\x01", 15);
    reply += QByteArray("\xc0\x0e\x00\x02\x00\x01\x00\x00\x01\x2c\x00\x02\xc0\x0e", 14);
    const auto* bytes = reinterpret_cast<const unsigned char*>(reply.constData());
    EXPECT_EQ(DnsResolver::ParseNsReply(QStringLiteral("a.example."), bytes, int(reply.size())).kind, NsAnswer::Kind::NoNs);
    EXPECT_EQ(DnsResolver::ParseNsReply(QStringLiteral("example."), bytes, int(reply.size())).kind, NsAnswer::Kind::Ns);
    EXPECT_EQ(DnsResolver::ParseNsReply(QStringLiteral("a.example."), bytes, 20).kind, NsAnswer::Kind::Failed);
}

TEST_F(Engine, RateLimitsSlowTheServerDownAndRetry)
{
    // Three servers, so the three back-offs run side by side.
    LocalService once, quota, always;
    QMap<QString, int> seen;
    for (LocalService* r : {&once, &quota, &always}) {
        ASSERT_TRUE(r->start());
        r->setHandler([&seen](const QString& d, const QByteArray&) {
            const int n = ++seen[d];
            if (d == QLatin1String("once.t0") && n == 1) {
                LocalService::Reply x = status(429);
                x.retryAfter = "1";
                return x;
            }
            if (d == QLatin1String("quota.t1") && n == 1) {
                LocalService::Reply x = status(403);
                x.body = "{\"description\": \"query quota exceeded\"}";
                return x;
            }
            if (d == QLatin1String("always.t2"))
                return status(429);
            return status(404);
        });
    }
    writeTable({&once, &quota, &always}, 3);
    const QList<Arrival> got = runEngine(registries(), fastSettings(), Q({"once.t0", "quota.t1", "always.t2"}));
    QMap<QString, CheckAnswer> by;
    for (const Arrival& x : got)
        by.insert(x.name, x.answer);
    EXPECT_EQ(by[QStringLiteral("once.t0")].status(), DomainStatus::Free);
    EXPECT_EQ(by[QStringLiteral("quota.t1")].status(), DomainStatus::Free);
    EXPECT_EQ(seen[QStringLiteral("quota.t1")], 2);
    // Three limits in a row: timed out, into the timed-out list.
    EXPECT_EQ(by[QStringLiteral("always.t2")].status(), DomainStatus::TimedOut);
    EXPECT_TRUE(by[QStringLiteral("always.t2")].listTimedOut());
    EXPECT_EQ(seen[QStringLiteral("always.t2")], 3);
    // The gap doubled each time: 200 ms, then 400 ms.
    ASSERT_EQ(always.arrivals().size(), 3);
    EXPECT_GE(always.arrivals()[1] - always.arrivals()[0], 200 - 2);
    EXPECT_GE(always.arrivals()[2] - always.arrivals()[1], 400 - 2);
    // Retry-After: 1 was honoured before once.t0 went out again.
    ASSERT_EQ(once.arrivals().size(), 2);
    EXPECT_GE(once.arrivals()[1] - once.arrivals()[0], 1000 - 2);
}

// What the run still needs counts the names a rate limit holds back: a server that asked for
// 30 s with two names still queued needs at least a minute more.
TEST_F(Engine, TheTimeLeftCountsNamesARateLimitHoldsBack)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    r.setHandler([](const QString&, const QByteArray&) {
        LocalService::Reply x = status(429);
        x.retryAfter = "30";
        return x;
    });
    writeTable({&r}, 1);
    EngineSettings s = fastSettings();
    s.maxAttempts = 1; // the limited name is answered at once, timed out
    CheckEngine engine(registries(), s);
    qint64 left = -1;
    engine.setAnswered([&](int, const QString&, const CheckAnswer&) {
        if (left < 0)
            left = engine.leastMsLeft();
        engine.Stop();
    });
    for (const char* n : {"a.t0", "b.t0", "c.t0"})
        engine.Add(0, QString::fromLatin1(n));
    QEventLoop loop;
    QObject::connect(&engine, &CheckEngine::finished, &loop, &QEventLoop::quit);
    engine.Start();
    loop.exec();
    EXPECT_GE(left, 60000);
    EXPECT_EQ(engine.leastMsLeft(), 0) << "stopped: nothing is still to come";
}

// After a burst of limits the gap comes back within a few calm answers, not after twenty.
TEST_F(Engine, BackOffEasesWithinAFewCalmAnswers)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    r.setHandler([](const QString& d, const QByteArray&) { return status(d.startsWith(QLatin1String("busy")) ? 429 : 404); });
    writeTable({&r}, 1);
    const QList<Arrival> got = runEngine(registries(), fastSettings(), Q({"busy.t0", "a.t0", "b.t0", "c.t0", "d.t0"}));
    ASSERT_EQ(got.size(), 5);
    const QList<qint64>& at = r.arrivals();
    ASSERT_EQ(at.size(), 7); // busy.t0 three times, then four calm names
    // Widened to 200, 400, 800 ms by the limits …
    EXPECT_GE(at[3] - at[2], 800 - 2);
    // … then halved by each calm answer: 400, 200, 100.
    EXPECT_GE(at[4] - at[3], 400 - 2);
    EXPECT_LT(at[4] - at[3], 800 - 2);
    EXPECT_LT(at[6] - at[5], 400 - 2);
}

// A server that never answers, or refuses every connection, is given up after three tries:
// its other names are timed out at once instead of each waiting out its own deadline.
TEST_F(Engine, DeadServersAreGivenUp)
{
    LocalService live, hang, refuse;
    for (LocalService* h : {&live, &hang, &refuse})
        ASSERT_TRUE(h->start());
    live.setHandler([](const QString&, const QByteArray&) { return status(200); });
    hang.setHandler([](const QString&, const QByteArray&) {
        LocalService::Reply x;
        x.mode = LocalService::Mode::Hang;
        return x;
    });
    refuse.stop(); // nothing listens there any more
    writeTable({&live, &hang, &refuse}, 3);
    EngineSettings s = fastSettings();
    s.timeoutMs = 300;
    QStringList names;
    for (int i = 0; i < 8; ++i)
        names << QStringLiteral("n%1.t0").arg(i) << QStringLiteral("n%1.t1").arg(i) << QStringLiteral("n%1.t2").arg(i);
    QStringList down;
    const QList<Arrival> got = runEngine(registries(), s, names, {}, [&](CheckEngine& e) {
        QObject::connect(&e, &CheckEngine::hostDown, &e, [&](const QString& h) { down << h; });
    });
    ASSERT_EQ(got.size(), names.size());
    EXPECT_EQ(hang.domains().size(), CheckEngine::DeadAfter) << "three deadlines, not eight";
    QStringList want{QStringLiteral("127.0.0.1:%1").arg(hang.port()), QStringLiteral("127.0.0.1:%1").arg(refuse.port())};
    want.sort();
    down.sort();
    EXPECT_EQ(down, want);
    int given = 0;
    for (const Arrival& a : got) {
        if (a.name.endsWith(QLatin1String(".t0"))) {
            EXPECT_EQ(a.answer.status(), DomainStatus::Taken) << a.name.toStdString();
            continue;
        }
        EXPECT_EQ(a.answer.status(), DomainStatus::TimedOut) << a.name.toStdString();
        if (a.answer.evidence().detail.startsWith(QStringLiteral("服务器无响应: 127.0.0.1:"))) {
            EXPECT_TRUE(a.answer.listTimedOut());
            ++given;
        }
    }
    // Every name of a server given up, those that failed before it was given up included.
    EXPECT_EQ(given, 2 * 8);
}

TEST_F(Engine, WhoisLimitPhraseIsRetried)
{
    LocalWhois w;
    int asked = 0;
    w.replies = {{QStringLiteral("slow.w"), "Queried interval is too short.\r\n"}};
    QObject::connect(&w.server, &QTcpServer::newConnection, &w, [&] {
        if (++asked == 2)
            w.replies[QStringLiteral("slow.w")] = "No matching record.\r\n";
    });
    writeTable({}, 0, w.address());
    const QList<Arrival> got = runEngine(registries(), fastSettings(), Q({"slow.w"}));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].answer.status(), DomainStatus::Free);
    EXPECT_EQ(w.queries, Q({"slow.w", "slow.w"}));
}

TEST_F(Engine, StopSendsNothingNewAndLetsAnswersUnderWayLand)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    writeTable({&r}, 1);
    CheckEngine* running = nullptr;
    r.setHandler([&](const QString& d, const QByteArray&) {
        if (d == QLatin1String("b.t0"))
            running->Stop(); // while b.t0 is on its way
        return status(404);
    });
    CheckEngine engine(registries(), fastSettings());
    running = &engine;
    QList<Arrival> got;
    engine.setAnswered([&](int tag, const QString& name, const CheckAnswer& a) { got << Arrival{tag, name, a}; });
    const QStringList names = Q({"a.t0", "b.t0", "c.t0", "d.t0"});
    for (int i = 0; i < names.size(); ++i)
        engine.Add(i + 1, names[i]);
    QEventLoop loop;
    QObject::connect(&engine, &CheckEngine::finished, &loop, &QEventLoop::quit);
    engine.Start();
    loop.exec();
    EXPECT_EQ(r.domains(), Q({"a.t0", "b.t0"}));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[1].tag, 2);
    EXPECT_EQ(got[1].name, QStringLiteral("b.t0"));
}

// --- the self-test: a server's "free" counts once it reads a registered name as registered --

TEST_F(Engine, AServerThatSaysFreeToEverythingMakesNoNameFree)
{
    LocalService stale, sound;
    ASSERT_TRUE(stale.start());
    ASSERT_TRUE(sound.start());
    stale.setHandler([](const QString&, const QByteArray&) { return status(404); }); // a moved base
    sound.setHandler([](const QString& d, const QByteArray&) { return status(d.startsWith(QLatin1String("free")) || IsFreeProbe(d) ? 404 : 200); });
    writeTable({&stale, &sound}, 2, {}, QStringLiteral("tld")); // tld0 on the stale server, tld1 on the sound one
    EngineSettings s = fastSettings();
    s.selfTest = true;
    const QList<Arrival> got =
        runEngine(registries(), s, Q({"free1.tld0", "free2.tld0", "taken.tld0", "free1.tld1", "free2.tld1", "taken.tld1"}));
    ASSERT_EQ(got.size(), 6);
    QMap<QString, CheckAnswer> by;
    for (const Arrival& a : got)
        by.insert(a.name, a.answer);
    for (const char* n : {"free1.tld0", "free2.tld0", "taken.tld0"}) {
        // 404 for the registered test name too: nothing this server says is "free" any more.
        EXPECT_EQ(by[QLatin1String(n)].status(), DomainStatus::Failed) << n;
        EXPECT_FALSE(by[QLatin1String(n)].listFree()) << n;
    }
    EXPECT_EQ(by[QStringLiteral("free1.tld0")].evidence().detail, QStringLiteral("服务器自检未通过: nic.tld0: 404"));
    EXPECT_EQ(by[QStringLiteral("free1.tld1")].status(), DomainStatus::Free);
    EXPECT_EQ(by[QStringLiteral("free2.tld1")].status(), DomainStatus::Free);
    EXPECT_EQ(by[QStringLiteral("taken.tld1")].status(), DomainStatus::Taken);
    // One test per server, domain type and run (the registered name and two surely free ones),
    // never shown as an answer.
    EXPECT_EQ(stale.domains().count(QStringLiteral("nic.tld0")), 1);
    EXPECT_EQ(sound.domains().count(QStringLiteral("nic.tld1")), 1);
    EXPECT_EQ(sound.domains().size(), 6);
    EXPECT_EQ(std::count_if(sound.domains().begin(), sound.domains().end(), IsFreeProbe), 2);
}

TEST_F(Engine, TheTableNamesAWhoisServersTestName)
{
    LocalWhois w;
    w.replies = {{QStringLiteral("free.w"), "No matching record.\r\n"},
                 {QStringLiteral("registry.w"), "No matching record.\r\n"}}; // reads its own domain as free
    writeTable({}, 0, w.address());
    auto whois = std::make_shared<WhoisTable>();
    ASSERT_TRUE(whois->LoadJson(R"({"servers": {"127.0.0.1": {"free": ["No matching record."], "canary": "registry.w",
                                                               "source": "test"}}})"));
    EngineSettings s = fastSettings();
    s.selfTest = true;
    const QList<Arrival> got = runEngine(std::make_unique<RegistryChecker>(ServerTable::Default(), whois), s, Q({"free.w"}));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].answer.status(), DomainStatus::Failed);
    EXPECT_EQ(got[0].answer.evidence().detail, QStringLiteral("服务器自检未通过: registry.w: No matching record."));
    ASSERT_EQ(w.queries.size(), 4);
    EXPECT_EQ(w.queries.mid(0, 2), Q({"free.w", "registry.w"}));
    for (int i : {2, 3})
        EXPECT_TRUE(IsFreeProbe(w.queries[i]) && w.queries[i].endsWith(QLatin1String(".w"))) << w.queries[i].toStdString();
}

// One RDAP base serving two domain types, one of which moved away: its old base now answers
// 404 to everything, its own test name included. Each type proves its own answers.
TEST_F(Engine, EachDomainTypeProvesItsOwnServer)
{
    LocalService shared;
    ASSERT_TRUE(shared.start());
    shared.setHandler([](const QString& d, const QByteArray&) {
        if (d.endsWith(QLatin1String(".tld0")))
            return status(404); // moved: nothing is known here any more
        return status(d.startsWith(QLatin1String("free")) || IsFreeProbe(d) ? 404 : 200);
    });
    writeTable({&shared}, 2, {}, QStringLiteral("tld")); // tld0 and tld1 on one base
    EngineSettings s = fastSettings();
    s.selfTest = true;
    const QList<Arrival> got = runEngine(registries(), s, Q({"free.tld0", "taken.tld0", "free.tld1", "taken.tld1"}));
    QMap<QString, CheckAnswer> by;
    for (const Arrival& a : got)
        by.insert(a.name, a.answer);
    ASSERT_EQ(by.size(), 4);
    EXPECT_EQ(by[QStringLiteral("free.tld0")].status(), DomainStatus::Failed);
    EXPECT_EQ(by[QStringLiteral("taken.tld0")].status(), DomainStatus::Failed);
    EXPECT_EQ(by[QStringLiteral("free.tld1")].status(), DomainStatus::Free);
    EXPECT_EQ(by[QStringLiteral("taken.tld1")].status(), DomainStatus::Taken);
    EXPECT_EQ(shared.domains().count(QStringLiteral("nic.tld0")), 1);
    EXPECT_EQ(shared.domains().count(QStringLiteral("nic.tld1")), 1);
}

// Names below a registrable domain and public suffixes are asked of no one: the fake has no
// object for them and would say 404.
TEST_F(Engine, OnlyRegistrableNamesAreAsked)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    r.setHandler([](const QString& d, const QByteArray&) { return status(d == QLatin1String("x.t0") || d.startsWith(QLatin1String("nic.")) ? 200 : 404); });
    writeTable({&r}, 1);
    EngineSettings s = fastSettings();
    s.selfTest = true;
    const QList<Arrival> got = runEngine(registries(), s, Q({"www.x.t0", "a.b.x.t0", "x.t0", "t0", "com.cn"}));
    QMap<QString, CheckAnswer> by;
    for (const Arrival& a : got)
        by.insert(a.name, a.answer);
    EXPECT_EQ(by[QStringLiteral("www.x.t0")].status(), DomainStatus::BadParameter);
    EXPECT_EQ(by[QStringLiteral("www.x.t0")].evidence().detail, QStringLiteral("不是可注册的域名：属于 x.t0"));
    EXPECT_EQ(by[QStringLiteral("a.b.x.t0")].status(), DomainStatus::BadParameter);
    EXPECT_EQ(by[QStringLiteral("com.cn")].evidence().detail, QStringLiteral("是公共后缀"));
    EXPECT_EQ(by[QStringLiteral("x.t0")].status(), DomainStatus::Taken);
    for (const Arrival& a : got)
        EXPECT_NE(a.answer.status(), DomainStatus::Free) << a.name.toStdString();
    EXPECT_EQ(r.domains(), Q({"x.t0"}));
}

// A server whose free and registered replies no table entry knows: after its registered test
// name and a surely free name, each reply is read by its form.
TEST_F(Engine, RepliesOfUnknownFormsAreReadAgainstTheProbes)
{
    LocalWhois w;
    writeTable({}, 0, w.address());
    auto table = std::make_shared<WhoisTable>();
    ASSERT_TRUE(table->LoadJson(R"({"tld_canaries": {"w": "registry.w"}})"));
    auto record = [](const char* name, const char* owner) {
        return QByteArray("% Server W\r\nobject: ") + name + "\r\nowner: " + owner + "\r\nhosted by: ns1.host.example\r\nsince: 2001-02-03\r\n";
    };
    auto nothing = [](const QString& name) { return "% Server W\r\nobject: " + name.toLatin1() + "\r\nnothing on file\r\n"; };
    w.replies = {{QStringLiteral("registry.w"), record("registry.w", "The Registry")},
                 {QStringLiteral("taken.w"), record("taken.w", "Jane Roe")},
                 {QStringLiteral("free.w"), nothing(QStringLiteral("free.w"))}};
    w.otherwise = nothing; // the surely free name too: answered as any name it does not hold
    EngineSettings s = fastSettings();
    s.selfTest = true;
    QList<Arrival> got = runEngine(std::make_unique<RegistryChecker>(ServerTable::Default(), table), s, Q({"free.w", "taken.w"}));
    ASSERT_EQ(got.size(), 2);
    QMap<QString, CheckAnswer> by;
    for (const Arrival& a : got)
        by.insert(a.name, a.answer);
    EXPECT_EQ(by[QStringLiteral("free.w")].status(), DomainStatus::Free) << by[QStringLiteral("free.w")].evidence().detail.toStdString();
    EXPECT_TRUE(by[QStringLiteral("free.w")].evidence().detail.startsWith(QStringLiteral("对照: ")));
    EXPECT_EQ(by[QStringLiteral("taken.w")].status(), DomainStatus::Taken);

    // A server that answers the same text to everything, naming no name, tells nothing: it is
    // asked again as a throttle would be, and the name ends timed out.
    LocalWhois same;
    writeTable({}, 0, same.address());
    same.otherwise = [](const QString&) { return QByteArray("Welcome to server W\r\n"); };
    got = runEngine(std::make_unique<RegistryChecker>(ServerTable::Default(), table), s, Q({"free.w"}));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].answer.status(), DomainStatus::TimedOut);
}

// The test name's own answer decides only when it is a reading: a throttle reply is asked
// again and the test passes; a firewall's page is asked again and the names end timed out.
TEST_F(Engine, ATestAnswerThatIsNoReadingIsAskedAgain)
{
    LocalWhois w;
    writeTable({}, 0, w.address());
    auto table = std::make_shared<WhoisTable>();
    ASSERT_TRUE(table->LoadJson(R"({"servers": {"127.0.0.1": {"free": ["No matching record."], "taken": ["Registrar:"],
                                    "limited": ["Please wait 7777777 seconds"], "canary": "registry.w", "source": "test"}}})"));
    int tests = 0;
    w.replies = {{QStringLiteral("free.w"), "No matching record.\r\n"}, {QStringLiteral("registry.w"), "Please wait 4 seconds\r\n"}};
    QObject::connect(&w.server, &QTcpServer::newConnection, &w, [&] {
        if (w.queries.count(QStringLiteral("registry.w")) == 1 && ++tests == 1)
            w.replies[QStringLiteral("registry.w")] = "Please wait 17 seconds\r\n";
        else if (w.queries.count(QStringLiteral("registry.w")) >= 2)
            w.replies[QStringLiteral("registry.w")] = "Domain: registry.w\r\nRegistrar: Example\r\n";
    });
    EngineSettings s = fastSettings();
    s.selfTest = true;
    QList<Arrival> got = runEngine(std::make_unique<RegistryChecker>(ServerTable::Default(), table), s, Q({"free.w"}));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].answer.status(), DomainStatus::Free) << got[0].answer.evidence().detail.toStdString();
    EXPECT_GE(w.queries.count(QStringLiteral("registry.w")), 2);

    LocalService rdap;
    ASSERT_TRUE(rdap.start());
    rdap.setHandler([](const QString& d, const QByteArray&) {
        if (d.startsWith(QLatin1String("nic."))) {
            LocalService::Reply r;
            r.status = 403;
            r.body = "<html><body>Access denied by the firewall</body></html>";
            return r;
        }
        return status(404);
    });
    writeTable({&rdap}, 1, {}, QStringLiteral("tld"));
    got = runEngine(registries(), s, Q({"free.tld0"}));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].answer.status(), DomainStatus::TimedOut);
    EXPECT_TRUE(got[0].answer.listTimedOut());
    EXPECT_TRUE(got[0].answer.evidence().detail.startsWith(QStringLiteral("服务器自检未完成"))) << got[0].answer.evidence().detail.toStdString();
    EXPECT_EQ(rdap.domains().count(QStringLiteral("nic.tld0")), s.maxAttempts);
}

// What a self-test proved is kept for a day: the next run asks only the registered test name,
// never the surely free ones, unless the tables changed; a server that then reads its test
// name free fails at once.
TEST_F(Engine, AProofIsKeptForADay)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    bool moved = false;
    r.setHandler([&](const QString& d, const QByteArray&) {
        if (moved)
            return status(404);
        return status(d.startsWith(QLatin1String("free")) || IsFreeProbe(d) ? 404 : 200);
    });
    writeTable({&r}, 1, {}, QStringLiteral("tld"));
    EngineSettings s = fastSettings();
    s.selfTest = true;
    s.proofFile = path(QStringLiteral("proofs.json"));
    auto probes = [&] {
        return std::count_if(r.domains().begin(), r.domains().end(), [](const QString& d) { return d.startsWith(QLatin1String("nic.")) || IsFreeProbe(d); });
    };
    QList<Arrival> got = runEngine(registries(), s, Q({"free1.tld0"}));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].answer.status(), DomainStatus::Free);
    EXPECT_EQ(probes(), 3);
    got = runEngine(registries(), s, Q({"free2.tld0"}));
    EXPECT_EQ(got[0].answer.status(), DomainStatus::Free);
    EXPECT_EQ(probes(), 4) << "proved an hour ago: only the registered name is asked again";

    // Another table (a refresh moved the server): proved afresh.
    writeTable({&r}, 2, {}, QStringLiteral("tld"));
    got = runEngine(registries(), s, Q({"free3.tld0"}));
    EXPECT_EQ(probes(), 7);

    // The server now says 404 to everything: the kept proof does not answer for it. A failed
    // test keeps nothing but the failure.
    moved = true;
    got = runEngine(registries(), s, Q({"free5.tld0"}));
    EXPECT_EQ(got[0].answer.status(), DomainStatus::Failed);
    EXPECT_EQ(got[0].answer.evidence().detail, QStringLiteral("服务器自检未通过: nic.tld0: 404"));
    const QByteArray kept = readFile(QStringLiteral("proofs.json"));
    EXPECT_TRUE(kept.contains("\"failed\":true")) << kept.toStdString();
    EXPECT_FALSE(kept.contains("registered")) << kept.toStdString();
}

TEST_F(Engine, StopAndDeadlinesHoldWhileATestIsUnderWay)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    writeTable({&r}, 1, {}, QStringLiteral("tld"));
    CheckEngine* running = nullptr;
    bool stopOnTest = true;
    r.setHandler([&](const QString& d, const QByteArray&) {
        if (d.startsWith(QLatin1String("nic."))) {
            if (stopOnTest)
                running->Stop(); // while the test is on its way
            LocalService::Reply x;
            x.mode = LocalService::Mode::Hang;
            return x;
        }
        return status(404);
    });
    for (bool stop : {true, false}) {
        stopOnTest = stop;
        EngineSettings s = fastSettings();
        s.selfTest = true;
        s.stopGraceMs = 200;
        s.timeoutMs = stop ? 30000 : 300;
        CheckEngine engine(registries(), s);
        running = &engine;
        QList<Arrival> got;
        engine.setAnswered([&](int tag, const QString& name, const CheckAnswer& a) { got << Arrival{tag, name, a}; });
        engine.Add(1, QStringLiteral("free.tld0"));
        QEventLoop loop;
        QObject::connect(&engine, &CheckEngine::finished, &loop, &QEventLoop::quit);
        engine.Start();
        loop.exec();
        // An untested "free" goes to the timed-out list, to be asked again.
        ASSERT_EQ(got.size(), 1) << stop;
        EXPECT_EQ(got[0].answer.status(), DomainStatus::TimedOut) << stop;
        EXPECT_TRUE(got[0].answer.listTimedOut()) << stop;
        EXPECT_TRUE(got[0].answer.evidence().detail.startsWith(QStringLiteral("服务器自检未完成"))) << stop;
    }
}

// A request that fails inside Start() (a refused connect reported at once) is handled like any
// other answer, and the run still ends.
TEST(EngineSync, AnAnswerGivenDuringStartIsNotLost)
{
    class Instant : public DomainChecker {
    public:
        std::optional<CheckAnswer> Immediate(const QString&) const override { return std::nullopt; }
        QString ServerOf(const QString& name) const override { return name.section(QLatin1Char('.'), 1); }
        std::unique_ptr<CheckRequest> Start(const QString& name, const RequestLimits&, Done done) override
        {
            CheckAnswer a = CheckAnswer::Saw({Fact::From::Whois, name.startsWith(QLatin1String("free")) ? Fact::Says::Free : Fact::Says::Failed,
                                              QStringLiteral("x"), QStringLiteral("at once")});
            a.connectionRefused = !name.startsWith(QLatin1String("free"));
            done(a);
            return std::make_unique<CheckRequest>();
        }
    };
    EngineSettings s = fastSettings();
    const QList<Arrival> got = runEngine(std::make_unique<Instant>(), s, Q({"free.a", "down.a", "free.b"}));
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].answer.status(), DomainStatus::Free);
}

TEST_F(Engine, AnAnswerThatNeverComesIsDroppedAfterTheGrace)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    writeTable({&r}, 1);
    CheckEngine* running = nullptr;
    bool abort = false;
    bool finishedAtOnce = false;
    r.setHandler([&](const QString&, const QByteArray&) {
        running->Stop();
        if (abort) { // a second Ctrl-C: no waiting for the grace
            running->Abort();
            finishedAtOnce = running->isFinished();
        }
        LocalService::Reply x;
        x.mode = LocalService::Mode::Hang;
        return x;
    });
    for (const bool second : {false, true}) {
        abort = second;
        EngineSettings s = fastSettings();
        s.timeoutMs = 30000;
        s.stopGraceMs = second ? 60000 : 200;
        CheckEngine engine(registries(), s);
        running = &engine;
        int answers = 0;
        engine.setAnswered([&](int, const QString&, const CheckAnswer&) { ++answers; });
        engine.Add(1, QStringLiteral("a.t0"));
        QEventLoop loop;
        QObject::connect(&engine, &CheckEngine::finished, &loop, &QEventLoop::quit);
        engine.Start();
        if (!engine.isFinished())
            loop.exec();
        EXPECT_EQ(answers, 0);
        if (second) {
            EXPECT_TRUE(finishedAtOnce);
        }
    }
}

// --- hostile servers: every one ends within the deadline --------------------------------------

TEST_F(Engine, HostileServersEndWithinTheDeadline)
{
    LocalService svc;
    ASSERT_TRUE(svc.start());
    svc.setHandler([&](const QString& d, const QByteArray&) {
        LocalService::Reply x;
        x.body = "200 210";
        if (d == QLatin1String("trickle.com")) {
            x.mode = LocalService::Mode::Trickle;
            x.delayMs = 100;
        } else if (d == QLatin1String("flood.com")) {
            x.mode = LocalService::Mode::Flood;
            x.floodBytes = 64LL * 1024 * 1024;
        } else if (d == QLatin1String("loop.com")) {
            x.status = 302;
            x.location = "/cgi-bin/check.cgi?area_domain=loop.com";
        } else if (d == QLatin1String("garbage.com")) {
            x.mode = LocalService::Mode::Garbage;
        } else if (d == QLatin1String("cut.com")) {
            x.mode = LocalService::Mode::CloseMidway;
        } else if (d == QLatin1String("hop.com")) {
            x.status = 301;
            x.location = "/cgi-bin/check.cgi?area_domain=ok.com";
        } else if (d.startsWith(QLatin1String("zip")) || d.startsWith(QLatin1String("chunk"))) {
            // A valid answer and 8 MiB of white space: small on the wire when compressed.
            x.body = "200 210" + QByteArray(8 * 1024 * 1024, ' ');
            x.gzip = d.startsWith(QLatin1String("zip"));
            x.chunked = d.contains(QLatin1String("chunk"));
        }
        return x;
    });
    ServiceChecker checker(svc.baseUrl());
    // Each ends for its own reason, which the evidence names: the deadline, not a lucky close.
    const struct {
        const char* name;
        DomainStatus status;
        const char* why; // the start of the evidence
    } cases[] = {{"trickle.com", DomainStatus::Failed, "超时"},
                 {"flood.com", DomainStatus::Failed, "回答超过 1048576 字节"}, // "200 210" and 64 MiB more
                 {"loop.com", DomainStatus::Failed, "重定向超过 5 次"},
                 {"garbage.com", DomainStatus::Failed, ""},
                 {"cut.com", DomainStatus::Failed, ""},
                 {"hop.com", DomainStatus::Free, "210"},
                 // The cap counts what the answer unpacks to, however it travels.
                 {"zip.com", DomainStatus::Failed, "回答超过 1048576 字节"},
                 {"chunk.com", DomainStatus::Failed, "回答超过 1048576 字节"},
                 {"zipchunk.com", DomainStatus::Failed, "回答超过 1048576 字节"}};
    for (const auto& c : cases) {
        const CheckAnswer a = ask(checker, QLatin1String(c.name), 1500);
        EXPECT_EQ(a.status(), c.status) << c.name;
        EXPECT_TRUE(a.evidence().detail.startsWith(QString::fromUtf8(c.why))) << c.name << ": " << a.evidence().detail.toStdString();
    }
    // The redirect loop stopped after five hops: six requests in all.
    EXPECT_EQ(svc.domains().count(QStringLiteral("loop.com")), 6);
}

// The RDAP body is read only up to 64 KiB, a WHOIS reply up to 1 MiB; a server that trickles
// is cut off by the deadline. A 404 cut at the cap is no error object, and proves nothing.
TEST_F(Registry, BodiesAreCutAtTheirCaps)
{
    rdap.setHandler([](const QString& d, const QByteArray&) {
        LocalService::Reply x = status(d.startsWith(QLatin1String("big")) ? 200 : 404);
        x.mode = LocalService::Mode::Flood;
        x.floodBytes = 16LL * 1024 * 1024;
        return x;
    });
    RegistryChecker checker(ServerTable::Default());
    EXPECT_EQ(ask(checker, QStringLiteral("big.com"), 5000).status(), DomainStatus::Taken);
    EXPECT_EQ(ask(checker, QStringLiteral("free.com"), 5000).status(), DomainStatus::Failed);

    // WHOIS: a reply over 1 MiB is no honest reply; one that never ends is cut at the deadline.
    QByteArray huge = "No matching record.\r\n";
    huge += QByteArray(2 * 1024 * 1024, ' ');
    whois.replies.insert(QStringLiteral("huge.cn"), huge);
    whois.replies.insert(QStringLiteral("slow.cn"), "trickle");
    const CheckAnswer h = ask(checker, QStringLiteral("huge.cn"), 5000);
    EXPECT_EQ(h.status(), DomainStatus::Free) << "the first MiB decides";
    const CheckAnswer s = ask(checker, QStringLiteral("slow.cn"), 500);
    EXPECT_EQ(s.status(), DomainStatus::TimedOut);
    EXPECT_EQ(s.evidence().detail, QStringLiteral("超时"));
}

// End to end: an RDAP server on https that sends the name to plain http is refused, and the
// http server hears nothing.
TEST_F(Registry, AnHttpsServerCannotSendANameToHttp)
{
    // A certificate for 127.0.0.1, trusted by this process only.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), path(QStringLiteral("key.pem")),
                   QStringLiteral("-out"), path(QStringLiteral("cert.pem"))});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(path(QStringLiteral("cert.pem")));
    ASSERT_EQ(certs.size(), 1);
    QFile keyFile(path(QStringLiteral("key.pem")));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QSslKey key(&keyFile, QSsl::Rsa);
    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    const QSslConfiguration before = trust;
    trust.addCaCertificate(certs.front());
    QSslConfiguration::setDefaultConfiguration(trust);
    auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(before); });

    QSslServer tls;
    QSslConfiguration serverConf = QSslConfiguration::defaultConfiguration();
    serverConf.setLocalCertificate(certs.front());
    serverConf.setPrivateKey(key);
    tls.setSslConfiguration(serverConf);
    ASSERT_TRUE(tls.listen(QHostAddress::LocalHost));
    int asked = 0;
    QObject::connect(&tls, &QTcpServer::pendingConnectionAvailable, &tls, [&] {
        while (QTcpSocket* s = tls.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, s, [&, s] {
                if (!s->readAll().contains("\r\n\r\n"))
                    return;
                ++asked;
                s->write("HTTP/1.1 302 Found\r\nLocation: " + rdap.baseUrl().toEncoded() + "/domain/moved.com\r\n"
                         "Content-Length: 0\r\nConnection: close\r\n\r\n");
                s->disconnectFromHost();
            });
        }
    });
    writeFile(QStringLiteral("tld-servers.json"),
              QByteArray("{\"com\": {\"rdap\": \"https://127.0.0.1:") + QByteArray::number(tls.serverPort()) + "/\", \"whois\": null}}");
    RegistryChecker checker(ServerTable::Default());
    const CheckAnswer a = ask(checker, QStringLiteral("moved.com"), 10000);
    EXPECT_EQ(asked, 1) << "the https server was asked";
    EXPECT_EQ(a.status(), DomainStatus::Failed);
    EXPECT_EQ(a.evidence().detail, QStringLiteral("拒绝重定向到 http 地址"));
    EXPECT_TRUE(rdap.domains().isEmpty()) << "nothing went out in plain text";
}

TEST(Redirects, NeverFromHttpsToHttp)
{
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {{"https://a.example/x", "https://b.example/y", true},
                 {"http://a.example/x", "https://a.example/y", true},
                 {"http://a.example/x", "http://b.example/y", true},
                 {"https://a.example/x", "http://a.example/y", false},
                 {"https://a.example/x", "ftp://a.example/y", false},
                 {"http://a.example/x", "file:///etc/passwd", false}};
    for (const auto& c : cases)
        EXPECT_EQ(HttpFetch::RedirectAllowed(QUrl(QLatin1String(c.from)), QUrl(QLatin1String(c.to))), c.allowed) << c.to;
}

TEST(RetryAfter, SecondsOrADate)
{
    EXPECT_EQ(HttpFetch::ParseRetryAfter("3"), 3000);
    EXPECT_EQ(HttpFetch::ParseRetryAfter(" 0 "), 0);
    EXPECT_EQ(HttpFetch::ParseRetryAfter("soon"), 0);
    EXPECT_EQ(HttpFetch::ParseRetryAfter(""), 0);
    const QByteArray later = QDateTime::currentDateTimeUtc().addSecs(60).toString(Qt::RFC2822Date).toLatin1();
    EXPECT_NEAR(HttpFetch::ParseRetryAfter(later), 60000, 2000);
    // The form servers really send (RFC 9110), and numbers no clock could hold.
    const QByteArray imf =
        QLocale::c().toString(QDateTime::currentDateTimeUtc().addSecs(90), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
    EXPECT_NEAR(HttpFetch::ParseRetryAfter(imf), 90000, 2000) << imf.constData();
    EXPECT_EQ(HttpFetch::ParseRetryAfter("Wed, 21 Oct 2015 07:28:00 GMT"), 0); // already past
    EXPECT_EQ(HttpFetch::ParseRetryAfter("99999999999999999999999"), 3600 * 1000);
    EXPECT_EQ(HttpFetch::ParseRetryAfter("7200"), 3600 * 1000);
}

TEST_F(Registry, RunFromTheWindowWithoutAServiceAddress)
{
    MakeDictionary(path(DBFileName), SmallDictionary());
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nServiceTimeout=1\r\nDnsPrecheck=0\r\n");
    AppWindows windows = openWindows();
    TFrmMain* w = windows.main.get();
    Ui::FrmMain* f = w->form();
    f->pageInit->setCurrentWidget(f->tabImport);
    f->memImport->setPlainText(QStringLiteral("free.com\ntaken.com\nlimited.cn\n中文.中国\nnothing.xyz"));
    ClickAndSettle(w, f->sButton3);
    EXPECT_EQ(GridRows(f->sgAll, 4).mid(1), Q({"1|free.com|4|尚未注册", "2|taken.com|5|已经注册", "3|limited.cn|7|查询超时",
                                                "4|中文.中国|2|尚未注册", "5|nothing.xyz|7|接口失败"}));
    // The unregistered list grows in arrival order; the two servers answer side by side.
    EXPECT_EQ(GridRows(f->sgUReg, 1).mid(1), Q({"1", "2"}));
    EXPECT_THAT((QStringList{f->sgUReg->Cell(1, 1), f->sgUReg->Cell(1, 2)}),
                ::testing::UnorderedElementsAre(QStringLiteral("free.com"), QStringLiteral("中文.中国")));
    EXPECT_EQ(GridRows(f->sgBusy, 2).mid(1), Q({"1|limited.cn"}));
    EXPECT_EQ(f->pageDomain->tabText(1), QStringLiteral("未注册域名(2)"));
    EXPECT_TRUE(ui::testing::shown().isEmpty());

    // A DNS set-up error stays in view after the progress has moved on.
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nServiceTimeout=1\r\nDnsServer=nowhere\r\n");
    f->memImport->setPlainText(QStringLiteral("free.com\ntaken.com"));
    ui::testing::queueInput(QStringLiteral("不保存，开始"));
    ClickAndSettle(w, f->sButton3);
    EXPECT_EQ(GridRows(f->sgAll, 4).mid(1), Q({"1|free.com|4|尚未注册", "2|taken.com|5|已经注册"}));
    auto* notes = w->findChild<QLabel*>(QStringLiteral("stabarPanel2"));
    ASSERT_TRUE(notes);
    EXPECT_TRUE(notes->text().startsWith(QStringLiteral("DnsServer 无效"))) << notes->text().toStdString();
}

// Names DNS settled as taken were never asked at a registry: "查询注册详情" asks just those
// rows and fills in registrar and dates, and "即将释放" lists what comes back soonest first.
// DNS can prove a name taken, never free: a details query whose registry says 404 for a row
// DNS proved taken asks DNS again. NS records still there: the sources disagree; gone: the
// name was deleted, and the registry's reading stands.
TEST_F(Registry, DetailsNeverTurnADnsProofIntoFree)
{
    rdap.setHandler([](const QString& d, const QByteArray&) {
        if (d.startsWith(QLatin1String("kept"))) {
            LocalService::Reply r;
            r.body = RdapDomainBody({QStringLiteral("active")}, QDate::currentDate().addDays(400));
            return r;
        }
        return status(d.startsWith(QLatin1String("nic.")) ? 200 : 404);
    });
    QSet<QString> delegated{QStringLiteral("lost.com"), QStringLiteral("deleted.com"), QStringLiteral("kept.com")};
    LocalDns dns;
    dns.setHandler([&delegated](const QString& name) {
        LocalDns::Reply x;
        x.kind = delegated.contains(name) ? LocalDns::Kind::Ns : LocalDns::Kind::NxDomain;
        return x;
    });
    MakeDictionary(path(DBFileName), SmallDictionary());
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nServiceTimeout=4\r\nDnsServer=" + dns.server().toLatin1() + "\r\n");
    AppWindows windows = openWindows();
    TFrmMain* w = windows.main.get();
    Ui::FrmMain* f = w->form();
    f->pageInit->setCurrentWidget(f->tabImport);
    f->memImport->setPlainText(QStringLiteral("lost.com\ndeleted.com\nkept.com"));
    ClickAndSettle(w, f->sButton3);
    StringGrid* all = f->sgAll;
    ASSERT_EQ(GridRows(all, 4), Q({"序号|域名|长度|状态", "1|lost.com|4|已经注册", "2|deleted.com|7|已经注册", "3|kept.com|4|已经注册"}));

    // Saved: only the details query makes the results unsaved again.
    ui::testing::queueInput(QStringLiteral("全部域名"));
    ui::testing::queueInput(path(QStringLiteral("before.csv")));
    f->menuSaveResults->trigger();

    delegated.remove(QStringLiteral("deleted.com")); // deleted since: its NS records are gone
    all->clearSelection(); // the run followed its last answer; nothing picked: every registered row
    TriggerAndSettle(w, w->findChild<QAction*>(QStringLiteral("mDetails")));
    EXPECT_EQ(GridRows(all, 4), Q({"序号|域名|长度|状态", "1|lost.com|4|接口失败", "2|deleted.com|7|尚未注册", "3|kept.com|4|已经注册"}));
    EXPECT_EQ(all->CellHint(3, 1), QStringLiteral("RDAP 127.0.0.1: 404 读作未注册，DNS 有 NS 记录（NS ns1.example.net）"));
    EXPECT_EQ(GridRows(f->sgUReg, 2), Q({"序号|域名", "1|deleted.com"}));

    // Details are work: kept with the run, and asked about before they are lost.
    TSQLiteDatabase db(RunJournal::DefaultPath(), QByteArray());
    auto statusOf = [&](int row) {
        const auto t = db.GetTable(QStringLiteral("SELECT status FROM answers WHERE row = %1").arg(row));
        return t->RowCount() > 0 ? t->Fields(0) : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(statusOf(2), QStringLiteral("free"), 10000); // once the window's writer has committed
    EXPECT_EQ(statusOf(1), QStringLiteral("failed"));
    EXPECT_EQ(db.GetTable(QStringLiteral("SELECT registrar FROM answers WHERE row = 3"))->Fields(0), QStringLiteral("Example Registrar"));
    ui::testing::clear();
    w->close();
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("ask")), QStringList{QStringLiteral("有 3 条结果尚未保存。")});
}

TEST_F(Registry, DetailsOfDnsTakenRowsAndTheSoonFreeView)
{
    const QDate today = QDate::currentDate();
    rdap.setHandler([today](const QString&, const QByteArray& target) {
        const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
        LocalService::Reply r;
        if (name.startsWith("gone"))
            r.body = RdapDomainBody({QStringLiteral("pending delete")}, today.addDays(-40));
        else if (name.startsWith("back"))
            r.body = RdapDomainBody({QStringLiteral("redemption period"), QStringLiteral("pending delete")}, today.addDays(-20));
        else if (name.startsWith("sooner"))
            r.body = RdapDomainBody({QStringLiteral("active")}, today.addDays(3));
        else if (name.startsWith("soon"))
            r.body = RdapDomainBody({QStringLiteral("active")}, today.addDays(12));
        else if (name.startsWith("broken"))
            return status(503);
        else
            r.body = RdapDomainBody({QStringLiteral("active")}, today.addDays(400));
        return r;
    });
    const QStringList names = Q({"far.com", "soon.com", "back.com", "gone.com", "sooner.com", "broken.com", "taken.cn"});
    LocalDns dns;
    dns.setHandler([names](const QString& name) {
        LocalDns::Reply x;
        x.kind = names.contains(name) ? LocalDns::Kind::Ns : LocalDns::Kind::NxDomain;
        return x;
    });
    MakeDictionary(path(DBFileName), SmallDictionary());
    writeFile(QStringLiteral("Config.ini"),
              "[Main]\r\nOnTop=0\r\nServiceTimeout=4\r\nDnsServer=" + dns.server().toLatin1() + "\r\n");
    AppWindows windows = openWindows();
    TFrmMain* w = windows.main.get();
    Ui::FrmMain* f = w->form();
    f->pageInit->setCurrentWidget(f->tabImport);
    f->memImport->setPlainText(names.join(QLatin1Char('\n')));
    ClickAndSettle(w, f->sButton3);
    StringGrid* all = f->sgAll;
    ASSERT_EQ(all->RowCount(), 8);
    for (int r = 1; r < 8; ++r) {
        EXPECT_EQ(all->Cell(3, r), QStringLiteral("已经注册")) << r;
        EXPECT_EQ(all->Cell(4, r), QString()) << r;
    }
    EXPECT_FALSE(rdap.domains().contains(QStringLiteral("far.com")));

    // One selected row: only it is asked.
    all->selectRow(1);
    TriggerAndSettle(w, w->findChild<QAction*>(QStringLiteral("mDetails")));
    EXPECT_TRUE(rdap.domains().contains(QStringLiteral("far.com")));
    EXPECT_FALSE(rdap.domains().contains(QStringLiteral("soon.com")));
    EXPECT_EQ(GridRows(all).at(1), QStringLiteral("1|far.com|3|已经注册|Example Registrar|2001-02-03|%1|")
                                       .arg(today.addDays(400).toString(Qt::ISODate)));

    // None selected: every registered row. A failed answer keeps the verdict DNS gave.
    all->clearSelection();
    TriggerAndSettle(w, w->findChild<QAction*>(QStringLiteral("mDetails")));
    const QStringList rows = GridRows(all);
    EXPECT_EQ(rows.at(2), QStringLiteral("2|soon.com|4|已经注册|Example Registrar|2001-02-03|%1|即将到期").arg(today.addDays(12).toString(Qt::ISODate)));
    EXPECT_EQ(rows.at(3).section(QLatin1Char('|'), 7), QStringLiteral("赎回期"));
    EXPECT_EQ(rows.at(4).section(QLatin1Char('|'), 7), QStringLiteral("待删除"));
    EXPECT_EQ(rows.at(6), QStringLiteral("6|broken.com|6|已经注册||||"));
    EXPECT_TRUE(all->CellHint(3, 6).startsWith(QStringLiteral("DNS: NS ns1.example.net\n注册详情未查到：RDAP 127.0.0.1: 503")))
        << all->CellHint(3, 6).toStdString();
    EXPECT_EQ(rows.at(7).section(QLatin1Char('|'), 4, 4), QStringLiteral("Example")); // from the WHOIS record
    EXPECT_TRUE(all->CellHint(3, 2).contains(QStringLiteral("\n注册商：Example Registrar\n注册日期：2001-02-03")));

    // "即将释放": pending delete, redemption, then expiring, the earliest first; the grid keeps its order.
    w->findChild<QAction*>(QStringLiteral("mSoonFree"))->setChecked(true);
    QAbstractItemModel* view = all->model();
    QStringList shown;
    for (int r = 0; r < view->rowCount(); ++r) // the column names are the header, not a row
        shown << view->index(r, 1).data().toString();
    EXPECT_EQ(shown, Q({"gone.com", "back.com", "sooner.com", "soon.com"}));
    EXPECT_EQ(all->Cell(1, 1), QStringLiteral("far.com"));
    w->findChild<QAction*>(QStringLiteral("mSoonFree"))->setChecked(false);
    EXPECT_EQ(all->model()->rowCount(), 8);
    EXPECT_EQ(f->pageDomain->tabText(0), QStringLiteral("全部域名(7)"));
}

} // namespace

namespace {
// A DNS server nobody listens at proves nothing: the registry decides every name. The
// "[v6]:port" form is read.
TEST_F(Engine, AnUnreachableDnsServerLeavesItToTheRegistry)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    r.setHandler([](const QString&, const QByteArray&) { return status(404); });
    writeTable({&r}, 1);
    for (const char* server : {"127.0.0.1:9", "[::1]:9"}) {
        EngineSettings s = fastSettings();
        s.dnsPrecheck = true;
        s.dnsServer = QLatin1String(server);
        CheckEngine probe(registries(), s);
        EXPECT_TRUE(probe.dnsError().isEmpty()) << server << ": " << probe.dnsError().toStdString();
        const QList<Arrival> got = runEngine(registries(), s, Q({"a.t0", "b.t0"}));
        ASSERT_EQ(got.size(), 2) << server;
        for (const Arrival& a : got)
            EXPECT_EQ(a.answer.status(), DomainStatus::Free) << server;
    }
}

TEST(EngineDns, UnreadableDnsServerTurnsThePrecheckOff)
{
    for (const char* server : {"nowhere", "127.0.0.1:99999", "[::1"}) {
        EngineSettings s;
        s.dnsServer = QLatin1String(server);
        CheckEngine e(std::make_unique<RegistryChecker>(ServerTable{}), s);
        EXPECT_TRUE(e.dnsError().startsWith(QStringLiteral("DnsServer 无效"))) << server;
    }
}
} // namespace

// --- keeping the server table fresh --------------------------------------------------------------

namespace {
class Servers : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_TRUE(bootstrap.start());
        // The table in use: com on an old RDAP base, cn by WHOIS only.
        writeFile(QStringLiteral("tld-servers.json"), R"({
            "com": {"rdap": "https://old.example/com/", "whois": "whois.verisign-grs.com"},
            "cn":  {"rdap": null, "whois": "whois.cnnic.cn"} })");
    }
    // An RDAP bootstrap file (RFC 9224) with com on a new base and `extra` more TLDs.
    static QByteArray bootstrapFile(int extra)
    {
        QJsonArray tlds;
        for (int i = 0; i < extra; ++i)
            tlds.append(QStringLiteral("t%1").arg(i));
        QJsonArray services{QJsonArray{QJsonArray{QStringLiteral("com")}, QJsonArray{QStringLiteral("https://rdap.new.example/com/v1/")}},
                            QJsonArray{tlds, QJsonArray{QStringLiteral("http://plain.example/"), QStringLiteral("https://many.example/rdap")}}};
        return QJsonDocument(QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("services"), services}})
            .toJson();
    }
    ServerUpdate::Result update(int timeoutMs = 2000)
    {
        return ServerUpdate(bootstrap.baseUrl().toString() + QStringLiteral("/rdap/dns.json"), timeoutMs).Run();
    }
    LocalService bootstrap;
};
} // namespace

TEST_F(Servers, AGoodFileRefreshesRdapAndKeepsWhois)
{
    bootstrap.setHandler([](const QString&, const QByteArray&) {
        LocalService::Reply r = status(200);
        r.body = bootstrapFile(1200);
        r.headers = {{"ETag", "\"v1\""}, {"Last-Modified", "Sat, 12 Dec 2026 10:00:00 GMT"}};
        return r;
    });
    EXPECT_TRUE(ServerUpdate::IsStale());
    const ServerUpdate::Result r = update();
    ASSERT_EQ(r.outcome, ServerUpdate::Outcome::Updated) << r.message.toStdString();
    EXPECT_EQ(r.tlds, 1201);
    ServerTable fresh;
    ASSERT_TRUE(fresh.Load(ServerUpdate::TableFile()));
    EXPECT_EQ(fresh.Lookup(QStringLiteral("a.com"))->rdap, QStringLiteral("https://rdap.new.example/com/v1/"));
    EXPECT_EQ(fresh.Lookup(QStringLiteral("a.com"))->whois, QStringLiteral("whois.verisign-grs.com"));
    EXPECT_EQ(fresh.Lookup(QStringLiteral("a.cn"))->rdap, QString());
    EXPECT_EQ(fresh.Lookup(QStringLiteral("a.cn"))->whois, QStringLiteral("whois.cnnic.cn"));
    EXPECT_EQ(fresh.Lookup(QStringLiteral("a.t7"))->rdap, QStringLiteral("https://many.example/rdap/")); // https preferred
    EXPECT_FALSE(ServerUpdate::IsStale());

    // Unchanged on the server: one short answer, and the table counts as fresh for another month.
    bootstrap.setHandler([](const QString&, const QByteArray&) { return status(304); });
    QFile f(ServerUpdate::TableFile());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addDays(-40), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_TRUE(ServerUpdate::IsStale());
    EXPECT_EQ(update().outcome, ServerUpdate::Outcome::Unchanged);
    EXPECT_TRUE(bootstrap.heads().last().contains("If-None-Match: \"v1\"")) << bootstrap.heads().last().toStdString();
    EXPECT_TRUE(bootstrap.heads().last().contains("If-Modified-Since: Sat, 12 Dec 2026 10:00:00 GMT"));
    EXPECT_FALSE(ServerUpdate::IsStale());
}

// A newer release's table reaches a user whose refreshed copy was made from an older one: its
// WHOIS hosts and new domain types are taken over, the refreshed RDAP bases kept.
TEST_F(Servers, ANewerShippedTableReachesTheUsersCopy)
{
    QFile::remove(path(QStringLiteral("tld-servers.json"))); // no table in the folder
    QDir().mkpath(QFileInfo(ServerUpdate::TableFile()).absolutePath());
    QFile copy(ServerUpdate::TableFile());
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(R"({"com": {"rdap": "https://rdap.refreshed.example/com/", "whois": "whois.verisign-grs.com"},
                   "cn": {"rdap": null, "whois": "whois.moved-away.example"}})");
    copy.close();
    // As an earlier version's refresh left it: its validators, no record of the shipped table.
    QFile meta(ServerUpdate::TableFile() + QStringLiteral(".http"));
    ASSERT_TRUE(meta.open(QIODevice::WriteOnly));
    meta.write(R"({"url": "https://data.iana.org/rdap/dns.json", "etag": "\"v0\""})");
    meta.close();
    const ServerTable t = ServerTable::Default();
    EXPECT_EQ(t.Lookup(QStringLiteral("a.cn"))->whois, QStringLiteral("whois.cnnic.cn"));
    EXPECT_EQ(t.Lookup(QStringLiteral("a.com"))->rdap, QStringLiteral("https://rdap.refreshed.example/com/"));
    EXPECT_GT(t.size(), 1000) << "the release's new domain types";
    // Written back once: the next start reads the copy as it is.
    ServerTable again;
    ASSERT_TRUE(again.Load(ServerUpdate::TableFile()));
    EXPECT_EQ(again.Lookup(QStringLiteral("a.cn"))->whois, QStringLiteral("whois.cnnic.cn"));

    // A table the user wrote by hand stays as written.
    meta.remove();
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(R"({"cn": {"rdap": null, "whois": "whois.mine.example"}})");
    copy.close();
    EXPECT_EQ(ServerTable::Default().Lookup(QStringLiteral("a.cn"))->whois, QStringLiteral("whois.mine.example"));
}

TEST_F(Servers, ABadAnswerLeavesTheOldTable)
{
    const struct {
        const char* what;
        LocalService::Reply reply;
        const char* says;
    } cases[] = {
        {"broken", [] { LocalService::Reply r = status(200); r.body = "{ \"services\": [ broken"; return r; }(), "不是 JSON"},
        {"not a bootstrap", [] { LocalService::Reply r = status(200); r.body = "{\"version\": \"1.0\"}"; return r; }(), "services"},
        {"too small", [] { LocalService::Reply r = status(200); r.body = bootstrapFile(10); return r; }(), "只有 11 个"},
        {"an error page", status(500), "HTTP 500"},
        {"silence", [] { LocalService::Reply r; r.mode = LocalService::Mode::Hang; return r; }(), "超时"},
    };
    for (const auto& c : cases) {
        bootstrap.setHandler([&](const QString&, const QByteArray&) { return c.reply; });
        const ServerUpdate::Result r = update(300);
        EXPECT_EQ(r.outcome, ServerUpdate::Outcome::Failed) << c.what;
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << c.what << ": " << r.message.toStdString();
        EXPECT_FALSE(QFile::exists(ServerUpdate::TableFile())) << c.what;
    }
    // The table in use is untouched.
    EXPECT_EQ(ServerTable::Default().Lookup(QStringLiteral("a.com"))->rdap, QStringLiteral("https://old.example/com/"));
}

// The table decides where names go and whose "not found" counts: it comes only over https
// (plain HTTP only from this machine, as the local fake above).
TEST_F(Servers, ATableIsTakenOnlyOverHttps)
{
    for (const char* url : {"http://data.iana.org/rdap/dns.json", "http://192.0.2.7/dns.json", "ftp://data.iana.org/rdap/dns.json"}) {
        const ServerUpdate::Result r = ServerUpdate(QString::fromLatin1(url), 300).Run();
        EXPECT_EQ(r.outcome, ServerUpdate::Outcome::Failed) << url;
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("RDAP 引导文件地址"))) << url << ": " << r.message.toStdString();
        EXPECT_FALSE(QFile::exists(ServerUpdate::TableFile())) << url;
    }
    EXPECT_TRUE(ServerUpdate(QStringLiteral("http://data.iana.org/rdap/dns.json"), 300).Run().message.contains(QStringLiteral("https")));
}

// --- where sources meet: reserved names, borrowed test names, proofs of two processes --------

// A registry's 404 for a name every new gTLD withholds by contract is no "free".
TEST_F(Engine, NamesReservedByContractNeverReadFree)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    r.setHandler([](const QString& d, const QByteArray&) { return status(d.startsWith(QLatin1String("nic.")) ? 200 : 404); });
    writeFile(QStringLiteral("tld-servers.json"),
              QJsonDocument(QJsonObject{{QStringLiteral("app"), QJsonObject{{QStringLiteral("rdap"), r.baseUrl().toString() + QStringLiteral("/")}}}})
                  .toJson());
    EngineSettings s = fastSettings();
    s.selfTest = true;
    QMap<QString, CheckAnswer> by;
    for (const Arrival& a : runEngine(registries(), s, Q({"example.app", "www.app", "whois.app", "de.app", "quillmere.app"})))
        by.insert(a.name, a.answer);
    for (const char* n : {"example.app", "www.app", "whois.app"}) {
        EXPECT_EQ(by[QLatin1String(n)].status(), DomainStatus::Taken) << n;
        EXPECT_FALSE(by[QLatin1String(n)].listFree()) << n;
        EXPECT_EQ(by[QLatin1String(n)].evidence().detail, QStringLiteral("注册局保留（ICANN 注册局协议附件 5）")) << n;
    }
    // Two-letter labels were released in many gTLDs: the registry's word stands, with a note.
    EXPECT_EQ(by[QStringLiteral("de.app")].status(), DomainStatus::Free);
    EXPECT_EQ(by[QStringLiteral("de.app")].evidence().detail, QStringLiteral("404；可能为保留名称（两字符名称）"));
    EXPECT_EQ(by[QStringLiteral("quillmere.app")].status(), DomainStatus::Free);
}

// A second-level type of its own with no known test name: a name of the run that reads as a
// full record stands in for one; without such a name its free names stay untested.
TEST_F(Engine, ASecondLevelTypeBorrowsARecordOfTheRunAsItsTestName)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    const QDate today = QDate::currentDate();
    r.setHandler([today](const QString& d, const QByteArray&) {
        if (!d.startsWith(QLatin1String("taken")))
            return status(404);
        LocalService::Reply x;
        x.body = RdapDomainBody({QStringLiteral("active")}, today.addDays(400));
        return x;
    });
    writeFile(QStringLiteral("tld-servers.json"),
              QJsonDocument(QJsonObject{{QStringLiteral("org.uk"), QJsonObject{{QStringLiteral("rdap"), r.baseUrl().toString() + QStringLiteral("/")}}}})
                  .toJson());
    EngineSettings s = fastSettings();
    s.selfTest = true;

    QList<Arrival> got = runEngine(registries(), s, Q({"free1.org.uk", "free2.org.uk"}));
    ASSERT_EQ(got.size(), 2);
    for (const Arrival& a : got) {
        EXPECT_EQ(a.answer.status(), DomainStatus::Failed) << a.name.toStdString();
        EXPECT_EQ(a.answer.evidence().detail, QStringLiteral("未能自检: 404"));
    }
    EXPECT_EQ(r.domains().size(), 2) << "nothing to test with: no probe asked";

    got = runEngine(registries(), s, Q({"free1.org.uk", "taken.org.uk", "free2.org.uk"}));
    QMap<QString, CheckAnswer> by;
    for (const Arrival& a : got)
        by.insert(a.name, a.answer);
    ASSERT_EQ(by.size(), 3);
    EXPECT_EQ(by[QStringLiteral("taken.org.uk")].status(), DomainStatus::Taken);
    for (const char* n : {"free1.org.uk", "free2.org.uk"}) {
        EXPECT_EQ(by[QLatin1String(n)].status(), DomainStatus::Free) << n;
        EXPECT_EQ(by[QLatin1String(n)].evidence().detail, QStringLiteral("404（自检借用本次查询中已注册的 taken.org.uk）")) << n;
    }
    EXPECT_EQ(std::count_if(r.domains().begin(), r.domains().end(), IsFreeProbe), 2);
}

// The window and a script share the proof file: what one process found failed stays failed,
// whatever the other still holds in memory when it saves.
TEST_F(Engine, TwoProcessesNeverBringBackADiscardedProof)
{
    const QString file = path(QStringLiteral("proofs.json"));
    auto answer = [](Fact::Says says, const char* detail) {
        CheckAnswer a = CheckAnswer::Saw({Fact::From::Rdap, says, QStringLiteral("rdap.example"), QString::fromUtf8(detail)});
        a.reading = true;
        return a;
    };
    const ProofCache::Proof proof{answer(Fact::Says::Taken, "200"), {answer(Fact::Says::Free, "404"), answer(Fact::Says::Free, "404")}};
    ProofCache window(file, QStringLiteral("tables"));
    ProofCache script(file, QStringLiteral("tables"));
    window.Keep(QStringLiteral("rdap a"), proof);
    ASSERT_TRUE(script.Find(QStringLiteral("rdap a"))) << "read from the other process's save";
    script.Fail(QStringLiteral("rdap a"));
    window.Keep(QStringLiteral("rdap b"), proof); // the window still holds "rdap a" as proved
    EXPECT_FALSE(window.Find(QStringLiteral("rdap a")));
    EXPECT_TRUE(window.Find(QStringLiteral("rdap b")));
    ProofCache later(file, QStringLiteral("tables"));
    EXPECT_FALSE(later.Find(QStringLiteral("rdap a")));
    EXPECT_TRUE(later.Find(QStringLiteral("rdap b")));
    // A proof of one free name only is no proof.
    window.Keep(QStringLiteral("rdap c"), ProofCache::Proof{proof.registered, {proof.frees[0]}});
    EXPECT_FALSE(ProofCache(file, QStringLiteral("tables")).Find(QStringLiteral("rdap c")));
}

// A WHOIS server that, between two runs in one home, starts to answer every name with its free
// form (its registered test name too): the second run reads nothing free, though the first
// run's proof is kept. When its free form then changes, the kept form is dropped and proved
// afresh before anything of the type reads free.
TEST_F(Engine, AKeptProofNeverAnswersForTodaysServer)
{
    LocalWhois w;
    writeTable({}, 0, w.address());
    auto table = std::make_shared<WhoisTable>();
    ASSERT_TRUE(table->LoadJson(R"({"tld_canaries": {"w": "registry.w"}})"));
    auto record = [](const QString& name) {
        return "% Server W\r\nobject: " + name.toLatin1() + "\r\nowner: The Registry\r\nhosted by: ns1.host.example\r\nsince: 2001-02-03\r\n";
    };
    QByteArray freeWords = "nothing on file";
    bool allFree = false;
    w.otherwise = [&](const QString& name) {
        if (!allFree && (name == QLatin1String("registry.w") || name == QLatin1String("taken.w")))
            return record(name);
        return "% Server W\r\nobject: " + name.toLatin1() + "\r\n" + freeWords + "\r\n";
    };
    EngineSettings s = fastSettings();
    s.selfTest = true;
    s.proofFile = path(QStringLiteral("proofs.json"));
    auto run = [&] {
        QMap<QString, CheckAnswer> by;
        for (const Arrival& a : runEngine(std::make_unique<RegistryChecker>(ServerTable::Default(), table), s, Q({"free.w", "taken.w"})))
            by.insert(a.name, a.answer);
        return by;
    };
    auto freeProbes = [&] { return std::count_if(w.queries.begin(), w.queries.end(), IsFreeProbe); };

    QMap<QString, CheckAnswer> by = run();
    EXPECT_EQ(by[QStringLiteral("free.w")].status(), DomainStatus::Free) << by[QStringLiteral("free.w")].evidence().detail.toStdString();
    EXPECT_EQ(by[QStringLiteral("taken.w")].status(), DomainStatus::Taken);
    EXPECT_EQ(freeProbes(), 2);
    ASSERT_TRUE(QFile::exists(s.proofFile));

    allFree = true;
    by = run();
    for (const QString& n : {QStringLiteral("free.w"), QStringLiteral("taken.w")})
        EXPECT_NE(by[n].status(), DomainStatus::Free) << n.toStdString() << ": " << by[n].evidence().detail.toStdString();
    EXPECT_EQ(by[QStringLiteral("free.w")].status(), DomainStatus::Failed);
    EXPECT_EQ(w.queries.count(QStringLiteral("registry.w")), 2) << "asked in every run";

    // Sound again, and proved afresh; then its free wording changes while the proof is kept.
    allFree = false;
    by = run();
    EXPECT_EQ(by[QStringLiteral("free.w")].status(), DomainStatus::Free);
    const auto before = freeProbes();
    freeWords = "no object of that name";
    by = run();
    EXPECT_EQ(by[QStringLiteral("free.w")].status(), DomainStatus::Free) << by[QStringLiteral("free.w")].evidence().detail.toStdString();
    EXPECT_EQ(by[QStringLiteral("taken.w")].status(), DomainStatus::Taken);
    EXPECT_EQ(freeProbes(), before + 2) << "the kept form was dropped and the free names asked again";
}

// RDAP 404s are read: one that speaks of a rate limit is a refusal, retried and then timed out;
// one unlike the surely free probes' 404 (another title) is no proof.
TEST_F(Engine, RdapNotFoundBodiesAreRead)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    r.setHandler([](const QString& d, const QByteArray&) {
        LocalService::Reply reply;
        reply.status = 404;
        reply.body = R"({"errorCode":404,"title":"Not Found","description":["Object does not exist"]})";
        if (d.startsWith(QLatin1String("limited")))
            reply.body = R"({"errorCode":404,"title":"Not Found","description":["Rate limit exceeded, try again later"]})";
        else if (d.startsWith(QLatin1String("withheld")))
            reply.body = R"({"errorCode":404,"title":"Object withheld by the registry"})";
        else if (d.startsWith(QLatin1String("nic.")) || d.startsWith(QLatin1String("taken")))
            return status(200);
        return reply;
    });
    writeTable({&r}, 1, {}, QStringLiteral("tld"));
    EngineSettings s = fastSettings();
    s.selfTest = true;
    QMap<QString, CheckAnswer> by;
    for (const Arrival& a : runEngine(registries(), s, Q({"free.tld0", "limited.tld0", "withheld.tld0", "taken.tld0"})))
        by.insert(a.name, a.answer);
    ASSERT_EQ(by.size(), 4);
    EXPECT_EQ(by[QStringLiteral("free.tld0")].status(), DomainStatus::Free);
    EXPECT_EQ(by[QStringLiteral("limited.tld0")].status(), DomainStatus::TimedOut);
    EXPECT_TRUE(by[QStringLiteral("limited.tld0")].listTimedOut());
    EXPECT_EQ(r.domains().count(QStringLiteral("limited.tld0")), s.maxAttempts);
    EXPECT_EQ(by[QStringLiteral("withheld.tld0")].status(), DomainStatus::Failed);
    EXPECT_TRUE(by[QStringLiteral("withheld.tld0")].evidence().detail.contains(QStringLiteral("title: Object withheld by the registry")))
        << by[QStringLiteral("withheld.tld0")].evidence().detail.toStdString();
    EXPECT_EQ(by[QStringLiteral("taken.tld0")].status(), DomainStatus::Taken);
}

// A name under a domain type that exists nowhere is a bad name, not a failure to retry; one
// whose type exists without a server here is still ours to fail.
TEST_F(Engine, ATypeThatDoesNotExistIsABadName)
{
    LocalService r;
    ASSERT_TRUE(r.start());
    writeTable({&r}, 1);
    EngineSettings s = fastSettings();
    QMap<QString, CheckAnswer> by;
    for (const Arrival& a : runEngine(registries(), s, Q({"x.unknowntld", "x.zzzz"})))
        by.insert(a.name, a.answer);
    EXPECT_EQ(by[QStringLiteral("x.unknowntld")].status(), DomainStatus::BadParameter);
    EXPECT_EQ(by[QStringLiteral("x.unknowntld")].evidence().detail, QStringLiteral("不存在的域名类型：.unknowntld"));
    EXPECT_EQ(by[QStringLiteral("x.zzzz")].status(), DomainStatus::BadParameter);
    EXPECT_TRUE(r.domains().isEmpty());
}

// A server that prints a five-line preamble and then one line of result, in words no table
// knows: a name the registry withholds shares five of its six lines with the free reply (once
// a share of 5/7 made it free), and is not free for it.
TEST_F(Engine, AReplyAlikeButForItsResultLineIsNotTheFreeForm)
{
    LocalWhois w;
    writeTable({}, 0, w.address());
    auto table = std::make_shared<WhoisTable>();
    ASSERT_TRUE(table->LoadJson(R"({"tld_canaries": {"w": "registry.w"}})"));
    auto reply = [](const QString& name, const QByteArray& result) {
        return "Server W\r\nTerms of use: see the site\r\nQuery: " + name.toLatin1() + "\r\nTime: 2026-12-13 10:00\r\nSource: registry\r\n"
               + result + "\r\n";
    };
    w.otherwise = [&](const QString& name) {
        if (name == QLatin1String("registry.w")) // a record comes without the preamble
            return QByteArray("Domain: registry.w\r\nHolder: The Registry\r\nCreated: 2001-02-03\r\nName server: ns1.w\r\n");
        if (name == QLatin1String("withheld.w"))
            return reply(name, "Object withheld by the registry");
        return reply(name, "Nothing on file for this query");
    };
    EngineSettings s = fastSettings();
    s.selfTest = true;
    QMap<QString, CheckAnswer> by;
    for (const Arrival& a : runEngine(std::make_unique<RegistryChecker>(ServerTable::Default(), table), s, Q({"free.w", "withheld.w"})))
        by.insert(a.name, a.answer);
    ASSERT_EQ(by.size(), 2);
    EXPECT_EQ(by[QStringLiteral("free.w")].status(), DomainStatus::Free) << by[QStringLiteral("free.w")].evidence().detail.toStdString();
    EXPECT_EQ(by[QStringLiteral("withheld.w")].status(), DomainStatus::Failed);
    EXPECT_TRUE(by[QStringLiteral("withheld.w")].evidence().detail.contains(QStringLiteral("Object withheld by the registry")))
        << by[QStringLiteral("withheld.w")].evidence().detail.toStdString();
}
