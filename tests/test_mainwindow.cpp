#include "gui/windows/SettingsFrm.h"
#include "core/run/CheckEngine.h"
#include <QGroupBox>
#include <QTabWidget>
#include <QTableView>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include "gui/windows/ResultLists.h"
#include "gui/widgets/StringGrid.h"
#include <QLineEdit>
#include <QSpinBox>
#include <QAction>
#include "core/Version.h"
#include "gui/windows/CollectFrm.h"
#include "gui/windows/DictionaryFrm.h"
#include "gui/windows/MainFrm.h"
#include "gui/windows/WatchFrm.h"
#include "core/watch/WatchList.h"
#include "app/Application.h"
#include "core/settings/IniHelper.h"
#include "core/settings/Language.h"
#include "core/dictionary/SqliteHelper.h"
#include "support/AppTest.h"
#include "gui/widgets/ElidedLabel.h"
#include "core/registry/ServerUpdate.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Skins.h"
#include "ui_MainFrm.h"
#include "core/CrashReport.h"
#include "core/settings/AppPaths.h"
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QImage>
#include <QCheckBox>
#include "gui/windows/ResultLists.h"
#include "gui/widgets/StringGrid.h"
#include <csignal>
#include <cmath>
#include <QHash>
#include <QTabBar>
#include <QRegularExpression>
#include "gui/widgets/CheckListBox.h"
#include "core/results/ResultsModel.h"
#include "core/verdict/Evidence.h"

#include <QFile>
#include <QTest>

namespace {

using MainWindow = AppWindowTest;

TEST_F(MainWindow, FirstStartWithoutSettings)
{
    TFrmMain* w = start();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Quillmere V" QUILLMERE_VERSION));
    EXPECT_TRUE(w->IsStayOnTop());
    EXPECT_TRUE(f()->menuOnTop->isChecked());
    EXPECT_TRUE(f()->menuDoubleClickOpen->isChecked());
    EXPECT_FALSE(f()->menuOnClickOpen->isChecked());
    EXPECT_FALSE(f()->menuCollect->isVisible());
    EXPECT_TRUE(f()->menuSkinTheFrog->isChecked());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Config.ini")))) << "nothing is written at start-up";

    const QStringList tabs = {f()->pageInit->tabText(0), f()->pageInit->tabText(1), f()->pageInit->tabText(2),
                              f()->pageDomain->tabText(0), f()->pageDomain->tabText(1), f()->pageDomain->tabText(2)};
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("字典组合查询"), QStringLiteral("多后缀查询"), QStringLiteral("批量输入查询"),
                                 QStringLiteral("全部域名(0)"), QStringLiteral("未注册域名(0)"), QStringLiteral("查询超时(0)")}));
    for (StringGrid* g : {f()->sgAll, f()->sgUReg, f()->sgBusy}) {
        EXPECT_EQ(GridRows(g, 4), QStringList{QStringLiteral("序号|域名|长度|状态")});
        EXPECT_EQ(g->FixedRows(), 0);
        EXPECT_EQ(g->ColWidth(0), 100);
        EXPECT_EQ(g->ColWidth(2), 100);
        EXPECT_EQ(g->ColWidth(3), 100);
    }
    // Lists from the dictionary: the third category, the first domain type, nothing ticked.
    EXPECT_EQ(f()->cbDict->count(), 5);
    EXPECT_EQ(f()->cbDict->currentText(), QStringLiteral("03.两位字母 [ 2 ]"));
    EXPECT_EQ(f()->cbDomainType->count(), 4);
    EXPECT_EQ(f()->cbDomainType->currentText(), QStringLiteral("00.com [ 商业 ]"));
    ASSERT_EQ(f()->clbDomainType->Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(f()->clbDomainType->Checked(i));
    EXPECT_EQ(f()->clbDomainType->ItemIndex(), 0);
    EXPECT_TRUE(ui::testing::shown().isEmpty());

    // The other two windows exist, hidden, with their captions; closing them only hides them.
    EXPECT_EQ(windows.dictionary->windowTitle(), QStringLiteral("域名字典"));
    EXPECT_EQ(windows.collect->windowTitle(), QStringLiteral("域名字典采集数据"));
    EXPECT_FALSE(windows.dictionary->isVisible());
    f()->menuDictionary->trigger();
    EXPECT_TRUE(windows.dictionary->isVisible());
    windows.dictionary->close();
    EXPECT_FALSE(windows.dictionary->isVisible());
    EXPECT_FALSE(windows.dictionary->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(MainWindow, StoredSettingsApply)
{
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=yes\r\nisDoubleClickOpen=0\r\nWho=KiVo\r\nSkin=3\r\n");
    TFrmMain* w = start();
    EXPECT_FALSE(w->IsStayOnTop());
    EXPECT_FALSE(f()->menuOnTop->isChecked());
    EXPECT_TRUE(f()->menuOnClickOpen->isChecked());
    EXPECT_FALSE(f()->menuDoubleClickOpen->isChecked());
    EXPECT_TRUE(f()->menuCollect->isVisible());
    EXPECT_TRUE(f()->menuSkinWood->isChecked());
    EXPECT_EQ(ui::CurrentSkin(), QStringLiteral("03Wood (internal)"));
    f()->menuCollect->trigger();
    EXPECT_TRUE(windows.collect->isVisible());
}

TEST_F(MainWindow, UnreadableSettingsGiveNormalWindowAndSingleClick)
{
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("Config.ini"))));
    TFrmMain* w = start();
    EXPECT_FALSE(w->IsStayOnTop());
    EXPECT_TRUE(f()->menuOnClickOpen->isChecked());
    EXPECT_FALSE(f()->menuCollect->isVisible());
}

