#include "gui/windows/MainFrm.h"
#include <QCoreApplication>
#include "core/CrashReport.h"

#include "ui_MainFrm.h"

#include "gui/windows/CollectFrm.h"
#include "gui/windows/DictionaryFrm.h"
#include "gui/windows/SettingsFrm.h"
#include "gui/windows/ResultLists.h"
#include "gui/windows/WatchFrm.h"
#include "gui/windows/WatchLink.h"
#include "gui/windows/RunUnderway.h"
#include "core/results/ResultsModel.h"
#include "core/sources/ZoneFile.h"
#include "core/sources/Registrable.h"
#include "core/settings/AppPaths.h"
#include "core/sources/CheckClient.h"
#include "core/run/CheckEngine.h"
#include "core/run/CheckRun.h"
#include "core/registry/ServerUpdate.h"
#include "core/registry/RegistryCheck.h"
#include "core/results/ResultWriter.h"
#include "core/verdict/DomainDetails.h"
#include "gui/widgets/ClearMemoryHelper.h"
#include "core/settings/IniHelper.h"
#include "gui/widgets/SGridHelper.h"
#include "core/Version.h"
#include "core/dictionary/DictionaryQueries.h"
#include "gui/widgets/SqliteHelperUi.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Fonts.h"
#include "gui/widgets/GoToRecord.h"
#include "gui/widgets/Pump.h"
#include "gui/widgets/Skins.h"
#include "gui/widgets/Retranslate.h"
#include "gui/widgets/ElidedLabel.h"
#include "core/settings/Language.h"
#include <QActionGroup>
#include "core/text/TextRules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDate>
#include <QKeyEvent>
#include <QDir>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLockFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <functional>

namespace {
const QString Main = QStringLiteral("Main");
// sgAll: 序号 域名 长度 状态, then what the registry said of a registered name.
enum AllColumn { ColRegistrar = ResultsModel::ColRegistrar, ColCreated, ColExpires, ColLifecycle };
// Narrow: a registrar's whole name is in its tooltip.
constexpr int DetailWidths[] = {130, 92, 92, 76};
} // namespace

