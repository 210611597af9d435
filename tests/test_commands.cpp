#include "gui/windows/MainFrm.h"
#include "gui/windows/ResultLists.h"
#include "app/Application.h"
#include "core/settings/IniHelper.h"
#include "gui/widgets/SGridHelper.h"
#include "core/dictionary/SqliteHelper.h"
#include "core/text/TextRules.h"
#include "support/AppTest.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Skins.h"
#include "ui_MainFrm.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QDate>
#include <QFileInfo>
#include <QTest>

namespace {

class Commands : public AppWindowTest {
protected:
    TFrmMain* start()
    {
        TFrmMain* w = AppWindowTest::start();
        ui::testing::clear();
        return w;
    }
    // Rows of a finished run: every name in the full list; free ones (the grid of 未注册域名)
    // also in that list.
    void addRows(StringGrid* g, const QStringList& names)
    {
        TFrmMain* w = windows.main.get();
        ResultsModel* m = w->lists()->model();
        for (const QString& n : names) {
            const int i = m->append(n, m->size() + 1);
            if (g == w->form()->sgUReg) {
                const CheckAnswer a = CheckAnswer::Restored(DomainStatus::Free, {});
                m->apply(i, a, ResultsModel::Answer::Run, QDate::currentDate());
            }
        }
    }
};

TEST_F(Commands, GoToRecord)
{
    TFrmMain* w = start();
    StringGrid* g = f()->sgAll;
    addRows(g, {QStringLiteral("a.com"), QStringLiteral("b.com"), QStringLiteral("c.com"), QStringLiteral("d.com"), QStringLiteral("e.com")});
    f()->GoToLast->trigger();
    EXPECT_EQ(g->Row(), 5);
    f()->GoToFirst->trigger();
    EXPECT_EQ(g->Row(), 1);

    const struct {
        std::optional<QString> answer; // nullopt: Cancel
        int rowAfter;
    } cases[] = {{QStringLiteral("3"), 3}, {QStringLiteral("0"), 3},  {std::nullopt, 1},       {QStringLiteral("4"), 4},
                 {QStringLiteral("99"), 4}, {QStringLiteral("-1"), 4}, {QStringLiteral("abc"), 4}, {QString(), 4}};
    for (const auto& c : cases) {
        ui::testing::queueInput(c.answer);
        bool onTopDuringPrompt = true;
        ui::testing::onPrompt([&] { onTopDuringPrompt = w->IsStayOnTop(); });
        f()->GoToN->trigger();
        EXPECT_EQ(g->Row(), c.rowAfter) << c.answer.value_or(QStringLiteral("<cancel>")).toStdString();
        EXPECT_FALSE(onTopDuringPrompt);
        EXPECT_TRUE(w->IsStayOnTop());
    }
    ui::testing::onPrompt(nullptr);
    const QList<ui::testing::Shown> shown = ui::testing::shown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown[0].caption, QStringLiteral("前往第 n 条记录"));
    EXPECT_EQ(shown[0].text, QStringLiteral("输入 1-5 范围的数字："));
    EXPECT_TRUE(ui::testing::shownTexts(QStringLiteral("report")).isEmpty());

    // A normal window stays normal around the prompt.
    f()->menuOnTop->trigger();
    f()->GoToN->trigger();
    EXPECT_FALSE(w->IsStayOnTop());
}

TEST_F(Commands, GoToRecordOnAnEmptyList)
{
    start();
    f()->GoToN->trigger(); // Cancel: row 1 does not exist; nothing is shown
    EXPECT_EQ(f()->sgAll->Row(), 0);
    f()->GoToFirst->trigger();
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("report")), QStringList{QStringLiteral("Grid index out of range")});
    f()->GoToLast->trigger();
    EXPECT_EQ(f()->sgAll->Row(), 0);
}

