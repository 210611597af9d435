#pragma once
// Availability straight from the registries: RDAP where the TLD has it, else WHOIS on port 43.
// Only a registry's own "not found" makes a name free.

#include "core/sources/DomainChecker.h"
#include "core/registry/WhoisTable.h"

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
    // The table in use: the first tld-servers.json AppPaths finds that reads. `warning` gets
    // one message naming each file that did not read, and which one is used instead.
    static ServerTable Default(QString* warning = nullptr);
    // The entry of the longest suffix of `asciiName` that the table knows (com.cn before cn);
    // `suffix` gets that suffix.
    std::optional<TldServers> Lookup(const QString& asciiName, QString* suffix = nullptr) const;
    int size() const { return int(m_servers.size()); }
    const QHash<QString, TldServers>& All() const { return m_servers; }
    void Set(const QString& tld, const TldServers& s) { m_servers.insert(tld, s); }
    // Written back as JSON in the shipped format, TLDs in order.
    QByteArray ToJson() const;

private:
    QHash<QString, TldServers> m_servers;
};

// RDAP, else WHOIS, by the longest suffix the server table knows.
class RegistryChecker : public DomainChecker {
public:
    explicit RegistryChecker(ServerTable table, std::shared_ptr<const WhoisTable> whois = WhoisTable::Default());
    ~RegistryChecker() override;
    std::optional<CheckAnswer> Immediate(const QString& name) const override;
    QString ServerOf(const QString& name) const override;
    std::unique_ptr<CheckRequest> Start(const QString& name, const RequestLimits& limits, Done done) override;
    SelfTest SelfTestFor(const QString& name) const override;
    void Judge(CheckAnswer& answer, const CheckAnswer& registered, const std::vector<CheckAnswer>& freeProbes) const override;
    bool ServesSuffix(const QString& suffix) const override;
    QString ProofTag() const override;

    // The ASCII (IDNA) form of a name, empty when it is no valid domain name.
    static QString AsciiName(const QString& name);
    // How an RDAP answer from the TLD's `base` to the question for `name` (ASCII) becomes a status.
    static CheckAnswer ClassifyRdap(const QUrl& base, const HttpResult& r, const QString& name = {});
    // https, or plain HTTP to this machine (a local proxy): the only bases whose "not found" counts.
    static bool SecureBase(const QUrl& base);

private:
    ServerTable m_table;
    std::shared_ptr<const WhoisTable> m_whois;
    std::unique_ptr<class QNetworkAccessManager> m_nam;
};