TFrmMain::TFrmMain(QWidget* parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::FrmMain>())
{
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("Quillmere V" QUILLMERE_VERSION));
    setFont(ui::TahomaFont(11));
    m_ui->pageInit->setFixedHeight(137);
    // The input row needs about 720 px; below that the window would only hide what it shows.
    setMinimumSize(760, 480);
    m_ui->pageInit->tabBar()->setFont(ui::TahomaFont(13));
    m_ui->pageDomain->tabBar()->setFont(ui::TahomaFont(13));
    for (QWidget* w : {static_cast<QWidget*>(m_ui->edPrefix), static_cast<QWidget*>(m_ui->edSuffix),
                       static_cast<QWidget*>(m_ui->edDomain), static_cast<QWidget*>(m_ui->cbDict),
                       static_cast<QWidget*>(m_ui->cbDomainType)})
        w->setFont(ui::TahomaFont(12));
    m_ui->clbDomainType->setFont(ui::TahomaFont(11));
    m_ui->memImport->setFont(ui::TahomaFont(11));
    m_ui->sLabel2->setFont(ui::TahomaFont(16));
    m_ui->clbDomainType->SetColumns(4);
    m_comboTypeX = m_ui->cbDomainType->x();
    m_btnDictX = m_ui->btnDict->x();
    m_ui->pageInit->setCurrentWidget(m_ui->tabCombine);
    connect(m_ui->pageInit, &QTabWidget::currentChanged, this, [this] { FitBatchBox(); });
    m_ui->pageDomain->setCurrentWidget(m_ui->tabAllDomain);
    m_ui->menuCollect->setVisible(false);

    m_lists = new ResultLists(m_ui.get(), this);
    for (StringGrid* g : {m_ui->sgAll, m_ui->sgUReg, m_ui->sgBusy}) {
        connect(g, &StringGrid::HeaderClicked, this, [this, g](int c) { ui::Guard([&] { SortBy(g, c); }); });
        connect(g, &StringGrid::MouseDown, this, [this, g](Qt::MouseButton b) { sgAllMouseDown(g, b); });
        connect(g, &StringGrid::DblClick, this, [this, g] { sgAllDblClick(g); });
    }

    connect(m_ui->sgAll, &StringGrid::UserScrolled, this, [this] {
        if (m_runState != RunState::Idle)
            m_lists->follow()->setChecked(false);
    });

    // Status bar: two panels (progress, time); widened to fit the run's texts.
    m_panel0 = new QLabel(this); // the progress: short, always whole
    m_panel1 = new ElidedLabel(this); // times, or a saved file's path cut in the middle
    m_panel0->setObjectName(QStringLiteral("stabarPanel0"));
    m_panel1->setObjectName(QStringLiteral("stabarPanel1"));
    // Panels show text from servers and files: as the text it is, never as markup.
    m_panel0->setTextFormat(Qt::PlainText);
    m_panel1->setTextFormat(Qt::PlainText);
    m_panel0->setMinimumWidth(170); // with the legend whole, even at the narrowest window
    m_panel1->setMinimumWidth(105);
    m_ui->stabar->addWidget(m_panel0);
    m_ui->stabar->addWidget(m_panel1);
    // What a run should keep in view: a DNS set-up error, servers given up.
    m_panel2 = new QLabel(this);
    m_panel2->setObjectName(QStringLiteral("stabarPanel2"));
    m_panel2->setTextFormat(Qt::PlainText);
    // The message line: a line of its own above the status bar, the whole window wide, so a
    // note is read whole (wrapping to a second line); a click opens this session's notes.
    m_panel2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_panel2->setWordWrap(true);
    m_panel2->setMaximumHeight(NoteTwoLines() + 4);
    m_panel2->setCursor(Qt::PointingHandCursor);
    m_panel2->installEventFilter(this);
    m_ui->centralLayout->addWidget(m_panel2);
    auto* legend = new QLabel(this);
    legend->setObjectName(QStringLiteral("stabarLegend"));
    legend->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred); // never cut, in any skin's padding
    m_ui->stabar->addPermanentWidget(legend);
    m_ui->stabar->setFixedHeight(19 + 4);

    popGoTo = new QMenu(this);
    popGoTo->setObjectName(QStringLiteral("popGoTo"));
    popGoTo->addActions({m_ui->GoToN, m_ui->GoToFirst, m_ui->GoToLast});
    popGoTo->addSeparator();
    // Where to move the window: nine places in a submenu of their own, so that the run's own
    // actions stay near the pointer.
    auto* moveMenu = new QMenu(popGoTo);
    moveMenu->setObjectName(QStringLiteral("popMoveWindow"));
    moveMenu->addActions({m_ui->mLeftTop, m_ui->mLeftCenter, m_ui->mLeftBotton});
    moveMenu->addSeparator();
    moveMenu->addActions({m_ui->mCenterTop, m_ui->mCenterCenter, m_ui->mCenterBottom});
    moveMenu->addSeparator();
    moveMenu->addActions({m_ui->mRightTop, m_ui->mRightCenter, m_ui->mRightBottom});
    popGoTo->addAction(ui::Tr(moveMenu->menuAction(), "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "移动窗口")));
    popGoTo->addSeparator();
    // The menu's actions are also keys (F5, Esc, Ctrl+G): what the menu turned off for itself
    // is on again once it closes.
    connect(popGoTo, &QMenu::aboutToHide, this, [this] {
        for (QAction* a : popGoTo->actions())
            a->setEnabled(true);
    });
    mRetryBusy = ui::Tr(new QAction(this), "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "重新查询超时域名"));
    mRetryBusy->setObjectName(QStringLiteral("mRetryBusy"));
    popGoTo->addAction(mRetryBusy);
    connect(mRetryBusy, &QAction::triggered, this, &TFrmMain::mRetryBusyClick);
    mDetails = ui::Tr(new QAction(this), "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "查询注册详情"));
    mDetails->setObjectName(QStringLiteral("mDetails"));
    popGoTo->addAction(mDetails);
    connect(mDetails, &QAction::triggered, this, &TFrmMain::mDetailsClick);
    popGoTo->addAction(m_lists->soonFree());
    auto* watchAdd = ui::Tr(new QAction(this), "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "加入关注列表"));
    watchAdd->setObjectName(QStringLiteral("mWatchAdd"));
    popGoTo->addAction(watchAdd);
    connect(watchAdd, &QAction::triggered, this, ui::Guarded(this, &TFrmMain::mWatchAddClick));
    auto* watchMenu = ui::Tr(new QAction(this), "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "关注列表"));
    watchMenu->setObjectName(QStringLiteral("menuWatch"));
    m_ui->MainMenu1->insertAction(m_ui->menuExport, watchMenu);
    connect(watchMenu, &QAction::triggered, this, ui::Guarded(this, &TFrmMain::menuWatchClick));
    m_watchLink = new TWatchLink(this, watchMenu);
    mCopyNames = ui::Tr(new QAction(this), "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "复制全部域名"));
    mCopyNames->setObjectName(QStringLiteral("mCopyNames"));
    popGoTo->insertAction(m_ui->GoToN, mCopyNames);
    popGoTo->insertSeparator(m_ui->GoToN);
    connect(mCopyNames, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(m_lists->shownNames()); });
    // Keys, listed in the pop-up menu.
    auto* start = ui::Tr(new QAction(this), "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "开始查询"));
    start->setObjectName(QStringLiteral("mStart"));
    start->setShortcut(Qt::Key_F5);
    connect(start, &QAction::triggered, this, [this] {
        if (m_runState != RunState::Idle)
            return;
        QWidget* tab = m_ui->pageInit->currentWidget();
        (tab == m_ui->tabCombine ? m_ui->btnDict : tab == m_ui->tabMultiSuffix ? m_ui->btnMultiType : m_ui->sButton3)->click();
    });
    auto* stop = ui::Tr(new QAction(this), "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "终止查询"));
    stop->setObjectName(QStringLiteral("mStop"));
    stop->setShortcut(Qt::Key_Escape);
    connect(stop, &QAction::triggered, this, [this] {
        if (m_runState == RunState::Running || m_runState == RunState::Building || m_runState == RunState::ReadingZones)
            ui::Guard([this] { ToggleQuery(); });
    });
    auto* find = ui::Tr(new QAction(this), "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "筛选"));
    find->setObjectName(QStringLiteral("mFilter"));
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        m_lists->filterText()->setFocus();
        m_lists->filterText()->selectAll();
    });
    popGoTo->insertActions(m_ui->GoToN, {start, stop, find});
    for (QPushButton* b : {m_ui->btnDict, m_ui->btnMultiType, m_ui->sButton3})
        b->setToolTip(QCoreApplication::translate("MainFrm", "开始查询（F5 或 Enter），查询中再按一次终止（Esc）"));
    addActions({start, stop, find});
    m_ui->GoToN->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    m_ui->menuSaveResults->setShortcut(QKeySequence::Save);
    m_ui->menuExport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    addActions({m_ui->GoToN, m_ui->menuSaveResults, m_ui->menuExport});
    auto* settings = ui::Tr(new QAction(this), "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "查询设置…"));
    settings->setObjectName(QStringLiteral("menuCheckSettings"));
    m_ui->menuSetting->insertAction(m_ui->menuUpdateServers, settings);
    connect(settings, &QAction::triggered, this, [this] {
        if (ui::testing::testMode())
            return; // tests drive the dialog itself
        TFrmSettings box(this);
        box.exec();
    });
    mResume = ui::Tr(new QAction(this), "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "继续查询"));
    mResume->setObjectName(QStringLiteral("mResume"));
    popGoTo->insertAction(mRetryBusy, mResume);
    connect(mResume, &QAction::triggered, this, &TFrmMain::mResumeClick);
    auto* recent = ui::Tr(new QAction(this), "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "最近的查询…"));
    recent->setObjectName(QStringLiteral("mRecentRuns"));
    popGoTo->insertAction(mRetryBusy, recent);
    connect(recent, &QAction::triggered, this, ui::Guarded(this, &TFrmMain::mRecentRunsClick));
    // The run's actions first, near the pointer; then the lists', then where to go and where
    // the window goes.
    for (QAction* a : popGoTo->actions())
        popGoTo->removeAction(a);
    popGoTo->addActions({start, stop, mResume, mRetryBusy, mDetails});
    popGoTo->addSeparator();
    popGoTo->addActions({mCopyNames, find, m_lists->soonFree(), watchAdd, recent});
    popGoTo->addSeparator();
    popGoTo->addActions({m_ui->GoToN, m_ui->GoToFirst, m_ui->GoToLast});
    popGoTo->addSeparator();
    popGoTo->addAction(moveMenu->menuAction());

    bindCheckItem(m_ui->menuOnTop, &TFrmMain::menuOnTopClick);
    bindCheckItem(m_ui->menuOnClickOpen, &TFrmMain::menuOnClickOpenClick);
    bindCheckItem(m_ui->menuDoubleClickOpen, &TFrmMain::menuOnClickOpenClick);
    for (int i = 0; i < ui::SkinCount; ++i) {
        auto* a = findChild<QAction*>(QLatin1String(ui::Skins()[i].action));
        const int value = ui::Skins()[i].value;
        connect(a, &QAction::triggered, this, [this, a, value] {
            a->setChecked(!a->isChecked()); // only ApplySkin sets check marks
            ui::Guard([&] { menuSkinClick(value); });
        });
    }
    BuildLanguageMenu();
    connect(m_ui->menuDictionary, &QAction::triggered, this, ui::Guarded(this, &TFrmMain::menuDictionaryClick));
    connect(m_ui->menuCollect, &QAction::triggered, this, ui::Guarded(this, &TFrmMain::menuCollectClick));
    connect(m_ui->menuExport, &QAction::triggered, this, ui::Guarded(this, &TFrmMain::menuExportClick));
    connect(m_ui->menuSaveResults, &QAction::triggered, this, ui::Guarded(this, &TFrmMain::menuSaveResultsClick));
    connect(m_ui->menuUpdateServers, &QAction::triggered, this, ui::Guarded(this, &TFrmMain::menuUpdateServersClick));
    connect(m_ui->GoToN, &QAction::triggered, this, ui::Guarded(this, &TFrmMain::GoToNClick));
    connect(m_ui->GoToFirst, &QAction::triggered, this, ui::Guarded(this, &TFrmMain::GoToFirstClick));
    connect(m_ui->GoToLast, &QAction::triggered, this, ui::Guarded(this, &TFrmMain::GoToLastClick));
    const struct {
        QAction* a;
        int h, v;
    } places[] = {{m_ui->mLeftTop, -1, -1},   {m_ui->mLeftCenter, -1, 0},   {m_ui->mLeftBotton, -1, 1},
                  {m_ui->mCenterTop, 0, -1},  {m_ui->mCenterCenter, 0, 0},  {m_ui->mCenterBottom, 0, 1},
                  {m_ui->mRightTop, 1, -1},   {m_ui->mRightCenter, 1, 0},   {m_ui->mRightBottom, 1, 1}};
    for (const auto& p : places)
        connect(p.a, &QAction::triggered, this, [this, h = p.h, v = p.v] { PlaceWindow(h, v); });

    connect(m_ui->cbDict, &QComboBox::activated, this, ui::Guarded(this, &TFrmMain::cbDictChange));
    connect(m_ui->btnCleanCheckListBox, &QPushButton::clicked, this, ui::Guarded(this, &TFrmMain::btnCleanCheckListBoxClick));
    // Beside "清空选项": tick all, or the types most people ask for.
    const struct {
        const char* name;
        const char* text;
        QStringList types;
    } ticks[] = {{"btnTickAll", QT_TRANSLATE_NOOP("MainFrm", "全选"), {}},
                 {"btnTickCommon", QT_TRANSLATE_NOOP("MainFrm", "常用"), {QStringLiteral(".com"), QStringLiteral(".net"), QStringLiteral(".org"), QStringLiteral(".cn"),
                                         QStringLiteral(".com.cn"), QStringLiteral(".io"), QStringLiteral(".co"), QStringLiteral(".ai"),
                                         QStringLiteral(".app"), QStringLiteral(".xyz")}}};
    for (QWidget* b : {m_ui->btnMultiType, m_ui->btnCleanCheckListBox, m_ui->sButton2, m_ui->btnDict, m_ui->sButton3})
        b->setProperty("designWidth", b->width());
    int tickX = m_ui->sButton2->geometry().right() + 6;
    for (const auto& t : ticks) {
        auto* b = ui::Tr(new QPushButton(m_ui->tabMultiSuffix), "text", "MainFrm", t.text);
        b->setObjectName(QLatin1String(t.name));
        b->setGeometry(tickX, m_ui->sButton2->y(), 50, m_ui->sButton2->height());
        b->setProperty("designWidth", 50);
        tickX += 56;
        connect(b, &QPushButton::clicked, this, [this, types = t.types] { TickTypes(types); });
    }
    connect(m_ui->btnDict, &QPushButton::clicked, this, &TFrmMain::btnDictClick);
    connect(m_ui->btnMultiType, &QPushButton::clicked, this, &TFrmMain::btnMultiTypeClick);
    connect(m_ui->sButton3, &QPushButton::clicked, this, &TFrmMain::sButton3Click);
    connect(m_ui->sButton2, &QPushButton::clicked, this, &TFrmMain::sButton2Click);

    WatchInputs();

    tmClearMemory = new QTimer(this);
    tmClearMemory->setObjectName(QStringLiteral("tmClearMemory"));
    tmClearMemory->setInterval(5000);
    connect(tmClearMemory, &QTimer::timeout, this, [] { ClearMemory(); });
    tmClearMemory->start();

    ui::SetSkin(QStringLiteral("01TheFrog (internal)"));
}

TFrmMain::~TFrmMain()
{
    m_underway.reset(); // a run cut off here answers into nothing
    delete m_lists;     // while the grids it feeds are still there
}

void TFrmMain::bindCheckItem(QAction* a, void (TFrmMain::*handler)())
{
    // Qt flips a checkable item before the handler runs; undo that so the handler sees the
    // marks as they were at the click and decides them itself.
    connect(a, &QAction::triggered, this, [this, a, handler] {
        a->setChecked(!a->isChecked());
        ui::Guard([&] { (this->*handler)(); });
    });
}

bool TFrmMain::IsStayOnTop() const
{
    return ui::IsStayOnTop(this);
}

bool TFrmMain::IsRunning() const
{
    return m_runState != RunState::Idle;
}

void TFrmMain::SetStayOnTop(bool on)
{
    ui::SetStayOnTop(this, on);
}

// --- show and resize -----------------------------------------------------------------------------

void TFrmMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (e->spontaneous() || m_inFormShow || ui::IsRestyling(this))
        return;
    m_inFormShow = true;
    ui::Guard([this] { FormShow(); });
    m_inFormShow = false;
}

void TFrmMain::FormShow()
{
    ApplySkin();
    for (StringGrid* g : {m_ui->sgAll, m_ui->sgUReg, m_ui->sgBusy}) {
        g->SetColWidth(0, 100);
        g->SetColWidth(1, 320);
        g->SetColWidth(2, 100);
        g->SetColWidth(3, 100);
    }
    m_ui->sgAll->SetColWidth(ColRegistrar, DetailWidths[0]);
    m_ui->sgAll->SetColWidth(ColCreated, DetailWidths[1]);
    m_ui->sgAll->SetColWidth(ColExpires, DetailWidths[2]);
    m_ui->sgAll->SetColWidth(ColLifecycle, DetailWidths[3]);
    const bool onTop = ReadIniString(Main, QStringLiteral("OnTop"), QStringLiteral("1")) == QLatin1String("1");
    m_ui->menuOnTop->setChecked(onTop);
    SetStayOnTop(onTop);

    const bool dbl = ReadIniString(Main, QStringLiteral("isDoubleClickOpen"), QStringLiteral("1")) == QLatin1String("1");
    m_ui->menuOnClickOpen->setChecked(!dbl);
    m_ui->menuDoubleClickOpen->setChecked(dbl);

    LoadDictCategories();
    LoadDomainTypes();
    LoadDomainTypeChecks();

    m_ui->menuCollect->setVisible(IsMaintainerMode());
    RestoreInputs();
    // Typing goes somewhere at once: the first input of the tab in front.
    QWidget* tab = m_ui->pageInit->currentWidget();
    (tab == m_ui->tabCombine ? static_cast<QWidget*>(m_ui->edPrefix)
     : tab == m_ui->tabMultiSuffix ? static_cast<QWidget*>(m_ui->edDomain)
                                   : static_cast<QWidget*>(m_ui->memImport))
        ->setFocus(Qt::OtherFocusReason);
    // After the window is up: the offer is a box of its own.
    QTimer::singleShot(0, this, [this] {
        ui::Guard([this] {
            CheckServerTable();
            // Files of the current folder decide here (portable use): say which.
            QStringList here;
            const QString cwd = QDir::currentPath();
            for (const QString& f : {AppPaths::ConfigFile(), AppPaths::FindServerTable(), AppPaths::FindWhoisTable()})
                if (!f.isEmpty() && QFileInfo(f).absolutePath() == cwd && cwd != QCoreApplication::applicationDirPath())
                    here << QFileInfo(f).fileName();
            if (!here.isEmpty())
                ShowStartupNote(QCoreApplication::translate("MainFrm", "使用当前文件夹中的 %1").arg(here.join(QCoreApplication::translate("MainFrm", "、"))));
            // A crash of the last session left a report: said once, where it is.
            if (const QString report = crash::TakeLastReport(AppPaths::UserDataDir()); !report.isEmpty())
                ShowStartupNote(QCoreApplication::translate("MainFrm", "上次程序意外退出，报告在 %1").arg(QDir::toNativeSeparators(report)));
            OfferResume();
        });
    });
}

void TFrmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    ui::Guard([this] { FormResize(); });
}

void TFrmMain::FormResize()
{
    // The three grids fill their tabs; only the shown tab has an up-to-date geometry.
    const QWidget* page = m_ui->pageDomain->currentWidget();
    const int gridWidth = page == m_ui->tabAllDomain ? m_ui->sgAll->width() : page->width();
    const int details = DetailWidths[0] + DetailWidths[1] + DetailWidths[2] + DetailWidths[3];
    // The name column takes what is left; below a readable width the grid scrolls instead.
    m_ui->sgAll->SetColWidth(1, std::max(200, gridWidth - 330 - details));
    m_ui->sgUReg->SetColWidth(1, gridWidth - 330);
    m_ui->sgBusy->SetColWidth(1, gridWidth - 330);
    FitBatchBox();
}

void TFrmMain::FitBatchBox()
{
    // In a tall window the batch tab takes a share of the height, and its box fills the tab;
    // the other tabs keep their size.
    const bool batch = m_ui->pageInit->currentWidget() == m_ui->tabImport;
    const int extra = batch ? std::max(0, (height() - 700) / 3) : 0;
    // The type list takes the tab's whole width: as many whole labels a row as fit.
    m_ui->clbDomainType->resize(std::max(703, m_ui->tabMultiSuffix->width() - 6), m_ui->clbDomainType->height());
    m_ui->pageInit->setFixedHeight(137 + extra);
    m_ui->memImport->resize(m_ui->memImport->width(), 106 + extra);

    // The category box shows whole names when there is room: it widens to its longest entry
    // and what stands right of it moves along.
    QComboBox* box = m_ui->cbDict;
    int longest = 0;
    for (int i = 0; i < box->count(); ++i)
        longest = std::max(longest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    const int wanted = std::clamp(longest + 36, 158, 360);
    const int room = m_ui->tabCombine->width() - 720; // what the row needs at the narrowest
    const int grow = std::clamp(wanted - 158, 0, std::max(0, room));
    // Still short: the prefix and suffix boxes give up to 26 px each (a prefix is a few
    // letters), so that the category's name and count show whole.
    const int take = std::clamp(wanted - 158 - grow, 0, 52);
    const int fromPrefix = take / 2, fromSuffix = take - fromPrefix;
    m_ui->edPrefix->resize(98 - fromPrefix, m_ui->edPrefix->height());
    m_ui->edSuffix->resize(98 - fromSuffix, m_ui->edSuffix->height());
    box->resize(158 + grow + take, box->height());
    const struct {
        QWidget* w;
        int x;
    } right[] = {{m_ui->sLabel8, 113 - fromPrefix},
                 {m_ui->sLabel6, 133 - fromPrefix},
                 {box, 133 - fromPrefix},
                 {m_ui->sLabel9, 302 + grow + fromSuffix},
                 {m_ui->sLabel5, 324 + grow + fromSuffix},
                 {m_ui->edSuffix, 324 + grow + fromSuffix},
                 {m_ui->sLabel10, 431 + grow},
                 {m_ui->sLabel7, 453 + grow},
                 {m_ui->cbDomainType, m_comboTypeX + grow},
                 {m_ui->btnDict, m_btnDictX + grow}};
    for (const auto& r : right)
        r.w->move(r.x, r.w->y());
    // The query buttons of the other two tabs keep their whole caption in any language, within
    // their tab.
    // The batch tab's button starts from its place in the design (the combination's was just
    // placed above), so a narrow moment before the first layout never leaves it over the
    // example beside it.
    if (!m_ui->sButton3->property("designX").isValid())
        m_ui->sButton3->setProperty("designX", m_ui->sButton3->x());
    for (QWidget* b : {static_cast<QWidget*>(m_ui->btnDict), static_cast<QWidget*>(m_ui->sButton3)}) {
        const int w = std::max(b->property("designWidth").toInt(), b->sizeHint().width());
        const int right = b->parentWidget()->width() - 3;
        const int x = b == m_ui->sButton3 ? b->property("designX").toInt() : b->x();
        b->setGeometry(std::max(0, std::min(x, right - w)), b->y(), w, b->height());
    }
    FitMultiSuffixRow();
}

void TFrmMain::FitMultiSuffixRow()
{
    // The buttons keep their whole captions in every skin and stand from the tab's right edge;
    // the name box takes what is left.
    QWidget* tab = m_ui->tabMultiSuffix;
    const QList<QWidget*> buttons = {m_ui->btnMultiType, m_ui->btnCleanCheckListBox, m_ui->sButton2,
                                     tab->findChild<QWidget*>(QStringLiteral("btnTickAll")),
                                     tab->findChild<QWidget*>(QStringLiteral("btnTickCommon"))};
    int x = std::max(tab->width(), m_ui->clbDomainType->geometry().right() + 1) - 3;
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
        QWidget* b = *it;
        if (!b)
            continue;
        const int w = std::max(b->property("designWidth").toInt(), b->sizeHint().width());
        x -= w;
        b->setGeometry(x, b->y(), w, b->height());
        x -= 6;
    }
    QWidget* box = m_ui->edDomain;
    box->resize(std::max(120, x - 6 - box->x()), box->height());
}

void TFrmMain::closeEvent(QCloseEvent* e)
{
    if (RunUnderwayNow()) {
        e->ignore();
        if (m_closing)
            return; // already on its way out
        if (!ui::Ask(QCoreApplication::translate("MainFrm", "查询尚未完成，关闭后可在下次启动时继续。关闭吗？"), QCoreApplication::translate("MainFrm", "关闭"), QCoreApplication::translate("MainFrm", "取消")))
            return;
        // Stop the build or run first; its end closes the window.
        m_closing = true;
        StopUnderway(true);
        return;
    }
    // The rows with an answer are the results; names a stop left unasked can be asked later.
    const ResultsModel* model = m_lists->model();
    const int results = model->answeredCount();
    if (!std::exchange(m_closeConfirmed, false) && m_unsaved && results > 0) {
        QString question = QCoreApplication::translate("MainFrm", "有 %n 条结果尚未保存。", nullptr, results);
        int open = 0;
        for (int i = 0; i < model->size(); ++i)
            open += !model->at(i).answered && !model->at(i).name.isEmpty() ? 1 : 0;
        if (open > 0 && m_listRun)
            question += QCoreApplication::translate("MainFrm", "还有 %n 个域名未查询，下次启动后可用“继续查询”查完。", nullptr, open);
        // Saving is what a user with unsaved results most likely wants: it is the default.
        const int choice = ui::AskChoice(question,
                                         {QCoreApplication::translate("MainFrm", "保存"), QCoreApplication::translate("MainFrm", "不保存，关闭"), QCoreApplication::translate("MainFrm", "取消")});
        if (choice == 0)
            menuSaveResultsClick();
        if (choice == 2 || (choice == 0 && m_unsaved)) { // cancelled, or the save was
            e->ignore();
            return;
        }
    }
    SaveInputs();
    e->accept();
    qApp->quit();
}

void TFrmMain::keyPressEvent(QKeyEvent* e)
{
    // Enter presses the query button of the tab in front (the memo keeps Enter for itself).
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QPushButton* button = m_ui->pageInit->currentWidget() == m_ui->tabCombine       ? m_ui->btnDict
                              : m_ui->pageInit->currentWidget() == m_ui->tabMultiSuffix ? m_ui->btnMultiType
                                                                                        : m_ui->sButton3;
        if (button->isVisible()) {
            e->accept();
            button->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(e);
}

// --- settings menu -------------------------------------------------------------------------------

void TFrmMain::menuUpdateServersClick()
{
    UpdateServers(false);
}

void TFrmMain::UpdateServers(bool quiet)
{
    if (m_serverUpdate) {
        if (!quiet)
            ui::ShowMessage(QCoreApplication::translate("MainFrm", "正在更新查询服务器，请稍候。"));
        return;
    }
    // A run under way keeps the table it started with; the next run reads the new one.
    m_serverUpdate = new ServerUpdate(ServerUpdate::ConfiguredUrl(), CheckClient::ConfiguredTimeoutSeconds() * 1000, this);
    m_ui->stabar->showMessage(QCoreApplication::translate("MainFrm", "正在更新查询服务器…"));
    connect(m_serverUpdate, &ServerUpdate::finished, this, [this, quiet](const ServerUpdate::Result& r) {
        m_serverUpdate->deleteLater();
        m_serverUpdate = nullptr;
        ServerUpdate::NoteOutcome(r.outcome, QDateTime::currentMSecsSinceEpoch());
        if (!quiet) {
            m_ui->stabar->showMessage(r.message, 15000);
            ui::ShowMessage(r.message);
            return;
        }
        // The refresh at start-up goes beside the run's progress, never over it. Without a
        // network it is said short, once a day, the whole message in the tooltip.
        m_ui->stabar->clearMessage();
        if (r.unreachable) {
            const QString today = QDate::currentDate().toString(Qt::ISODate);
            if (ReadIniString(Main, QStringLiteral("ServerUpdateUnreachableNoted"), QString()) == today)
                return;
            WriteIniString(Main, QStringLiteral("ServerUpdateUnreachableNoted"), today);
            // Short on the line, whole in its tooltip and, once, in the log.
            SetNoteText(m_note.isEmpty() ? QCoreApplication::translate("MainFrm", "更新查询服务器失败（无网络）")
                                         : m_note + QCoreApplication::translate("RunControl", "；") +
                                               QCoreApplication::translate("MainFrm", "更新查询服务器失败（无网络）"));
            m_panel2->setToolTip(ui::PlainTip(r.message));
            m_messages.prepend({QDateTime::currentDateTime(), r.message});
            return;
        }
        ShowStartupNote(r.message);
    });
    m_serverUpdate->Start();
}

// --- navigation, placement, links, export --------------------------------------------------------

void TFrmMain::GoToNClick()
{
    m_lists->follow()->setChecked(false); // the user went somewhere: the view stays there
    ui::GoToN(this, m_ui->sgAll);
}

void TFrmMain::GoToFirstClick()
{
    ui::GoToFirst(m_ui->sgAll);
}

void TFrmMain::GoToLastClick()
{
    ui::GoToLast(m_ui->sgAll);
}

void TFrmMain::PlaceWindow(int horizontal, int vertical)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    const QRect f = frameGeometry();
    auto place = [](int mode, int screenSize, int size) {
        return mode < 0 ? 0 : mode == 0 ? HalfToEven(screenSize - size) : screenSize - size;
    };
    move(place(horizontal, s.width(), f.width()), place(vertical, s.height(), f.height()));
}

void TFrmMain::OpenLink(StringGrid* grid)
{
    const QString text = DelphiTrim(grid->Cell(1, grid->Row()));
    if (text.isEmpty() || !IsDomainName(text))
        return;
    ui::OpenUrl(QUrl(QStringLiteral("http://") + text));
}

void TFrmMain::sgAllMouseDown(StringGrid* grid, Qt::MouseButton)
{
    if (m_ui->menuOnClickOpen->isChecked())
        OpenLink(grid);
}

void TFrmMain::sgAllDblClick(StringGrid* grid)
{
    if (m_ui->menuDoubleClickOpen->isChecked())
        OpenLink(grid);
}

void TFrmMain::menuExportClick()
{
    if (m_lists->exportFree())
        m_unsaved = false;
}

void TFrmMain::menuSaveResultsClick()
{
    const QString file = m_lists->saveResults();
    if (file.isEmpty())
        return;
    m_panel1->setText(QCoreApplication::translate("MainFrm", "已保存：") + QDir::toNativeSeparators(file));
    m_panel1->setToolTip(ui::PlainTip(m_panel1->text())); // the path whole, however it is cut
    m_unsaved = false;
}

void TFrmMain::SortBy(StringGrid* grid, int column)
{
    m_lists->sortBy(grid, column);
}
