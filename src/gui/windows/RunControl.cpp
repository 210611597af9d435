// The run control of the main window: the query buttons, a run from its start to its end,
// resume, re-check and details, each answer into the results model.
#include "gui/windows/MainFrm.h"
#include <QCoreApplication>

#include "ui_MainFrm.h"
#include "gui/widgets/ElidedLabel.h"

#include "core/sources/CheckClient.h"
#include "core/run/CheckEngine.h"
#include "core/run/CheckRun.h"
#include "core/registry/RegistryCheck.h"
#include "core/results/ResultsModel.h"
#include "core/sources/ZoneFile.h"
#include "core/settings/IniHelper.h"
#include "core/text/TextRules.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/StringGrid.h"
#include "gui/windows/ResultLists.h"
#include "core/watch/WatchList.h"
#include "gui/windows/WatchLink.h"
#include "gui/windows/RunUnderway.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QScopeGuard>

namespace {
const QString Main = QStringLiteral("Main");
QString IdleCaption()
{
    return QCoreApplication::translate("RunControl", "立刻查询");
}
QString RunningCaption()
{
    return QCoreApplication::translate("RunControl", "终止查询");
}
} // namespace

void TFrmMain::btnDictClick()
{
    if (m_runState == RunState::Idle && !CheckInputs(m_ui->tabCombine))
        return;
    RunHandler(&TFrmMain::BuildCombineList);
}

void TFrmMain::btnMultiTypeClick()
{
    if (m_runState == RunState::Idle && !CheckInputs(m_ui->tabMultiSuffix))
        return;
    RunHandler(&TFrmMain::BuildMultiSuffixList);
}

void TFrmMain::sButton3Click()
{
    if (m_runState == RunState::Idle && !CheckInputs(m_ui->tabImport))
        return;
    RunHandler(&TFrmMain::BuildImportList);
}

void TFrmMain::sButton2Click()
{
    // "Check every domain type": tick them all, then act as the multi-suffix query button
    // (during a run that means stop, as every query button does).
    if (!IsRunning())
        for (int i = 0; i < m_ui->clbDomainType->Count(); ++i)
            m_ui->clbDomainType->SetChecked(i, true);
    btnMultiTypeClick();
}

void TFrmMain::ShowRunState(bool running)
{
    // Every query button says what a click does: during a run each one stops it.
    for (QPushButton* b : {m_ui->btnDict, m_ui->btnMultiType, m_ui->sButton3})
        b->setText(running ? RunningCaption() : IdleCaption());
}

void TFrmMain::RunHandler(void (TFrmMain::*builder)())
{
    // Runs never nest: during a run, or while a stopped run still finishes, a click only stops.
    if (m_runState != RunState::Idle) {
        ui::Guard([this] { ToggleQuery(); });
        return;
    }
    if (!ConsentToReplace())
        return;
    m_runSource = builder == &TFrmMain::BuildCombineList       ? QStringLiteral("combine")
                  : builder == &TFrmMain::BuildMultiSuffixList ? QStringLiteral("multi")
                                                               : QStringLiteral("import");
    RunGuarded([this, builder] {
        // The names are made aside: every question comes before anything on screen changes,
        // and a stop during the build leaves the lists as they were.
        isStopQuery = 0;
        SetRunState(RunState::Building);
        ResultsModel pending;
        m_building = &pending;
        auto aside = qScopeGuard([this] { m_building = nullptr; });
        (this->*builder)();
        m_building = nullptr;
        if (isStopQuery == 1 || pending.size() == 0)
            return;
        QList<JournalName> names;
        names.reserve(pending.size());
        for (int i = 0; i < pending.size(); ++i)
            names.append(JournalName{i + 1, pending.at(i).name, QString(), QString()});
        if (!AskBeforeLongRun(names))
            return;
        StartRun(); // agreed to: the run starts as any run does
        m_lists->model()->restore(pending.take());
        m_lists->updateCaptions();
        m_longRunAsked = true;
        auto asked = qScopeGuard([this] { m_longRunAsked = false; });
        // No way to ask (an unusable service address, no server table): the lists come back.
        if (isStopQuery == 0 && !RunQuery())
            PutBackReplaced();
    });
}