TEST(Placement, HalvesRoundToEven)
{
    const int cases[][2] = {{631, 316}, {633, 316}, {-101, -50}, {1366 - 735, 316}, {0, 0}, {4, 2}, {-3, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(HalfToEven(c[0]), c[1]) << c[0];
}

TEST_F(Commands, PlacementUsesTheWholeScreen)
{
    TFrmMain* w = start();
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    f()->mRightBottom->trigger();
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(s.width() - w->frameGeometry().width(), s.height() - w->frameGeometry().height()));
    f()->mCenterTop->trigger();
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(HalfToEven(s.width() - w->frameGeometry().width()), 0));
    w->resize(s.width() + 200, 300); // larger than the screen: nothing is clamped
    f()->mRightTop->trigger();
    EXPECT_LT(w->frameGeometry().left(), 0);
}

TEST_F(Commands, OpenLinkOpensOnlyDomainNames)
{
    start();
    f()->menuDoubleClickOpen->trigger(); // switch to single-click mode
    ASSERT_TRUE(f()->menuOnClickOpen->isChecked());
    StringGrid* g = f()->sgAll;
    addRows(g, {QStringLiteral(" quill.com "), QString(), QStringLiteral("/etc/passwd"), QStringLiteral("xterm -e rm -rf ~"),
                QStringLiteral("ftp://quill.com"), QStringLiteral("file:///etc/passwd"), QStringLiteral("中文.中国")});
    QApplication::processEvents();
    for (int r = 1; r < g->RowCount(); ++r) {
        g->scrollTo(g->model()->index(r, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r, 1)).center());
    }
    const QStringList urls = ui::testing::shownTexts(QStringLiteral("url"));
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(QUrl(urls[0]), QUrl(QStringLiteral("http://quill.com")));
    EXPECT_EQ(QUrl(urls[1]), QUrl(QStringLiteral("http://中文.中国")));

    // Double-click mode: a single click opens nothing, a double click does.
    ui::testing::clear();
    f()->menuOnClickOpen->trigger();
    const QPoint p = g->visualRect(g->model()->index(1, 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    EXPECT_TRUE(ui::testing::shownTexts(QStringLiteral("url")).isEmpty());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("url")).size(), 1);
}

TEST_F(Commands, ExportWritesEveryCellAsText)
{
    start();
    StringGrid* g = f()->sgUReg;
    addRows(g, {QStringLiteral("007.com"), QStringLiteral("中文.cn")});
    // It asks where, in the last folder saved to, with a name that says what and when.
    WriteIniString(QStringLiteral("Main"), QStringLiteral("LastSaveDir"), m_dir.path());
    ui::testing::queueInput(path(QStringLiteral("free")));
    ui::testing::queueInput(QStringLiteral("打开"));
    f()->menuExport->trigger();
    const QStringList asked = ui::testing::shownTexts(QStringLiteral("save"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(QFileInfo(asked[0]).fileName().startsWith(QStringLiteral("未注册域名-") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))))
        << asked[0].toStdString();
    EXPECT_EQ(QFileInfo(asked[0]).absolutePath(), m_dir.path());
    const QStringList urls = ui::testing::shownTexts(QStringLiteral("url"));
    ASSERT_EQ(urls.size(), 1);
    const QString file = QUrl(urls[0]).toLocalFile();
    EXPECT_EQ(file, path(QStringLiteral("free.xlsx")));
    // The opened file is not covered: the window stays on top again once the user is back.
    EXPECT_FALSE(windows.main->IsStayOnTop());
    QEvent away(QEvent::WindowDeactivate), back(QEvent::WindowActivate);
    QCoreApplication::sendEvent(windows.main.get(), &away);
    QCoreApplication::sendEvent(windows.main.get(), &back);
    EXPECT_TRUE(windows.main->IsStayOnTop());
    ASSERT_TRUE(QFile::exists(file));
    const QJsonObject wb = ReadWorkbook(file);
    QFile::remove(file);
    EXPECT_EQ(wb[QStringLiteral("order")].toArray().toVariantList(), QVariantList{QStringLiteral("sgUReg")});
    const QJsonObject sheet = wb[QStringLiteral("sheets")].toObject()[QStringLiteral("sgUReg")].toObject();
    EXPECT_EQ(sheet[QStringLiteral("cols")].toInt(), 4) << "the unused status column is exported too";
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toArray().toVariantList(), (QVariantList{QStringLiteral("序号"), QStringLiteral("域名"), QStringLiteral("长度"), QStringLiteral("状态")}));
    EXPECT_EQ(rows[1].toArray().toVariantList(), (QVariantList{QStringLiteral("1"), QStringLiteral("007.com"), QStringLiteral("3"), QStringLiteral("尚未注册")}));
    EXPECT_EQ(rows[2].toArray()[1].toString(), QStringLiteral("中文.cn"));
    EXPECT_EQ(sheet[QStringLiteral("types")].toArray().toVariantList(), QVariantList{QStringLiteral("s")});
}

