// Reading WHOIS replies: the order of the rules, the shipped reply table against excerpts of
// real replies, and that every server the program asks by WHOIS alone has an entry of its own.
#include "core/sources/HttpFetch.h"
#include "core/sources/Registrable.h"
#include "core/registry/RegistryCheck.h"
#include "core/registry/WhoisTable.h"
#include "core/registry/ReplyForm.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrl>

namespace {

WhoisTable tableOf(const char* json)
{
    WhoisTable t;
    QString error;
    EXPECT_TRUE(t.LoadJson(QByteArray(json), &error)) << error.toStdString();
    return t;
}

QJsonDocument readJson(const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return QJsonDocument::fromJson(f.readAll());
}

const QString DataDir = QStringLiteral(QUILLMERE_SOURCE_DIR "/data");

const char* VerdictName(WhoisVerdict v)
{
    switch (v) {
    case WhoisVerdict::Free: return "free";
    case WhoisVerdict::Taken: return "taken";
    case WhoisVerdict::Reserved: return "reserved";
    case WhoisVerdict::RateLimited: return "limited";
    case WhoisVerdict::Unknown: return "unknown";
    }
    return "?";
}

} // namespace

// The rules in their order, on a small table of one server.
TEST(WhoisReading, RulesInOrder)
{
    const WhoisTable t = tableOf(R"({
      "servers": { "whois.example": {
        "free": ["Status: AVAILABLE", "{name} is free"],
        "taken": ["Status: ok"],
        "reserved": ["Status: RESERVED"],
        "limited": ["only 1 request per second allowed"],
        "source": "test" } } })");
    const struct {
        const char* reply;
        const char* name;
        WhoisVerdict verdict;
        const char* line; // the deciding line
    } cases[] = {
        // A free statement beats the record marker that echoes the name.
        {"Domain:   quill.example\nStatus:      AVAILABLE\n", "quill.example", WhoisVerdict::Free, "Status: AVAILABLE"},
        // Letter case and white space do not matter.
        {"STATUS:\tavailable\r\n", "quill.example", WhoisVerdict::Free, "STATUS: available"},
        // A statement that prints a name counts only for the name asked.
        {"quill.example is free\n", "quill.example", WhoisVerdict::Free, "quill.example is free"},
        {"QUILL.EXAMPLE. is free\n", "quill.example", WhoisVerdict::Free, "QUILL.EXAMPLE. is free"},
        {"other.example is free\n", "quill.example", WhoisVerdict::Unknown, "other.example is free"},
        {"Domain: quill.example\nStatus: RESERVED\n", "quill.example", WhoisVerdict::Reserved, "Status: RESERVED"},
        {"Domain: quill.example\nStatus: ok\n", "quill.example", WhoisVerdict::Taken, "Status: ok"},
        // A record whose terms of use mention limits is a record, not a rate limit.
        {"Status: ok\n% only 1 request per second allowed\n", "quill.example", WhoisVerdict::Taken, "Status: ok"},
        // (The evidence is the statement, without its comment marks.)
        {"% only 1 request per second allowed, try again later\n", "quill.example", WhoisVerdict::RateLimited,
         "only 1 request per second allowed, try again later"},
        // A word inside another does not count.
        {"Status: AVAILABLEISH\n", "quill.example", WhoisVerdict::Unknown, "Status: AVAILABLEISH"},
        // Nothing known: the first line that is no comment is the evidence.
        {"% header\n\n  Service  temporarily unavailable. \n", "quill.example", WhoisVerdict::Unknown,
         "Service temporarily unavailable."},
        {"", "quill.example", WhoisVerdict::Unknown, "空回答"},
    };
    for (const auto& c : cases) {
        const WhoisReading r = t.Read(QStringLiteral("whois.example:43"), QLatin1String(c.name), QString::fromUtf8(c.reply));
        EXPECT_STREQ(VerdictName(r.verdict), VerdictName(c.verdict)) << c.reply;
        EXPECT_EQ(r.line, QString::fromUtf8(c.line)) << c.reply;
    }
}

