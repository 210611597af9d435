// What a registered name's answer tells beyond "taken": dates in the forms registries write,
// RDAP domain objects, WHOIS records through the reply table, and the lifecycle they add up to.
#include "core/verdict/DomainDetails.h"
#include "core/registry/WhoisTable.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

TEST(RegistryDates, FormsRegistriesWrite)
{
    const struct {
        const char* text;
        DateOrder order;
        const char* date; // empty: no date
    } cases[] = {
        {"2027-01-15", DateOrder::Unknown, "2027-01-15"},
        {"2027-01-15T04:00:00Z", DateOrder::Unknown, "2027-01-15"},
        {"2027-01-15T23:30:00.0Z", DateOrder::Unknown, "2027-01-15"},
        {"2027-01-15T21:00:00-05:00", DateOrder::Unknown, "2027-01-15"}, // the date written, not shifted
        {"2027-01-15 12:00:00 CLST", DateOrder::Unknown, "2027-01-15"},
        {"2027.01.15 13:00:00", DateOrder::Unknown, "2027-01-15"},
        {"2027/01/15", DateOrder::Unknown, "2027-01-15"},
        {"2027. 01. 15.", DateOrder::Unknown, "2027-01-15"},
        {"2027年1月15日", DateOrder::Unknown, "2027-01-15"},
        {"20270115", DateOrder::Unknown, "2027-01-15"},
        {"15-Jan-2027", DateOrder::Unknown, "2027-01-15"},
        {"15-january-2027", DateOrder::Unknown, "2027-01-15"},
        {"15 Jan 2027 00:00 UTC", DateOrder::Unknown, "2027-01-15"},
        {"1st November, 2027", DateOrder::Unknown, "2027-11-01"},
        {"2027-Jan-15.", DateOrder::Unknown, "2027-01-15"},
        {"Fri Jan 15 2027", DateOrder::Unknown, "2027-01-15"},
        {"Mon Jan 15 07:50:40 GMT 2027", DateOrder::Unknown, "2027-01-15"},
        {"January 15, 2027", DateOrder::Unknown, "2027-01-15"},
        {"15.01.2027", DateOrder::Unknown, "2027-01-15"}, // dotted: day first
        {"5.1.2027 12:00:00", DateOrder::Unknown, "2027-01-05"},
        {"31/12/2027", DateOrder::Unknown, "2027-12-31"}, // the fields tell
        {"12/31/2027", DateOrder::Unknown, "2027-12-31"},
        {"01/02/2027", DateOrder::Unknown, ""},           // ambiguous without the server's word
        {"01/02/2027", DateOrder::DayFirst, "2027-02-01"},
        {"01-02-2027", DateOrder::MonthFirst, "2027-01-02"},
        {"16/09/03", DateOrder::DayFirst, "2003-09-16"},
        {"16/09/03", DateOrder::Unknown, ""},
        {"2027-02-30", DateOrder::Unknown, ""},
        {"see at www.register.bg", DateOrder::Unknown, ""},
        {"", DateOrder::Unknown, ""},
        {"N/A", DateOrder::Unknown, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateText(ParseRegistryDate(QString::fromUtf8(c.text), c.order)), QString::fromUtf8(c.date)) << c.text;
}

QByteArray rdapDomain(const QJsonArray& events, const QJsonArray& status, const QJsonArray& entities)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("objectClassName"), QStringLiteral("domain")},
                                     {QStringLiteral("ldhName"), QStringLiteral("example.com")},
                                     {QStringLiteral("events"), events},
                                     {QStringLiteral("status"), status},
                                     {QStringLiteral("entities"), entities}})
        .toJson();
}

QJsonObject event(const char* action, const char* date)
{
    return {{QStringLiteral("eventAction"), QLatin1String(action)}, {QStringLiteral("eventDate"), QLatin1String(date)}};
}

QJsonObject entity(const char* role, const char* fn)
{
    const QJsonArray vcard{QStringLiteral("vcard"),
                           QJsonArray{QJsonArray{QStringLiteral("version"), QJsonObject(), QStringLiteral("text"), QStringLiteral("4.0")},
                                      QJsonArray{QStringLiteral("fn"), QJsonObject(), QStringLiteral("text"), QString::fromUtf8(fn)}}};
    return {{QStringLiteral("objectClassName"), QStringLiteral("entity")},
            {QStringLiteral("roles"), QJsonArray{QLatin1String(role)}},
            {QStringLiteral("vcardArray"), vcard}};
}

