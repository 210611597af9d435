#pragma once
// Availability straight from the registries: RDAP where the TLD has it, else WHOIS on port 43.
// Only a registry's own "not found" makes a name free.

#include "core/check/DomainChecker.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

struct HttpResult;

struct TldServers {
    QString rdap;  // base address ending in "/", or empty
    QString whois; // host or host:port, or empty
};

class ServerTable {
public:
    // Reads a JSON object {"tld": {"rdap": "...", "whois": "..."}}; false on a bad file.
    bool Load(const QString& file, QString* error = nullptr);
    // The table in use: tld-servers.json of the current directory when there is one,
    // else the one shipped beside the program.
    static ServerTable Default();
    // The entry of the longest suffix of `asciiName` that the table knows (com.cn before cn).
    std::optional<TldServers> Lookup(const QString& asciiName) const;
    int size() const { return int(m_servers.size()); }

private:
    QHash<QString, TldServers> m_servers;
};

enum class WhoisVerdict { Free, Taken, RateLimited, Unknown };
struct WhoisReading {
    WhoisVerdict verdict = WhoisVerdict::Unknown;
    QString phrase; // the phrase that decided, or the reply's first line when none did
};
// Reads a WHOIS reply with the phrases of the server that sent it: "not found" → free, a
// rate-limit phrase → limited, a registered-record marker → taken, anything else → unknown.
WhoisReading ReadWhoisReply(const QString& server, const QString& reply);

// RDAP, else WHOIS, by the longest suffix the server table knows.
class RegistryChecker : public DomainChecker {
public:
    explicit RegistryChecker(ServerTable table);
    ~RegistryChecker() override;
    std::optional<CheckAnswer> Immediate(const QString& name) const override;
    QString ServerOf(const QString& name) const override;
    std::unique_ptr<CheckRequest> Start(const QString& name, const RequestLimits& limits, Done done) override;

    // The ASCII (IDNA) form of a name, empty when it is no valid domain name.
    static QString AsciiName(const QString& name);
    // How an RDAP answer becomes a status.
    static CheckAnswer ClassifyRdap(const QString& server, const HttpResult& r);

private:
    ServerTable m_table;
    std::unique_ptr<class QNetworkAccessManager> m_nam;
};
