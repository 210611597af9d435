#pragma once
// Availability straight from the registries: RDAP where the TLD has it, else WHOIS on port 43.
// The outcome is given as the answer text the check service would send ("200" plus one of
// "210" free, "211" taken, "212" bad parameter, "213" timed out; empty for no answer), so the
// run treats both back ends alike.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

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

enum class WhoisVerdict { Free, Taken, RateLimited };
// Reads a WHOIS reply with the phrases of the server that sent it; anything unknown is taken.
WhoisVerdict ReadWhoisReply(const QString& server, const QString& reply);

inline const QString AnswerFree = QStringLiteral("200 210");
inline const QString AnswerTaken = QStringLiteral("200 211");
inline const QString AnswerBadParameter = QStringLiteral("200 212");
inline const QString AnswerTimedOut = QStringLiteral("200 213");

class RegistryChecker {
public:
    explicit RegistryChecker(ServerTable table) : m_table(std::move(table)) {}
    // Asks the registry about one name, handling events while it waits; never spins.
    QString Answer(const QString& domain, int timeoutMs);
    // Ends the request under way (it reads as no answer).
    void Abort();

private:
    QString AskRdap(const QString& base, const QString& ace, int timeoutMs);
    QString AskWhois(const QString& server, const QString& ace, int timeoutMs);

    ServerTable m_table;
    class QEventLoop* m_loop = nullptr;
    bool m_aborted = false;
};