// Terms of use speak of "prohibited" data; a reservation is a statement about the name, and
// a number in a phrase stands for any number.
TEST(WhoisReading, ReservationsAboutTheNameAndNumbersAsPlaceholders)
{
    const WhoisTable t = tableOf(R"({"servers": {"whois.a.example": {"free": ["No entries"], "limited": ["Please wait 7777777 seconds"],
                                                                      "reserved": ["is prohibited"], "taken": ["domain.......:"]}}})");
    const QString host = QStringLiteral("whois.a.example");
    const struct {
        const char* reply;
        WhoisVerdict verdict;
    } cases[] = {
        {"Please wait 3 seconds\n", WhoisVerdict::RateLimited},
        {"Please wait 120 seconds before asking again\n", WhoisVerdict::RateLimited},
        {"% Terms\nThe compilation or other use of this Data is prohibited by law, and this line is long.\nNo entries\n"
         "line\nline\nline\nline\nline\n",
         WhoisVerdict::Free},
        {"quill.example is prohibited\n", WhoisVerdict::Reserved},
        {"domain.............: quill.example\nstatus.............: Registered\n", WhoisVerdict::Taken},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(VerdictName(t.Read(host, QStringLiteral("quill.example"), QString::fromUtf8(c.reply)).verdict), VerdictName(c.verdict))
            << c.reply;
}

// A reply's form: two free replies of one server alike whatever the name, a record unlike them.
TEST(WhoisReading, RepliesOfOneFormAreAlike)
{
    const WhoisTable t = tableOf("{}");
    const QString host = QStringLiteral("whois.b.example");
    auto shape = [&](const char* name, const char* reply) {
        return *t.Read(host, QString::fromLatin1(name), QString::fromUtf8(reply)).shape;
    };
    const ReplyShape free1 = shape("aaa.example", "% Server b\nobject: aaa.example\nnothing on file since 2024-01-01\n");
    const ReplyShape free2 = shape("qzxwvutsrpon.example", "% Server b\nobject: qzxwvutsrpon.example\nnothing on file since 2026-12-13\n");
    const ReplyShape taken = shape("bbb.example", "% Server b\nobject: bbb.example\nowner: Jane Roe\nhosted by: ns1.x.example\nsince: 2001\n");
    const ReplyShape taken2 = shape("ccc.example", "% Server b\nobject: ccc.example\nowner: John Doe\nhosted by: ns9.y.example\nsince: 1999\n");
    EXPECT_TRUE(SameForm(free1, free2));
    EXPECT_TRUE(FirstDifference(free1, free2).isEmpty());
    EXPECT_DOUBLE_EQ(ShapeSimilarity(taken, taken2), 1.0);
    EXPECT_LE(ShapeSimilarity(free1, taken), 0.3);
    EXPECT_FALSE(SameForm(free1, taken));
}

// A form is the free form only line for line: the one line that differs is the one that
// matters, however much the rest is alike, and comments count like any line.
TEST(WhoisReading, OnlyTheSameFormLineForLineIsTheFreeForm)
{
    const QString name = QStringLiteral("quill.example");
    const struct {
        const char* what;
        const char* free;
        const char* other;
        const char* differs; // the first line of `other` that is not the free form's
    } cases[] = {
        {"a preamble of five lines, then one line of result",
         "Server W\nTerms: see the site\nQuery: quill.example\nTime: 2026-12-13 10:00\nSource: registry\nNo object found\n",
         "Server W\nTerms: see the site\nQuery: quill.example\nTime: 2026-12-13 10:00\nSource: registry\nObject withheld by the registry\n",
         "Object withheld by the registry"},
        {"a banner of comments, then an error in a comment",
         "% This is the W server\n% Rights restricted\n% quill.example NOT FOUND\n",
         "% This is the W server\n% Rights restricted\n% Error: query for quill.example refused\n",
         "Error: query for quill.example refused"},
        {"the free form and one line more",
         "No match for quill.example\n", "No match for quill.example\nReserved by the registry\n", "Reserved by the registry"},
        {"the free form but for its last line", "Domain: quill.example\nStatus: free\nNote: x\n", "Domain: quill.example\nStatus: free\n",
         "（回答较短）"},
    };
    for (const auto& c : cases) {
        for (bool swapped : {false, true}) {
            const auto freeForm = ReplyFormOf(QString::fromUtf8(swapped ? c.other : c.free), name);
            const auto reply = ReplyFormOf(QString::fromUtf8(swapped ? c.free : c.other), name);
            EXPECT_FALSE(SameForm(*reply, *freeForm)) << c.what << (swapped ? " (swapped)" : "");
            if (!swapped) {
                EXPECT_EQ(FirstDifference(*reply, *freeForm), QString::fromUtf8(c.differs)) << c.what;
            }
        }
        // The same server's free reply for another name, another time, is the same form.
        QString again = QString::fromUtf8(c.free).replace(name, QStringLiteral("qzxwvutsrpon.example")).replace(QStringLiteral("10:00"), QStringLiteral("23:59"));
        EXPECT_TRUE(SameForm(*ReplyFormOf(again, QStringLiteral("qzxwvutsrpon.example")), *ReplyFormOf(QString::fromUtf8(c.free), name))) << c.what;
    }
}

