// The verdict rule as a table: every pair of sources that can disagree, and what comes out.
// Then the lists of reserved names and the suffixes the rule leans on.

#include "core/sources/Registrable.h"
#include "core/verdict/ReservedNames.h"
#include "core/verdict/Verdict.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
using From = Fact::From;
using Says = Fact::Says;

Fact f(From from, Says says, const char* text = "", const char* server = "")
{
    return Fact{from, says, QString::fromUtf8(server), QString::fromUtf8(text)};
}

// The pieces the table is made of.
const Fact RdapFree = f(From::Rdap, Says::Free, "404", "rdap.example");
const Fact RdapTaken = f(From::Rdap, Says::Taken, "200", "rdap.example");
const Fact RdapThrottled = f(From::Rdap, Says::Throttled, "429", "rdap.example");
const Fact WhoisFree = f(From::Whois, Says::Free, "No match", "whois.example");
const Fact WhoisTaken = f(From::Whois, Says::Taken, "Registrar: X", "whois.example");
const Fact WhoisReserved = f(From::Whois, Says::Reserved, "reserved name", "whois.example");
const Fact WhoisUnread = f(From::Whois, Says::Unreadable, "Domain x.sk odd", "whois.example");
const Fact FormFree = f(From::Form, Says::Free, "Domain x.sk odd", "whois.example");
const Fact FormTaken = f(From::Form, Says::Taken, "Domain x.sk odd", "whois.example");
const Fact FormUnlike = f(From::Form, Says::Unlike, "表与对照不符: …", "whois.example");
const Fact Dns = f(From::Dns, Says::Taken, "NS ns1.example.net");
const Fact Zone = f(From::Zone, Says::Taken, "区域文件 com.zone: 2026121300");
const Fact Passed = f(From::SelfTest, Says::Passed);
const Fact Misread = f(From::SelfTest, Says::Misread, "nic.example: 404");
const Fact Incomplete = f(From::SelfTest, Says::Incomplete, "服务器自检未完成");
const Fact Untestable = f(From::SelfTest, Says::Untestable);
const Fact TestOff = f(From::SelfTest, Says::Off);
const Fact FormNeither = f(From::Form, Says::Unlike, "回答既不是未注册的形式也不像记录（% Error: query refused）", "whois.example");
const Fact Protected = f(From::Reserved, Says::Reserved, "注册局保留（ICANN 保护名称：红十字与红新月标识）");
const Fact NoSuchType = f(From::Input, Says::BadName, "不存在的域名类型：.unknowntld");
const Fact S210 = f(From::Service, Says::Free, "210");
const Fact S211 = f(From::Service, Says::Taken, "211");
const Fact S212 = f(From::Service, Says::BadName, "212");
const Fact S213 = f(From::Service, Says::TimedOut, "213");
const Fact S200 = f(From::Service, Says::Unreadable, "200");
const Fact Contract = f(From::Reserved, Says::Reserved, "注册局保留（ICANN 注册局协议附件 5）");
const Fact Maybe = f(From::Reserved, Says::MaybeReserved, "两字符名称");
const Fact BadInput = f(From::Input, Says::BadName, "不是有效的域名");

// What the lists of reserved names say of a name: nothing, or exactly one fact.
std::optional<Fact> saidOf(const ReservedNames& lists, const char* name)
{
    std::vector<Fact> facts;
    lists.AddFacts(QString::fromUtf8(name), facts);
    EXPECT_LE(facts.size(), 1u) << name;
    return facts.empty() ? std::nullopt : std::optional<Fact>(facts.front());
}
} // namespace

