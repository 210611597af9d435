#pragma once
// NS lookups through c-ares, asynchronous on the thread's event loop: many can be under way
// at once, each with its own time limit, and the server can be any address and port.

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

struct NsAnswer {
    enum class Kind {
        Ns,      // NS records for exactly the name asked
        NoNs,    // NXDOMAIN or no data
        Failed,  // SERVFAIL, a time-out, anything else: proves nothing
    };
    Kind kind = Kind::Failed;
    bool timedOut = false; // Failed because no server answered in time
    QString ns;            // the first NS host, for Ns
};

class DnsResolver : public QObject {
public:
    using Done = std::function<void(const NsAnswer&)>;
    // `server`: "address" or "address:port" ("[v6]:port"), empty for the system's resolver.
    DnsResolver(const QString& server, int timeoutMs, QObject* parent = nullptr);
    ~DnsResolver() override;

    // False when the resolver could not be set up (an unreadable server address).
    bool isValid() const { return m_channel != nullptr; }
    const QString& errorText() const { return m_error; }

    // Looks up the NS records of `name` (made fully qualified, so no search domain is added).
    // `done` is called once, from the event loop, unless CancelAll() comes first.
    void LookupNs(const QString& name, Done done);
    // Drops every lookup under way without calling back.
    void CancelAll();
    int pending() const { return int(m_pending.size()); }

    // Reads the answer section of a DNS reply: the first NS record owned by `name`.
    static NsAnswer ParseNsReply(const QString& name, const unsigned char* buf, int len);

private:
    static void sockStateCb(void* data, int fd, int readable, int writable);
    static void queryCb(void* arg, int status, int timeouts, unsigned char* abuf, int alen);
    void onSocketState(int fd, bool readable, bool writable);
    void process(int readFd, int writeFd);
    void armTimer();

    struct Query {
        DnsResolver* self;
        quint64 id;
        QString name;
    };
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    void* m_channel = nullptr; // ares_channel
    QString m_error;
    QTimer* m_timer;
    QHash<int, Watch> m_watches;
    QHash<quint64, Done> m_pending;
    quint64 m_nextId = 1;
};
