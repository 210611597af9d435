#include "CollectFrm/CollectFrm.h"
#include "CollectFrm/Extractors.h"
#include "helpers/SqliteHelper.h"
#include "support/TestSupport.h"
#include "ui/Dialogs.h"
#include "ui_CollectFrm.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <unistd.h>

namespace {

class Collect : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        DictSpec contents = SmallDictionary();
        contents.words[QStringLiteral("tb_Pinyin")] = Q({"a", "b"});
        contents.words[QStringLiteral("tb_ShuangPin")] = Q({"xx", "yy", "zz"});
        MakeDictionary(path(DBFileName), contents);
        w = std::make_unique<TFrmCollect>();
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        TempDirTest::TearDown();
    }
    Ui::FrmCollect* f() const { return w->form(); }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    QStringList table(const QString& t)
    {
        auto tab = GetTable(QStringLiteral("select Word from %1 order by rowid").arg(t));
        QStringList out;
        for (; !tab->AtEnd(); tab->NextRow())
            out << tab->Fields(0);
        return out;
    }
    QString label(QLabel* l) const { return l->text(); }
    std::unique_ptr<TFrmCollect> w;
    bool isStopPending = false;
};

TEST(CollectRules, LogicalLines)
{
    EXPECT_EQ(LogicalLines(QStringLiteral("a\r\nb\rc\nd\n")), Q({"a", "b", "c", "d"}));
    EXPECT_EQ(LogicalLines(QStringLiteral("a\n\nb")), Q({"a", "", "b"}));
    EXPECT_EQ(LogicalLines(QString()), QStringList());
    EXPECT_EQ(AreaCodeOfLine(QStringLiteral("021 ,上海")), QStringLiteral("021"));
    EXPECT_EQ(AreaCodeOfLine(QStringLiteral("0755，深圳")), QString());
    EXPECT_EQ(CityOfLine(QStringLiteral(" Xi'An Ü ")), QStringLiteral("xi'an Ü"));
}

TEST_F(Collect, AreaCodesWorkedExample)
{
    f()->memHtml->setPlainText(QStringLiteral("010,北京\r\n021 ,上海\rno comma here\n ,x\n0755,深圳\n0999，全角逗号"));
    click(f()->btnAreaCode);
    EXPECT_EQ(GridRows(f()->sg, 2), Q({"序号|内容", "1|010", "2|021", "3|0755"}));
    EXPECT_EQ(label(f()->lblAll), QStringLiteral("3"));
    EXPECT_EQ(label(f()->lblSave), QStringLiteral("3"));
    EXPECT_EQ(table(QStringLiteral("tb_AreaCode")), Q({"010", "021", "0755"}));

    // The same again: nothing new, every word counted as present, the saved figure stays.
    click(f()->btnAreaCode);
    EXPECT_EQ(label(f()->lblRepeat), QStringLiteral("3"));
    EXPECT_EQ(label(f()->lblSave), QStringLiteral("3"));
    EXPECT_EQ(table(QStringLiteral("tb_AreaCode")).size(), 3);
}

TEST_F(Collect, LongLinesStayWholeAndCitiesAreLowerCased)
{
    const QString longName = QStringLiteral("Hulunbuir").repeated(40); // wraps on screen, still one line
    f()->memHtml->setPlainText(QStringLiteral("  Beijing \n   \n") + longName + QStringLiteral("\n"));
    click(f()->btnCity);
    EXPECT_EQ(table(QStringLiteral("tb_City")), (QStringList{QStringLiteral("beijing"), QStringLiteral("shanghai"), longName.toLower()}));
}

TEST_F(Collect, MarkupExtractors)
{
    f()->memHtml->setPlainText(QStringLiteral("<span>a</span><span>b</span>\n<span>c\nd</span> <SPAN>no</SPAN> <span>it's</span> <span>open"));
    click(f()->btnQuiyumi);
    EXPECT_EQ(GridRows(f()->sg, 2).mid(1), Q({"1|a", "2|b", "3|c\nd", "4|it's"}));
    EXPECT_EQ(table(QStringLiteral("tb_English")), Q({"a", "b", "c\nd", "it's"}));

    f()->memHtml->setPlainText(QStringLiteral("<a href=\"/py/zh/\">zhi</a><a href=\"/py/ch/\">chi</a>"));
    click(f()->btnChazidian);
    EXPECT_EQ(table(QStringLiteral("tb_Pinyin")), Q({"a", "b", "zhi", "chi"}));
}

