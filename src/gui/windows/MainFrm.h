#pragma once
#include "core/settings/Language.h"
// The query workbench: builds candidate lists, runs the availability check over them and
// shows the three result lists.

#include <QDate>
#include <QCoreApplication>
#include <QDateTime>
#include <QPair>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <QStringList>

namespace Ui {
class FrmMain;
}
class QMenu;
class QTimer;
class QLabel;
class QAction;
class StringGrid;
class ResultLists;
class CheckRun;
#include "core/run/RunJournal.h"
#include "core/results/ResultsModel.h"
struct CheckAnswer;
class TFrmDictionary;
class TFrmCollect;

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    void setDictionaryWindow(TFrmDictionary* w) { m_dictionary = w; }
    void setCollectWindow(TFrmCollect* w) { m_collect = w; }
    Ui::FrmMain* form() const { return m_ui.get(); }
    QMenu* popup() const { return popGoTo; }
    bool IsStayOnTop() const;
    bool IsRunning() const;

    // Show sequence and resize.
    void FormShow();
    void FormResize();
    void ApplySkin();
    void LoadDictCategories();
    void LoadDomainTypes();
    void LoadDomainTypeChecks();

    // Menu handlers.
    void menuOnTopClick();
    void menuOnClickOpenClick();
    void menuDictionaryClick();
    void menuCollectClick();
    void menuExportClick();
    // "保存结果…": one of the three lists, with each status's evidence, as .xlsx or .csv.
    void menuSaveResultsClick();
    void menuSkinClick(int value);
    void menuUpdateServersClick();
    // Refreshes the registries' server table; `quiet` reports in the status bar, not a box.
    void UpdateServers(bool quiet);

    // Builders.
    void cbDictChange();
    void btnCleanCheckListBoxClick();
    // "全选" and "常用" beside it: every domain type, or the common ones, ticked.
    void TickTypes(const QStringList& which);
    void BuildCombineList();
    void BuildMultiSuffixList();
    void BuildImportList();

    // The check run.
    void btnDictClick();
    void btnMultiTypeClick();
    void sButton3Click();
    void sButton2Click();
    void ToggleQuery();
    // Asks about `rows` of sgAll (every row when empty). `detailsOnly`: the rows are known and
    // only the registry's details are wanted: no DNS pre-check, and a failed answer keeps the
    // verdict a row has.
    // `inPlace`: the rows' new answers replace the old ones in the run the lists come from.
    bool RunQuery(QList<int> rows = {}, bool detailsOnly = false, bool inPlace = false);
    // Pop-up "查询注册详情": the selected rows, or every registered row, asked at the registry.
    void mDetailsClick();
    // Start-up: a run the window started that did not end is offered to go on.
    void OfferResume();
    void ShowStartupNote(const QString& note);
    // The message line: the note whole, kept in this session's log with its time.
    void ShowNote(const QString& text);
    // The note's whole text (m_note), and what of it the line shows.
    void SetNoteText(const QString& text);
    void FitNote();
    // Two lines of the message line as its text is drawn (Chinese glyphs stand taller than
    // the font's nominal height).
    int NoteTwoLines() const;
    // "消息记录": this session's notes with their times, newest first, copyable.
    void ShowMessageLog();
    // Start-up: says so when no server table can be read (and no service is set).
    void CheckServerTable();
    // Pop-up "继续查询": the last run that was stopped or cut short goes on.
    void mResumeClick();
    // Pop-up "最近的查询…": a recent run's lists from the journal, asked nothing until continued.
    void mRecentRunsClick();
    // Sorts a list by a column (a second click turns the order round).
    void SortBy(StringGrid* grid, int column);
    // Pop-up "重新查询超时域名": the timed-out rows are asked again in place.
    void mRetryBusyClick();
    // A new last row of the results as the batch tab writes it: number, name, characters before the dot.
    void AppendName(const QString& name);
    ResultLists* lists() const { return m_lists; }

    // "关注列表": the watch window. Due names are asked between the user's own runs.
    void menuWatchClick();
    // Pop-up "加入关注列表": the selected rows, or the rows "即将释放" shows.
    void mWatchAddClick();
    // The watch list's wiring (WatchLink.h).
    class TWatchLink* watchLink() const { return m_watchLink; }
    bool RunWatchRound(const QStringList& names = {});
    class WatchList* watchList();
    class TFrmWatch* watchWindow() const;
    bool watchRoundRunning() const;

    // Navigation, placement, links.
    void GoToNClick();
    void GoToFirstClick();
    void GoToLastClick();
    void PlaceWindow(int horizontal, int vertical); // -1 left/top, 0 centre, 1 right/bottom
    void sgAllMouseDown(StringGrid* grid, Qt::MouseButton button);
    void sgAllDblClick(StringGrid* grid);

    quint8 isStopQuery = 0;

    // The window's run, one state at a time:
    //   Idle → Building → (Asking) → Running ⇄ ReadingZones → Stopping → Idle
    // Building: the names are made aside, nothing on screen has changed yet. Asking: the
    // long-run question is open. ReadingZones: the zone files are read before anyone is asked.
    // A query button or Esc stops in Building, ReadingZones and Running; closing asks and then
    // stops; in Stopping only the answers under way are awaited.
    enum class RunState { Idle, Building, Asking, ReadingZones, Running, Stopping };
    RunState runState() const { return m_runState; }

