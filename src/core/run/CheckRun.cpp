/*
 * Wraps a CheckEngine for one run over a list of names, and adds the journal, the counts and the
 * caller's callback. Begin, Resume (or Load then Replay) or Continue sets the names and the run
 * id. Skip, Settle and Replay then mark rows done, and Start hands the engine only the rows still
 * open. Every answer, from the engine or settled without asking, passes through onAnswer, which
 * keeps the first one per row, counts it, records it and passes it on. onFinished picks the state
 * the journal keeps and then emits finished.
 */
#include "core/run/CheckRun.h"
#include "core/verdict/Verdict.h"
#include "core/sources/ZoneFile.h"

#include <QJsonDocument>
#include <QJsonObject>

CheckRun::CheckRun(std::unique_ptr<DomainChecker> checker, const EngineSettings& settings, std::shared_ptr<RunJournal> journal,
                   QObject* parent)
    : QObject(parent), m_engine(std::make_unique<CheckEngine>(std::move(checker), settings)), m_journal(std::move(journal))
{
    // Engine answers and settled ones meet in the same onAnswer, so they share its
    // one-answer-per-row rule, counts and journal.
    m_engine->setAnswered([this](int row, const QString& name, const CheckAnswer& a) { onAnswer(row, name, a); });
    connect(m_engine.get(), &CheckEngine::finished, this, &CheckRun::onFinished);
}

CheckRun::~CheckRun() = default;