// The generic reading, for servers without an entry: its phrases count only in the reply's own
// lines, so boilerplate about names that are "not found" can never make a name free.
TEST(WhoisReading, GenericPhrasesIgnoreCommentsAndTerms)
{
    const WhoisTable t = tableOf("{}");
    const QString host = QStringLiteral("whois.unknown.example");
    const struct {
        const char* reply;
        WhoisVerdict verdict;
    } cases[] = {
        {"No match for \"QUILL.EXAMPLE\".\n>>> Last update of whois database <<<\n", WhoisVerdict::Free},
        {"No match for \"OTHER.EXAMPLE\".\n", WhoisVerdict::Unknown},
        // A free statement opening a comment line counts; inside a sentence or a record it does not.
        {"% No entries found\n", WhoisVerdict::Free},
        {">>> Domain quill.example is available for registration\n", WhoisVerdict::Free},
        {"% If you see No entries found here, ask again\n", WhoisVerdict::Unknown},
        {"Registrar: Example Registrar\n>>> Last update <<<\nIf the domain is NOT FOUND\nNOT FOUND\n", WhoisVerdict::Taken},
        {"Domain Name: QUILL.EXAMPLE\nCreation Date: 2001-01-01\n\nTERMS OF USE: too many queries will be rate limited.\n"
         "Domain not found replies mean nothing here.\n",
         WhoisVerdict::Taken},
        // "Slow down" in any line of a short reply that says nothing else; never in a record's terms.
        {"# rate limit exceeded\n", WhoisVerdict::RateLimited},
        {"%% Error: rate limit exceeded, try again later\n", WhoisVerdict::RateLimited},
        {"Domain Name: QUILL.EXAMPLE\nRegistrar: Example\n% Excessive querying is rate limited\n", WhoisVerdict::Taken},
        {"Query rate limit exceeded. Try again later.\n", WhoisVerdict::RateLimited},
        {"The domain quill.example is reserved.\n", WhoisVerdict::Reserved},
        {"Domain: quill.example\n", WhoisVerdict::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(VerdictName(t.Read(host, QStringLiteral("quill.example"), QString::fromUtf8(c.reply)).verdict),
                     VerdictName(c.verdict))
            << c.reply;
}

TEST(WhoisReading, QueryFormCharsetAndFamilies)
{
    const WhoisTable t = tableOf(R"({
      "servers": { "whois.jp.example": { "free": ["No match!!"], "query": "{name}/e", "source": "test" },
                   "whois.latin.example": { "free": ["nincs találat"], "charset": "ISO-8859-2", "source": "test" } },
      "families": { "backend": { "rdap": ["rdap.backend.example"], "hosts": ["whois.named.example"],
                                 "free": ["The queried object does not exist"], "source": "test" } } })");
    EXPECT_EQ(t.QueryFor(QStringLiteral("whois.jp.example"), QStringLiteral("quill.jp")), QByteArray("quill.jp/e"));
    EXPECT_EQ(t.QueryFor(QStringLiteral("whois.other.example"), QStringLiteral("quill.jp")), QByteArray("quill.jp"));

    // "találat" in ISO-8859-2: á is 0xE1.
    const QString text = t.Decode(QStringLiteral("whois.latin.example"), QByteArray("nincs tal\xe1lat"));
    EXPECT_EQ(t.Read(QStringLiteral("whois.latin.example"), QStringLiteral("a.hu"), text).verdict, WhoisVerdict::Free);
    // Bytes that are no UTF-8 still arrive as text.
    EXPECT_FALSE(t.Decode(QStringLiteral("whois.other.example"), QByteArray("caf\xe9")).isEmpty());

    using C = WhoisTable::Coverage;
    EXPECT_EQ(t.CoverageOf(QStringLiteral("whois.jp.example")), C::Own);
    EXPECT_EQ(t.CoverageOf(QStringLiteral("whois.named.example")), C::Family);
    EXPECT_EQ(t.CoverageOf(QStringLiteral("whois.nic.tld"), QStringLiteral("rdap.backend.example")), C::Family);
    EXPECT_EQ(t.CoverageOf(QStringLiteral("whois.nic.tld"), QStringLiteral("rdap.elsewhere.example")), C::Generic);
    EXPECT_EQ(t.Read(QStringLiteral("whois.nic.tld"), QStringLiteral("a.tld"), QStringLiteral("% The queried object does not exist"),
                     QStringLiteral("rdap.backend.example"))
                  .verdict,
              WhoisVerdict::Free);

    WhoisTable broken;
    EXPECT_FALSE(broken.LoadJson("{ not json"));
    // A broken file leaves the generic reading.
    EXPECT_EQ(broken.Read(QStringLiteral("h"), QString(), QStringLiteral("Registrar: X")).verdict, WhoisVerdict::Taken);
}

// Short excerpts of real replies (each with its source) against the shipped table.
class ShippedTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(table.Load(DataDir + QStringLiteral("/whois-servers.json"), &error)) << error.toStdString();
        excerpts = readJson(QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/data/whois-excerpts.json")).array();
        ASSERT_FALSE(excerpts.isEmpty());
    }
    WhoisTable table;
    QJsonArray excerpts;
};