void TFrmMain::SetRunState(RunState s)
{
    if (m_runState == s)
        return;
    m_runState = s;
    emit runStateChanged(s);
}

ResultsModel* TFrmMain::BuildTarget() const
{
    return m_building ? m_building : m_lists->model();
}

EngineSettings TFrmMain::RunSettings() const
{
    EngineSettings s = EngineSettings::FromConfig();
    if (m_pauseMs >= 0)
        s.serverGapMs = m_pauseMs;
    return s;
}

bool TFrmMain::AskBeforeLongRun(const QList<JournalName>& names)
{
    const std::unique_ptr<DomainChecker> checker = MakeDomainChecker(CheckClient::ConfiguredServiceUrl());
    if (!checker)
        return true; // the run says why it cannot start
    return ConfirmLongRun(names, *checker, RunSettings());
}

void TFrmMain::RunGuarded(const std::function<void()>& body)
{
    ++m_runDepth;
    try {
        body();
    } catch (const std::exception& e) {
        ui::ReportError(e);
        isStopQuery = 1;
        m_underway.reset(); // a run that failed as it started asks nothing more
        PutBackReplaced(); // a build that failed before its run started replaces nothing
    }
    --m_runDepth;
    EndRun(); // unless a run is under way: then its end ends it
}

void TFrmMain::EndRun()
{
    if (RunUnderwayNow())
        return;
    // The run is over, however it ended: the next click starts a new one.
    m_recheck = false;
    m_replaced.reset();
    m_lists->updateCaptions();
    ShowRunState(false);
    SetRunState(RunState::Idle);
    if (m_closing) {
        m_closing = false;
        m_closeConfirmed = true; // asked when the run was cut short
        close();
    }
}

void TFrmMain::ToggleQuery()
{
    if (m_runState != RunState::Idle) {
        // Stop: nothing new is sent; what was found so far stays in the lists. A build that
        // is stopped has changed nothing on screen, and nothing changes now.
        if (m_runState != RunState::Building)
            m_ui->pageDomain->setCurrentIndex(0);
        isStopQuery = 1;
        SetRunState(RunState::Stopping);
        ShowRunState(false);
        StopUnderway(false);
        return;
    }
    StartRun();
}

void TFrmMain::StartRun()
{
    // The user's own run comes first: a watch round under way gives its names back.
    m_watchLink->StopRound();
    m_ui->pageDomain->setCurrentIndex(0);
    isStopQuery = 0;
    SetRunState(RunState::Running);
    ShowRunState(true);
    // The old results stay aside until the new run has really started.
    m_replaced = Replaced{m_lists->model()->take(), {m_panel0->text(), m_panel1->text(), m_note},
                          m_lists->soonFree()->isChecked(), m_unsaved, m_listRun};
    m_lists->soonFree()->setChecked(false);
    m_lists->follow()->setChecked(true);
}

void TFrmMain::ShowProgress(int done, int total, int freeCount, qint64 elapsedMs, int doneBefore, qint64 leastLeftMs)
{
    // A re-check counts its own rows; the free count is the whole list's, and says so.
    if (m_recheck)
        m_panel0->setText(QCoreApplication::translate("RunControl", "重新查询 %1 / %2；全部 %3 个中未注册 %4").arg(done).arg(total).arg(m_lists->model()->size()).arg(freeCount));
    else
        m_panel0->setText(QCoreApplication::translate("RunControl", "已查询 %1 / %2，未注册 %3").arg(done).arg(total).arg(freeCount));
    // The estimate rests on this session's pace (answers replayed from the journal took no
    // time), and is never less than the servers' queues still need: names a rate limit holds
    // back are still to come. Nothing to go on yet: nothing is said.
    const int doneNow = done - doneBefore;
    if (done < total && (doneNow > 0 || leastLeftMs > 0)) {
        qint64 leftMs = leastLeftMs;
        if (doneNow > 0)
            leftMs = std::max(leftMs, elapsedMs / doneNow * (total - done));
        const qint64 left = std::max<qint64>(1, (leftMs + 999) / 1000); // names remain: never 0:00:00
        m_panel1->setText(QCoreApplication::translate("RunControl", "预计剩余 %1").arg(FormatDuration(left)));
    } else if (done >= total && total > 0) {
        m_panel1->setText(QCoreApplication::translate("RunControl", "完成，用时 %1").arg(FormatDuration(elapsedMs / 1000)));
    } else {
        m_panel1->setText(QString());
    }
}

