/*
 * Exercises the dictionary window against a small dictionary written into a temporary folder. The
 * fixture adds a 4000-word category, opens the window, and picks categories by clicking their
 * catalogue buttons. Each test then checks the word grid, the export button and workbook, the
 * go-to commands, or start-up with an unreadable dictionary. A pick replaces the whole grid, and a
 * later pick takes over from an unfinished fill.
 */
#include "gui/windows/DictionaryFrm.h"
#include "gui/windows/MainFrm.h"
#include "app/Application.h"
#include "core/dictionary/SqliteHelper.h"
#include "support/TestSupport.h"
#include "gui/widgets/Dialogs.h"
#include "ui_DictionaryFrm.h"
#include "ui_MainFrm.h"

#include <QAbstractButton>
#include <QFile>
#include <QTest>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace {

// The dictionary file is written before any window exists. It holds the small catalogue plus
// category 6, whose 4000 words make a fill long enough to interrupt.
class Dictionary : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        DictSpec contents = SmallDictionary();
        QStringList many;
        for (int i = 0; i < 4000; ++i)
            many << QStringLiteral("word%1").arg(i);
        contents.words[QStringLiteral("tb_English")] = many;
        contents.categories << CategoryRow{6, QStringLiteral("很多"), QStringLiteral("tb_English"), QStringLiteral("order by rowid")};
        // The catalogue's own order differs from id order: row 6 sits before row 5.
        MakeDictionary(path(DBFileName), contents);
    }
    void TearDown() override
    {
        // The window is destroyed first, so nothing of it outlives the base teardown.
        dict.reset();
        TempDirTest::TearDown();
    }
    TFrmDictionary* open()
    {
        // Each call replaces the window, and the unique_ptr destroys the old one.
        dict = std::make_unique<TFrmDictionary>();
        dict->show();
        return dict.get();
    }
    void pick(int index)
    {
        // Catalogue buttons are found by the object name rgItem followed by the index, counted
        // from the first item.
        auto* b = dict->form()->rg->findChild<QAbstractButton*>(QStringLiteral("rgItem%1").arg(index));
        ASSERT_TRUE(b);
        // Clicks 8 pixels in from the left edge at mid-height, a point inside the button whatever
        // the width of its caption.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    StringGrid* sg() const { return dict->form()->sg; }
    std::unique_ptr<TFrmDictionary> dict;
};

TEST_F(Dictionary, ShowsTheCatalogueAndTheHeader)
{
    open();
    EXPECT_EQ(dict->windowTitle(), QStringLiteral("域名字典"));
    EXPECT_EQ(dict->form()->rg->title(), QStringLiteral("字典分类"));
    EXPECT_EQ(dict->form()->rg->Items().size(), 6);
    // Items show number, title and word count: item 2 reads [ 2 ], and picking it lists exactly
    // the two words ab and cd.
    EXPECT_EQ(dict->form()->rg->Items().at(2), QStringLiteral("03.两位字母 [ 2 ]"));
    EXPECT_EQ(dict->form()->rg->ItemIndex(), -1);
    EXPECT_EQ(GridRows(sg()).first(), QStringLiteral("序号|内容|长度"));
    EXPECT_EQ(sg()->ColWidth(1), 485);
    EXPECT_FALSE(dict->form()->btnExport->isVisible());
}

TEST_F(Dictionary, PickingACategoryListsItsWords)
{
    open();
    pick(1); // a, ba, zhuang
    EXPECT_EQ(GridRows(sg()), Q({"序号|内容|长度", "1|a|1", "2|ba|2", "3|zhuang|6"}));
    // After a fill the current row is the last word: row 3, below the header and three words.
    EXPECT_EQ(sg()->Row(), 3);
    pick(2); // fewer words: nothing of the earlier rows stays
    EXPECT_EQ(GridRows(sg()), Q({"序号|内容|长度", "1|ab|2", "2|cd|2"}));
    pick(0); // the placeholder changes nothing
    EXPECT_EQ(sg()->RowCount(), 3);
    pick(4); // no words: the header row alone, no longer fixed, becomes current
    EXPECT_EQ(GridRows(sg()), Q({"序号|内容|长度"}));
    EXPECT_EQ(sg()->FixedRows(), 0);
    EXPECT_EQ(sg()->Row(), 0);
    EXPECT_TRUE(ui::testing::shown().isEmpty());
}