// Shapes of RFC 9083 section 5.3 and of gTLD registries' answers (RFC 9083 events and status
// values, RFC 8056's mapping of EPP statuses: "redemption period", "pending delete").
TEST(RdapDetails, EventsStatusAndRegistrar)
{
    const struct {
        const char* what;
        QByteArray body;
        const char* registrar;
        const char* created;
        const char* expires;
        Lifecycle lifecycle; // as of 2027-01-01
    } cases[] = {
        {"RFC 9083 example: no registrar entity, no expiration",
         rdapDomain({event("registration", "1990-12-31T23:59:59Z"), event("last changed", "1991-12-31T23:59:59Z")},
                    {QStringLiteral("locked"), QStringLiteral("transfer prohibited")}, {entity("registrant", "Joe User")}),
         "", "1990-12-31", "", Lifecycle::None},
        {"gTLD answer",
         rdapDomain({event("registration", "1997-09-15T04:00:00Z"), event("expiration", "2028-09-14T04:00:00Z"),
                     event("last update of RDAP database", "2026-12-13T07:00:00Z")},
                    {QStringLiteral("client delete prohibited"), QStringLiteral("server transfer prohibited")},
                    {entity("registrar", "MarkMonitor Inc."), entity("registrant", "REDACTED")}),
         "MarkMonitor Inc.", "1997-09-15", "2028-09-14", Lifecycle::None},
        {"redemption: EPP keeps pending delete beside it",
         rdapDomain({event("expiration", "2026-11-20T00:00:00Z")}, {QStringLiteral("redemption period"), QStringLiteral("pending delete")},
                    {entity("registrar", "Example Registrar, Inc.")}),
         "Example Registrar, Inc.", "", "2026-11-20", Lifecycle::Redemption},
        {"pending delete in EPP spelling", rdapDomain({event("expiration", "2026-11-01")}, {QStringLiteral("pendingDelete")}, {}), "", "",
         "2026-11-01", Lifecycle::PendingDelete},
        {"expires within 45 days", rdapDomain({event("expiration", "2027-01-20T00:00:00Z")}, {QStringLiteral("active")}, {}), "", "",
         "2027-01-20", Lifecycle::Expiring},
        {"expires in 45 days", rdapDomain({event("expiration", "2027-02-15T00:00:00Z")}, {}, {}), "", "", "2027-02-15", Lifecycle::Expiring},
        {"expires in 46 days", rdapDomain({event("expiration", "2027-02-16T00:00:00Z")}, {}, {}), "", "", "2027-02-16", Lifecycle::None},
        {"not JSON", "<html>Service Unavailable</html>", "", "", "", Lifecycle::None},
        {"a JSON array", "[1,2,3]", "", "", "", Lifecycle::None},
        {"events of the wrong type", R"({"events": "soon", "status": [1, null], "entities": [{"roles": "registrar"}]})", "", "", "",
         Lifecycle::None},
    };
    const QDate today(2027, 1, 1);
    for (const auto& c : cases) {
        const DomainDetails d = RdapDetails(c.body);
        EXPECT_EQ(d.registrar, QString::fromUtf8(c.registrar)) << c.what;
        EXPECT_EQ(DateText(d.created), QLatin1String(c.created)) << c.what;
        EXPECT_EQ(DateText(d.expires), QLatin1String(c.expires)) << c.what;
        EXPECT_EQ(LifecycleOf(d, today), c.lifecycle) << c.what;
    }
    const DomainDetails rfc = RdapDetails(cases[0].body);
    EXPECT_EQ(DateText(rfc.changed), QStringLiteral("1991-12-31"));
    EXPECT_EQ(DetailsText(rfc), QStringLiteral("注册日期：1990-12-31\n更新日期：1991-12-31\n状态：locked, transfer prohibited"));
}

TEST(RdapDetails, HostileBodiesGiveNothingOrTheirFields)
{
    // Nesting deeper than the parser allows is refused, not followed.
    const QByteArray deep = QByteArray(200000, '[') + QByteArray(200000, ']');
    EXPECT_TRUE(RdapDetails(deep).isEmpty());
    const QByteArray deepObject = "{\"events\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}";
    EXPECT_TRUE(RdapDetails(deepObject).isEmpty());
    // 64 KiB of events: the last expiration counts.
    QJsonArray events;
    const qsizetype each = QJsonDocument(event("expiration", "2027-03-04T00:00:00Z")).toJson(QJsonDocument::Compact).size() + 1;
    for (qsizetype size = 20; size + 2 * each < 64 * 1024; size += each)
        events.append(event("expiration", "2027-03-04T00:00:00Z"));
    events.append(event("expiration", "2027-05-06T00:00:00Z"));
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("events"), events}}).toJson(QJsonDocument::Compact);
    EXPECT_LE(body.size(), 64 * 1024);
    EXPECT_EQ(DateText(RdapDetails(body).expires), QStringLiteral("2027-05-06"));
}

