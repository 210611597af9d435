#pragma once
// Runs many checks side by side: one queue per server, each paced by its own gap, up to a
// cap of requests under way; a DNS pre-check that can only say "taken"; retries that back
// off when a server says it is being asked too often. Everything runs on the thread's event
// loop; answers come back through a callback tagged with the caller's row.

#include "core/sources/DomainChecker.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <deque>
#include <map>
#include <memory>

class DnsResolver;
struct NsAnswer;
class QTimer;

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
    QString proofFile;      // where what a self-test proved is kept for a day; empty: not kept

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

class CheckEngine : public QObject {
    Q_OBJECT
public:
    using Answered = std::function<void(int tag, const QString& name, const CheckAnswer& answer)>;

    CheckEngine(std::unique_ptr<DomainChecker> checker, const EngineSettings& settings, QObject* parent = nullptr);
    ~CheckEngine() override;

    void setAnswered(Answered a) { m_answered = std::move(a); }
    // Queues a name; `tag` comes back with its answer.
    void Add(int tag, const QString& name);
    // Starts sending. finished() follows once every name is answered, or after Stop().
    void Start();
    // Sends nothing new; requests under way finish, or are dropped after the grace time.
    void Stop();
    // Stops and drops the requests under way at once.
    void Abort();
    bool isFinished() const { return m_finished; }
    bool isStopping() const { return m_stopping; }
    // The DNS set-up failed (the text says why); the pre-check is then off.
    const QString& dnsError() const { return m_dnsError; }
    // The pre-check's first lookups all timed out: it was turned off for the run.
    static constexpr int DnsTrial = 10;

    // Servers given up in this run: they answered nothing DeadAfter times in a row.
    const QStringList& downHosts() const { return m_downHosts; }
    static constexpr int DeadAfter = 3;

signals:
    void finished();
    void hostDown(const QString& host);
    void dnsOff(const QString& why);

private:
    struct Item {
        int tag = 0;
        QString name;
        int attempts = 0;
        std::optional<CheckAnswer> fallback; // the checker's immediate answer, after DNS
        QString testKey;                     // set on a server's self-test names: never reported
        int probe = 0;                       // 1: the registered test name, 2: a surely free name
    };
    // A server's self-test, per domain type: its "free" answers (and replies the table cannot
    // read) wait until it has read a registered name as registered and a surely free name has
    // been asked; then each is read against those two answers.
    // AwaitingRecord: no test name of the type is known; a name of the run that reads as a full
    // record (registrar and creation date) may stand in for one.
    enum class Trust { Untested, AwaitingRecord, Testing, Passed, Failed, Incomplete };
    struct SelfTestState {
        Trust trust = Trust::Untested;
        std::vector<std::pair<Item, CheckAnswer>> held;
        Evidence failure;
        QString key;
        QString testName;                        // the registered name asked
        QString why;                             // of a test that did not complete
        std::optional<CheckAnswer> registered;
        std::vector<CheckAnswer> frees;          // the surely free probes' answers
        bool borrowed = false;                   // the test name is a name of this run, read as a record
        std::vector<quint64> requestIds;         // the probes' requests under way
    };
    struct Host {
        std::deque<Item> queue;
        qint64 nextAt = 0; // ms on m_clock
        int gapMs = 600;
        bool busy = false;
        bool answered = false; // the server answered once in this run
        int silent = 0;        // requests in a row that got no answer at all
        bool down = false;     // given up for this run
        // Names that got no answer at all while the server might yet be given up: they end
        // timed out, with the server named once it is.
        std::vector<std::pair<Item, CheckAnswer>> silentHeld;
        EvidenceSource source = EvidenceSource::Rdap;
    };
    enum class Wildcard { Probing, Yes, No };
    struct Tld {
        Wildcard state = Wildcard::Probing;
        std::vector<std::pair<Item, CheckAnswer>> parked; // NS said taken; waiting for the probe
    };

    void schedule();
    void armWake(qint64 at);
    void toDnsOrQueue(Item item);
    void afterDns(Item item);
    void enqueue(Item item);
    void startDns(Item item);
    void startProbe(const QString& tld);
    void countDnsAnswer(const NsAnswer& a);
    void startRequest(const QString& hostKey, Host& host);
    void onAnswer(quint64 id, const QString& hostKey, Item item, const CheckAnswer& a);
    void report(const Item& item, const CheckAnswer& a);
    void deliver(const Item& item, const CheckAnswer& a);
    void finishIfDone();
    void holdOrReport(const Item& item, const CheckAnswer& a);
    void onSelfTest(const Item& test, const CheckAnswer& a);
    void startProbes(const QString& key, const DomainChecker::SelfTest& t);
    void offerRecord(const Item& item, const CheckAnswer& a);
    bool releaseUntestable();
    void endTest(SelfTestState& st, Trust how, const QString& why);
    void widenGap(Host& h, int retryAfterMs);
    CheckAnswer afterTest(const SelfTestState& st, const CheckAnswer& a);
    bool provesFree(SelfTestState& st);
    void releaseSilent(Host& host, const std::optional<CheckAnswer>& as);
    void releaseHeld(SelfTestState& st, const std::function<CheckAnswer(const CheckAnswer&)>& as);
    void abandonTests();
    void markDown(const QString& hostKey, Host& host);
    CheckAnswer unanswered(const QString& hostKey, const Host& host) const;
    void giveUp(const QString& hostKey, const Host& host, Item item);
    static QString tldOf(const QString& name);

    std::unique_ptr<DomainChecker> m_checker;
    EngineSettings m_s;
    std::unique_ptr<class ProofCache> m_proofs;
    std::shared_ptr<const class ReservedNames> m_reserved;
    Answered m_answered;
    std::unique_ptr<DnsResolver> m_dns;
    QString m_dnsError;
    QElapsedTimer m_clock;
    QTimer* m_wake;
    QTimer* m_grace;
    std::deque<Item> m_incoming;
    std::deque<Item> m_dnsQueue;
    std::deque<QString> m_probeQueue; // TLDs whose wildcard probe waits for a place
    int m_dnsAnswers = 0, m_dnsTimeouts = 0;
    bool m_dnsOff = false;
    std::deque<std::pair<Item, CheckAnswer>> m_ready; // answered without a request
    QHash<QString, Host> m_hosts;
    QStringList m_hostOrder;
    int m_rr = 0;
    QHash<QString, Tld> m_tlds;
    QHash<QString, SelfTestState> m_tests;
    QStringList m_downHosts;
    std::map<quint64, std::unique_ptr<CheckRequest>> m_inFlight;
    quint64 m_nextId = 1;
    int m_dnsInFlight = 0;
    bool m_started = false;
    bool m_stopping = false;
    bool m_finished = false;
    bool m_scheduling = false;
};