void TFrmMain::ApplyAnswer(int r, const QString& d, const CheckAnswer& a, bool detailsOnly, bool replay, bool inPlace)
{
    ResultsModel* results = m_lists->model();
    const int i = ResultLists::modelRowOf(r);
    // An answer belongs to its own row: if that row no longer holds the name, it lands nowhere.
    if (i < 0 || i >= results->size() || results->at(i).name != d)
        return;
    const auto how = detailsOnly ? ResultsModel::Answer::Details : inPlace ? ResultsModel::Answer::InPlace : ResultsModel::Answer::Run;
    results->apply(i, a, how, m_today);
    // Details are work: what changed the row is kept with the run the lists come from, and the
    // results count as unsaved. An answer without a verdict changed nothing but a note.
    if (detailsOnly && !replay && (a.status() == DomainStatus::Taken || a.status() == DomainStatus::Free || a.conflict())) {
        m_unsaved = true;
        if (m_listRun && !m_journalShared)
            if (const std::shared_ptr<RunJournal> journal = Journal())
                journal->Record(m_listRun->id, results->at(i).journalRow > 0 ? results->at(i).journalRow : r, a);
    }
    if (!detailsOnly && !replay && m_lists->follow()->isChecked())
        m_ui->sgAll->SetRow(r);
}

bool TFrmMain::RunQuery(QList<int> rows, bool detailsOnly, bool inPlace)
{
    const ResultsModel* results = m_lists->model();
    if (rows.isEmpty())
        for (int i = 0; i < results->size(); ++i)
            rows << i + 1;
    if (rows.isEmpty())
        return true;
    QList<JournalName> names;
    names.reserve(rows.size());
    for (int r : std::as_const(rows)) {
        const ResultEntry& e = results->at(ResultLists::modelRowOf(r));
        names.append(JournalName{r, e.name, QString::number(e.number), QString::number(e.length)});
    }
    return RunChecks(names, std::nullopt, detailsOnly, inPlace);
}

std::shared_ptr<RunJournal> TFrmMain::Journal()
{
    if (!m_journal && !m_journalTried) {
        m_journalTried = true;
        auto j = std::make_shared<RunJournal>(RunJournal::DefaultPath());
        QString notice;
        const bool ok = j->Open(&notice);
        if (!notice.isEmpty())
            ui::ShowMessage(notice);
        if (ok) {
            m_journal = std::move(j);
            // One window per journal: a second one keeps its own runs and touches no other.
            m_journalLock = std::make_unique<QLockFile>(m_journal->path() + QStringLiteral(".lock"));
            m_journalLock->setStaleLockTime(0);
            m_journalShared = !m_journalLock->tryLock(0);
        }
    }
    return m_journal;
}

