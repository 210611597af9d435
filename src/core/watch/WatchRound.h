#pragma once
// One round over the watch list: the names due now (or all of them) are claimed, asked
// through the same engine, self-test and verdict rule as any run, and each answer recorded;
// a change of status or lifecycle is reported as it comes. The clock is the caller's, so a
// round can be run at any moment of a name's life. A store that fails (locked, full) ends no
// round: the failure is reported, the name stays due, and the round carries on.

#include "core/run/CheckEngine.h"
#include "core/watch/WatchList.h"

#include <QObject>
#include <functional>
#include <memory>

class CheckRun;
class RunJournal;

class WatchRound : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // ms since the epoch

    WatchRound(WatchList& list, std::unique_ptr<DomainChecker> checker, const EngineSettings& settings, Clock clock,
               std::shared_ptr<RunJournal> journal = nullptr, QObject* parent = nullptr);
    ~WatchRound() override;

    // Claims what is due and starts asking; false when nothing was due (finished() follows
    // either way, once).
    bool Start(bool all = false);
    // Asks `names` now, due or not; those another process is asking are left to it.
    bool StartNames(const QStringList& names);
    void Stop();
    // Stops without waiting for the answers under way (a second interrupt).
    void Abort();
    // The caller tells each change itself (a desktop notification): recorded as told.
    void setTellsChanges(bool on) { m_tells = on; }
    bool isFinished() const { return m_finished; }
    int asked() const { return int(m_names.size()); }
    const QList<WatchChange>& changes() const { return m_changes; }
    // The names StartNames left to another process.
    const QStringList& heldElsewhere() const { return m_heldElsewhere; }
    // The store's failures this round, in plain words.
    const QStringList& failures() const { return m_failures; }

signals:
    void changed(const WatchChange& change);
    void progress(int done, int total);
    // The store failed: what was not recorded or not given back, and why.
    void failed(const QString& text);
    void finished();

private:
    bool begin();
    void onAnswer(const QString& name, const CheckAnswer& a);
    void finish();
    void fail(const QString& what, const std::exception& e);
    void giveBack();

    WatchList& m_list;
    std::unique_ptr<DomainChecker> m_checker;
    EngineSettings m_settings;
    Clock m_clock;
    std::shared_ptr<RunJournal> m_journal;
    std::unique_ptr<CheckRun> m_run;
    QStringList m_names;
    QStringList m_open; // claimed and not answered yet
    QList<WatchChange> m_changes;
    QStringList m_heldElsewhere;
    QStringList m_failures;
    int m_done = 0;
    bool m_finished = false;
    bool m_tells = false;
};
