#pragma once
// Runs many checks side by side: names refused before anything is sent, a DNS pre-check that
// can only say "taken" (DnsStage), one paced queue per server (HostPacer) up to a cap of
// requests under way, retries that back off when a server says it is being asked too often,
// and each server's self-test (SelfTests). Every answer leaves through the verdict rule, here
// and nowhere else. Everything runs on the thread's event loop; answers come back through a
// callback tagged with the caller's row.

#include "core/run/EngineSettings.h"
#include "core/run/HostPacer.h"
#include "core/run/RunItem.h"
#include "core/sources/DomainChecker.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <memory>

class DnsStage;
class ReservedNames;
class SelfTests;
class QTimer;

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
    const QString& dnsError() const;
    // The pre-check's first lookups all timed out: it was turned off for the run.
    static constexpr int DnsTrial = 10;

    // Servers given up in this run: they answered nothing DeadAfter times in a row.
    const QStringList& downHosts() const { return m_downHosts; }
    // How long the names still waiting for a server will take at least, in ms: servers are
    // asked side by side, so the slowest queue sets it, its names one gap apart after the
    // wait a server's slow-down asked for. Names held back by a rate limit count too.
    qint64 leastMsLeft() const;
    static constexpr int DeadAfter = 3;

signals:
    void finished();
    void hostDown(const QString& host);
    void dnsOff(const QString& why);

private:
    using Host = HostPacer::Host;

    void schedule();
    void armWake(qint64 at);
    void toDnsOrQueue(RunItem item);
    void afterDns(RunItem item);
    void enqueue(RunItem item, bool first = false);
    void startRequest(const QString& hostKey, Host& host);
    void onAnswer(quint64 id, const QString& hostKey, RunItem item, const CheckAnswer& a);
    void toTest(const RunItem& item, const CheckAnswer& a);
    void onProbe(const QString& hostKey, Host& h, RunItem probe, const CheckAnswer& a);
    void report(const RunItem& item, const CheckAnswer& a);
    void reportReady();
    void deliver(const RunItem& item, const CheckAnswer& a);
    void finishIfDone();
    void releaseSilent(Host& host, bool timedOut, const QString& hostKey);
    void markDown(const QString& hostKey, Host& host);
    CheckAnswer unanswered(const QString& hostKey, const Host& host) const;
    void giveUp(const QString& hostKey, const Host& host, RunItem item);
    void abandonTests();

    std::unique_ptr<DomainChecker> m_checker;
    EngineSettings m_s;
    std::unique_ptr<SelfTests> m_tests;
    std::unique_ptr<DnsStage> m_dns;
    std::shared_ptr<const ReservedNames> m_reserved;
    HostPacer m_pacer;
    Answered m_answered;
    QElapsedTimer m_clock;
    QTimer* m_wake;
    QTimer* m_grace;
    std::deque<RunItem> m_incoming;
    std::deque<std::pair<RunItem, CheckAnswer>> m_ready; // answered, waiting to be reported
    QStringList m_downHosts;
    std::map<quint64, std::unique_ptr<CheckRequest>> m_inFlight;
    std::map<quint64, QString> m_probeKeys; // the self-test each probe under way belongs to
    quint64 m_nextId = 1;
    bool m_started = false;
    bool m_stopping = false;
    bool m_finished = false;
    bool m_scheduling = false;
};