bool TFrmMain::RunChecks(const QList<JournalName>& names, std::optional<JournalRun> resume, bool detailsOnly, bool inPlace)
{
    // With a service address the registrar's service answers; without one, the registries do.
    const QString serviceUrl = CheckClient::ConfiguredServiceUrl();
    QString tableWarning;
    std::unique_ptr<DomainChecker> checker = MakeDomainChecker(serviceUrl, &tableWarning);
    if (!checker) {
        ui::ShowMessage(tableWarning.isEmpty() ? ServiceUrlHelp() : tableWarning);
        return false;
    }
    if (!tableWarning.isEmpty())
        ui::ShowMessage(tableWarning);
    m_today = QDate::currentDate(); // the lifecycle's day: asking the clock per answer costs more than the answer
    EngineSettings settings = RunSettings();
    if (detailsOnly)
        settings.AskRegistryFirst(); // DNS may have proved the row taken: a "free" is checked against it
    if (!resume && !inPlace && !detailsOnly && !m_longRunAsked && !ConfirmLongRun(names, *checker, settings))
        return false;
    m_replaced.reset(); // the run starts: the results it replaces are gone
    m_recheck = inPlace || detailsOnly;
    // Details refine rows of a run already kept; they are no run of their own.
    std::shared_ptr<RunJournal> journal = detailsOnly ? nullptr : Journal();
    m_underway = std::make_unique<RunUnderway>();
    RunUnderway& u = *m_underway;
    u.run = std::make_unique<CheckRun>(std::move(checker), settings, journal);
    u.detailsOnly = detailsOnly;
    u.inPlace = inPlace;
    CheckRun& run = *u.run;
    CheckEngine& engine = run.engine();
    if (!engine.dnsError().isEmpty())
        u.notes << engine.dnsError() + QCoreApplication::translate("RunControl", "，不做 DNS 预查");
    if (!detailsOnly && !run.recording())
        u.notes << QCoreApplication::translate("RunControl", "未记录进度");
    if (const QString input = std::exchange(m_inputNote, QString()); !input.isEmpty() && !resume && !inPlace && !detailsOnly)
        u.notes.prepend(input);
    ShowRunNotes();
    // The run is their sender: these end with it.
    connect(&engine, &CheckEngine::hostDown, this, &TFrmMain::ShowRunNotes);
    // None of these acts once the window has let the run go (an abort as the window closes).
    connect(&engine, &CheckEngine::dnsOff, this, [this](const QString& why) {
        if (!m_underway)
            return;
        m_underway->notes << why;
        ShowRunNotes();
    });
    connect(&run, &CheckRun::journalFailed, this, [this](const QString&) {
        if (!m_underway)
            return;
        m_underway->notes << QCoreApplication::translate("RunControl", "未记录进度");
        ShowRunNotes();
    });
    // Queued: the run is let go only once its own signal has returned.
    connect(&run, &CheckRun::finished, this, &TFrmMain::RunFinished, Qt::QueuedConnection);

    u.clock.start();
    if (resume) {
        // The lists come back as they were: every row in its place, the answered ones filled
        // in, the two other lists in the order their answers came.
        run.Load(*resume);
        ResultsModel* results = m_lists->model();
        LayOutRows(run.names());
        results->beginBatch();
        // Only final answers come back: a name the stop left timed out or failed is asked
        // again, as the command line's --resume asks it.
        run.Replay([this](int r, const QString& d, const CheckAnswer& a) { ApplyAnswer(r, d, a, false, true, false); }, true);
        results->endBatch();
        m_lists->updateCaptions();
    } else if (inPlace && m_listRun) {
        run.Continue(*m_listRun, names);
    } else {
        run.Begin(inPlace ? QStringLiteral("retry") : m_runSource, CheckRun::SettingsText(settings, serviceUrl), names,
                  inPlace ? QString() : InputsOfRun());
    }
    u.answeredBefore = run.answered();
    run.setAnswered([this](int r, const QString& d, const CheckAnswer& a) {
        if (!m_underway)
            return;
        // Asked again in place: the row leaves the lists its new answer no longer names.
        ApplyAnswer(r, d, a, m_underway->detailsOnly, false, m_underway->inPlace);
        ShowRunProgress();
    });
    ShowRunProgress();
    // The zones the user gave, before anyone is asked: a name a zone delegates costs no request.
    if (!detailsOnly && !inPlace && !ConfiguredZoneFiles().isEmpty() && isStopQuery == 0 && !m_closing)
        PassZones();
    else
        AskRegistries();
    return true;
}

