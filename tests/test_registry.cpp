#include "gui/windows/MainFrm.h"
#include "core/check/RegistryCheck.h"
#include "app/Application.h"
#include "core/dictionary/SqliteHelper.h"
#include "support/LocalService.h"
#include "support/TestSupport.h"
#include "gui/widgets/Dialogs.h"
#include "ui_MainFrm.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A WHOIS server on 127.0.0.1: reads the query line, answers with the text chosen for that
// name and closes; "hang" answers nothing.
class LocalWhois : public QObject {
public:
    LocalWhois()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    buffer += s->readAll();
                    if (!buffer.contains("\r\n"))
                        return;
                    const QByteArray name = buffer.left(buffer.indexOf("\r\n"));
                    buffer.clear();
                    queries << QString::fromLatin1(name);
                    const QByteArray reply = replies.value(QString::fromLatin1(name), "Domain Name: taken\r\n");
                    if (reply == "hang")
                        return;
                    s->write(reply);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }
    QTcpServer server;
    QByteArray buffer;
    QMap<QString, QByteArray> replies;
    QStringList queries;
};

LocalService::Reply status(int code, const QByteArray& location = {})
{
    LocalService::Reply r;
    r.status = code;
    r.body = "{}";
    r.location = location;
    return r;
}

class Registry : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_TRUE(rdap.start());
        rdap.setHandler([](const QString&, const QByteArray& target) {
            const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
            if (name.startsWith("free") || name.startsWith("xn--"))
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
                         {QStringLiteral("odd.cn"), "something nobody expected\r\n"},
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

TEST_F(Registry, AnswersAsTheServiceWould)
{
    RegistryChecker checker(ServerTable::Default());
    const struct {
        const char* name;
        const char* answer;
    } cases[] = {
        {"free.com", "200 210"},     {"taken.com", "200 211"},  {"limited.com", "200 213"}, {"down.com", "200 213"},
        {"bad.com", "200 212"},      {"odd.com", ""},           {"moved.com", "200 210"},   {"hang.com", "200 213"},
        {"a b.com", "200 212"},      {"-x-.com", "200 212"},    {"free.cn", "200 210"},     {"limited.cn", "200 213"},
        {"reserved.cn", "200 211"},  {"odd.cn", "200 211"},     {"hang.cn", "200 213"},     {"nothing.xyz", ""},
        {"unknown.zzzz", ""},        {"中文.中国", "200 210"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checker.Answer(QString::fromUtf8(c.name), 1000), QString::fromUtf8(c.answer)) << c.name;
    EXPECT_TRUE(whois.queries.contains(QStringLiteral("xn--fiq228c.xn--fiqs8s")));
}

TEST_F(Registry, LongestSuffixWinsAndNamesGoOutInAsciiForm)
{
    RegistryChecker checker(ServerTable::Default());
    checker.Answer(QStringLiteral("x.com.cn"), 1000);
    checker.Answer(QStringLiteral("中文.com"), 1000);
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
    EXPECT_EQ(shipped.size(), 1449);
    EXPECT_EQ(shipped.Lookup(QStringLiteral("quill.com"))->rdap, QStringLiteral("https://rdap.verisign.com/com/v1/"));
    EXPECT_EQ(shipped.Lookup(QStringLiteral("quill.com.cn"))->whois, QStringLiteral("whois.cnnic.cn"));
    EXPECT_EQ(shipped.Lookup(QStringLiteral("quill.xn--fiqs8s"))->whois, QStringLiteral("cwhois.cnnic.cn"));
}

TEST(WhoisReplies, PhrasesPerServer)
{
    const struct {
        const char* server;
        const char* reply;
        WhoisVerdict verdict;
    } cases[] = {
        {"whois.verisign-grs.com", "No match for \"QUILL.COM\".", WhoisVerdict::Free},
        {"whois.denic.de", "Domain: quill.de\nStatus: free", WhoisVerdict::Free},
        {"whois.denic.de", "Domain: quill.de\nStatus: connect", WhoisVerdict::Taken},
        {"whois.jprs.jp", "No match!!", WhoisVerdict::Free},
        {"whois.nic.io", "NOT FOUND", WhoisVerdict::Free},
        {"whois.cnnic.cn", "No matching record.", WhoisVerdict::Free},
        {"whois.cnnic.cn", "the domain you want to register is reserved.", WhoisVerdict::Taken},
        {"whois.cnnic.cn", "Queried interval is too short.", WhoisVerdict::RateLimited},
        {"whois.example", "Domain not found.", WhoisVerdict::Free},
        {"whois.example", "Registrar: someone", WhoisVerdict::Taken},
        {"whois.example", "", WhoisVerdict::Taken},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadWhoisReply(QLatin1String(c.server), QString::fromUtf8(c.reply)), c.verdict) << c.server << ": " << c.reply;
}

TEST_F(Registry, RunFromTheWindowWithoutAServiceAddress)
{
    MakeDictionary(path(DBFileName), SmallDictionary());
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nServiceTimeout=1\r\n");
    AppWindows windows = CreateWindows();
    TFrmMain* w = windows.main.get();
    w->setQueryPauseMs(10);
    w->show();
    Ui::FrmMain* f = w->form();
    f->pageInit->setCurrentWidget(f->tabImport);
    f->memImport->setPlainText(QStringLiteral("free.com\ntaken.com\nlimited.cn\n中文.中国\nnothing.xyz"));
    QTest::mouseClick(f->sButton3, Qt::LeftButton);
    EXPECT_EQ(GridRows(f->sgAll, 4).mid(1), Q({"1|free.com|4|尚未注册", "2|taken.com|5|已经注册", "3|limited.cn|7|查询超时",
                                                "4|中文.中国|2|尚未注册", "5|nothing.xyz|7|接口失败"}));
    EXPECT_EQ(GridRows(f->sgUReg, 2).mid(1), Q({"1|free.com", "2|中文.中国"}));
    EXPECT_EQ(GridRows(f->sgBusy, 2).mid(1), Q({"1|limited.cn"}));
    EXPECT_EQ(f->pageDomain->tabText(1), QStringLiteral("未注册域名(2)"));
    EXPECT_TRUE(ui::testing::shown().isEmpty());
}

} // namespace