TEST(VerdictRule, EverySourceAgainstEveryOther)
{
    using S = DomainStatus;
    const struct {
        const char* what;
        std::vector<Fact> facts;
        DomainStatus status;
        const char* detail; // the evidence's detail, whole
        bool conflict;
    } cases[] = {
        // Free needs the authority's word and a passed test, and nothing against it.
        {"RDAP 404, tested", {RdapFree, Passed}, S::Free, "404", false},
        {"WHOIS free, tested", {WhoisFree, Passed}, S::Free, "No match", false},
        {"service 210 (not tested: the registrar speaks)", {S210}, S::Free, "210", false},
        {"RDAP 404, untested", {RdapFree}, S::Failed, "未能自检: 404", false},
        {"RDAP 404, no test name", {RdapFree, Untestable}, S::Failed, "未能自检: 404", false},
        {"RDAP 404, test misread", {RdapFree, Misread}, S::Failed, "服务器自检未通过: nic.example: 404", false},
        {"RDAP 404, test unfinished", {RdapFree, Incomplete}, S::TimedOut, "服务器自检未完成", false},
        // A kept proof, but this run's registered test name read free: the test failed now.
        {"RDAP 404, kept proof, test name read free now", {RdapFree, Misread, Passed}, S::Failed, "服务器自检未通过: nic.example: 404", false},
        // Turned off by the user: free, and said to be untested.
        {"RDAP 404, test off", {RdapFree, TestOff}, S::Free, "404（未经服务器自检）", false},
        {"WHOIS free, test off, form unlike", {WhoisFree, TestOff, FormUnlike}, S::Failed, "表与对照不符: …", true},
        // DNS and zones prove taken, never free; against a free word they are a contradiction.
        {"DNS alone", {Dns}, S::Taken, "NS ns1.example.net", false},
        {"zone alone", {Zone}, S::Taken, "区域文件 com.zone: 2026121300", false},
        {"RDAP 404 vs DNS", {RdapFree, Passed, Dns}, S::Failed, "404 读作未注册，DNS 有 NS 记录（NS ns1.example.net）", true},
        {"WHOIS free vs DNS", {WhoisFree, Passed, Dns}, S::Failed, "表读作未注册（No match），DNS 有 NS 记录（NS ns1.example.net）", true},
        {"form free vs DNS", {WhoisUnread, FormFree, Passed, Dns}, S::Failed, "对照读作未注册（Domain x.sk odd），DNS 有 NS 记录（NS ns1.example.net）", true},
        {"service 210 vs zone", {S210, Zone}, S::Failed, "210 读作未注册，区域文件有委派（区域文件 com.zone: 2026121300）", true},
        {"RDAP 200 with DNS", {RdapTaken, Dns}, S::Taken, "200", false},
        {"RDAP throttled, DNS taken", {RdapThrottled, Dns}, S::Taken, "NS ns1.example.net", false},
        // Table and form.
        {"table free, form bears it out", {WhoisFree, FormFree, Passed}, S::Free, "表+对照: No match", false},
        {"table free, form unlike", {WhoisFree, FormUnlike, Passed}, S::Failed, "表与对照不符: …", true},
        {"unread, free form", {WhoisUnread, FormFree, Passed}, S::Free, "对照: Domain x.sk odd", false},
        {"unread, record form", {WhoisUnread, FormTaken, Passed}, S::Taken, "对照: Domain x.sk odd", false},
        {"unread, no form", {WhoisUnread, Passed}, S::Failed, "Domain x.sk odd", false},
        // Neither the free form (one line differs) nor a record: the differing line is shown.
        {"unread, neither form", {WhoisUnread, FormNeither, Passed}, S::Failed, "回答既不是未注册的形式也不像记录（% Error: query refused）", false},
        {"unread, free form, test misread", {WhoisUnread, FormFree, Misread}, S::Failed, "服务器自检未通过: nic.example: 404", false},
        {"table taken", {WhoisTaken}, S::Taken, "Registrar: X", false},
        {"table reserved", {WhoisReserved}, S::Taken, "保留: reserved name", false},
        // Reserved by contract: no one can register it, whatever the lookup says.
        {"RDAP 404, reserved by contract", {RdapFree, Passed, Contract}, S::Taken, "注册局保留（ICANN 注册局协议附件 5）", false},
        {"service 210, reserved by contract", {S210, Contract}, S::Taken, "注册局保留（ICANN 注册局协议附件 5）", false},
        {"RDAP 200, reserved by contract", {RdapTaken, Contract}, S::Taken, "200", false},
        {"RDAP 404, protected by consensus policy", {RdapFree, Passed, Protected}, S::Taken, "注册局保留（ICANN 保护名称：红十字与红新月标识）", false},
        {"service 210, protected by consensus policy", {S210, Protected}, S::Taken, "注册局保留（ICANN 保护名称：红十字与红新月标识）", false},
        {"RDAP 404, maybe reserved", {RdapFree, Passed, Maybe}, S::Free, "404；可能为保留名称（两字符名称）", false},
        {"RDAP 404, maybe reserved, untested", {RdapFree, Maybe}, S::Failed, "未能自检: 404", false},
        // The service's own codes, in their order of weight.
        {"210 and 211", {S211, S210}, S::Failed, "回答同时含 210（未注册）和 211（已注册）", true},
        {"210 and 213", {S213, S210}, S::TimedOut, "213", false},
        {"211 and 212", {S212, S211}, S::BadParameter, "212", false},
        {"212 and 213", {S213, S212}, S::TimedOut, "213", false},
        {"200 alone", {S200}, S::NoCode, "200", false},
        // A name that cannot be asked about outweighs everything.
        {"bad name", {BadInput, RdapFree, Passed}, S::BadParameter, "不是有效的域名", false},
        {"a type that does not exist", {NoSuchType, S210}, S::BadParameter, "不存在的域名类型：.unknowntld", false},
        {"nothing at all", {}, S::Failed, "没有回答", false},
    };
    for (const auto& c : cases) {
        const Verdict v = Decide(c.facts);
        EXPECT_EQ(StatusKey(v.status), StatusKey(c.status)) << c.what;
        EXPECT_EQ(v.evidence.detail, QString::fromUtf8(c.detail)) << c.what;
        EXPECT_EQ(v.conflict, c.conflict) << c.what;
        // The same facts in another order give the same verdict.
        std::vector<Fact> reversed(c.facts.rbegin(), c.facts.rend());
        EXPECT_EQ(Decide(reversed).status, v.status) << c.what << " (reversed)";
    }
}