WhoisTable shippedTable()
{
    WhoisTable t;
    QString error;
    EXPECT_TRUE(t.Load(QStringLiteral(QUILLMERE_SOURCE_DIR "/data/whois-servers.json"), &error)) << error.toStdString();
    return t;
}

// Date lines of real replies, each with the date it means, read through the server's entry.
TEST(WhoisDetails, EverySampledDateLineReadsItsDate)
{
    const WhoisTable table = shippedTable();
    QFile f(QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/data/whois-dates.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray samples = QJsonDocument::fromJson(f.readAll()).array();
    ASSERT_GT(samples.size(), 100);
    for (const QJsonValue& v : samples) {
        const QJsonObject s = v.toObject();
        const QString server = s[QStringLiteral("server")].toString();
        const QString line = s[QStringLiteral("line")].toString();
        const DomainDetails d = table.Details(server, line + QLatin1Char('\n'));
        const QString want = s[QStringLiteral("date")].toString();
        EXPECT_TRUE(DateText(d.created) == want || DateText(d.expires) == want)
            << server.toStdString() << ": " << line.toStdString() << " gave " << DateText(d.created).toStdString() << " / "
            << DateText(d.expires).toStdString();
    }
}

TEST(WhoisDetails, RecordsHeadingsStatusAndNotices)
{
    const WhoisTable table = shippedTable();
    // ICANN-style record; the notice after ">>>" mentions dates that are no record's.
    const QString icann = QStringLiteral("Domain Name: EXAMPLE.TEST\n"
                                         "Registrar: Example Registrar, LLC\n"
                                         "Creation Date: 2001-02-03T04:05:06Z\n"
                                         "Registry Expiry Date: 2027-02-03T04:05:06Z\n"
                                         "Domain Status: redemptionPeriod https://icann.org/epp#redemptionPeriod\n"
                                         "Domain Status: pendingDelete https://icann.org/epp#pendingDelete\n"
                                         ">>> Last update of whois database: 2026-12-13T07:00:00Z <<<\n"
                                         "Expiration Date: 1999-01-01\n");
    DomainDetails d = table.Details(QStringLiteral("whois.unknown.test"), icann);
    EXPECT_EQ(d.registrar, QStringLiteral("Example Registrar, LLC"));
    EXPECT_EQ(DateText(d.created), QStringLiteral("2001-02-03"));
    EXPECT_EQ(DateText(d.expires), QStringLiteral("2027-02-03"));
    EXPECT_EQ(LifecycleOf(d, QDate(2026, 12, 13)), Lifecycle::Redemption);

    // Nominet-style: values under their headings.
    d = table.Details(QStringLiteral("whois.unknown.test"), QStringLiteral("    Registrar:\n"
                                                                           "        Example Ltd t/a Example [Tag = EXAMPLE]\n"
                                                                           "        URL: https://example.test\n"
                                                                           "    Relevant dates:\n"
                                                                           "        Registered on: 26-Aug-1996\n"
                                                                           "        Expiry date:  26-Aug-2027\n"));
    EXPECT_EQ(d.registrar, QStringLiteral("Example Ltd t/a Example [Tag = EXAMPLE]"));
    EXPECT_EQ(DateText(d.created), QStringLiteral("1996-08-26"));
    EXPECT_EQ(DateText(d.expires), QStringLiteral("2027-08-26"));

    // .it: the registrar's organisation under a "Registrar" heading; pending delete alone.
    d = table.Details(QStringLiteral("whois.nic.it"), QStringLiteral("Domain:             example.it\n"
                                                                     "Status:             pendingDelete\n"
                                                                     "Created:            1999-12-10 00:00:00\n"
                                                                     "Expire Date:        2019-04-21\n"
                                                                     "Registrar\n"
                                                                     "  Organization:     Example S.r.l.\n"
                                                                     "  Name:             EXAMPLE-REG\n"));
    EXPECT_EQ(d.registrar, QStringLiteral("Example S.r.l."));
    EXPECT_EQ(LifecycleOf(d, QDate(2026, 12, 13)), Lifecycle::PendingDelete);

    // A server whose "Registrar:" is a handle names no registrar.
    d = table.Details(QStringLiteral("whois.sk-nic.sk"), QStringLiteral("Registrar:                    FAJN-0002\n"
                                                                        "Valid Until:                  2027-07-24\n"));
    EXPECT_TRUE(d.registrar.isEmpty());
    EXPECT_EQ(DateText(d.expires), QStringLiteral("2027-07-24"));

    // A free reply's verdict carries no details; a taken one's does.
    const WhoisReading taken = table.Read(QStringLiteral("whois.unknown.test"), QStringLiteral("example.test"), icann);
    EXPECT_EQ(taken.verdict, WhoisVerdict::Taken);
    EXPECT_EQ(taken.details.registrar, QStringLiteral("Example Registrar, LLC"));
}

} // namespace