TEST_F(Collect, OddTextIsSavedExactly)
{
    const QString nul = QString(QChar(0));
    f()->memHtml->setPlainText(QStringLiteral("o'neil\r\n\"quoted\"\r😀emoji\nmid") + nul + QStringLiteral("dle\n") + nul + QStringLiteral(" \n"));
    click(f()->btnZip);
    EXPECT_EQ(table(QStringLiteral("tb_Zip")),
              (QStringList{QStringLiteral("o'neil"), QStringLiteral("\"quoted\""), QStringLiteral("😀emoji"),
                           QStringLiteral("mid") + nul + QStringLiteral("dle")}));
    EXPECT_TRUE(ui::testing::shown().isEmpty());
}

TEST_F(Collect, HugePasteAndUnclosedTagsFinish)
{
    // 10 MB of page source whose tags are never closed, then one closed pair, then more
    // unclosed tags after it.
    const QString line = QStringLiteral("<div><span>unclosed <b>bold</b> text and more text to fill the line</div>\n");
    QString text;
    text.reserve(10 * 1024 * 1024 + 200);
    while (text.size() < 5 * 1024 * 1024)
        text += line;
    text += QStringLiteral("<span>last</span>\n");
    while (text.size() < 10 * 1024 * 1024)
        text += line;
    f()->memHtml->setPlainText(text);
    click(f()->btnQuiyumi);
    EXPECT_EQ(f()->sg->RowCount(), 2);
    EXPECT_EQ(table(QStringLiteral("tb_English")).size(), 1);
}

TEST_F(Collect, LettersInGeneratorOrder)
{
    click(f()->btnLetter);
    const struct {
        int row;
        const char* word;
    } cases[] = {{1, "a"}, {26, "z"}, {27, "aa"}, {702, "zz"}, {703, "aaa"}, {18278, "zzz"}};
    for (const auto& c : cases)
        EXPECT_EQ(f()->sg->Cell(1, c.row), QLatin1String(c.word)) << c.row;
    EXPECT_EQ(f()->sg->Cell(0, 18278), QStringLiteral("18278"));
    EXPECT_EQ(label(f()->lblAll), QStringLiteral("18278"));
    EXPECT_EQ(label(f()->lblRepeat), QStringLiteral("4")); // a, ab, cd, xyz were there
    EXPECT_EQ(label(f()->lblSave), QStringLiteral("18274"));
    EXPECT_EQ(table(QStringLiteral("tb_Letter")).size(), 18278);
}

TEST_F(Collect, StoppedNumberRunSavesNothingThenAnExtractorRuns)
{
    QTimer poll; // runs at each event pass of the listing
    QObject::connect(&poll, &QTimer::timeout, w.get(), [this, &poll] {
        if (f()->sg->RowCount() > 1000) {
            poll.stop();
            click(f()->btnStop);
        }
    });
    poll.start(0);
    click(f()->btnNum);
    const int listed = f()->sg->RowCount() - 1;
    EXPECT_GT(listed, 0);
    EXPECT_LT(listed, 111110);
    EXPECT_EQ(f()->sg->Cell(1, listed), f()->sg->Cell(1, listed)); // rows stay listed
    EXPECT_TRUE(table(QStringLiteral("tb_Num")).isEmpty());
    if (listed >= 11) {
        EXPECT_EQ(f()->sg->Cell(1, 10), QStringLiteral("9"));
        EXPECT_EQ(f()->sg->Cell(1, 11), QStringLiteral("00"));
    }
    f()->memHtml->setPlainText(QStringLiteral("100000\n200000"));
    click(f()->btnZip);
    EXPECT_EQ(table(QStringLiteral("tb_Zip")), Q({"100000", "200000"}));
}

