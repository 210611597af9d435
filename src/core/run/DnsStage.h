#pragma once
// DNS in a run: a pre-check that can only say "taken" (NS records of the name, where a random
// name of its type has none, so that a wildcard proves nothing), and the check of a free
// reading against NS records. Lookups keep to their own cap; if the first ones all time out,
// the pre-check is off for the run.

#include "core/run/RunItem.h"

#include <QHash>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class DnsResolver;
struct NsAnswer;
struct EngineSettings;

class DnsStage {
public:
    struct Hooks {
        std::function<void(RunItem, CheckAnswer)> taken; // NS records proved the name taken
        std::function<void(RunItem)> onward;             // on to the registry
        std::function<void()> settled;                   // after answers of a lookup: time to schedule
        std::function<void(const QString& why)> off;     // the pre-check was turned off
    };
    DnsStage(const EngineSettings& s, Hooks hooks);
    ~DnsStage();

    // The resolver could not be set up (the text says why): no DNS at all.
    const QString& error() const { return m_error; }
    // Whether a name goes through the pre-check now.
    bool prechecks() const;
    // Whether a free reading is checked against NS records.
    bool confirms() const;

    // A name for the pre-check; `type` is what follows its first label. Sent on at once when
    // the type has a wildcard.
    void Add(RunItem item, const QString& type);
    // Starts lookups up to the cap.
    void Pump();
    // Looks up NS records of a name read free; `done` gets the first NS host, or nothing.
    void ConfirmFree(const QString& name, std::function<void(const QString& ns)> done);
    // Nothing queued, parked behind a probe, or under way.
    bool idle() const;
    // Sends nothing more and forgets what was waiting; late answers are dropped.
    void Stop();
    void Cancel();

    static constexpr int Trial = 10; // the first lookups that decide whether DNS answers at all

private:
    enum class Wildcard { Probing, Yes, No };
    struct Type {
        Wildcard state = Wildcard::Probing;
        std::vector<std::pair<RunItem, CheckAnswer>> parked; // NS said taken; waiting for the probe
    };
    void startProbe(const QString& type);
    void startLookup(RunItem item, const QString& type);
    void count(const NsAnswer& a);

    bool m_precheck = false;
    bool m_confirm = false;
    int m_parallel = 32;
    Hooks m_hooks;
    std::unique_ptr<DnsResolver> m_dns;
    QString m_error;
    std::deque<std::pair<RunItem, QString>> m_queue; // with its type
    std::deque<QString> m_probes; // types whose wildcard probe waits for a place
    QHash<QString, Type> m_types;
    int m_inFlight = 0;
    int m_answers = 0, m_timeouts = 0;
    bool m_off = false;
    bool m_stopped = false;
};