TEST(VerdictRule, NoSourceAloneMakesARegistryNameFree)
{
    // Whatever is added to a registry's free word, "free" comes only with a passed test and
    // without anything against it.
    const std::vector<Fact> against = {Dns, Zone, Contract, Protected, WhoisTaken, FormUnlike, Misread, Incomplete, Untestable, NoSuchType};
    for (const Fact& free : {RdapFree, WhoisFree}) {
        for (const Fact& a : against) {
            const Verdict v = Decide({free, Passed, a});
            EXPECT_NE(v.status, DomainStatus::Free) << free.text.toStdString() << " + " << a.text.toStdString();
        }
    }
}

TEST(VerdictRule, ApplyingSetsTheListsFromTheStatusAlone)
{
    CheckAnswer a;
    a.facts = {S213, S210};
    ApplyVerdict(a);
    EXPECT_EQ(a.status(), DomainStatus::TimedOut);
    EXPECT_FALSE(a.listFree());
    EXPECT_TRUE(a.listTimedOut());
    EXPECT_EQ(EvidenceText(a.evidence()), QStringLiteral("服务: 213"));

    // What one source saw, alone.
    CheckAnswer dns = CheckAnswer::Saw({From::Dns, Says::Taken, QString(), QStringLiteral("NS a.example")});
    EXPECT_FALSE(dns.decided());
    ApplyVerdict(dns);
    EXPECT_TRUE(dns.decided());
    EXPECT_EQ(dns.status(), DomainStatus::Taken);
    EXPECT_EQ(EvidenceText(dns.evidence()), QStringLiteral("DNS: NS a.example"));
}

// A status comes from the facts and nowhere else: no code can set it but the rule (and the
// reading back of a verdict the rule once gave); an answer that was never weighed says so.
template <class A>
concept StatusCanBeSet = requires(A a) { a.m_status = DomainStatus::Free; } || requires(A a) { a.status = DomainStatus::Free; }
                         || requires(A a) { a.status() = DomainStatus::Free; };
static_assert(!StatusCanBeSet<CheckAnswer>);

TEST(VerdictRule, AnAnswerNeverWeighedIsNotFree)
{
    CheckAnswer a = CheckAnswer::Saw({From::Rdap, Says::Free, QStringLiteral("rdap.example"), QStringLiteral("404")});
    EXPECT_FALSE(a.decided());
    EXPECT_NE(a.status(), DomainStatus::Free);
    EXPECT_FALSE(a.listFree());
}

TEST(ReservedNamesList, ShippedListMarksTheContractsNames)
{
    ReservedNames lists;
    QString error;
    ASSERT_TRUE(lists.Load(QStringLiteral(QUILLMERE_SOURCE_DIR "/data/reserved-names.json"), &error)) << error.toStdString();
    const struct {
        const char* name;
        std::optional<Says> says;
    } cases[] = {
        {"example.app", Says::Reserved}, {"www.app", Says::Reserved}, {"whois.app", Says::Reserved},
        {"nic.app", Says::Reserved},     {"NIC.App.", Says::Reserved}, {"rdds.shop", Says::Reserved},
        {"de.app", Says::MaybeReserved}, {"germany.app", Says::MaybeReserved},
        // Country codes keep their own rules; only the second level is bound.
        {"www.de", std::nullopt},        {"www.example.app", std::nullopt}, {"quillmere.app", std::nullopt},
        {"x.test", Says::BadName},       {"a.localhost", Says::BadName},   {"x.onion", Says::BadName},
    };
    for (const auto& c : cases) {
        const std::optional<Fact> f = saidOf(lists, c.name);
        ASSERT_EQ(f.has_value(), c.says.has_value()) << c.name;
        if (f) {
            EXPECT_EQ(f->says, *c.says) << c.name;
        }
    }
    std::vector<Fact> facts;
    lists.AddFacts(QStringLiteral("example.app"), facts);
    EXPECT_EQ(facts[0].text, QStringLiteral("注册局保留（ICANN 注册局协议附件 5）"));
}

