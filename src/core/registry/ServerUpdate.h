#pragma once
// Keeps tld-servers.json fresh. RDAP base addresses move between back-ends every month, and a
// stale one is the likeliest false "free"; so the RDAP bootstrap file (RFC 9224) is fetched and
// merged into the table in the user's data folder. WHOIS servers stay as they were.

#include "core/registry/RegistryCheck.h"

#include <QObject>
#include <QString>
#include <memory>

class QNetworkAccessManager;
class HttpFetch;

class ServerUpdate : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Updated, Unchanged, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString message; // one line, for the status bar, a box or standard error
        int tlds = 0;
        int changed = 0;
        QString file;
        bool unreachable = false; // nothing came back: no network, no name service, a time-out
    };

    static constexpr int MinTlds = 1000; // fewer means a broken or truncated file
    static QString DefaultUrl();
    // RdapBootstrapUrl from Config.ini, else the default.
    static QString ConfiguredUrl();
    // The refreshed table's place: the user's data folder.
    static QString TableFile();
    // True when the user's refreshed table is missing or older than `days`.
    static bool IsStale(int days = 30);
    // A refresh that failed is not tried again at start-up until a while has passed: an hour
    // after the first failure, doubling with each one after it up to a day. `now` in ms since
    // the epoch; kept in Config.ini beside the other settings.
    static bool RetryDue(qint64 now);
    static void NoteOutcome(Outcome outcome, qint64 now);
    // Merges a bootstrap file into `base`: every RDAP base from the file, every WHOIS server
    // kept. False, with the reason, when the file is not an acceptable bootstrap.
    static bool Merge(const QByteArray& bootstrap, const ServerTable& base, ServerTable* out, int* tlds, int* changed,
                      QString* why);

    // The user's refreshed copy `file` (read into `table`; one the refresh wrote, not one written
    // by hand) was made from an older shipped table:
    // the shipped WHOIS hosts and new domain types are taken over, the refreshed RDAP bases
    // kept, and the copy rewritten. False when nothing needed doing.
    static bool Reconcile(const QString& file, ServerTable* table);

    explicit ServerUpdate(QString url = ConfiguredUrl(), int timeoutMs = 30000, QObject* parent = nullptr);
    ~ServerUpdate() override;
    // Fetches (conditionally, with the last ETag and date) and merges; finished() follows once.
    void Start();
    // Start() and wait on a local event loop for the result, for callers without a window.
    Result Run();

signals:
    void finished(const ServerUpdate::Result& result);

private:
    void done(Result r);

    QString m_url;
    int m_timeoutMs;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::unique_ptr<HttpFetch> m_fetch;
};