TEST_F(MainWindow, StayOnTopToggleWritesItsKeyEveryClick)
{
    TFrmMain* w = start();
    f()->menuOnTop->trigger();
    EXPECT_FALSE(w->IsStayOnTop());
    EXPECT_FALSE(f()->menuOnTop->isChecked());
    EXPECT_EQ(ReadIniString(QStringLiteral("Main"), QStringLiteral("OnTop"), {}), QStringLiteral("0"));
    f()->menuOnTop->trigger();
    EXPECT_TRUE(w->IsStayOnTop());
    EXPECT_TRUE(f()->menuOnTop->isChecked());
    EXPECT_EQ(ReadIniString(QStringLiteral("Main"), QStringLiteral("OnTop"), {}), QStringLiteral("1"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(f()->cbDict->count(), 5) << "re-showing after a style change must not reload the lists";
}

TEST_F(MainWindow, LinkModeItemsAlwaysSwitchModes)
{
    start();
    // Clicking the item that is already checked switches too.
    f()->menuDoubleClickOpen->trigger();
    EXPECT_TRUE(f()->menuOnClickOpen->isChecked());
    EXPECT_FALSE(f()->menuDoubleClickOpen->isChecked());
    EXPECT_EQ(ReadIniString(QStringLiteral("Main"), QStringLiteral("isDoubleClickOpen"), {}), QStringLiteral("0"));
    f()->menuOnClickOpen->trigger();
    EXPECT_FALSE(f()->menuOnClickOpen->isChecked());
    EXPECT_TRUE(f()->menuDoubleClickOpen->isChecked());
    EXPECT_EQ(ReadIniString(QStringLiteral("Main"), QStringLiteral("isDoubleClickOpen"), {}), QStringLiteral("1"));
}

TEST_F(MainWindow, ResizeWidensTheNameColumnOfAllThreeLists)
{
    TFrmMain* w = start();
    QApplication::processEvents();
    const int extra = w->width() - f()->sgAll->width();
    w->resize(1311 + extra, 500);
    QApplication::processEvents();
    ASSERT_EQ(f()->sgAll->width(), 1311);
    // The full list keeps room for the registrar and date columns.
    EXPECT_EQ(GridRows(f()->sgAll).front(), QStringLiteral("序号|域名|长度|状态|注册商|注册日期|到期日期|状态说明"));
    EXPECT_EQ(f()->sgAll->ColWidth(1), 1311 - 330 - 390);
    for (StringGrid* g : {f()->sgUReg, f()->sgBusy})
        EXPECT_EQ(g->ColWidth(1), 981);
    for (StringGrid* g : {f()->sgAll, f()->sgUReg, f()->sgBusy}) {
        EXPECT_EQ(g->ColWidth(0), 100);
        EXPECT_EQ(g->ColWidth(3), 100);
    }
    // Tall, on the batch tab: the batch box grows; the other tabs keep their height.
    w->resize(1311 + extra, 1000);
    f()->pageInit->setCurrentWidget(f()->tabImport);
    QApplication::processEvents();
    EXPECT_EQ(f()->memImport->height(), 106 + (w->height() - 700) / 3);
    f()->pageInit->setCurrentWidget(f()->tabCombine);
    EXPECT_EQ(f()->pageInit->height(), 137);
    // Narrow: the name column keeps a readable width and the grid scrolls.
    w->resize(811 + extra, 500);
    QApplication::processEvents();
    EXPECT_EQ(f()->sgAll->ColWidth(1), 200);
    EXPECT_EQ(f()->sgUReg->ColWidth(1), 481);
    // Never smaller than the input row needs.
    w->resize(200, 200);
    EXPECT_GE(w->width(), 760);
    EXPECT_GE(w->height(), 480);
}

TEST_F(MainWindow, UnusableDictionaryIsReportedByEachFill)
{
    writeFile(DBFileName, QByteArray(4096, 'x'));
    start();
    const QStringList shown = ui::testing::shownTexts(QStringLiteral("message"));
    ASSERT_EQ(shown.size(), 3);
    for (const QString& m : shown)
        EXPECT_TRUE(m.startsWith(QStringLiteral("异常类名：ESQLiteException\r异常信息：Error executing SQL."))) << m.toStdString();
}

TEST_F(MainWindow, MissingDictionaryIsReportedOnceAndNotCreated)
{
    QFile::remove(path(DBFileName));
    start();
    const QList<ui::testing::Shown>& shown = ui::testing::shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("找不到字典文件 lexa.dll。已在以下位置查找：\n"))) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(path(DBFileName)));
    EXPECT_FALSE(QFile::exists(path(DBFileName)));
    // A query the user starts still says why it cannot run.
    ui::testing::clear();
    QTest::mouseClick(f()->btnDict, Qt::LeftButton);
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("report")).size(), 1);
    EXPECT_FALSE(QFile::exists(path(DBFileName)));
    EXPECT_EQ(f()->cbDict->count(), 0);
}

} // namespace

