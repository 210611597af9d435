#pragma once
// One run over a list of names, as the window and the command line both drive it: the names in
// their order, the engine that asks about them, the journal that keeps every answer, and the
// counts. A run can go on from a journal: the answers it holds are replayed and only the
// names without one are asked.

#include "core/run/CheckEngine.h"
#include "core/run/RunJournal.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

class CheckRun : public QObject {
    Q_OBJECT
public:
    using Answered = std::function<void(int row, const QString& name, const CheckAnswer& answer)>;

    // `journal` may be null or failed: the run then goes on unrecorded.
    CheckRun(std::unique_ptr<DomainChecker> checker, const EngineSettings& settings, std::shared_ptr<RunJournal> journal,
             QObject* parent = nullptr);
    ~CheckRun() override;

    // What a run was asked with, as the journal keeps it: the settings that change answers.
    static QString SettingsText(const EngineSettings& s, const QString& serviceUrl);

    void setAnswered(Answered a) { m_answered = std::move(a); }
    // A new run over `names`.
    // `input`: what the window's inputs were, kept with the run for a resume.
    void Begin(const QString& source, const QString& settings, const QList<JournalName>& names, const QString& input = {});
    // Goes on with `run` of the journal: `replay` gets each answer it holds, in the order they
    // came, at once; Start() then asks only the names without one.
    // With `finalOnly`, names whose answer was not final (timed out, failed) are asked again
    // and their old answers are not replayed.
    void Resume(const JournalRun& run, const Answered& replay, bool finalOnly = false);
    // Asks `names` again as part of `run` (rows already in it): their new answers replace the
    // old ones, so that the run, resumed later, holds the lists as they are now.
    void Continue(const JournalRun& run, const QList<JournalName>& names);
    // The same in two steps, for a view that lays out the names before the answers come back.
    void Load(const JournalRun& run);
    void Replay(const Answered& replay, bool finalOnly = false);
    const QList<JournalName>& names() const { return m_names; }
    // Rows not to ask (their answers are kept elsewhere); they count as answered.
    void Skip(const QSet<int>& rows);
    // An answer found without asking (a zone file): it enters the run as the engine's do,
    // journal, counts and lists alike, and the row is not asked.
    void Settle(int row, const CheckAnswer& answer);
    void Start();
    // Sends nothing new; the run counts as stopped by the user (it can still be resumed).
    void Stop();
    // Stops because the program is closing or was told to end: the run is resumed at start-up.
    void Interrupt();
    void Abort();

    CheckEngine& engine() { return *m_engine; }
    const CheckEngine& engine() const { return *m_engine; }
    int total() const { return int(m_names.size()); }
    int answered() const { return m_answeredCount + m_skipped; }
    int freeCount() const { return m_freeCount; }
    qint64 runId() const { return m_runId; }
    bool recording() const { return m_journal && !m_journal->failed(); }
    bool isFinished() const { return m_engine->isFinished(); }
    // The run as the journal now has it (id and state), once it has finished.
    JournalRun journalRun() const;

signals:
    void finished();
    // The journal failed during the run; the run goes on unrecorded.
    void journalFailed(const QString& why);

private:
    void onAnswer(int row, const QString& name, const CheckAnswer& a);
    void onFinished();

    std::unique_ptr<CheckEngine> m_engine;
    std::shared_ptr<RunJournal> m_journal;
    Answered m_answered;
    QList<JournalName> m_names;
    QSet<int> m_done; // rows answered
    QList<JournalAnswer> m_loaded;
    qint64 m_runId = 0;
    int m_answeredCount = 0;
    int m_skipped = 0;
    int m_freeCount = 0;
    bool m_interrupted = false;
    QString m_keepState; // a continued run: the state it had
    QString m_state;
    bool m_reportedFailure = false;
};

// Settles in `run` the rows each zone read to its end delegates ("已经注册", the zone as
// evidence, no request); returns what to say of the zones before the run (ZoneNotes).
struct ZoneScan;
QStringList SettleZones(CheckRun& run, const QList<ZoneScan>& zones, const QDate& today);
