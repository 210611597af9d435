/*
 * Builds the engine's settings from the [Main] section of Config.ini and picks the checker a run
 * asks. readInt turns a trimmed INI string into an int and falls back to the default when it does
 * not parse, and FromConfig clamps the numeric values into fixed ranges. MakeDomainChecker chooses
 * between the registries' server table and a remote service, and the service is given the dotless
 * keys of that same table.
 */
#include "core/run/EngineSettings.h"

#include "core/registry/RegistryCheck.h"
#include "core/settings/AppPaths.h"
#include "core/settings/IniHelper.h"
#include "core/sources/CheckClient.h"

#include <QDir>
#include <QUrl>
#include <algorithm>

namespace {
// An empty or non-numeric value such as "abc" fails toInt and gives `def`, while " 12 " gives 12
// after trimming.
int readInt(const QString& key, int def)
{
    bool ok = false;
    const int v = ReadIniString(QStringLiteral("Main"), key, QString()).trimmed().toInt(&ok);
    return ok ? v : def;
}
} // namespace

std::unique_ptr<DomainChecker> MakeDomainChecker(const QString& serviceUrl, QString* warning)
{
    // A URL that is blank or only spaces means the registries are asked directly.
    if (serviceUrl.trimmed().isEmpty()) {
        ServerTable table = ServerTable::Default(warning);
        if (table.size() == 0)
            return nullptr; // nobody to ask: `warning` says where the table was looked for
        return std::make_unique<RegistryChecker>(std::move(table));
    }
    const QUrl base = CheckClient::ParseBase(serviceUrl);
    if (!base.isValid())
        return nullptr;
    // The root zone's TLDs as the server table knows them: a name under none is never sent.
    QSet<QString> tlds;
    // Keys that contain a dot are skipped, so only single-label TLDs go into the service's set.
    for (const QString& tld : ServerTable::Default().All().keys())
        if (!tld.contains(QLatin1Char('.')))
            tlds.insert(tld);
    return std::make_unique<ServiceChecker>(base, std::move(tlds));
}

EngineSettings EngineSettings::FromConfig()
{
    EngineSettings s;
    // Out-of-range values are clamped, not rejected: ServerGapMs=50 becomes 100, and 999999
    // becomes MaxServerGapMs.
    s.serverGapMs = std::clamp(readInt(QStringLiteral("ServerGapMs"), 600), 100, MaxServerGapMs);
    s.maxParallel = std::clamp(readInt(QStringLiteral("MaxParallel"), 16), 1, 64);
    // Any parsed nonzero value, negative ones included, turns the pre-check on.
    s.dnsPrecheck = readInt(QStringLiteral("DnsPrecheck"), 1) != 0;
    s.dnsParallel = std::clamp(readInt(QStringLiteral("DnsParallel"), 32), 1, 256);
    s.dnsServer = ReadIniString(QStringLiteral("Main"), QStringLiteral("DnsServer"), QString()).trimmed();
    s.timeoutMs = CheckClient::ConfiguredTimeoutSeconds() * 1000;
    s.selfTest = readInt(QStringLiteral("ServerSelfTest"), 1) != 0;
    if (!AppPaths::UserDataDir().isEmpty())
        s.proofFile = QDir(AppPaths::UserDataDir()).filePath(QStringLiteral("selftest-proofs.json"));
    return s;
}