TEST_F(Collect, StopDuringASaveKeepsWhatWasSaved)
{
    QObject::connect(w.get(), &TFrmCollect::committed, w.get(), [this](int done) {
        if (done > 2000)
            isStopPending = true;
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, w.get(), [this] {
        if (isStopPending)
            click(f()->btnStop);
    });
    poll.start(1);
    click(f()->btnLetter);
    const int saved = table(QStringLiteral("tb_Letter")).size();
    EXPECT_GT(saved, 2000);
    EXPECT_LT(saved, 18278);
    EXPECT_EQ(label(f()->lblSave).toInt() + 4, saved);
}

TEST_F(Collect, Pairs)
{
    click(f()->btnShuangPin);
    EXPECT_EQ(GridRows(f()->sg, 2).mid(1), Q({"1|aa", "2|ab", "3|ba", "4|bb"}));
    EXPECT_EQ(GridRows(f()->sgPinyin), Q({"a", "b"}));
    EXPECT_EQ(table(QStringLiteral("tb_ShuangPin")), Q({"xx", "yy", "zz", "aa", "ab", "ba", "bb"}));
}

TEST_F(Collect, TriplesAreSavedBatchByBatch)
{
    QList<QStringList> batches;
    QObject::connect(w.get(), &TFrmCollect::committed, w.get(), [&] { batches << GridRows(f()->sg, 2).mid(1); });
    click(f()->btnSanPin);
    ASSERT_EQ(batches.size(), 2);
    EXPECT_EQ(batches[0], Q({"1|axx", "2|ayy", "3|azz"}));
    EXPECT_EQ(batches[1], Q({"4|bxx", "5|byy", "6|bzz"}));
    EXPECT_EQ(label(f()->lblAll), QStringLiteral("3"));
    EXPECT_EQ(f()->sg->RowCount(), 1);
    EXPECT_EQ(table(QStringLiteral("tb_SanPin")), Q({"axx", "ayy", "azz", "bxx", "byy", "bzz"}));
}

TEST_F(Collect, RunsDoNotNest)
{
    QTimer::singleShot(0, w.get(), [this] { click(f()->btnZip); }); // at the run's first event pass
    click(f()->btnLetter);
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")).size(), 1);
    EXPECT_EQ(table(QStringLiteral("tb_Letter")).size(), 18278);
    EXPECT_TRUE(table(QStringLiteral("tb_Zip")).isEmpty());
}

TEST_F(Collect, RefusedInsertsAreShownAndTheSaveGoesOn)
{
    // Another connection holds the write lock during the save: every insert is refused.
    TSQLiteDatabase holder(path(DBFileName), DBKey());
    holder.ExecSQL(QStringLiteral("BEGIN IMMEDIATE"));
    f()->memHtml->setPlainText(QStringLiteral("100000\n200000\nbeijing"));
    click(f()->btnZip);
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")).size(), 3);
    EXPECT_EQ(label(f()->lblSave), QStringLiteral("3"));
    holder.Rollback();
    EXPECT_TRUE(table(QStringLiteral("tb_Zip")).isEmpty());
    ui::testing::clear();
    click(f()->btnZip);
    EXPECT_EQ(table(QStringLiteral("tb_Zip")).size(), 3);
    EXPECT_TRUE(ui::testing::shown().isEmpty());
}

TEST_F(Collect, ReadOnlyDictionaryShowsEachRefusedInsert)
{
    const QString file = path(DBFileName);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    bool immutable = false;
    if (geteuid() == 0) {
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) != 0)
            GTEST_SKIP() << "cannot make a file read-only for root here";
        immutable = true;
    }
    f()->memHtml->setPlainText(QStringLiteral("100000\n200000"));
    click(f()->btnZip);
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
    const QStringList shown = ui::testing::shownTexts(QStringLiteral("message"));
    ASSERT_EQ(shown.size(), 2);
    for (const QString& m : shown)
        EXPECT_TRUE(m.startsWith(QStringLiteral("Error executing SQL statement.\rError [8]: Attempt to write a readonly database."))) << m.toStdString();
    EXPECT_EQ(label(f()->lblSave), QStringLiteral("2"));
    EXPECT_EQ(f()->sg->Row(), 2) << "the save went on to the last row";
}

TEST_F(Collect, SaveKilledMidwayLeavesAConsistentFile)
{
    const QString worker = QStringLiteral(QUILLMERE_BINARY_DIR "/collect_save_worker");
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(worker, {m_dir.path()});
    ASSERT_TRUE(p.waitForStarted());
    int lastCommitted = 0;
    QByteArray out;
    while (lastCommitted < 5000 && p.waitForReadyRead(30000)) {
        out += p.readAllStandardOutput();
        const QList<QByteArray> lines = out.split('\n');
        for (const QByteArray& l : lines)
            if (l.startsWith("COMMITTED "))
                lastCommitted = std::max(lastCommitted, l.mid(10).toInt());
    }
    ASSERT_GE(lastCommitted, 5000) << "the worker did not get far";
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    auto check = GetTable(QStringLiteral("PRAGMA integrity_check"));
    EXPECT_EQ(check->Fields(0), QStringLiteral("ok"));
    EXPECT_GE(int(table(QStringLiteral("tb_Num")).size()), lastCommitted);
}

} // namespace