namespace {
// The check settings dialog shows what Config.ini holds (defaults where it holds nothing),
// keeps each value in its range, and writes back what the engine then reads.
TEST_F(MainWindow, CheckSettingsDialogReadsAndWritesConfig)
{
    TFrmMain* w = start();
    TFrmSettings box;
    auto* gap = box.findChild<QSpinBox*>(QStringLiteral("spGap"));
    auto* parallel = box.findChild<QSpinBox*>(QStringLiteral("spParallel"));
    auto* timeout = box.findChild<QSpinBox*>(QStringLiteral("spTimeout"));
    ASSERT_TRUE(gap && parallel && timeout);
    EXPECT_EQ(gap->value(), 600);
    EXPECT_EQ(parallel->value(), 16);
    EXPECT_EQ(timeout->value(), 30);
    EXPECT_TRUE(box.findChild<QCheckBox*>(QStringLiteral("chkDns"))->isChecked());
    gap->setValue(10); // below the range: held at its floor
    EXPECT_EQ(gap->value(), 100);
    parallel->setValue(4);
    box.findChild<QCheckBox*>(QStringLiteral("chkSelfTest"))->setChecked(false);
    box.findChild<QLineEdit*>(QStringLiteral("edDnsServer"))->setText(QStringLiteral(" 127.0.0.1:5353 "));
    box.Save();
    const EngineSettings s = EngineSettings::FromConfig();
    EXPECT_EQ(s.serverGapMs, 100);
    EXPECT_EQ(s.maxParallel, 4);
    EXPECT_FALSE(s.selfTest);
    EXPECT_EQ(s.dnsServer, QStringLiteral("127.0.0.1:5353"));
    EXPECT_TRUE(w->findChild<QAction*>(QStringLiteral("menuCheckSettings")));
}
} // namespace

