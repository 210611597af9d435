// The main window's menus that follow the state of things: 语言 / Language and the texts that
// change with it, and the right-click menu, which offers only what can be done now.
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
}


void TFrmMain::BuildLanguageMenu()
{
    // 语言 / Language: its title in both languages, so anyone finds it.
    auto* menuLanguage = new QMenu(QStringLiteral("语言 / Language"), this);
    menuLanguage->setObjectName(QStringLiteral("menuLanguage"));
    auto* languages = new QActionGroup(menuLanguage);
    // Each language by its own name; only "follow the system" is translated.
    const struct {
        const char* name;
        language::Choice choice;
        const char* ownName;
    } choices[] = {{"menuLanguageSystem", language::Choice::System, nullptr},
                   {"menuLanguageChinese", language::Choice::Chinese, "中文"},
                   {"menuLanguageEnglish", language::Choice::English, "English"}};
    for (const auto& c : choices) {
        QAction* a = menuLanguage->addAction(c.ownName ? QString::fromUtf8(c.ownName) : QString());
        if (!c.ownName)
            ui::Tr(a, "MainFrm", QT_TRANSLATE_NOOP("MainFrm", "跟随系统"));
        a->setObjectName(QLatin1String(c.name));
        a->setCheckable(true);
        a->setChecked(language::Configured() == c.choice);
        languages->addAction(a);
        const language::Choice choice = c.choice;
        connect(a, &QAction::triggered, this, [this, choice] { ui::Guard([&] { SetLanguage(choice); }); });
    }
    m_ui->MainMenu1->insertMenu(m_ui->menuDictionary, menuLanguage);
    RetranslateTexts();
}

void TFrmMain::contextMenuEvent(QContextMenuEvent* e)
{
    // Only what can be done now is offered: stop while a run goes on, the lists' actions when
    // the list in front has rows, a re-check when names timed out.
    const bool idle = m_runState == RunState::Idle;
    const bool stoppable = m_runState == RunState::Running || m_runState == RunState::Building || m_runState == RunState::ReadingZones;
    const ResultList shown = m_ui->pageDomain->currentWidget() == m_ui->tabUnRegDomain ? ResultList::Free
                             : m_ui->pageDomain->currentWidget() == m_ui->tabBusy      ? ResultList::TimedOut
                                                                                       : ResultList::All;
    const bool rows = m_lists->model()->listSize(shown) > 0;
    if (auto* a = findChild<QAction*>(QStringLiteral("mStart")))
        a->setEnabled(idle);
    if (auto* a = findChild<QAction*>(QStringLiteral("mStop")))
        a->setEnabled(stoppable);
    for (QAction* a : {mCopyNames, mDetails, m_ui->GoToN, m_ui->GoToFirst, m_ui->GoToLast})
        a->setEnabled(rows);
    mDetails->setEnabled(rows && idle);
    mRetryBusy->setEnabled(idle && m_lists->model()->listSize(ResultList::TimedOut) > 0);
    mResume->setEnabled(idle && ResumableRun().has_value());
    if (auto* a = findChild<QAction*>(QStringLiteral("mWatchAdd")))
        a->setEnabled(rows);
    // Opened where the pointer is, and kept on the screen (QMenu moves a menu that would not fit).
    popGoTo->popup(e->globalPos());
}

void TFrmMain::SetLanguage(language::Choice c)
{
    // Saved first: a window opened later, or the next start, speaks the same language.
    language::SetConfigured(c);
    language::Apply(c);
}

void TFrmMain::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        RetranslateTexts();
    }
    QMainWindow::changeEvent(e);
}

void TFrmMain::RetranslateTexts()
{
    // What the window set itself, again in the language now in use; the lists and what the
    // user typed stay as they are.
    setWindowTitle(QStringLiteral("Quillmere V" QUILLMERE_VERSION));
    if (auto* legend = findChild<QLabel*>(QStringLiteral("stabarLegend"))) {
        QStringList keys;
        for (DomainStatus st : {DomainStatus::Free, DomainStatus::Taken, DomainStatus::TimedOut, DomainStatus::Failed, DomainStatus::BadParameter})
            keys << QStringLiteral("<span style=\"background:%1;color:%2\">■ %3</span>").arg(QLatin1String(GridBackground), ResultLists::statusColour(st).name(), StatusText(st));
        legend->setText(keys.join(QLatin1Char(' ')));
    }
    ui::Retranslate(this);
    for (QPushButton* b : {m_ui->btnDict, m_ui->btnMultiType, m_ui->sButton3})
        b->setToolTip(QCoreApplication::translate("MainFrm", "开始查询（F5 或 Enter），查询中再按一次终止（Esc）"));
    ShowRunState(m_runState != RunState::Idle);
    m_lists->Retranslate();
    FitBatchBox(); // captions of another length
}

// --- the window menu's switches and windows ------------------------------------------------

void TFrmMain::menuOnTopClick()
{
    if (m_ui->menuOnTop->isChecked()) {
        SetStayOnTop(false);
        m_ui->menuOnTop->setChecked(false);
        WriteIniString(Main, QStringLiteral("OnTop"), QStringLiteral("0"));
    } else {
        SetStayOnTop(true);
        m_ui->menuOnTop->setChecked(true);
        WriteIniString(Main, QStringLiteral("OnTop"), QStringLiteral("1"));
    }
}

void TFrmMain::menuOnClickOpenClick()
{
    if (m_ui->menuOnClickOpen->isChecked()) {
        m_ui->menuOnClickOpen->setChecked(false);
        m_ui->menuDoubleClickOpen->setChecked(true);
        WriteIniString(Main, QStringLiteral("isDoubleClickOpen"), QStringLiteral("1"));
    } else {
        m_ui->menuOnClickOpen->setChecked(true);
        m_ui->menuDoubleClickOpen->setChecked(false);
        WriteIniString(Main, QStringLiteral("isDoubleClickOpen"), QStringLiteral("0"));
    }
}

void TFrmMain::menuDictionaryClick()
{
    if (!m_dictionary)
        return;
    ui::BringForward(m_dictionary);
}

void TFrmMain::menuCollectClick()
{
    if (!m_collect)
        return;
    ui::BringForward(m_collect);
}

void TFrmMain::ApplySkin()
{
    const int v = ReadIniInteger(Main, QStringLiteral("Skin"), 1);
    for (int i = 0; i < ui::SkinCount; ++i) {
        const ui::SkinInfo& s = ui::Skins()[i];
        if (s.value != v)
            continue;
        ui::SetSkin(QLatin1String(s.name));
        for (int j = 0; j < ui::SkinCount; ++j)
            findChild<QAction*>(QLatin1String(ui::Skins()[j].action))->setChecked(j == i);
        FitBatchBox(); // a skin's padding changes what the buttons need
        return;
    }
}

void TFrmMain::menuSkinClick(int value)
{
    WriteIniString(Main, QStringLiteral("Skin"), QString::number(value));
    ApplySkin();
}
