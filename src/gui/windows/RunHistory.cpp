// The main window's run history: offering to go on with an unfinished run, resuming one,
// and the list of recent runs.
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

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QScopeGuard>

namespace {
QString JournalSharedText()
{
    return QCoreApplication::translate("RunControl", "另一个窗口正在使用查询记录：这个窗口只能查看其中的查询，不能继续。请在那个窗口中继续，或关闭它后再试。");
}
} // namespace

void TFrmMain::OfferResume()
{
    // A run the window started that did not end (a crash, a kill, a close during the run).
    const std::shared_ptr<RunJournal> journal = Journal();
    if (!journal || m_runState != RunState::Idle)
        return;
    if (m_journalShared) {
        ShowStartupNote(QCoreApplication::translate("RunControl", "另一个窗口正在使用进度记录：本窗口不继续它的查询"));
        return;
    }
    const std::optional<JournalRun> last = journal->Latest({QStringLiteral("running")}, WindowSources());
    if (journal->failed()) // damaged past its check: said, and nothing more is recorded
        ShowStartupNote(journal->failure());
    if (!last)
        return;
    const QString text = QCoreApplication::translate("RunControl", "继续上次查询？（%1，已查询 %2 / %3，未注册 %4）")
                             .arg(RunDescription(*last))
                             .arg(last->answered)
                             .arg(last->total)
                             .arg(last->freeCount);
    if (!ui::Ask(text, QCoreApplication::translate("RunControl", "继续"), QCoreApplication::translate("RunControl", "放弃"))) {
        journal->SetState(last->id, QStringLiteral("stopped"));
        return;
    }
    ResumeRun(*last);
}

std::optional<JournalRun> TFrmMain::ResumableRun()
{
    const std::shared_ptr<RunJournal> journal = Journal();
    if (!journal || m_journalShared)
        return std::nullopt;
    std::optional<JournalRun> last = journal->Latest({QStringLiteral("running"), QStringLiteral("stopped")}, WindowSources());
    // The run the lists show, when it did not end, before any other.
    if (m_listRun && m_listRun->state != QLatin1String("finished") && (!last || last->id != m_listRun->id))
        if (const std::optional<JournalRun> shown = journal->Find(m_listRun->id);
            shown && shown->state != QLatin1String("finished") && shown->answered < shown->total)
            last = shown;
    if (!last || last->answered >= last->total)
        return std::nullopt;
    return last;
}

void TFrmMain::mResumeClick()
{
    if (m_runState != RunState::Idle) {
        ToggleQuery();
        return;
    }
    // The last run of the window stopped or cut short (never one another window is writing),
    // named before anything is replaced.
    const std::shared_ptr<RunJournal> journal = Journal();
    if (journal && m_journalShared) {
        // The window holding the journal's lock owns its runs: this one may show them, not
        // take one over.
        ui::ShowMessage(JournalSharedText());
        return;
    }
    const std::optional<JournalRun> last = ResumableRun();
    if (!last) {
        ui::ShowMessage(QCoreApplication::translate("RunControl", "没有可以继续的查询。"));
        return;
    }
    const QString text = QCoreApplication::translate("RunControl", "继续这次查询？（%1，已查询 %2 / %3，未注册 %4）")
                             .arg(RunDescription(*last))
                             .arg(last->answered)
                             .arg(last->total)
                             .arg(last->freeCount);
    if (!ui::Ask(text, QCoreApplication::translate("RunControl", "继续"), QCoreApplication::translate("RunControl", "取消")))
        return;
    // Going on with the run the lists show replaces nothing; another run replaces them.
    if ((!m_listRun || m_listRun->id != last->id) && !ConsentToReplace())
        return;
    ResumeRun(*last);
}

void TFrmMain::ResumeRun(const JournalRun& run)
{
    m_runSource = run.source;
    m_listRun = run;
    RunGuarded([this, run] {
        ToggleQuery(); // a running state and empty lists
        RestoreRunInputs(run);
        if (!RunChecks({}, run, false))
            PutBackReplaced();
    });
}

void TFrmMain::mRecentRunsClick()
{
    if (m_runState != RunState::Idle)
        return;
    const std::shared_ptr<RunJournal> journal = Journal();
    const QList<JournalRun> runs = journal ? journal->Recent(WindowSources(), 12) : QList<JournalRun>();
    if (runs.isEmpty()) {
        ui::ShowMessage(QCoreApplication::translate("RunControl", "还没有查询记录。"));
        return;
    }
    QStringList items;
    for (const JournalRun& r : runs) {
        const QString state = r.state == QLatin1String("finished") ? QCoreApplication::translate("RunControl", "已完成")
                              : r.state == QLatin1String("stopped") ? QCoreApplication::translate("RunControl", "已停止")
                                                                    : QCoreApplication::translate("RunControl", "中断");
        items << QCoreApplication::translate("RunControl", "%1，已查询 %2 / %3，未注册 %4，%5").arg(RunDescription(r)).arg(r.answered).arg(r.total).arg(r.freeCount).arg(state);
    }
    const std::optional<int> which =
        ui::ChooseItem(QCoreApplication::translate("RunControl", "最近的查询"),
                       m_journalShared ? QCoreApplication::translate("RunControl", "打开哪一次查询的结果（另一个窗口正在使用查询记录，这里只能查看，不能继续）：")
                                       : QCoreApplication::translate("RunControl", "打开哪一次查询的结果："),
                       items);
    if (!which || (m_listRun && m_listRun->id == runs[*which].id) || !ConsentToReplace(QCoreApplication::translate("RunControl", "不保存，打开")))
        return;
    // Its lists as the journal has them; nothing is asked until "继续查询".
    const JournalRun run = runs[*which];
    m_today = QDate::currentDate();
    m_lists->soonFree()->setChecked(false);
    LayOutRows(journal->Names(run.id));
    ResultsModel* results = m_lists->model();
    results->beginBatch();
    for (const JournalAnswer& a : journal->Answers(run.id)) {
        const int i = ResultLists::modelRowOf(a.row);
        if (i >= 0 && i < results->size())
            ApplyAnswer(a.row, results->at(i).name, a.answer, false, true, false);
    }
    results->endBatch();
    m_lists->updateCaptions();
    m_listRun = run;
    m_unsaved = false; // the journal keeps them
    m_panel0->setText(QCoreApplication::translate("RunControl", "已查询 %1 / %2，未注册 %3").arg(run.answered).arg(run.total).arg(results->listSize(ResultList::Free)));
    m_panel1->setText(QCoreApplication::translate("RunControl", "查询记录：") + RunDescription(run));
}

QString TFrmMain::RunDescription(const JournalRun& run) const
{
    // When it started and from which tab: "2026-12-13 09:30 批量输入查询".
    const QWidget* tab = run.source == QLatin1String("combine") ? m_ui->tabCombine
                         : run.source == QLatin1String("multi") ? m_ui->tabMultiSuffix
                         : run.source == QLatin1String("import") ? m_ui->tabImport
                                                                 : nullptr;
    const QString from = tab ? m_ui->pageInit->tabText(m_ui->pageInit->indexOf(tab)) : QCoreApplication::translate("RunControl", "重新查询超时域名");
    const QString when = run.started > 0 ? QDateTime::fromMSecsSinceEpoch(run.started).toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
    return when.isEmpty() ? from : when + QLatin1Char(' ') + from;
}
