// Settings and tables a user or the network hands over: the first byte picks Config.ini,
// tld-servers.json or whois-servers.json, the rest is the file.
#include "FuzzSupport.h"
#include "core/registry/RegistryCheck.h"
#include "core/registry/WhoisTable.h"
#include "core/settings/IniHelper.h"
#include "core/sources/CheckClient.h"
#include "core/sources/ZoneFile.h"

#include <QDir>
#include <QFile>

namespace {
void configIni(const QByteArray& bytes)
{
    // The input bytes become Config.ini in the scratch folder, and the file is removed at the end.
    const QString file = QDir(fuzz::Scratch()).filePath(QStringLiteral("Config.ini"));
    fuzz::WriteFile(file, bytes);
    // There are nine section and key pairs, and each is read below both as a string and as an
    // integer.
    static const char* const keys[][2] = {{"Main", "OnTop"},       {"Main", "Skin"},         {"Main", "ServiceUrl"},
                                          {"Main", "DnsPrecheck"}, {"Main", "ServerGapMs"},  {"Inputs", "Batch"},
                                          {"Main", "Who"},         {"Inputs", "Ticked"},     {"Zones", "Files"}};
    QStringList before;
    for (const auto& k : keys)
        before << ReadIniString(QLatin1String(k[0]), QLatin1String(k[1]), QStringLiteral("\x01"));
    for (const auto& k : keys)
        ReadIniInteger(QLatin1String(k[0]), QLatin1String(k[1]), -1);
    // The configured service address, timeout, zone list and mode are parsed from the same file,
    // and their results are dropped.
    CheckClient::ParseBase(ReadIniString(QStringLiteral("Main"), QStringLiteral("ServiceUrl"), {}));
    CheckClient::ConfiguredTimeoutSeconds();
    ConfiguredZoneFiles();
    IsMaintainerMode();

    // The read-back checks run only when the write succeeds; a refused write checks nothing.
    if (WriteIniString(QStringLiteral("Main"), QStringLiteral("Skin"), QStringLiteral("3"))) {
        FUZZ_CHECK(ReadIniString(QStringLiteral("Main"), QStringLiteral("Skin"), {}) == QLatin1String("3"), "a written key reads back");
        // Every key except Skin must read as it did before the write, so a rewrite that drops or
        // alters a neighbouring line fails here.
        for (int i = 0; i < int(std::size(keys)); ++i) {
            if (QLatin1String(keys[i][1]) == QLatin1String("Skin"))
                continue;
            FUZZ_CHECK(ReadIniString(QLatin1String(keys[i][0]), QLatin1String(keys[i][1]), QStringLiteral("\x01")) == before[i],
                       "writing one key leaves the others as they were");
        }
    }
    QFile::remove(file);
}

void tldServers(const QByteArray& bytes)
{
    const QString file = QDir(fuzz::Scratch()).filePath(QStringLiteral("tld-servers.json"));
    fuzz::WriteFile(file, bytes);
    ServerTable t;
    QString error;
    // On a successful load, the table is looked up, written back with ToJson, loaded again, and
    // compared by size and by each entry's rdap and whois.
    if (t.Load(file, &error)) {
        for (const char* n : {"example.com", "a.com.cn", "xn--fiqs8s.cn", "x.co.uk", "com"})
            t.Lookup(QLatin1String(n));
        // Written back and read again, the table is the same.
        fuzz::WriteFile(file, t.ToJson());
        ServerTable back;
        FUZZ_CHECK(back.Load(file, &error), "a table written back loads");
        FUZZ_CHECK(back.size() == t.size(), "a table written back keeps every entry");
        for (auto it = t.All().cbegin(); it != t.All().cend(); ++it) {
            const TldServers s = back.All().value(it.key());
            FUZZ_CHECK(s.rdap == it.value().rdap && s.whois == it.value().whois, "a table written back keeps each server");
        }
    } else {
        // A refused table must leave a non-empty reason.
        FUZZ_CHECK(!error.isEmpty(), "a refused table says why");
    }
    QFile::remove(file);
}

void whoisServers(const QByteArray& bytes)
{
    WhoisTable t;
    QString error;
    // The load result is ignored, so the reads below also run on a table that is empty or only
    // partly filled.
    t.LoadJson(bytes, &error);
    // The reply holds a full record beside a no-match line and a rate-limit line, so a reading
    // that stops at the no-match line would call it free.
    const QString reply = QStringLiteral("Domain Name: EXAMPLE.COM\nRegistrar: Example\nCreation Date: 2001-02-03\n"
                                         "No match for \"FREE.COM\".\n% Rate limit exceeded\n");
    QStringList hosts = t.Hosts();
    // An unlisted host is appended so the reading without an entry is tried even when the table is
    // empty.
    hosts << QStringLiteral("whois.unlisted.invalid");
    // At most eight hosts are read per input. With eight or more table hosts, the unlisted one
    // falls outside the range.
    for (int i = 0; i < std::min<int>(int(hosts.size()), 8); ++i) {
        const WhoisReading r = t.Read(hosts[i], QStringLiteral("example.com"), reply);
        FUZZ_CHECK(r.verdict != WhoisVerdict::Free, "a record is never free, whatever the table says");
        t.QueryFor(hosts[i], QStringLiteral("example.com"));
        t.Decode(hosts[i], reply.toUtf8());
        t.CanaryFor(hosts[i]);
    }
    t.TldCanary(QStringLiteral("com"));
}
} // namespace

void fuzz::Prepare() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    // The first byte modulo 3 picks the file kind: for example, 5 gives 2, the WHOIS table.
    switch (data[0] % 3) {
    case 0: configIni(bytes); break;
    case 1: tldServers(bytes); break;
    default: whoisServers(bytes); break;
    }
    return 0;
}