TEST_F(Commands, ExportOfAnEmptyListWritesNothing)
{
    start();
    const QStringList before = QDir::temp().entryList({QStringLiteral("quillmere-*.xlsx")});
    f()->menuExport->trigger();
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")), QStringList{QStringLiteral("没有未注册域名，请先查询！")});
    EXPECT_EQ(QDir::temp().entryList({QStringLiteral("quillmere-*.xlsx")}), before);
}

TEST_F(Commands, ExportThatCannotBeOpenedNamesTheFile)
{
    start();
    addRows(f()->sgUReg, {QStringLiteral("a.com")});
    ui::testing::setOpenUrlResult(false);
    ui::testing::queueInput(path(QStringLiteral("a.xlsx")));
    ui::testing::queueInput(QStringLiteral("打开"));
    f()->menuExport->trigger();
    const QStringList shown = ui::testing::shownTexts(QStringLiteral("message"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QDir::toNativeSeparators(path(QStringLiteral("a.xlsx")))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("a.xlsx"))));

    // Cancelled: nothing is written, nothing is asked further.
    ui::testing::clear();
    f()->menuExport->trigger();
    EXPECT_TRUE(ui::testing::shownTexts(QStringLiteral("ask")).isEmpty());
}

TEST_F(Commands, FillGridFromTable)
{
    StringGrid g;
    g.SetColCount(3);
    g.SetCell(0, 0, QStringLiteral("head"));
    auto empty = GetTable(QStringLiteral("select Word from tb_Zip"));
    FillGridFromTable(&g, empty.get(), 0, 0);
    EXPECT_EQ(GridRows(&g), Q({"head||", "||"}));
    auto words = GetTable(QStringLiteral("select Word from tb_Pinyin order by rowid"));
    FillGridFromTable(&g, words.get(), 0, 0);
    EXPECT_EQ(GridRows(&g), Q({"a", "ba", "zhuang"}));
    FillGridFromTable(&g, words.get(), 0, 0); // at its end: nothing more to read, nothing shown
    EXPECT_TRUE(ui::testing::shown().isEmpty());
}

TEST_F(Commands, SkinRules)
{
    start();
    EXPECT_TRUE(f()->menuSkinTheFrog->isChecked());
    EXPECT_EQ(ui::CurrentSkin(), QStringLiteral("01TheFrog (internal)"));
    f()->menuSkinWood->trigger();
    EXPECT_EQ(ReadIniString(QStringLiteral("Main"), QStringLiteral("Skin"), {}), QStringLiteral("3"));
    EXPECT_EQ(ui::CurrentSkin(), QStringLiteral("03Wood (internal)"));
    EXPECT_TRUE(f()->menuSkinWood->isChecked());
    EXPECT_FALSE(f()->menuSkinTheFrog->isChecked());
    EXPECT_FALSE(qApp->styleSheet().isEmpty());

    // An unknown value changes nothing: neither the skin nor the check marks.
    windows.main.reset();
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nSkin=7\r\n");
    start();
    EXPECT_EQ(ui::CurrentSkin(), QStringLiteral("01TheFrog (internal)"));
    for (QAction* a : {f()->menuSkinTheFrog, f()->menuSkinGarnet, f()->menuSkinWood, f()->menuSkinVista, f()->menuSkinWindows8})
        EXPECT_FALSE(a->isChecked());
}

} // namespace