void TFrmMain::ShowRunNotes()
{
    if (!m_underway)
        return;
    QStringList shown = m_underway->notes;
    if (const QStringList down = m_underway->run->engine().downHosts(); !down.isEmpty())
        shown << QCoreApplication::translate("RunControl", "服务器无响应，不再询问：") + down.join(QCoreApplication::translate("RunControl", "、"));
    ShowNote(shown.join(QCoreApplication::translate("RunControl", "；")));
}

void TFrmMain::ShowRunProgress()
{
    const CheckRun& run = *m_underway->run;
    ShowProgress(run.answered(), run.total(), m_lists->model()->listSize(ResultList::Free), m_underway->clock.elapsed(),
                 m_underway->answeredBefore, run.engine().leastMsLeft());
}

void TFrmMain::AskRegistries()
{
    CheckRun& run = *m_underway->run;
    if (m_closing)
        run.Interrupt();
    else if (isStopQuery == 1)
        run.Stop();
    run.Start();
}

void TFrmMain::RunFinished()
{
    if (!m_underway || m_underway->zones || !m_underway->run->isFinished())
        return;
    const std::unique_ptr<RunUnderway> u = std::move(m_underway);
    CheckRun& run = *u->run;
    if (run.engine().isStopping() && run.answered() < run.total())
        m_panel1->setText(QCoreApplication::translate("RunControl", "已停止，用时 %1").arg(FormatDuration(u->clock.elapsed() / 1000)));
    if (!u->detailsOnly) {
        m_unsaved = true;
        if (run.runId())
            m_listRun = run.journalRun();
    }
    EndRun();
}

bool TFrmMain::RunUnderwayNow() const
{
    return m_runDepth > 0 || m_underway;
}

void TFrmMain::StopUnderway(bool closing)
{
    isStopQuery = 1;
    if (!m_underway)
        return;
    if (m_underway->zones)
        m_underway->zones->Stop();
    else if (closing)
        m_underway->run->Interrupt();
    else
        m_underway->run->Stop();
}

bool TFrmMain::ConfirmLongRun(const QList<JournalName>& names, const DomainChecker& checker, const EngineSettings& settings)
{
    // The busiest server sets the pace: its names, one gap apart.
    constexpr qint64 warnAfterS = 30 * 60;
    const qint64 gap = std::max(1, settings.serverGapMs);
    if (qint64(names.size()) * gap / 1000 <= warnAfterS)
        return true; // not even one server in a row would take that long
    // Each server and domain type also answers its three test names (registered, two surely free).
    QHash<QString, int> perServer;
    QSet<QString> tested;
    int busiest = 0;
    for (const JournalName& n : names) {
        int& count = perServer[checker.ServerOf(n.name)];
        ++count;
        if (settings.selfTest) {
            const DomainChecker::SelfTest t = checker.SelfTestFor(n.name);
            if (!t.name.isEmpty() && !tested.contains(t.key)) {
                tested.insert(t.key);
                count += 3;
            }
        }
        busiest = std::max(busiest, count);
    }
    const qint64 seconds = qint64(busiest) * gap / 1000;
    if (seconds <= warnAfterS)
        return true;
    const RunState before = m_runState;
    SetRunState(RunState::Asking);
    auto back = qScopeGuard([this, before] { SetRunState(before); });
    return ui::Ask(QCoreApplication::translate("RunControl", "约 %n 个域名，预计 %1。开始吗？", nullptr, int(names.size())).arg(FormatDuration(seconds)),
                   QCoreApplication::translate("RunControl", "开始"), QCoreApplication::translate("RunControl", "取消"));
}

void TFrmMain::CheckServerTable()
{
    // Like a missing dictionary, a missing server table is said at start-up, not at each name.
    if (!CheckClient::ConfiguredServiceUrl().isEmpty())
        return;
    QString warning;
    if (ServerTable::Default(&warning).size() == 0 || !warning.isEmpty())
        ui::ShowMessage(warning);
}

