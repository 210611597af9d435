/*
 * Runs one round of the watch list through a CheckRun. Start or StartNames claims names and hands
 * them to begin, which builds the run and routes each answer to onAnswer. onAnswer records the
 * answer and drops the name from m_open, the claimed-but-unrecorded set. The run's finished
 * signal, or a deferred call when nothing was claimed, reaches finish. finish releases whatever is
 * still open and emits finished().
 */
#include "core/watch/WatchRound.h"
#include <QCoreApplication>

#include "core/run/CheckRun.h"
#include "core/run/RunJournal.h"

#include <QTimer>

WatchRound::WatchRound(WatchList& list, std::unique_ptr<DomainChecker> checker, const EngineSettings& settings, Clock clock,
                       std::shared_ptr<RunJournal> journal, QObject* parent)
    : QObject(parent), m_list(list), m_checker(std::move(checker)), m_settings(settings), m_clock(std::move(clock)),
      m_journal(std::move(journal))
{
}

WatchRound::~WatchRound()
{
    // The run is aborted before the remaining claims are released. A store failure here is
    // swallowed.
    if (m_run && !m_run->isFinished())
        m_run->Abort();
    if (m_open.isEmpty())
        return;
    try {
        m_list.Release(m_open);
    } catch (const std::exception&) {
        // Nobody is left to tell; the claim dies with this process.
    }
}

bool WatchRound::Start(bool all)
{
    try {
        // If claiming throws, m_names keeps its earlier value (empty on a first call), so begin
        // still schedules finish and finished() follows.
        m_names = m_list.ClaimDue(m_clock(), all);
    } catch (const std::exception& e) {
        fail(QCoreApplication::translate("WatchRound", "未能取出到期的关注域名"), e);
    }
    return begin();
}

bool WatchRound::StartNames(const QStringList& names)
{
    try {
        m_names = m_list.ClaimNames(names, m_clock(), &m_heldElsewhere);
    } catch (const std::exception& e) {
        fail(QCoreApplication::translate("WatchRound", "未能取出要查询的关注域名"), e);
    }
    return begin();
}

void WatchRound::fail(const QString& what, const std::exception& e)
{
    const QString text = what + QCoreApplication::translate("WatchRound", "：") + WatchStoreErrorText(e);
    m_failures << text;
    emit failed(text);
}

void WatchRound::giveBack()
{
    try {
        m_list.Release(m_open);
        m_open.clear();
    } catch (const std::exception& e) {
        // m_open is left uncleared on failure, so the destructor tries the release again.
        fail(QCoreApplication::translate("WatchRound", "未能交还 %n 个域名的查询（本进程结束时自动交还）", nullptr, int(m_open.size())), e);
    }
}

bool WatchRound::begin()
{
    // m_open starts as the whole claim, and onAnswer removes each name whose answer was recorded.
    m_open = m_names;
    if (m_names.isEmpty() || !m_checker) {
        // Nothing due: no request, no run in the journal.
        giveBack();
        // This is deferred through the event loop, so the caller gets false back before finished()
        // arrives.
        QTimer::singleShot(0, this, &WatchRound::finish);
        return false;
    }
    QList<JournalName> rows;
    rows.reserve(m_names.size());
    // Journal rows are numbered from 1 in claim order.
    for (int i = 0; i < m_names.size(); ++i)
        rows.append(JournalName{i + 1, m_names[i], QString(), QString()});
    m_run = std::make_unique<CheckRun>(std::move(m_checker), m_settings, m_journal);
    m_run->setAnswered([this](int, const QString& name, const CheckAnswer& a) { onAnswer(name, a); });
    connect(m_run.get(), &CheckRun::finished, this, &WatchRound::finish);
    m_run->Begin(QStringLiteral("watch"), CheckRun::SettingsText(m_settings, QString()), rows);
    m_run->Start();
    return true;
}

void WatchRound::Stop()
{
    if (m_run)
        m_run->Stop();
}

void WatchRound::Abort()
{
    if (m_run && !m_run->isFinished())
        m_run->Abort();
}

void WatchRound::onAnswer(const QString& name, const CheckAnswer& a)
{
    // This counts every answer, recorded or not, so progress still reaches the total when the
    // store fails.
    ++m_done;
    try {
        if (const std::optional<WatchChange> c = m_list.Record(name, a, m_clock(), m_tells)) {
            m_open.removeOne(name);
            m_changes << *c;
            emit changed(*c);
        } else {
            m_open.removeOne(name);
        }
    } catch (const std::exception& e) {
        // Not recorded: the name stays due and is given back with the others at the end.
        fail(QCoreApplication::translate("WatchRound", "未能记下 %1 的回答").arg(name), e);
    }
    emit progress(m_done, int(m_names.size()));
}

void WatchRound::finish()
{
    // The guard makes finished() go out only once, whichever path calls finish first.
    if (m_finished)
        return;
    m_finished = true;
    // A stopped round gives its unanswered names back: they stay due.
    giveBack();
    emit finished();
}
