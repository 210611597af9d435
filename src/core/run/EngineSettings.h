#pragma once
// How a run's engine paces and checks, from Config.ini; and the checker a run asks.

#include <QString>
#include <memory>

class DomainChecker;

constexpr int MaxServerGapMs = 60000; // a longer gap is a setting gone wrong

struct EngineSettings {
    int serverGapMs = 600;  // at least this long after the previous answer of the same server
    int maxParallel = 16;   // requests under way at once, all servers together
    bool dnsPrecheck = true;
    bool dnsConfirmFree = false; // without the pre-check: a "free" is believed only without NS records
    int dnsParallel = 32;
    QString dnsServer;      // empty: the system's resolver
    int timeoutMs = 30000;  // whole-request deadline, DNS included
    int maxAttempts = 3;    // a name limited this often counts as timed out
    int stopGraceMs = 1000; // after a stop, requests under way may finish this long
    bool selfTest = true;   // a server's "free" counts once it reads a registered name as registered
    QString proofFile;      // where a self-test's free form is kept for a day; empty: not kept

    // From Config.ini [Main]: ServerGapMs, MaxParallel, DnsPrecheck, DnsParallel, DnsServer,
    // ServiceTimeout, ServerSelfTest. Unreadable values give the default; values out of range are clamped.
    static EngineSettings FromConfig();
    // Every name goes to its registry, for what the registry tells of it (details, a
    // lifecycle); DNS, which knows no more than "taken", only checks a "free" reading.
    void AskRegistryFirst()
    {
        dnsConfirmFree = dnsPrecheck;
        dnsPrecheck = false;
    }
};

// The checker a run uses: the service at `serviceUrl` when one is given, else the registries
// (the server table AppPaths finds). nullptr when the service address is not a usable one, or
// when no server table can be read (`warning` then says where it was looked for).
// `warning` gets what the user should hear about the server table (an unreadable file).
std::unique_ptr<DomainChecker> MakeDomainChecker(const QString& serviceUrl, QString* warning = nullptr);