TEST_F(ShippedTable, ExcerptsOfRealRepliesReadAsTheyShould)
{
    int free = 0, taken = 0;
    for (const QJsonValue& v : std::as_const(excerpts)) {
        const QJsonObject e = v.toObject();
        const QString host = e.value(QLatin1String("server")).toString();
        const QString rdap = e.value(QLatin1String("rdap")).toString();
        const QString kind = e.value(QLatin1String("kind")).toString();
        const QString name = e.value(QLatin1String("name")).toString();
        const WhoisReading r = table.Read(host, name, e.value(QLatin1String("text")).toString(), rdap);
        const std::string where = (host + QLatin1Char(' ') + kind + QLatin1Char(' ') + name).toStdString();
        EXPECT_FALSE(e.value(QLatin1String("source")).toString().isEmpty()) << where;
        if (kind == QLatin1String("free")) {
            ++free;
            EXPECT_STREQ(VerdictName(r.verdict), "free") << where << " decided by: " << r.line.toStdString();
        } else if (kind == QLatin1String("taken")) {
            ++taken;
            // A server whose records carry no marker of their own can only be said not free.
            const WhoisTable::Entry* entry = table.EntryFor(host, rdap);
            if (entry && entry->taken.isEmpty() && table.CoverageOf(host, rdap) == WhoisTable::Coverage::Own)
                EXPECT_NE(r.verdict, WhoisVerdict::Free) << where;
            else
                EXPECT_TRUE(r.verdict == WhoisVerdict::Taken || r.verdict == WhoisVerdict::Reserved)
                    << where << " read as " << VerdictName(r.verdict) << ": " << r.line.toStdString();
        } else if (kind == QLatin1String("reserved")) {
            EXPECT_STREQ(VerdictName(r.verdict), "reserved") << where << ": " << r.line.toStdString();
        } else if (kind == QLatin1String("limited")) {
            EXPECT_STREQ(VerdictName(r.verdict), "limited") << where << ": " << r.line.toStdString();
        }
    }
    EXPECT_GT(free, 100);
    EXPECT_GT(taken, 100);
}