signals:
    // Each change of the run's state, as it happens (tests act at these points).
    void runStateChanged(TFrmMain::RunState state);

public:
    // The gap between two requests to one server, overriding ServerGapMs (tests shorten it).
    void setQueryPauseMs(int ms) { m_pauseMs = ms; }
    // The check settings of Config.ini, with that gap when one is set.
    struct EngineSettings RunSettings() const;


protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildLanguageMenu();
    void SetLanguage(language::Choice c);
    void RetranslateTexts();
    void SetStayOnTop(bool on);
    void RunHandler(void (TFrmMain::*builder)());
    void SetRunState(RunState s);
    // A run begins: the old results aside, the buttons say 终止查询.
    void StartRun();
    // Where the builders write: aside while a new run is not yet agreed to, else the lists.
    ResultsModel* BuildTarget() const;
    // The long-run question for `names` as the run would ask it; true to go on.
    bool AskBeforeLongRun(const QList<JournalName>& names);
    void ShowProgress(int done, int total, int freeCount, qint64 elapsedMs, int doneBefore = 0, qint64 leastLeftMs = 0);
    // An answer into its row of the results, if that row still holds the name.
    void ApplyAnswer(int row, const QString& domain, const CheckAnswer& answer, bool detailsOnly, bool replay, bool inPlace);
    // Runs `names` (or goes on with `resume`, whose lists it restores first).
    // `inPlace`: rows of the lists shown, asked again; their answers replace the old ones.
    // False when it did not start (declined, or no way to ask).
    bool RunChecks(const QList<JournalName>& names, std::optional<JournalRun> resume, bool detailsOnly, bool inPlace = false);
    void ShowRunState(bool running);
    void FitBatchBox();
    void FitMultiSuffixRow();
    static void FitDropDown(class QComboBox* box);
    // The inputs and the window's place, kept in Config.ini [Inputs] from one start to the next.
    void SaveInputs();
    void RestoreInputs();
    // False (after one message) when the tab's inputs cannot make a run.
    bool CheckInputs(QWidget* tab);
    QStringList TickedTypes() const;
    // Asks about rows already in the lists (re-check or details), leaving every other row.
    void RunRowsInPlace(const QList<int>& rows, bool detailsOnly);
    // Asks before a run the pace makes longer than half an hour.
    bool ConfirmLongRun(const QList<JournalName>& names, const class DomainChecker& checker, const struct EngineSettings& settings);
    void ResumeRun(const JournalRun& run);
    // The run 继续查询 would go on with: the lists' own when it did not end, else the last one
    // stopped or cut short; none when this window does not hold the journal.
    std::optional<JournalRun> ResumableRun();
    // The rows of a journal's run, in their places, without answers.
    void LayOutRows(const QList<JournalName>& names);
    // The run under way goes through these as its signals come: the zones of the settings
    // are read and settle the names they delegate, then the rest is asked, then it ends.
    void PassZones();
    void ZonesRead();
    void AskRegistries();
    void RunFinished();
    void ShowRunNotes();
    void ShowRunProgress();
    // A build, a question or a run is under way: the window is not idle yet.
    bool RunUnderwayNow() const;
    // Nothing new is sent; `closing` cuts the run short for the next start to go on with.
    void StopUnderway(bool closing);
    // Back to idle once nothing is under way (and closes, when a close was waiting for that).
    void EndRun();
    // "2026-12-13 09:30 批量输入查询": when a run started and from which tab.
    QString RunDescription(const JournalRun& run) const;
    // Asks before results not saved or exported are replaced; false to leave everything.
    // `goOn` names what happens without saving ("不保存，开始").
    bool ConsentToReplace(const QString& goOn = QCoreApplication::translate("MainFrm", "不保存，开始"));
    // A new run that did not start: the results it had taken aside come back as they were.
    void PutBackReplaced();
    // The inputs of the tab a run is started from, as the journal keeps them; and back.
    QString InputsOfRun() const;
    void RestoreRunInputs(const JournalRun& run);
    // The remembered inputs are written a second after they last changed.
    void WatchInputs();
    // The journal, opened at first use; null when none can be kept.
    std::shared_ptr<RunJournal> Journal();
    static QStringList WindowSources();
    void RunGuarded(const std::function<void()>& body);
    void OpenLink(StringGrid* grid);
    void bindCheckItem(QAction* a, void (TFrmMain::*handler)());

    std::unique_ptr<Ui::FrmMain> m_ui;
    QMenu* popGoTo = nullptr;
    QTimer* tmClearMemory = nullptr;
    QLabel* m_panel0 = nullptr;
    class ElidedLabel* m_panel1 = nullptr;
    QLabel* m_panel2 = nullptr;
    // The run state lives here; the caption of btnDict only shows it.
    RunState m_runState = RunState::Idle;
    std::unique_ptr<struct RunUnderway> m_underway; // the run under way, from its start to its end
    std::shared_ptr<RunJournal> m_journal;
    bool m_journalTried = false;
    std::unique_ptr<class QLockFile> m_journalLock;
    bool m_journalShared = false; // another window holds the journal
    QString m_runSource = QStringLiteral("import");
    class ServerUpdate* m_serverUpdate = nullptr;
    QAction* mRetryBusy = nullptr;
    QAction* mDetails = nullptr;
    QAction* mResume = nullptr;
    QAction* mCopyNames = nullptr;
    ResultLists* m_lists = nullptr;
    struct Replaced {
        ResultsModel::Saved rows;
        QString panels[3];
        bool soonFree = false;
        bool unsaved = false;
        std::optional<JournalRun> listRun;
    };
    std::optional<Replaced> m_replaced; // a new run's predecessor, until the run starts
    ResultsModel* m_building = nullptr;  // where a builder writes before the run is agreed to
    bool m_longRunAsked = false;         // the run's names were announced before the lists changed
    bool m_recheck = false;              // the run asks rows of the lists again (re-check, details)
    QList<QPair<QDateTime, QString>> m_messages; // this session's notes, newest first
    QString m_note;                              // the message line's note, whole
    QTimer* m_saveInputs = nullptr;
    std::optional<JournalRun> m_listRun; // the journal's run of the lists shown
    bool m_closeConfirmed = false;
    bool m_inputsRestored = false;
    int m_comboTypeX = 0; // where the combination row's right-hand widgets stand when it is narrow
    int m_btnDictX = 0;
    QString m_inputNote; // what cleaning the batch did, for the status bar
    bool m_unsaved = false;              // results not saved or exported since they came
    TFrmDictionary* m_dictionary = nullptr;
    TFrmCollect* m_collect = nullptr;
    bool m_inFormShow = false;
    bool m_closing = false;
    int m_runDepth = 0;
    int m_pauseMs = -1;
    QDate m_today;
    class TWatchLink* m_watchLink = nullptr;
};