void TFrmMain::ShowStartupNote(const QString& note)
{
    SetNoteText(m_note.isEmpty() ? note : m_note + QCoreApplication::translate("RunControl", "；") + note);
    m_messages.prepend({QDateTime::currentDateTime(), note});
}

void TFrmMain::PassZones()
{
    // The rows still without an answer (a resumed run has some).
    QList<JournalName> open;
    const ResultsModel* results = m_lists->model();
    for (const JournalName& n : m_underway->run->names())
        if (const int i = ResultLists::modelRowOf(n.row); i >= 0 && i < results->size() && !results->at(i).answered)
            open.append(n);
    m_underway->zones = std::make_unique<ZonePass>(ConfiguredZoneFiles(), open);
    ZonePass& pass = *m_underway->zones;
    m_underway->answeredBefore = m_underway->run->answered();
    SetRunState(RunState::ReadingZones);
    connect(&pass, &ZonePass::finished, this, &TFrmMain::ZonesRead, Qt::QueuedConnection);
    connect(&pass, &ZonePass::progress, this, [this](const QString& file, qint64 bytes, qint64 matched) {
        m_panel1->setText(QCoreApplication::translate("RunControl", "读取区域文件 %1：已读 %2 MB，已注册 %3").arg(QFileInfo(file).fileName()).arg(bytes >> 20).arg(matched));
    });
    pass.Start();
}

void TFrmMain::ZonesRead()
{
    if (!m_underway || !m_underway->zones || !m_underway->zones->isFinished())
        return;
    const std::unique_ptr<ZonePass> pass = std::move(m_underway->zones);
    if (m_runState == RunState::ReadingZones)
        SetRunState(RunState::Running);
    CheckRun& run = *m_underway->run;
    QStringList notes = SettleZones(run, pass->scans(), QDate::currentDate());
    // A zone that could not be read changes what the run costs: said where it cannot be missed.
    QStringList unread;
    for (const ZoneScan& z : pass->scans())
        if (!z.error.isEmpty())
            unread << z.error;
    if (!unread.isEmpty() && !pass->isStopped())
        ui::ShowMessage(QCoreApplication::translate("RunControl", "区域文件无法使用，这些域名将向注册局查询：\n") + unread.join(QLatin1Char('\n')));
    for (const ZoneScan& z : pass->scans())
        if (z.error.isEmpty())
            notes << QCoreApplication::translate("RunControl", "区域文件 %1（%2，%3，%4 个委派）：%5 个已注册")
                         .arg(QFileInfo(z.file).fileName(), z.origin, z.serial.isEmpty() ? z.date.toString(Qt::ISODate) : z.serial)
                         .arg(z.delegations)
                         .arg(z.rows.size());
    if (pass->isStopped())
        notes << QCoreApplication::translate("RunControl", "区域文件未读完，未使用");
    m_underway->notes << notes;
    ShowRunNotes();
    ShowRunProgress();
    m_underway->answeredBefore = run.answered();
    AskRegistries();
}

void TFrmMain::LayOutRows(const QList<JournalName>& names)
{
    ResultsModel* results = m_lists->model();
    results->clear();
    results->reserve(int(names.size()));
    for (const JournalName& n : names) {
        if (n.row < 1)
            continue;
        const int number = n.number.isEmpty() ? n.row : n.number.toInt();
        if (n.row == results->size() + 1) {
            results->append(n.name, number, n.length.toInt(), n.row);
        } else {
            results->ensureRows(n.row); // a run of a few rows leaves the others empty
            results->setRow(n.row - 1, n.name, number, n.length.toInt(), n.row);
        }
    }
}

bool TFrmMain::ConsentToReplace(const QString& goOn)
{
    if (!m_unsaved || m_lists->model()->size() == 0)
        return true;
    const int choice = ui::AskChoice(QCoreApplication::translate("RunControl", "当前结果尚未保存。"), {QCoreApplication::translate("RunControl", "保存"), goOn, QCoreApplication::translate("RunControl", "取消")});
    if (choice == 0) {
        menuSaveResultsClick();
        return !m_unsaved; // saved: go on; the save was cancelled or failed: nothing changes
    }
    return choice == 1;
}