namespace {
// A fatal signal leaves a report with the version and the signal; the next start names it
// once, and it stays where it was said to be.
TEST_F(MainWindow, ACrashLeavesAReportTheNextStartNamesOnce)
{
    const QString folder = AppPaths::UserDataDir();
    // SIGABRT: a sanitizer leaves that one to the default action, so the child dies of it.
    EXPECT_EXIT(
        {
            crash::Install(folder);
            raise(SIGABRT);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    QFile report(QDir(folder).filePath(QStringLiteral("crash-report.txt")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    report.close();
    EXPECT_TRUE(text.startsWith("Quillmere " QUILLMERE_VERSION "\nsignal 6 (SIGABRT)\n")) << text.constData();

    start();
    auto* notes = windows.main->findChild<QLabel*>(QStringLiteral("stabarPanel2"));
    QTRY_VERIFY(notes->text().contains(QStringLiteral("上次程序意外退出，报告在 ")));
    const QString kept = notes->text().section(QStringLiteral("报告在 "), 1).section(QStringLiteral("；"), 0, 0);
    EXPECT_TRUE(QFile::exists(QDir::fromNativeSeparators(kept))) << kept.toStdString();
    windows.main.reset();
    start();
    QCoreApplication::processEvents();
    EXPECT_FALSE(windows.main->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().contains(QStringLiteral("意外退出")));
}
} // namespace

namespace {
// Without a network the refresh at start-up says so briefly, once a day, with the whole
// message in the tooltip.
TEST_F(MainWindow, AServerRefreshWithoutNetworkIsSaidBrieflyOnceADay)
{
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nRdapBootstrapUrl=http://127.0.0.1:9/dns.json\r\n");
    TFrmMain* w = start();
    QStatusBar* bar = w->form()->stabar;
    auto* notes = w->findChild<QLabel*>(QStringLiteral("stabarPanel2"));
    w->UpdateServers(true);
    QTRY_COMPARE_WITH_TIMEOUT(notes->text(), QStringLiteral("更新查询服务器失败（无网络）"), 20000);
    EXPECT_TRUE(bar->currentMessage().isEmpty()) << "the progress panels stay in view";
    EXPECT_TRUE(notes->toolTip().startsWith(QStringLiteral("更新查询服务器失败："))) << notes->toolTip().toStdString();
    // One failure, one line in 消息记录: the whole message.
    ui::testing::clear();
    QTest::mouseClick(notes, Qt::LeftButton);
    const QStringList logs = ui::testing::shownTexts(QStringLiteral("log"));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs[0].count(QStringLiteral("更新查询服务器失败")), 1) << logs[0].toStdString();
    notes->clear();
    w->UpdateServers(true);
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("正在更新查询服务器…"));
    QTRY_VERIFY_WITH_TIMEOUT(bar->currentMessage().isEmpty(), 20000);
    EXPECT_TRUE(notes->text().isEmpty()) << "said once a day";

    // Two failures so far: the next start tries again two hours after the last; then four,
    // and never more than a day apart; a refresh that works starts the count afresh.
    const qint64 hour = 3600 * 1000, now = QDateTime::currentMSecsSinceEpoch();
    EXPECT_FALSE(ServerUpdate::RetryDue(now + hour + 60000));
    EXPECT_TRUE(ServerUpdate::RetryDue(now + 2 * hour + 60000));
    const struct {
        int failures;
        qint64 wait;
    } waits[] = {{3, 4 * hour}, {4, 8 * hour}, {5, 16 * hour}, {6, 24 * hour}, {9, 24 * hour}};
    int failures = 2;
    for (const auto& w : waits) {
        while (failures < w.failures) {
            ServerUpdate::NoteOutcome(ServerUpdate::Outcome::Failed, 0);
            ++failures;
        }
        EXPECT_FALSE(ServerUpdate::RetryDue(w.wait - 1)) << w.failures;
        EXPECT_TRUE(ServerUpdate::RetryDue(w.wait)) << w.failures;
    }
    ServerUpdate::NoteOutcome(ServerUpdate::Outcome::Unchanged, 0);
    EXPECT_TRUE(ServerUpdate::RetryDue(0));
}
} // namespace

namespace {
int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// In every skin a tick box shows its box unticked as well as ticked, and the status bar's
// legend names every status in full, even in the narrowest window.
TEST_F(MainWindow, EverySkinShowsUntickedBoxesAndTheWholeLegend)
{
    TFrmMain* w = start();
    w->resize(w->minimumSize());
    auto* box = w->findChild<QCheckBox*>(QStringLiteral("chkFollow"));
    auto* legend = w->findChild<QLabel*>(QStringLiteral("stabarLegend"));
    ASSERT_TRUE(box && legend);
    for (int i = 0; i < ui::SkinCount; ++i) {
        const ui::SkinInfo& skin = ui::Skins()[i];
        w->menuSkinClick(skin.value);
        QCoreApplication::processEvents();
        auto indicator = [&](bool checked) {
            box->setChecked(checked);
            QStyleOptionButton opt;
            opt.initFrom(box);
            const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
            const QImage img = box->grab().toImage();
            const QRgb background = img.pixel(img.width() - 1, img.height() - 1);
            QList<QRgb> inside;
            int far = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    inside << img.pixel(x, y);
                    far += distance(img.pixel(x, y), background) > 120 ? 1 : 0;
                }
            return std::make_pair(far, inside);
        };
        const auto [uncheckedFar, unchecked] = indicator(false);
        const auto [checkedFar, checked] = indicator(true);
        EXPECT_GE(uncheckedFar, 8) << skin.name << ": the unticked box stands out from its background";
        EXPECT_NE(unchecked, checked) << skin.name;
        for (const char* status : {"尚未注册", "已经注册", "查询超时", "接口失败", "参数错误"})
            EXPECT_TRUE(legend->text().contains(QString::fromUtf8(status))) << status;
        EXPECT_GE(legend->width(), legend->sizeHint().width()) << skin.name;
    }
}
} // namespace

namespace {
// At the size the window opens, each kind of note shows its whole first sentence on the
// message line (wrapped, never cut to a fragment), and 消息记录 keeps every one.
TEST_F(MainWindow, EveryKindOfNoteShowsItsFirstSentenceWhole)
{
    TFrmMain* w = start();
    w->resize(760, 480);
    QCoreApplication::processEvents();
    auto* line = w->findChild<QLabel*>(QStringLiteral("stabarPanel2"));
    ASSERT_TRUE(line);
    const char* const notes[] = {
        "更新查询服务器失败（无网络）",
        "整理了 8 行，2 个子域名改为查询其可注册的域名，去掉重复 3 个，3 个不带后缀的名称将加上已勾选的 5 个类型，3 行不是域名，未查询：just some words here、!!!@@@、a b",
        "另一个窗口正在使用进度记录：本窗口不继续它的查询",
        "/home/user/下载/zones/very/long/folder/name/com.zone.gz: 找不到区域文件",
    };
    for (const char* n : notes) {
        const QString note = QString::fromUtf8(n);
        w->ShowNote(note);
        QCoreApplication::processEvents();
        // The first sentence, wrapped at the line's width, fits in the lines shown; and the
        // grab shows ink down to its last line.
        const QString first = note.section(QRegularExpression(QStringLiteral("[，；]")), 0, 0);
        const QRect needed = line->fontMetrics().boundingRect(QRect(0, 0, line->contentsRect().width(), 1000),
                                                               Qt::TextWordWrap, first);
        EXPECT_GE(line->contentsRect().height(), needed.height()) << n;
        // Grabbed through the window, so the line shows on its background as people see it.
        const QImage img = w->grab(QRect(line->mapTo(w, QPoint(0, 0)), line->size())).toImage();
        const QRgb background = img.pixel(img.width() - 1, img.height() - 1);
        int lastInk = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (distance(img.pixel(x, y), background) > 200)
                    lastInk = y;
        EXPECT_GE(lastInk, needed.height() - line->fontMetrics().lineSpacing() + line->fontMetrics().ascent() / 2) << n;
    }
    // A note longer than two lines ends in "…" within them; its whole text is in the tooltip.
    const QString longNote = QStringLiteral("进度记录文件 /home/user/.local/share/Quillmere/runs.db 已损坏，读不出其中的查询，本次不记录进度").repeated(6);
    w->ShowNote(longNote);
    QCoreApplication::processEvents();
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString();
    EXPECT_TRUE(longNote.startsWith(line->text().chopped(1)));
    EXPECT_LE(line->fontMetrics().boundingRect(QRect(0, 0, line->contentsRect().width(), 1 << 20), Qt::TextWordWrap, line->text()).height(),
              line->contentsRect().height());
    EXPECT_TRUE(line->toolTip().contains(QStringLiteral("本次不记录进度")));
    const qsizetype narrow = line->text().size();
    w->resize(1400, 480); // wider: more of it shows
    QCoreApplication::processEvents();
    EXPECT_GT(line->text().size(), narrow);
    ui::testing::clear();
    QTest::mouseClick(line, Qt::LeftButton);
    const QStringList logs = ui::testing::shownTexts(QStringLiteral("log"));
    ASSERT_EQ(logs.size(), 1);
    for (const char* n : notes)
        EXPECT_TRUE(logs[0].contains(QString::fromUtf8(n))) << n;
    EXPECT_TRUE(logs[0].contains(longNote));
}
} // namespace

namespace {
// WCAG's relative luminance and contrast ratio.
double luminance(QRgb c)
{
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text's contrast in a rendered area: the background is its most common colour, the text
// the colour that stands out most among those drawn at full strength (seen several times, so
// not an edge shade of the glyphs).
double textContrast(const QImage& img, const QRect& area)
{
    QHash<QRgb, int> seen;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++seen[img.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = 0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > most)
            most = it.value(), background = it.key();
    double best = 1.0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() >= 3)
            best = std::max(best, contrast(it.key(), background));
    return best;
}

// At the size the window opens, in every skin and on every input tab, each button and label
// shows its whole text inside its tab, and list text (plain, selected, current, each status's
// colour) stands out from its background by at least 4.5:1.
TEST_F(MainWindow, EverySkinFitsItsTextsAndKeepsListTextReadable)
{
    // The shipped categories' names, each with a five-digit count: the widest the box shows.
    DictSpec d = SmallDictionary();
    d.categories.clear();
    QFile shipped(QStringLiteral(QUILLMERE_SOURCE_DIR "/data/categories.tsv"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    for (const QByteArray& line : shipped.readAll().split('\n'))
        if (const QList<QByteArray> f = line.split('\t'); f.size() >= 3 && !line.startsWith('#'))
            d.categories.append({f[0].toInt(), QString::fromUtf8(f[1]), QStringLiteral("tb_English"), QStringLiteral("order by rowid")});
    for (int i = 0; i < 12345; ++i)
        d.words[QStringLiteral("tb_English")] << QStringLiteral("w%1").arg(i);
    MakeDictionary(path(DBFileName), d);
    TFrmMain* w = start();
    w->resize(760, 480);
    QCoreApplication::processEvents();
    ResultsModel* m = w->lists()->model();
    const struct {
        const char* name;
        DomainStatus status;
    } rows[] = {{"wwwwfree.com", DomainStatus::Free},     {"wwwwtaken.com", DomainStatus::Taken},
                {"wwwwbusy.com", DomainStatus::TimedOut}, {"wwwwfail.com", DomainStatus::Failed},
                {"wwwwbad.com", DomainStatus::BadParameter}};
    for (const auto& r : rows)
        m->append(QString::fromLatin1(r.name), m->size() + 1);
    for (int i = 0; i < 5; ++i) {
        m->apply(i, CheckAnswer::Restored(rows[i].status, {}), ResultsModel::Answer::Run, QDate::currentDate());
    }
    m->append(QStringLiteral("wwwwwaiting.com"), m->size() + 1); // not answered yet
    w->watchList()->Add({QStringLiteral("wwwwwatched.com")}, QStringLiteral("window"), 0);
    QCoreApplication::processEvents();

    // In both languages: an English caption is longer than its Chinese one.
    const auto chineseAgain = qScopeGuard([] { language::Apply(language::Choice::Chinese); });
    for (const language::Choice lang : {language::Choice::Chinese, language::Choice::English}) {
        language::Apply(lang);
        QCoreApplication::processEvents();
        for (int s = 0; s < ui::SkinCount; ++s) {
            ui::SkinInfo skin = ui::Skins()[s];
            const std::string skinName = std::string(skin.name) + (lang == language::Choice::English ? " (English)" : "");
            skin.name = skinName.c_str();
            w->menuSkinClick(skin.value);
            // A saved file's path longer than the room: cut in the middle, its file name in view.
            auto* saved = w->findChild<ElidedLabel*>(QStringLiteral("stabarPanel1"));
            ASSERT_TRUE(saved);
            saved->setText(QStringLiteral("已保存：/tmp/a/rather/long/folder/of/the/users/own/choosing/results-2026-12-14.xlsx"));
            QCoreApplication::processEvents();
            EXPECT_TRUE(saved->QLabel::text().endsWith(QStringLiteral(".xlsx"))) << skin.name << " " << saved->QLabel::text().toStdString();
            for (int tab = 0; tab < f()->pageInit->count(); ++tab) {
                f()->pageInit->setCurrentIndex(tab);
                QCoreApplication::processEvents();
                const QWidget* page = f()->pageInit->currentWidget();
                for (QWidget* c : w->findChildren<QWidget*>()) {
                    if (!c->isVisible() || !(qobject_cast<QPushButton*>(c) || qobject_cast<QLabel*>(c)))
                        continue;
                    if (c->objectName() == QLatin1String("stabarPanel2")) // the message line elides by design
                        continue;
                    const QString where = QStringLiteral("%1 %2 \"%3\"").arg(QLatin1String(skin.name), c->objectName(),
                                                                               c->property("text").toString());
                    if (auto* cut = qobject_cast<ElidedLabel*>(c)) {
                        // What it shows fits; what it cut is in the tooltip.
                        EXPECT_LE(c->fontMetrics().horizontalAdvance(cut->QLabel::text()), c->contentsRect().width()) << qPrintable(where);
                        if (cut->QLabel::text() != cut->text()) {
                            EXPECT_EQ(c->toolTip(), cut->text()) << qPrintable(where);
                        }
                    } else {
                        EXPECT_GE(c->width(), c->sizeHint().width()) << qPrintable(where);
                    }
                    EXPECT_GE(c->height(), std::min(c->sizeHint().height(), 25)) << qPrintable(where);
                    if (c->parentWidget() == page) {
                        EXPECT_TRUE(page->rect().contains(c->geometry())) << qPrintable(where) << " lies outside its tab";
                    }
                    if (qobject_cast<QPushButton*>(c) && c->parentWidget() == page) {
                        const QImage img = c->grab().toImage();
                        EXPECT_GE(textContrast(img, img.rect().adjusted(3, 3, -3, -3)), 4.5) << qPrintable(where);
                    }
                }
                // The category box shows each category's name and count whole.
                if (page == f()->tabCombine) {
                    QComboBox* box = f()->cbDict;
                    QStyleOptionComboBox opt;
                    opt.initFrom(box);
                    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
                    for (int i = 0; i < box->count(); ++i)
                        EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->itemText(i))) << skin.name << " " << box->itemText(i).toStdString();
                }
                // No button stands over the text of a label beside it.
                for (QPushButton* b : page->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
                    for (QLabel* l : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                        if (!b->isVisible() || !l->isVisible() || l->text().isEmpty())
                            continue;
                        const QRect text = l->fontMetrics()
                                               .boundingRect(l->contentsRect(), int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), l->text())
                                               .translated(l->pos());
                        EXPECT_FALSE(text.intersects(b->geometry())) << skin.name << " " << b->objectName().toStdString() << " over "
                                                                    << l->objectName().toStdString();
                    }
                QTabBar* bar = f()->pageInit->tabBar();
                const QImage img = bar->grab().toImage();
                EXPECT_GE(textContrast(img, bar->tabRect(tab).adjusted(3, 3, -3, -1)), 4.5) << skin.name << " current tab " << tab;
            }

            // The type list: an item plain, current and selected, current only.
            CheckListBox* types = f()->clbDomainType;
            f()->pageInit->setCurrentWidget(f()->tabMultiSuffix);
            types->setFocus();
            for (int state = 0; state < 3; ++state) {
                types->clearSelection();
                types->setCurrentRow(state == 0 ? 1 : 0, state == 1 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
                QCoreApplication::processEvents();
                const QImage img = types->viewport()->grab().toImage();
                const QRect item = types->visualItemRect(types->item(0)).intersected(img.rect());
                EXPECT_GE(textContrast(img, item), 4.5) << skin.name << " type list, state " << state;
            }

            // The results: every status's colour, a selected row and the current cell.
            StringGrid* g = f()->sgAll;
            g->clearSelection();
            g->setCurrentIndex({});
            QCoreApplication::processEvents();
            QImage img = g->viewport()->grab().toImage();
            for (int r = 1; r <= 6; ++r) {
                const QRect cell = g->visualRect(g->model()->index(r, 1)).intersected(img.rect());
                EXPECT_GE(textContrast(img, cell), 4.5) << skin.name << " result row " << r;
            }
            g->setFocus();
            g->setCurrentIndex(g->model()->index(2, 1));
            g->selectionModel()->select(g->model()->index(3, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            QCoreApplication::processEvents();
            img = g->viewport()->grab().toImage();
            for (int r : {2, 3}) {
                const QRect cell = g->visualRect(g->model()->index(r, 1)).intersected(img.rect());
                EXPECT_GE(textContrast(img, cell), 4.5) << skin.name << (r == 2 ? " current cell" : " selected row");
            }

            // The watch window: its buttons fit and read, its grid and header follow the skin.
            w->menuWatchClick();
            TFrmWatch* watch = w->watchWindow();
            ASSERT_TRUE(watch);
            QCoreApplication::processEvents();
            for (QPushButton* b : watch->findChildren<QPushButton*>()) {
                if (!b->isVisible())
                    continue;
                EXPECT_GE(b->width(), b->sizeHint().width()) << skin.name << " watch " << b->text().toStdString();
                const QImage shot = b->grab().toImage();
                EXPECT_GE(textContrast(shot, shot.rect().adjusted(3, 3, -3, -3)), 4.5) << skin.name << " watch " << b->text().toStdString();
            }
            auto* wg = watch->findChild<QTableView*>(QStringLiteral("sgWatch"));
            wg->clearSelection();
            QCoreApplication::processEvents();
            img = wg->viewport()->grab().toImage();
            EXPECT_GE(textContrast(img, wg->visualRect(wg->model()->index(0, 0)).intersected(img.rect())), 4.5) << skin.name << " watch row";
            wg->selectRow(0);
            QCoreApplication::processEvents();
            img = wg->viewport()->grab().toImage();
            EXPECT_GE(textContrast(img, wg->visualRect(wg->model()->index(0, 0)).intersected(img.rect())), 4.5) << skin.name << " watch selected row";
            const QImage header = wg->horizontalHeader()->grab().toImage();
            EXPECT_GE(textContrast(header, header.rect().adjusted(2, 2, -2, -2)), 4.5) << skin.name << " watch header";
            watch->hide();
        }
    }
}
} // namespace

namespace {
bool hasCjk(const QString& t)
{
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x303F) || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// Every text a window shows of its own (not the dictionary's words and domain types, not the
// rows of the lists), each with where it stands, in the order of the window's widgets.
QList<QPair<QString, QString>> ownTexts(QWidget* top)
{
    QList<QPair<QString, QString>> out;
    auto add = [&](const QObject* o, const char* what, const QString& t) {
        if (!t.isEmpty())
            out.append({o->objectName() + QLatin1Char('.') + QLatin1String(what), t});
    };
    const QStringList data{QStringLiteral("cbDict"), QStringLiteral("cbDomainType"), QStringLiteral("clbDomainType"), QStringLiteral("memImport")};
    add(top, "title", top->windowTitle());
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* c : std::as_const(widgets)) {
        if (data.contains(c->objectName()) || c->objectName().startsWith(QLatin1String("rgItem"))) // the categories' own names
            continue;
        add(c, "tip", c->toolTip());
        if (auto* l = qobject_cast<QLabel*>(c))
            add(c, "text", l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            add(c, "text", b->text());
        else if (auto* e = qobject_cast<QLineEdit*>(c))
            add(c, "placeholder", e->placeholderText());
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            add(c, "title", g->title());
        else if (auto* tabs = qobject_cast<QTabWidget*>(c))
            for (int i = 0; i < tabs->count(); ++i)
                add(c, "tab", tabs->tabText(i));
        else if (auto* box = qobject_cast<QComboBox*>(c))
            for (int i = 0; i < box->count(); ++i)
                add(c, "item", box->itemText(i));
        else if (auto* menu = qobject_cast<QMenu*>(c))
            add(c, "title", menu->title());
        if (auto* grid = qobject_cast<StringGrid*>(c)) {
            for (int col = 0; col < grid->ColCount(); ++col)
                add(c, "header", grid->Cell(col, 0));
        } else if (auto* view = qobject_cast<QTableView*>(c); view && view->model()) {
            for (int col = 0; col < view->model()->columnCount(); ++col)
                add(c, "header", view->model()->headerData(col, Qt::Horizontal).toString());
        }
    }
    for (QAction* a : top->findChildren<QAction*>()) {
        add(a, "action", a->text());
        add(a, "actiontip", a->toolTip() == a->text().remove(QLatin1Char('&')) ? QString() : a->toolTip());
    }
    return out;
}

// Every window the program can open, walked in English and in Chinese: in English none shows
// a Chinese character of its own, in Chinese each text that English gives differently is
// Chinese. The names of the languages in the language menu are each in their own language.
TEST_F(MainWindow, EveryWindowSpeaksTheLanguageChosen)
{
    TFrmMain* w = start();
    w->menuWatchClick();
    windows.dictionary->show();
    windows.collect->show();
    QCoreApplication::processEvents();
    auto walk = [&] {
        TFrmSettings settings(w);
        QList<QPair<QString, QString>> all;
        for (QWidget* top : {static_cast<QWidget*>(w), static_cast<QWidget*>(windows.dictionary), static_cast<QWidget*>(windows.collect),
                             static_cast<QWidget*>(w->watchWindow()), static_cast<QWidget*>(&settings)})
            all += ownTexts(top);
        return all;
    };
    const auto chineseAgain = qScopeGuard([] { language::Apply(language::Choice::Chinese); });
    const QList<QPair<QString, QString>> zh = walk();
    language::Apply(language::Choice::English);
    QCoreApplication::processEvents();
    const QList<QPair<QString, QString>> en = walk();
    const QStringList bothLanguages{QStringLiteral("语言 / Language"), QStringLiteral("中文")};
    int checked = 0;
    for (const auto& [where, text] : en)
        if (!bothLanguages.contains(text)) {
            EXPECT_FALSE(hasCjk(text)) << where.toStdString() << ": " << text.toStdString();
            ++checked;
        }
    ASSERT_EQ(zh.size(), en.size()) << "the same windows, the same widgets";
    for (qsizetype i = 0; i < zh.size(); ++i)
        if (zh[i].second != en[i].second) {
            EXPECT_TRUE(hasCjk(zh[i].second)) << zh[i].first.toStdString() << ": " << zh[i].second.toStdString();
        }
    EXPECT_GT(checked, 200) << "the walk reached the windows' texts";
}
} // namespace

namespace {
// Typing at start goes into the tab's first input; Tab stays in the grid, Ctrl+Tab leaves it.
TEST_F(MainWindow, KeyboardStartsInTheInputAndLeavesTheGridWithCtrlTab)
{
    TFrmMain* w = start();
    EXPECT_EQ(w->focusWidget(), f()->edPrefix);
    ResultsModel* m = w->lists()->model();
    for (const char* n : {"a.com", "b.com"})
        m->append(QString::fromLatin1(n), m->size() + 1);
    QCoreApplication::processEvents();
    StringGrid* g = f()->sgAll;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(1, 0));
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), g);
    QTest::keyClick(g, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(w->focusWidget(), g);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(w->focusWidget(), g);
}
} // namespace

// 语言 / Language changes every text at once, without a restart and without losing the lists;
// the choice is kept in Config.ini. The rows' statuses follow the language; what servers said
// stays as it was written.
TEST_F(MainWindow, TheLanguageChangesAtOnceAndKeepsTheLists)
{
    TFrmMain* w = start();
    ResultsModel* m = w->lists()->model();
    m->apply(m->append(QStringLiteral("quill.com"), 1), CheckAnswer::Restored(DomainStatus::Free, {EvidenceSource::Rdap, QStringLiteral("rdap.example"), QStringLiteral("404")}),
             ResultsModel::Answer::Run, QDate::currentDate());
    QCoreApplication::processEvents();
    auto* english = w->findChild<QAction*>(QStringLiteral("menuLanguageEnglish"));
    auto* chinese = w->findChild<QAction*>(QStringLiteral("menuLanguageChinese"));
    ASSERT_TRUE(english && chinese);
    auto* legend = w->findChild<QLabel*>(QStringLiteral("stabarLegend"));
    ASSERT_TRUE(legend);

    english->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(f()->btnDict->text(), QStringLiteral("Check now"));
    EXPECT_EQ(f()->sgAll->Cell(3, 0), QStringLiteral("Status"));
    EXPECT_EQ(f()->sgAll->Cell(3, 1), QStringLiteral("Available"));
    EXPECT_EQ(f()->sgAll->Cell(1, 1), QStringLiteral("quill.com"));
    EXPECT_TRUE(legend->text().contains(QStringLiteral("Available")));
    EXPECT_TRUE(english->isChecked());
    EXPECT_TRUE(readFile(QStringLiteral("Config.ini")).contains("Language=en") || ReadIniString(QStringLiteral("Main"), QStringLiteral("Language"), {}) == QLatin1String("en"));
    EXPECT_EQ(m->size(), 1);

    chinese->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(f()->btnDict->text(), QStringLiteral("立刻查询"));
    EXPECT_EQ(f()->sgAll->Cell(3, 1), QStringLiteral("尚未注册"));
    EXPECT_TRUE(legend->text().contains(QStringLiteral("尚未注册")));
    EXPECT_EQ(ReadIniString(QStringLiteral("Main"), QStringLiteral("Language"), {}), QStringLiteral("zh"));
}

// The right-click menu offers what can be done now, by what the list in front holds; once it
// closes, its actions work again as keys (F5, Esc, Ctrl+G).
TEST_F(MainWindow, TheRightClickMenuOffersWhatCanBeDoneNow)
{
    TFrmMain* w = start();
    ResultsModel* m = w->lists()->model();
    auto* menu = w->findChild<QMenu*>(QStringLiteral("popGoTo"));
    ASSERT_TRUE(menu);
    auto on = [&](const char* name) {
        auto* a = w->findChild<QAction*>(QLatin1String(name));
        return a && a->isEnabled();
    };
    const struct {
        const char* what;
        DomainStatus add; // NoCode: nothing
        bool start, stop, copy, details, retry, move;
    } cases[] = {
        {"empty lists", DomainStatus::NoCode, true, false, false, false, false, true},
        {"a free row", DomainStatus::Free, true, false, true, true, false, true},
        {"and a timed-out row", DomainStatus::TimedOut, true, false, true, true, true, true},
    };
    for (const auto& c : cases) {
        if (c.add != DomainStatus::NoCode)
            m->apply(m->append(QStringLiteral("row%1.com").arg(m->size()), m->size() + 1), CheckAnswer::Restored(c.add, {}),
                     ResultsModel::Answer::Run, QDate::currentDate());
        QCoreApplication::processEvents();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), w->mapToGlobal(QPoint(20, 20)));
        QCoreApplication::sendEvent(w, &e);
        EXPECT_EQ(on("mStart"), c.start) << c.what;
        EXPECT_EQ(on("mStop"), c.stop) << c.what;
        EXPECT_EQ(on("mCopyNames"), c.copy) << c.what;
        EXPECT_EQ(on("mDetails"), c.details) << c.what;
        EXPECT_EQ(on("mRetryBusy"), c.retry) << c.what;
        EXPECT_EQ(on("mLeftTop"), c.move) << c.what;
        menu->hide();
        QCoreApplication::processEvents();
        for (QAction* a : menu->actions())
            EXPECT_TRUE(a->isEnabled()) << c.what << ": " << a->objectName().toStdString() << " after the menu closed";
    }
    // What cannot be done now looks so in every skin: its ink is lighter than an enabled item's.
    m->clear();
    for (int i = 0; i < ui::SkinCount; ++i) {
        w->menuSkinClick(ui::Skins()[i].value);
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), w->mapToGlobal(QPoint(20, 20)));
        QCoreApplication::sendEvent(w, &e);
        QCoreApplication::processEvents();
        const QImage img = menu->grab().toImage();
        auto ink = [&](const char* name) {
            const QRect r = menu->actionGeometry(w->findChild<QAction*>(QLatin1String(name))).intersected(img.rect());
            double darkest = 1.0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    darkest = std::min(darkest, luminance(img.pixel(x, y)));
            return darkest;
        };
        EXPECT_GT(ink("mStop"), ink("mStart") + 0.1) << ui::Skins()[i].name;
        menu->hide();
    }
    // The nine places to move the window are one submenu, not nine items of this one.
    EXPECT_TRUE(w->findChild<QMenu*>(QStringLiteral("popMoveWindow")));
    EXPECT_FALSE(menu->actions().contains(w->findChild<QAction*>(QStringLiteral("mLeftTop"))));
}