TEST_F(Dictionary, APickDuringAFillTakesOver)
{
    open();
    QTimer::singleShot(0, dict.get(), [this] { pick(1); }); // fires at the fill's first event pass
    pick(5); // 4000 words, filled row by row
    // Category 1's three words, rather than category 5's, show that the 4000-word fill stopped
    // when the pick came in and did not resume.
    EXPECT_EQ(GridRows(sg()), Q({"序号|内容|长度", "1|a|1", "2|ba|2", "3|zhuang|6"}));
    EXPECT_EQ(sg()->Row(), 3);
}

TEST_F(Dictionary, MaintainerModeShowsExportAndEachShowResetsTheWidth)
{
    // kIvO here and KIVO in the export test differ only in case, and both show the export button.
    writeFile(QStringLiteral("Config.ini"), "[Main]\nWho=kIvO\n");
    open();
    EXPECT_TRUE(dict->form()->btnExport->isVisible());
    // At 900 wide, the word column takes the grid's width less 230.
    dict->resize(900, 600);
    EXPECT_EQ(sg()->ColWidth(1), sg()->width() - 230);
    dict->hide();
    writeFile(QStringLiteral("Config.ini"), "[Main]\nWho=someone\n");
    // Showing again rereads Config.ini and puts the word column back to 485, though the window was
    // not resized back.
    dict->show();
    EXPECT_EQ(sg()->ColWidth(1), 485);
    EXPECT_FALSE(dict->form()->btnExport->isVisible());
}

TEST_F(Dictionary, ExportNamesTheSheetAfterTheGrid)
{
    writeFile(QStringLiteral("Config.ini"), "[Main]\nWho=KIVO\n");
    open();
    pick(2);
    // Queued answers feed the dialogs that export raises, in order: the file path first, then the
    // button chosen in the prompt that follows.
    ui::testing::queueInput(path(QStringLiteral("words.xlsx")));
    ui::testing::queueInput(QStringLiteral("打开"));
    QTest::mouseClick(dict->form()->btnExport, Qt::LeftButton);
    // The saved file is located through the url shown afterwards, not through the queued path.
    const QString file = QUrl(ui::testing::shownTexts(QStringLiteral("url")).value(0)).toLocalFile();
    ASSERT_TRUE(QFile::exists(file));
    const QJsonObject book = ReadWorkbook(file);
    QFile::remove(file);
    // The workbook holds one sheet, named sg after the grid's object name.
    EXPECT_EQ(book.value(QStringLiteral("order")).toArray(), QJsonArray{QStringLiteral("sg")});
    const QJsonArray rows = book.value(QStringLiteral("sheets")).toObject().value(QStringLiteral("sg")).toObject().value(QStringLiteral("rows")).toArray();
    ASSERT_GE(rows.size(), 2);
    // Row 1 of the sheet is the first word under the header, ab after pick(2).
    EXPECT_EQ(rows[1].toArray()[1].toString(), sg()->Cell(1, 1));
}

TEST_F(Dictionary, GoToCommandsWorkOnTheWordGrid)
{
    open();
    pick(1);
    dict->form()->GoToFirst->trigger();
    EXPECT_EQ(sg()->Row(), 1);
    // The queued 2 answers the row prompt that GoToN raises.
    ui::testing::queueInput(QStringLiteral("2"));
    dict->form()->GoToN->trigger();
    EXPECT_EQ(sg()->Row(), 2);
    dict->form()->GoToLast->trigger();
    EXPECT_EQ(sg()->Row(), 3);
}

class StartWithBadDictionary : public TempDirTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartWithBadDictionary, ReportsOnceAndRunsOn)
{
    // Each parameter leaves an unreadable dictionary file: one made with a different key, or one
    // with no bytes.
    const QString kind = QLatin1String(GetParam());
    if (kind == QLatin1String("wrong key"))
        MakeDictionary(path(DBFileName), SmallDictionary(), "not the program's key");
    else if (kind == QLatin1String("empty"))
        writeFile(DBFileName, QByteArray());
    AppWindows windows = CreateWindows();
    const QStringList reports = ui::testing::shownTexts(QStringLiteral("report"));
    // Either file gives exactly one report while the windows are created, and the catalogue stays
    // empty.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Error executing SQL."))) << reports[0].toStdString();
    EXPECT_TRUE(windows.dictionary->form()->rg->Items().isEmpty());
    windows.main->show();
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")).size(), 3); // the main window's three fills
    windows.main->form()->menuDictionary->trigger();
    EXPECT_TRUE(windows.dictionary->isVisible());
}

// Test names cannot hold spaces, so the generator turns each space into an underscore; for
// example, wrong key runs as wrong_key.
INSTANTIATE_TEST_SUITE_P(Files, StartWithBadDictionary, ::testing::Values("wrong key", "empty"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == ' ')
                                     c = '_';
                             return n;
                         });

} // namespace