// The identifiers ICANN's consensus policy protects in every gTLD, IDN ones by either label;
// acronyms whose protection is interim are a note only.
TEST(ReservedNamesList, ConsensusPolicyNamesAreProtectedInEveryGenericType)
{
    ReservedNames lists;
    ASSERT_TRUE(lists.LoadJson(R"json({"consensus_policy": {
        "olympic": {"labels": {"olympic": "Olympic (English)"}},
        "red_cross": {"labels": {"redcross": "Red Cross (English)", "红十字": "Red Cross (Chinese)"}},
        "igo": {"labels": {"internationalmonetaryfund": "International Monetary Fund"}},
        "temporary": {"labels": {"imf": "IMF"}}}})json"));
    const struct {
        const char* name;
        std::optional<Says> says;
        const char* text;
    } cases[] = {
        {"olympic.shop", Says::Reserved, "注册局保留（ICANN 保护名称：奥林匹克标识 Olympic）"},
        {"RedCross.app", Says::Reserved, "注册局保留（ICANN 保护名称：红十字与红新月标识 Red Cross）"},
        {"红十字.shop", Says::Reserved, "注册局保留（ICANN 保护名称：红十字与红新月标识 Red Cross）"},
        {"xn--kkr01qny4a.shop", Says::Reserved, "注册局保留（ICANN 保护名称：红十字与红新月标识 Red Cross）"},
        {"internationalmonetaryfund.org", Says::Reserved, "注册局保留（ICANN 保护名称：政府间组织 International Monetary Fund）"},
        {"imf.online", Says::MaybeReserved, "ICANN 临时保护的政府间组织缩写 IMF"},
        // Country codes and deeper names keep their registries' own rules.
        {"olympic.de", std::nullopt, ""},
        {"www.olympic.shop", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const std::optional<Fact> f = saidOf(lists, c.name);
        ASSERT_EQ(f.has_value(), c.says.has_value()) << c.name;
        if (f) {
            EXPECT_EQ(f->says, *c.says) << c.name;
            EXPECT_EQ(f->text, QString::fromUtf8(c.text)) << c.name;
        }
    }
}

TEST(Suffixes, PrivateSuffixesAreNeverCutBackTo)
{
    // "uk.com" is sold by a registry but listed only in the list's private section: a name under
    // it is cut to one label under it, never to "uk.com", a name the user did not ask about.
    const RegistrableName brand = RegistrableOf(QStringLiteral("brand.uk.com"));
    EXPECT_EQ(brand.kind, RegistrableName::Kind::UnderPrivate);
    EXPECT_EQ(brand.registrable, QStringLiteral("brand.uk.com"));
    EXPECT_EQ(brand.privateSuffix, QStringLiteral("uk.com"));
    EXPECT_EQ(RegistrableCandidate(QStringLiteral("www.brand.uk.com")), QStringLiteral("brand.uk.com"));
    EXPECT_EQ(RegistrableCandidate(QStringLiteral("brand.uk.com")), QStringLiteral("brand.uk.com"));
    EXPECT_EQ(PublicSuffixOf(QStringLiteral("brand.uk.com")), QStringLiteral("uk.com"));
    EXPECT_TRUE(NotRegistrableReason(brand).startsWith(QStringLiteral("不支持的域名类型")));
    // The ICANN section's suffixes keep their rule.
    EXPECT_EQ(RegistrableOf(QStringLiteral("www.x.co.uk")).registrable, QStringLiteral("x.co.uk"));
    EXPECT_EQ(RegistrableOf(QStringLiteral("uk.com")).kind, RegistrableName::Kind::Registrable);

    for (const char* tld : {"com", "app", "cn", "xn--fiqs8s", "中国"})
        EXPECT_TRUE(IsKnownTld(QString::fromUtf8(tld))) << tld;
    for (const char* tld : {"zzzz", "", "co.uk", "test", "localhost"})
        EXPECT_FALSE(IsKnownTld(QString::fromUtf8(tld))) << tld;
}