// The rule no entry may break: a registered record never reads as free, whatever its server's
// boilerplate and free replies put around it.
TEST_F(ShippedTable, ARegisteredRecordNeverReadsAsFree)
{
    QHash<QString, QStringList> boilerplate; // host -> the lines of its free replies but the deciding one
    QHash<QString, QStringList> records;     // host -> its registered excerpts
    for (const QJsonValue& v : std::as_const(excerpts)) {
        const QJsonObject e = v.toObject();
        const QString host = e.value(QLatin1String("server")).toString();
        const QString text = e.value(QLatin1String("text")).toString();
        const QString kind = e.value(QLatin1String("kind")).toString();
        if (kind == QLatin1String("taken")) {
            records[host] << text;
        } else if (kind == QLatin1String("free")) {
            // Every line of a free reply that is not itself a free statement.
            const QString name = e.value(QLatin1String("name")).toString();
            for (const QString& l : text.split(QLatin1Char('\n')))
                if (table.Read(host, name, l).verdict != WhoisVerdict::Free)
                    boilerplate[host] << l;
        }
    }
    // Terms of use that talk about free names, as registries' notices do.
    const QString notices = QStringLiteral(
        "% The domain is NOT FOUND in some databases; No match for a domain does not mean it is free.\n"
        ">>> Last update of WHOIS database: 2026-01-01T00:00:00Z <<<\n"
        "NOTICE: if the domain is not found, No Data Found or Domain not found may be shown. Status: AVAILABLE\n");
    const QString generic = QStringLiteral("Domain Name: QUILL.TEST\nRegistrar: Example Registrar\n"
                                           "Creation Date: 2001-01-01T00:00:00Z\nName Server: NS1.EXAMPLE.NET\n");
    QStringList hosts = table.Hosts();
    for (auto it = records.begin(); it != records.end(); ++it)
        if (!hosts.contains(it.key()))
            hosts << it.key();
    int checked = 0;
    for (const QString& host : std::as_const(hosts)) {
        QStringList recs = records.value(host);
        if (recs.isEmpty())
            recs << generic;
        for (const QString& rec : std::as_const(recs)) {
            for (const QString& reply : {rec, rec + QLatin1Char('\n') + notices, notices + rec,
                                         boilerplate.value(host).join(QLatin1Char('\n')) + QLatin1Char('\n') + rec}) {
                const WhoisReading r = table.Read(host, QStringLiteral("quill.test"), reply);
                EXPECT_NE(r.verdict, WhoisVerdict::Free) << host.toStdString() << " read a record as free by: "
                                                         << r.line.toStdString();
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 4 * 148);
}

// A server's own free statements, set into its registered records as a contact's line, a
// comment and a notice, about the very name asked: a record stays a record.
TEST_F(ShippedTable, FreeStatementsInsideARecordNeverMakeItFree)
{
    int checked = 0;
    for (const QJsonValue& v : std::as_const(excerpts)) {
        const QJsonObject e = v.toObject();
        if (e.value(QLatin1String("kind")).toString() != QLatin1String("taken"))
            continue;
        const QString host = e.value(QLatin1String("server")).toString();
        const QString rdap = e.value(QLatin1String("rdap")).toString();
        QString name = e.value(QLatin1String("name")).toString();
        if (RegistryChecker::AsciiName(name).isEmpty())
            name = QStringLiteral("quill.test");
        // A server whose records carry no marker (whois.tonic.to prints "label nameserver" lines
        // only) cannot tell its record from a reply that quotes its free statement.
        const WhoisTable::Entry* own = table.EntryFor(host, rdap);
        if (own && own->taken.isEmpty())
            continue;
        QStringList statements = {QStringLiteral("No match for \"{name}\""), QStringLiteral("No Object Found"), QStringLiteral("NOT FOUND"),
                                  QStringLiteral("No entries found"), QStringLiteral("Status: free"), QStringLiteral("{name} is free")};
        if (own)
            statements += own->free;
        const QString label = name.left(name.lastIndexOf(QLatin1Char('.')));
        for (const char* form : {"Tech Contact: %1", "% %1", "NOTICE: %1"}) {
            QStringList inserted;
            for (QString st : std::as_const(statements)) {
                st.remove(QRegularExpression(QStringLiteral("^\\^|\\$$")));
                st.replace(QLatin1String("{name}"), name).replace(QLatin1String("{label}"), label);
                inserted << QString::fromLatin1(form).arg(st);
            }
            const QString rec = e.value(QLatin1String("text")).toString();
            const qsizetype cut = rec.indexOf(QLatin1Char('\n'));
            const QString middle = cut < 0 ? rec + QLatin1Char('\n') + inserted.join(QLatin1Char('\n'))
                                           : rec.left(cut + 1) + inserted.join(QLatin1Char('\n')) + rec.mid(cut);
            for (const QString& reply : {middle, rec + QLatin1Char('\n') + inserted.join(QLatin1Char('\n'))}) {
                const WhoisReading r = table.Read(host, name, reply, rdap);
                EXPECT_NE(r.verdict, WhoisVerdict::Free) << host.toStdString() << " " << form << " read a record as free by: " << r.line.toStdString();
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 6 * 150);
}

// Two confirmed ways a record read as free: a contact that does not exist (whois.nic.gh), and
// another name quoted in a comment (whois.nic.ge).
TEST_F(ShippedTable, ContactAndCommentLinesOfARecord)
{
    const QString gh = QStringLiteral(
        "Domain Name: quill.com.gh\nRegistrar: Example Registrar\nCreation Date: 2015-03-02\n"
        "Tech Contact: No Object Found for contact TECH-1\nName Server: ns1.example.net\n");
    EXPECT_EQ(table.Read(QStringLiteral("whois.nic.gh"), QStringLiteral("quill.com.gh"), gh).verdict, WhoisVerdict::Taken);
    const QString ge = QStringLiteral(
        "% No match for \"x\"\n   Domain Name: QUILL.GE\n   Registrar: Example\n   Creation Date: 2010-01-01T00:00:00Z\n");
    EXPECT_EQ(table.Read(QStringLiteral("whois.nic.ge"), QStringLiteral("quill.ge"), ge).verdict, WhoisVerdict::Taken);
}

// Every host of a domain type with no RDAP has an entry of its own; every other WHOIS host is
// read by a family entry or the generic reading. Every entry says what it rests on.
TEST_F(ShippedTable, EveryWhoisOnlyServerHasAnEntryOfItsOwn)
{
    ServerTable servers;
    ASSERT_TRUE(servers.Load(DataDir + QStringLiteral("/tld-servers.json")));
    QSet<QString> whoisOnly, others;
    QHash<QString, QString> rdapOf;
    for (auto it = servers.All().begin(); it != servers.All().end(); ++it) {
        if (it->whois.isEmpty())
            continue;
        if (it->rdap.isEmpty()) {
            whoisOnly.insert(it->whois);
        } else {
            others.insert(it->whois);
            rdapOf.insert(it->whois, QUrl(it->rdap).host());
        }
    }
    EXPECT_EQ(whoisOnly.size(), 156);
    RegistryChecker checker(servers, std::make_shared<WhoisTable>(std::move(table)));
    WhoisTable reloaded;
    ASSERT_TRUE(reloaded.Load(DataDir + QStringLiteral("/whois-servers.json")));
    const QJsonObject raw = readJson(DataDir + QStringLiteral("/whois-servers.json")).object()[QStringLiteral("servers")].toObject();
    for (const QString& host : std::as_const(whoisOnly)) {
        EXPECT_EQ(reloaded.CoverageOf(host), WhoisTable::Coverage::Own) << host.toStdString();
        const WhoisTable::Entry* e = reloaded.EntryFor(host);
        if (!e)
            continue;
        EXPECT_FALSE(e->source.isEmpty()) << host.toStdString();
        // A free statement, or a plain note that no public source shows one.
        EXPECT_TRUE(!e->free.isEmpty() || raw[host][QStringLiteral("free_unknown")].isString()) << host.toStdString();
    }
    // Every domain type has a test name of its own type on its own server, or the table says
    // plainly that no public source names one (its "free" is then never trusted).
    QStringList lacking, none;
    for (auto it = servers.All().begin(); it != servers.All().end(); ++it) {
        if (it->whois.isEmpty() && it->rdap.isEmpty())
            continue;
        const QString name = QStringLiteral("quill.") + it.key();
        const DomainChecker::SelfTest t = checker.SelfTestFor(name);
        EXPECT_FALSE(t.key.isEmpty()) << it.key().toStdString();
        if (t.name.isEmpty()) {
            (reloaded.TldCanary(it.key()) ? none : lacking) << it.key();
            continue;
        }
        EXPECT_EQ(checker.ServerOf(t.name), checker.ServerOf(name)) << it.key().toStdString();
        EXPECT_TRUE(t.name.endsWith(QLatin1Char('.') + it.key())) << it.key().toStdString() << " " << t.name.toStdString();
        EXPECT_NE(checker.SelfTestFor(t.name).key, QString()) << it.key().toStdString();
    }
    lacking.sort();
    none.sort();
    std::printf("Domain types that no public source gives a test name: %s\n", qPrintable(none.join(QLatin1Char(' '))));
    EXPECT_EQ(lacking, QStringList()) << "domain types without a test name: " << qPrintable(lacking.join(QLatin1Char(' ')));
    int family = 0, generic = 0;
    for (const QString& host : std::as_const(others)) {
        switch (reloaded.CoverageOf(host, rdapOf.value(host))) {
        case WhoisTable::Coverage::Own:
        case WhoisTable::Coverage::Family: ++family; break;
        case WhoisTable::Coverage::Generic: ++generic; break;
        }
    }
    std::printf("WHOIS hosts: %d with an entry of their own (WHOIS-only), %d others read by an entry or family, "
                "%d by the generic reading\n",
                int(whoisOnly.size()), family, generic);
    EXPECT_GT(family, 600);
    EXPECT_EQ(family + generic, int(others.size()));
}

// --- registrable names and RDAP's "not found" ----------------------------------------------

TEST(Registrable, NamesAreAskedAtTheLevelTheRegistryHolds)
{
    const struct {
        const char* name;
        RegistrableName::Kind kind;
        const char* asked; // what the batch tab and the command line ask
    } cases[] = {
        {"example.com", RegistrableName::Kind::Registrable, "example.com"},
        {"www.x.com", RegistrableName::Kind::Below, "x.com"},
        {"a.b.x.co.uk", RegistrableName::Kind::Below, "x.co.uk"},
        {"quill.ink.com", RegistrableName::Kind::Below, "ink.com"},
        {"com.cn", RegistrableName::Kind::PublicSuffix, "com.cn"},
        {"co.uk", RegistrableName::Kind::PublicSuffix, "co.uk"},
        {"x.com.cn", RegistrableName::Kind::Registrable, "x.com.cn"},
        {"www.中文.中国", RegistrableName::Kind::Below, "中文.中国"},
        {"www.xn--fiq228c.xn--fiqs8s", RegistrableName::Kind::Below, "xn--fiq228c.xn--fiqs8s"},
        {"EXAMPLE.COM.", RegistrableName::Kind::Registrable, "EXAMPLE.COM."},
        {"quill.newtld", RegistrableName::Kind::Registrable, "quill.newtld"}, // a TLD the list does not know yet
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(RegistrableOf(name).kind, c.kind) << c.name;
        EXPECT_EQ(RegistrableCandidate(name), QString::fromUtf8(c.asked)) << c.name;
    }
    EXPECT_EQ(NotRegistrableReason(RegistrableOf(QStringLiteral("quill.ink.com"))), QStringLiteral("不是可注册的域名：属于 ink.com"));
    EXPECT_EQ(NotRegistrableReason(RegistrableOf(QStringLiteral("com.cn"))), QStringLiteral("是公共后缀"));
}

// The server table's suffixes and the public suffix list agree on where a name's registrable
// label is: one label below each domain type of the table, or deeper where the list says so.
TEST_F(ShippedTable, ServerTableAndPublicSuffixListAgree)
{
    ServerTable servers;
    ASSERT_TRUE(servers.Load(DataDir + QStringLiteral("/tld-servers.json")));
    QStringList deeper;
    for (auto it = servers.All().begin(); it != servers.All().end(); ++it) {
        const QString name = QStringLiteral("quill.") + it.key();
        const QString suffix = PublicSuffixOf(name);
        QString tableSuffix;
        ASSERT_TRUE(servers.Lookup(name, &tableSuffix)) << it.key().toStdString();
        EXPECT_EQ(tableSuffix, it.key());
        // The list never puts the registrable label above the table's domain type.
        EXPECT_TRUE(suffix == it.key() || suffix.endsWith(QLatin1Char('.') + it.key())) << it.key().toStdString() << " " << suffix.toStdString();
        if (suffix != it.key())
            deeper << it.key(); // every second-level name is a suffix there ("*.ck")
        else
            // A registry's own type under a suffix the list names only in its private section
            // ("uk.com") is one the server table sells.
            EXPECT_TRUE(RegistrableOf(name).kind == RegistrableName::Kind::Registrable
                        || RegistrableOf(name).kind == RegistrableName::Kind::UnderPrivate)
                << it.key().toStdString();
    }
    std::printf("Domain types registered one level deeper (the list's wildcards): %s\n", qPrintable(deeper.join(QLatin1Char(' '))));
}

TEST(RdapNotFound, CountsOnlyFromTheTypesOwnHttpsBaseAsJson)
{
    const struct {
        const char* base;
        int status;
        const char* body;
        const char* finalUrl;
        DomainStatus want;
    } cases[] = {
        {"https://rdap.example/", 404, "{\"errorCode\":404}", "https://rdap.example/domain/x.t", DomainStatus::Free},
        {"https://rdap.example/", 404, "", "https://rdap.example/domain/x.t", DomainStatus::Free},
        {"https://rdap.example/", 404, "<html><body>Not Found</body></html>", "https://rdap.example/domain/x.t", DomainStatus::Failed},
        {"https://rdap.example/", 404, "{}", "https://elsewhere.example/domain/x.t", DomainStatus::Failed},
        {"http://rdap.example/", 404, "{}", "http://rdap.example/domain/x.t", DomainStatus::Failed},
        {"http://127.0.0.1:8080/", 404, "{}", "http://127.0.0.1:8080/domain/x.t", DomainStatus::Free},
        {"https://rdap.example/", 200, "{\"ldhName\":\"x.t\"}", "https://rdap.example/domain/x.t", DomainStatus::Taken},
        {"https://rdap.example/", 200, "<!DOCTYPE html><p>Welcome</p>", "https://rdap.example/domain/x.t", DomainStatus::Failed},
        // A 404 is read: one that speaks of limits, blocking or access is a refusal, asked again.
        {"https://rdap.example/", 404, R"({"errorCode":404,"title":"Rate limit exceeded"})", "https://rdap.example/domain/x.t", DomainStatus::TimedOut},
        {"https://rdap.example/", 404, R"({"errorCode":404,"title":"Not Found","description":["Your IP address is blocked"]})",
         "https://rdap.example/domain/x.t", DomainStatus::TimedOut},
        {"https://rdap.example/", 404, R"({"errorCode":404,"notices":[{"title":"Query quota used up"}]})", "https://rdap.example/domain/x.t",
         DomainStatus::TimedOut},
        // Terms of use speak of limits to every client: not a refusal.
        {"https://rdap.example/", 404,
         R"({"errorCode":404,"title":"Not Found","notices":[{"title":"Terms of Use","description":["Queries are subject to rate limits."]}]})",
         "https://rdap.example/domain/x.t", DomainStatus::Free},
        // A 404 that carries an object, or no JSON at all, is no statement about the name.
        {"https://rdap.example/", 404, R"({"objectClassName":"domain","ldhName":"x.t"})", "https://rdap.example/domain/x.t", DomainStatus::Failed},
        {"https://rdap.example/", 404, "{not json", "https://rdap.example/domain/x.t", DomainStatus::Failed},
    };
    for (const auto& c : cases) {
        HttpResult r;
        r.status = c.status;
        r.body = c.body;
        r.url = QUrl(QString::fromLatin1(c.finalUrl));
        const CheckAnswer a = Weighed(RegistryChecker::ClassifyRdap(QUrl(QString::fromLatin1(c.base)), r));
        EXPECT_EQ(a.status(), c.want) << c.base << " " << c.status << " " << c.body << " " << c.finalUrl;
        EXPECT_EQ(a.reading, c.want != DomainStatus::Failed && c.want != DomainStatus::TimedOut) << c.body;
        EXPECT_EQ(a.rateLimited, c.want == DomainStatus::TimedOut) << c.body;
    }
}

// The forms against real replies: every free excerpt of the collection asked again for another
// name is the same form line for line, and every pair of a server's free and registered excerpts
// is apart.
TEST_F(ShippedTable, FormsHoldOnRealReplies)
{
    QMap<QString, std::shared_ptr<const ReplyShape>> freeOf;
    QMultiMap<QString, std::shared_ptr<const ReplyShape>> takenOf;
    int swapped = 0;
    for (const QJsonValue& v : excerpts) {
        const QJsonObject o = v.toObject();
        const QString server = o[QStringLiteral("server")].toString();
        const QString name = o[QStringLiteral("name")].toString();
        const QString text = o[QStringLiteral("text")].toString();
        const auto form = ReplyFormOf(text, name);
        if (o[QStringLiteral("kind")].toString() == QLatin1String("taken")) {
            takenOf.insert(server, form);
            continue;
        }
        if (o[QStringLiteral("kind")].toString() != QLatin1String("free") || name.isEmpty())
            continue;
        if (!freeOf.contains(server))
            freeOf.insert(server, form);
        // The same server's reply for another free name is the same form, in any spelling of
        // the name (upper case, another label).
        const QString other = QStringLiteral("qzxwvutsrpon") + name.mid(name.indexOf(QLatin1Char('.')));
        QString again = text;
        again.replace(name, other.toUpper(), Qt::CaseInsensitive);
        const auto otherForm = ReplyFormOf(again, other);
        EXPECT_TRUE(SameForm(*otherForm, *form)) << server.toStdString() << " " << name.toStdString() << ": "
                                                 << FirstDifference(*otherForm, *form).toStdString();
        ++swapped;
    }
    EXPECT_GT(swapped, 100);

    int pairs = 0, apart = 0;
    for (auto it = takenOf.begin(); it != takenOf.end(); ++it) {
        const auto free = freeOf.value(it.key());
        if (!free)
            continue;
        ++pairs;
        // No record of the collection is its server's free form.
        EXPECT_FALSE(SameForm(**it, *free)) << it.key().toStdString();
        const double alike = ShapeSimilarity(*free, **it);
        apart += alike <= FormApart;
        // FormRecord: no server prints its free reply this like its record, so a reply read
        // as a record by its form is never a free one.
        EXPECT_LT(alike, FormRecord) << it.key().toStdString();
    }
    // FormApart: nearly every record is plainly unlike its server's free reply; the few over it
    // (short excerpts sharing a banner) prove nothing, which is the safe side.
    EXPECT_GT(pairs, 150);
    EXPECT_GE(apart * 10, pairs * 9) << apart << " of " << pairs;

    // A refusal names no name and shares nothing with a free form.
    const auto refusal = ReplyFormOf(QStringLiteral("Query not processed: allowance used up for 192.0.2.7\n"), QStringLiteral("quill.sk"));
    EXPECT_FALSE(refusal->echoesName);
    EXPECT_EQ(refusal->lines, 1);
    // Only the name asked is replaced: "status.de" asking leaves the word "Status" alone.
    const auto status = ReplyFormOf(QStringLiteral("Domain: status.de\nStatus: free\n"), QStringLiteral("status.de"));
    const auto quill = ReplyFormOf(QStringLiteral("Domain: quill.de\nStatus: free\n"), QStringLiteral("quill.de"));
    EXPECT_TRUE(SameForm(*status, *quill));
    EXPECT_TRUE(status->echoesName);
}