void TFrmMain::PutBackReplaced()
{
    if (!m_replaced)
        return;
    Replaced r = std::move(*m_replaced);
    m_replaced.reset();
    m_lists->model()->restore(std::move(r.rows));
    m_panel0->setText(r.panels[0]);
    m_panel1->setText(r.panels[1]);
    SetNoteText(r.panels[2]);
    m_lists->soonFree()->setChecked(r.soonFree);
    m_unsaved = r.unsaved;
    m_listRun = r.listRun;
    m_lists->updateCaptions();
}

QStringList TFrmMain::WindowSources()
{
    return {QStringLiteral("combine"), QStringLiteral("multi"), QStringLiteral("import"), QStringLiteral("retry")};
}

void TFrmMain::mRetryBusyClick()
{
    if (m_runState != RunState::Idle) {
        ToggleQuery();
        return;
    }
    // The timed-out rows are asked again in place: every other row and list stays as it is.
    QList<int> rows;
    for (int i : m_lists->rowsWith(DomainStatus::TimedOut))
        rows << i + 1;
    if (rows.isEmpty()) {
        ui::ShowMessage(QCoreApplication::translate("RunControl", "没有查询超时的域名。"));
        return;
    }
    RunRowsInPlace(rows, false);
}

void TFrmMain::RunRowsInPlace(const QList<int>& rows, bool detailsOnly)
{
    RunGuarded([this, rows, detailsOnly] {
        isStopQuery = 0;
        SetRunState(RunState::Running);
        ShowRunState(true);
        m_ui->pageDomain->setCurrentWidget(m_ui->tabAllDomain);
        // Each row leaves the timed-out list when its new answer comes, unless it times out again.
        RunQuery(rows, detailsOnly, !detailsOnly);
    });
}

void TFrmMain::mDetailsClick()
{
    if (m_runState != RunState::Idle) {
        ToggleQuery();
        return;
    }
    // The selected rows, or every registered row when none is.
    QList<int> rows;
    QList<int> picked = m_lists->selectedRows();
    if (picked.isEmpty())
        picked = m_lists->rowsWith(DomainStatus::Taken);
    for (int i : std::as_const(picked))
        rows << i + 1;
    if (rows.isEmpty()) {
        ui::ShowMessage(QCoreApplication::translate("RunControl", "没有已注册的域名可查询注册详情。"));
        return;
    }
    RunRowsInPlace(rows, true);
}


// --- the watch list -------------------------------------------------------------------------

WatchList* TFrmMain::watchList()
{
    return m_watchLink->list();
}

TFrmWatch* TFrmMain::watchWindow() const
{
    return m_watchLink->window();
}

bool TFrmMain::watchRoundRunning() const
{
    return m_watchLink->roundRunning();
}

bool TFrmMain::RunWatchRound(const QStringList& names)
{
    return m_watchLink->RunRound(names);
}

void TFrmMain::menuWatchClick()
{
    m_watchLink->ShowWindow();
}

void TFrmMain::mWatchAddClick()
{
    // The selected rows; with none, what the list shows when "即将释放" is on.
    // What the row knows comes along: the name is next asked when that state is due.
    QList<WatchKnown> known;
    QList<int> rows = m_lists->selectedRows();
    if (rows.isEmpty() && m_lists->soonFree()->isChecked())
        rows = m_lists->shownRows();
    for (int i : std::as_const(rows)) {
        const ResultEntry& e = m_lists->model()->at(i);
        known.append(WatchKnown{e.name, e.answered ? e.status : DomainStatus::NoCode, e.evidence, e.details ? *e.details : DomainDetails{}});
    }
    if (known.isEmpty()) {
        ui::ShowMessage(QCoreApplication::translate("RunControl", "请先选择要关注的域名。"));
        return;
    }
    m_watchLink->AddNames(known);
}