QString CheckRun::SettingsText(const EngineSettings& s, const QString& serviceUrl)
{
    // The pace and parallelism change no answer; what is asked, and how, does.
    const QJsonObject o{{QStringLiteral("service"), serviceUrl},
                        {QStringLiteral("dns"), s.dnsPrecheck},
                        {QStringLiteral("dnsServer"), s.dnsServer},
                        {QStringLiteral("selfTest"), s.selfTest},
                        {QStringLiteral("timeoutMs"), s.timeoutMs}};
    // QJsonObject keeps its keys sorted, so the same settings always give the same text.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void CheckRun::Begin(const QString& source, const QString& settings, const QList<JournalName>& names, const QString& input)
{
    m_names = names;
    // With no journal, or a failed one, m_runId stays 0, and onAnswer and onFinished then record
    // nothing.
    if (m_journal && !m_journal->failed())
        m_runId = m_journal->BeginRun(source, settings, names, input);
}

void CheckRun::Resume(const JournalRun& run, const Answered& replay, bool finalOnly)
{
    Load(run);
    Replay(replay, finalOnly);
}

void CheckRun::Load(const JournalRun& run)
{
    m_runId = run.id;
    // Without a journal, m_names and m_loaded keep whatever they held before.
    if (!m_journal)
        return;
    m_names = m_journal->Names(run.id);
    m_loaded = m_journal->Answers(run.id);
    m_journal->SetState(run.id, QStringLiteral("running"));
}

void CheckRun::Replay(const Answered& replay, bool finalOnly)
{
    // Rows are mostly 1..n: a table by row finds each answer's name.
    QHash<int, qsizetype> at;
    at.reserve(m_names.size());
    m_done.reserve(m_names.size());
    for (qsizetype i = 0; i < m_names.size(); ++i)
        at.insert(m_names[i].row, i);
    // The first loaded answer for a row wins; rows missing from m_names are passed over.
    for (JournalAnswer& j : m_loaded) {
        const auto it = at.constFind(j.row);
        if (it == at.constEnd() || m_done.contains(j.row))
            continue;
        const DomainStatus st = j.answer.status();
        // For example, with finalOnly a row whose answer is TimedOut is left out of m_done, so
        // Start asks it again.
        if (finalOnly && st != DomainStatus::Free && st != DomainStatus::Taken && st != DomainStatus::BadParameter)
            continue;
        j.name = m_names[*it].name;
        m_done.insert(j.row);
        ++m_answeredCount;
        if (j.answer.listFree())
            ++m_freeCount;
        if (replay)
            replay(j.row, j.name, j.answer);
    }
    // Cleared, so a second Replay replays nothing.
    m_loaded.clear();
}

void CheckRun::Continue(const JournalRun& run, const QList<JournalName>& names)
{
    m_runId = run.id;
    m_names = names;
    // onFinished reads this to keep a finished state from being claimed by a partial continuation.
    m_keepState = run.state;
    if (m_journal)
        m_journal->SetState(run.id, QStringLiteral("running"));
}

JournalRun CheckRun::journalRun() const
{
    JournalRun r;
    r.id = m_runId;
    r.state = m_state;
    return r;
}

void CheckRun::Skip(const QSet<int>& rows)
{
    // A row already done is not counted twice in answered().
    for (int r : rows)
        if (!m_done.contains(r)) {
            m_done.insert(r);
            ++m_skipped;
        }
}

void CheckRun::Settle(int row, const CheckAnswer& found)
{
    // Found without asking, it still leaves through the verdict rule like every answer.
    CheckAnswer answer = found;
    // The verdict is applied here because this answer never passes through the engine's report.
    ApplyVerdict(answer);
    // Rows are mostly 1..n in order: the row's own place first.
    if (row >= 1 && row <= m_names.size() && m_names[row - 1].row == row)
        return onAnswer(row, m_names[row - 1].name, answer);
    for (const JournalName& n : std::as_const(m_names))
        if (n.row == row)
            return onAnswer(row, n.name, answer);
}

void CheckRun::Start()
{
    // Call this after any Skip or Settle: rows already done are never given to the engine.
    for (const JournalName& n : std::as_const(m_names))
        if (!m_done.contains(n.row))
            m_engine->Add(n.row, n.name);
    m_engine->Start();
}

void CheckRun::Stop()
{
    m_engine->Stop();
}

void CheckRun::Interrupt()
{
    m_interrupted = true;
    // onFinished then writes "running", so that the run is resumed at start-up.
    m_engine->Stop();
}

void CheckRun::Abort()
{
    m_engine->Abort();
}

void CheckRun::onAnswer(int row, const QString& name, const CheckAnswer& a)
{
    // A row settled from a zone and later answered by the engine keeps its first answer.
    if (m_done.contains(row))
        return; // one answer per row
    m_done.insert(row);
    ++m_answeredCount;
    if (a.listFree())
        ++m_freeCount;
    if (m_journal && m_runId) {
        m_journal->Record(m_runId, row, a);
        // journalFailed is emitted at most once per run, whether the failure shows here or in
        // onFinished.
        if (m_journal->failed() && !m_reportedFailure) {
            m_reportedFailure = true;
            emit journalFailed(m_journal->failure());
        }
    }
    if (m_answered)
        m_answered(row, name, a);
}

void CheckRun::onFinished()
{
    if (m_journal && m_runId) {
        // With 10 names: 10 answered gives finished; 7 answered after Interrupt gives running; 7
        // answered otherwise gives stopped.
        QString state = answered() >= total() ? QStringLiteral("finished")
                        : m_interrupted            ? QStringLiteral("running")
                                                   : QStringLiteral("stopped");
        // A continued run is finished only if it was before.
        if (!m_keepState.isEmpty() && state == QLatin1String("finished") && m_keepState != QLatin1String("finished"))
            state = m_keepState == QLatin1String("running") ? QStringLiteral("stopped") : m_keepState;
        m_state = state;
        // Committed with the last answers, within the batch time; the run does not wait for the
        // disk (the journal writes what is queued before it closes).
        m_journal->SetState(m_runId, state);
        if (m_journal->failed() && !m_reportedFailure) {
            m_reportedFailure = true;
            emit journalFailed(m_journal->failure());
        }
    }
    emit finished();
}

QStringList SettleZones(CheckRun& run, const QList<ZoneScan>& zones, const QDate& today)
{
    const QStringList notes = ZoneNotes(zones, today);
    for (const ZoneScan& z : zones) {
        if (!z.error.isEmpty())
            continue; // its rows are empty
        // The zone's rows all share this one answer, with the zone's evidence as its text.
        const CheckAnswer taken = CheckAnswer::Saw({Fact::From::Zone, Fact::Says::Taken, QString(), z.evidence()});
        for (int row : z.rows)
            run.Settle(row, taken);
    }
    return notes;
}
