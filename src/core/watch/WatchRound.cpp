#include "core/watch/WatchRound.h"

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
    if (m_run && !m_run->isFinished())
        m_run->Abort();
    m_list.Release(m_open);
}

bool WatchRound::Start(bool all)
{
    m_names = m_list.ClaimDue(m_clock(), all);
    return begin();
}

bool WatchRound::StartNames(const QStringList& names)
{
    m_names = m_list.ClaimNames(names, m_clock());
    return begin();
}

bool WatchRound::begin()
{
    m_open = m_names;
    if (m_names.isEmpty() || !m_checker) {
        // Nothing due: no request, no run in the journal.
        m_list.Release(m_open);
        m_open.clear();
        QTimer::singleShot(0, this, &WatchRound::finish);
        return false;
    }
    QList<JournalName> rows;
    rows.reserve(m_names.size());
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

void WatchRound::onAnswer(const QString& name, const CheckAnswer& a)
{
    m_open.removeOne(name);
    ++m_done;
    if (const std::optional<WatchChange> c = m_list.Record(name, a, m_clock())) {
        m_changes << *c;
        emit changed(*c);
    }
    emit progress(m_done, int(m_names.size()));
}

void WatchRound::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // A stopped round gives its unanswered names back: they stay due.
    m_list.Release(m_open);
    m_open.clear();
    emit finished();
}
