/*
 * Tests for the collect window and the word saver it uses. The Collect fixture builds a small
 * dictionary in a temp dir, adds preset tb_Pinyin and tb_ShuangPin rows, shows the window and
 * drives it by clicking its buttons. Results are read back from the grid, the count labels and the
 * dictionary tables in rowid order. The Saver fixture calls WordSaver directly with a row callback
 * whose row 0 is a header. Several tests stop or interrupt a run from timers or from the committed
 * signal, which fire during the run's event passes, and dialogs are checked through the texts
 * recorded by ui::testing.
 */
#include "gui/windows/CollectFrm.h"
#include "core/dictionary/WordSaver.h"
#include "core/text/Extractors.h"
#include "core/dictionary/SqliteHelper.h"
#include "support/TestSupport.h"
#include "gui/widgets/Dialogs.h"
#include "core/sqlite/SQLiteTable3.h"
#include "ui_CollectFrm.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <unistd.h>

namespace {

// Each test gets a fresh dictionary file and a freshly shown window; w is reset before the base
// TearDown runs, reversing the order of SetUp.
class Collect : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        DictSpec contents = SmallDictionary();
        // tb_Pinyin holds a, b and tb_ShuangPin holds xx, yy, zz; the Pairs and Triples tests
        // build their expected words from exactly these rows.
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
    // Rows come back in rowid order, which is insertion order, so the tests can check that preset
    // rows come before the new ones.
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
    // Set from the committed signal and read by a timer, so the Stop click happens on a later
    // event pass rather than inside the signal handler.
    bool isStopPending = false;
};

TEST(CollectRules, LogicalLines)
{
    // Splits on \r\n, a lone \r and \n; a trailing break adds no empty item, an empty line in the
    // middle stays, and a null string gives an empty list.
    EXPECT_EQ(LogicalLines(QStringLiteral("a\r\nb\rc\nd\n")), Q({"a", "b", "c", "d"}));
    EXPECT_EQ(LogicalLines(QStringLiteral("a\n\nb")), Q({"a", "", "b"}));
    EXPECT_EQ(LogicalLines(QString()), QStringList());
    // The code is the trimmed text before an ASCII comma: "021 ,上海" gives "021". A full-width
    // comma is not a separator, so "0755，深圳" gives an empty string.
    EXPECT_EQ(AreaCodeOfLine(QStringLiteral("021 ,上海")), QStringLiteral("021"));
    EXPECT_EQ(AreaCodeOfLine(QStringLiteral("0755，深圳")), QString());
    // Trimmed, and only the ASCII letters are lowered: " Xi'An Ü " becomes "xi'an Ü".
    EXPECT_EQ(CityOfLine(QStringLiteral(" Xi'An Ü ")), QStringLiteral("xi'an Ü"));
}

TEST_F(Collect, AreaCodesWorkedExample)
{
    // Traced: "010" and "021" pass, "no comma here" has no comma, " ,x" has an empty code and the
    // full-width line gives nothing, so three codes reach the grid, numbered from 1 under the
    // header.
    f()->memHtml->setPlainText(QStringLiteral("010,北京\r\n021 ,上海\rno comma here\n ,x\n0755,深圳\n0999，全角逗号"));
    click(f()->btnAreaCode);
    EXPECT_EQ(GridRows(f()->sg, 2), Q({"序号|内容", "1|010", "2|021", "3|0755"}));
    EXPECT_EQ(label(f()->lblAll), QStringLiteral("3"));
    EXPECT_EQ(label(f()->lblSave), QStringLiteral("3"));
    EXPECT_EQ(table(QStringLiteral("tb_AreaCode")), Q({"010", "021", "0755"}));

    // The same again: nothing new, every word counted as present; each run counts from zero.
    click(f()->btnAreaCode);
    // lblRepeat counts words already in the table and lblSave counts words newly stored, both
    // reset on each run.
    EXPECT_EQ(label(f()->lblRepeat), QStringLiteral("3"));
    EXPECT_EQ(label(f()->lblSave), QStringLiteral("0"));
    EXPECT_EQ(table(QStringLiteral("tb_AreaCode")).size(), 3);
}

// A save moves the counts of the categories drawn from that table, and says so.
TEST_F(Collect, ASaveRecountsItsCategories)
{
    // The vb_Counter row ties the category 区号 to tb_AreaCode with Counter 0, so the recount after
    // the save must set it to the table's 2 rows.
    OpenDatabase()->ExecSQL(QStringLiteral("insert into vb_Counter (id, Title, tbName, myWhere, Counter) values (90, '区号', 'tb_AreaCode', '', 0)"));
    int signalled = 0;
    QObject::connect(w.get(), &TFrmCollect::categoriesCounted, w.get(), [&] { ++signalled; });
    f()->memHtml->setPlainText(QStringLiteral("010,北京\n021,上海"));
    click(f()->btnAreaCode);
    // categoriesCounted fires once for a save that stored something.
    EXPECT_EQ(signalled, 1);
    auto counted = GetTable(QStringLiteral("select Counter from vb_Counter where tbName = 'tb_AreaCode'"));
    ASSERT_FALSE(counted->AtEnd());
    EXPECT_EQ(counted->IntegerField(0), 2);
    click(f()->btnAreaCode); // nothing new: nothing to recount
    EXPECT_EQ(signalled, 1);
}

TEST_F(Collect, LongLinesStayWholeAndCitiesAreLowerCased)
{
    // 9 letters times 40 gives a single 360-character line.
    const QString longName = QStringLiteral("Hulunbuir").repeated(40); // wraps on screen, still one line
    // The line of spaces yields no city, and the expected list shows shanghai already present in
    // tb_City before beijing and the long name are added.
    f()->memHtml->setPlainText(QStringLiteral("  Beijing \n   \n") + longName + QStringLiteral("\n"));
    click(f()->btnCity);
    EXPECT_EQ(table(QStringLiteral("tb_City")), (QStringList{QStringLiteral("beijing"), QStringLiteral("shanghai"), longName.toLower()}));
}

TEST_F(Collect, MarkupExtractors)
{
    // Only lowercase span tags match, and content may span lines. <SPAN> is skipped, the unclosed
    // last span yields nothing, and "it's" is stored with its quote as is.
    f()->memHtml->setPlainText(QStringLiteral("<span>a</span><span>b</span>\n<span>c\nd</span> <SPAN>no</SPAN> <span>it's</span> <span>open"));
    click(f()->btnQuiyumi);
    EXPECT_EQ(GridRows(f()->sg, 2).mid(1), Q({"1|a", "2|b", "3|c\nd", "4|it's"}));
    EXPECT_EQ(table(QStringLiteral("tb_English")), Q({"a", "b", "c\nd", "it's"}));

    // Each a tag's link text is taken and appended after the preset a, b in tb_Pinyin.
    f()->memHtml->setPlainText(QStringLiteral("<a href=\"/py/zh/\">zhi</a><a href=\"/py/ch/\">chi</a>"));
    click(f()->btnChazidian);
    EXPECT_EQ(table(QStringLiteral("tb_Pinyin")), Q({"a", "b", "zhi", "chi"}));
}

TEST_F(Collect, OddTextIsSavedExactly)
{
    const QString nul = QString(QChar(0));
    // The last line, NUL plus a space, is dropped, while the NUL inside "mid…dle" comes back from
    // the table intact.
    f()->memHtml->setPlainText(QStringLiteral("o'neil\r\n\"quoted\"\r😀emoji\nmid") + nul + QStringLiteral("dle\n") + nul + QStringLiteral(" \n"));
    click(f()->btnZip);
    EXPECT_EQ(table(QStringLiteral("tb_Zip")),
              (QStringList{QStringLiteral("o'neil"), QStringLiteral("\"quoted\""), QStringLiteral("😀emoji"),
                           QStringLiteral("mid") + nul + QStringLiteral("dle")}));
    // No dialog was shown, so quotes, emoji and NUL raised no error.
    EXPECT_TRUE(ui::testing::shown().isEmpty());
}

TEST_F(Collect, HugePasteAndUnclosedTagsFinish)
{
    // 10 MB of page source whose tags are never closed, then one closed pair, then more
    // unclosed tags after it.
    const QString line = QStringLiteral("<div><span>unclosed <b>bold</b> text and more text to fill the line</div>\n");
    QString text;
    // Reserving up front avoids repeated reallocation as the text grows; the one closed pair sits
    // at about the 5 MB mark.
    text.reserve(10 * 1024 * 1024 + 200);
    while (text.size() < 5 * 1024 * 1024)
        text += line;
    text += QStringLiteral("<span>last</span>\n");
    while (text.size() < 10 * 1024 * 1024)
        text += line;
    f()->memHtml->setPlainText(text);
    click(f()->btnQuiyumi);
    // Header plus the single word "last": the b tags are not spans, and the unclosed spans give
    // nothing.
    EXPECT_EQ(f()->sg->RowCount(), 2);
    EXPECT_EQ(table(QStringLiteral("tb_English")).size(), 1);
}

TEST_F(Collect, LettersInGeneratorOrder)
{
    // Every word of one to three letters: 26 + 676 + 17576 = 18278.
    click(f()->btnLetter);
    const struct {
        int row;
        const char* word;
    } cases[] = {{1, "a"}, {26, "z"}, {27, "aa"}, {702, "zz"}, {703, "aaa"}, {18278, "zzz"}};
    for (const auto& c : cases)
        EXPECT_EQ(f()->sg->Cell(1, c.row), QLatin1String(c.word)) << c.row;
    // Column 0 holds the row number.
    EXPECT_EQ(f()->sg->Cell(0, 18278), QStringLiteral("18278"));
    EXPECT_EQ(label(f()->lblAll), QStringLiteral("18278"));
    EXPECT_EQ(label(f()->lblRepeat), QStringLiteral("4")); // a, ab, cd, xyz were there
    // 18278 listed minus the 4 present leaves 18274 saved.
    EXPECT_EQ(label(f()->lblSave), QStringLiteral("18274"));
    EXPECT_EQ(table(QStringLiteral("tb_Letter")).size(), 18278);
}

TEST_F(Collect, StoppedNumberRunSavesNothingThenAnExtractorRuns)
{
    QTimer poll; // runs at each event pass of the listing
    QObject::connect(&poll, &QTimer::timeout, w.get(), [this, &poll] {
        if (f()->sg->RowCount() > 1000) {
            poll.stop();
            // Stop is clicked from inside the run's event pass once more than 1000 rows are
            // listed.
            click(f()->btnStop);
        }
    });
    poll.start(0);
    click(f()->btnNum);
    const int listed = f()->sg->RowCount() - 1;
    ASSERT_GT(listed, 1000); // the stop came after row 1000 was listed
    // 111110 = 10 + 100 + 1000 + 10000 + 100000, the count of all digit strings of one to five
    // digits, so the listing ended before reaching that count.
    EXPECT_LT(listed, 111110);
    // The listing so far is the generator's order: one digit, then two, then three...
    auto nth = [](int i) {
        // first is the first row of the current length and span is how many strings have that
        // length. Row 110: 110 >= 11 gives first 11 and length 2, so "99"; row 111 gives first 111
        // and "000"; row 11 gives "00".
        int len = 1, first = 1, span = 10;
        while (i >= first + span) {
            first += span;
            span *= 10;
            ++len;
        }
        return QString::number(i - first).rightJustified(len, QLatin1Char('0'));
    };
    for (int row : {1, 10, 11, 110, 111, listed})
        EXPECT_EQ(f()->sg->Cell(1, row), nth(row)) << row;
    // Stopping during the listing leaves tb_Num empty.
    EXPECT_TRUE(table(QStringLiteral("tb_Num")).isEmpty());
    f()->memHtml->setPlainText(QStringLiteral("100000\n200000"));
    // A later extractor run still saves, so the stopped run does not block the window.
    click(f()->btnZip);
    EXPECT_EQ(table(QStringLiteral("tb_Zip")), Q({"100000", "200000"}));
}

TEST_F(Collect, StopDuringASaveKeepsWhatWasSaved)
{
    // committed carries the count done so far; past 2000 the flag is set, and the 1 ms timer then
    // clicks Stop.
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
    // lblSave counts only new words, so it plus the 4 preset letter words equals the rows in
    // tb_Letter at the stop.
    EXPECT_EQ(label(f()->lblSave).toInt() + 4, saved);
}

TEST_F(Collect, Pairs)
{
    click(f()->btnShuangPin);
    // Every ordered pair of tb_Pinyin rows (a, b gives aa, ab, ba, bb), appended after the preset
    // xx, yy, zz.
    EXPECT_EQ(GridRows(f()->sg, 2).mid(1), Q({"1|aa", "2|ab", "3|ba", "4|bb"}));
    EXPECT_EQ(GridRows(f()->sgPinyin), Q({"a", "b"}));
    EXPECT_EQ(table(QStringLiteral("tb_ShuangPin")), Q({"xx", "yy", "zz", "aa", "ab", "ba", "bb"}));
}

TEST_F(Collect, TriplesAreSavedBatchByBatch)
{
    QList<QStringList> batches;
    // Each committed signal snapshots the grid rows below the header.
    QObject::connect(w.get(), &TFrmCollect::committed, w.get(), [&] { batches << GridRows(f()->sg, 2).mid(1); });
    click(f()->btnSanPin); // the size question, declined
    EXPECT_TRUE(batches.isEmpty());
    ASSERT_EQ(ui::testing::shownTexts(QStringLiteral("ask")).size(), 1);
    // The estimate is 2 pinyin rows times 3 shuangpin rows = 6.
    EXPECT_TRUE(ui::testing::shownTexts(QStringLiteral("ask"))[0].startsWith(QStringLiteral("将生成约 6 个词")))
        << ui::testing::shownTexts(QStringLiteral("ask"))[0].toStdString();
    // The next question is answered with 开始, which starts the run.
    ui::testing::queueInput(QStringLiteral("开始"));
    click(f()->btnSanPin);
    ASSERT_EQ(batches.size(), 2);
    // One batch per pinyin row, each pinyin followed by every shuangpin. Numbering continues
    // across batches while the grid is cleared between them, so lblAll shows the last batch's 3
    // and only the header remains.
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
    // The nested click only shows one message: tb_Zip stays empty and the letter run completes.
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")).size(), 1);
    EXPECT_EQ(table(QStringLiteral("tb_Letter")).size(), 18278);
    EXPECT_TRUE(table(QStringLiteral("tb_Zip")).isEmpty());
}

// --- the saver on its own: no window needed ------------------------------------------------------

class Saver : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        DictSpec contents = SmallDictionary();
        // tb_Zip starts with 100000, so the saver tests can count present words.
        contents.words[QStringLiteral("tb_Zip")] = Q({"100000"});
        MakeDictionary(path(DBFileName), contents);
    }
    // busyLimitMs is how long a save waits on a locked dictionary; the busy test shortens it to
    // 100.
    WordSaver::Report save(const QStringList& words, WordSaver::Hooks hooks = {}, int busyLimitMs = 5000)
    {
        WordSaver saver(DBFileName, QStringLiteral("tb_Zip"), std::move(hooks));
        saver.setBusyLimitMs(busyLimitMs);
        // Row 0 is the header, as in the window's list.
        return saver.Save(int(words.size()) + 1, [&](int r) { return words.value(r - 1); });
    }
    QStringList zip()
    {
        auto t = GetTable(QStringLiteral("select Word from tb_Zip order by rowid"));
        QStringList out;
        for (; !t->AtEnd(); t->NextRow())
            out << t->Fields(0);
        return out;
    }
};

TEST_F(Saver, CountsNewAndPresentWordsAndEmptyRows)
{
    // SmallDictionary's tb_Zip holds 100000; an empty row is neither saved nor counted.
    const WordSaver::Report r = save(Q({"100000", "", "200000", "200000", "300000"}));
    // 100000 is present, the empty row is skipped, 200000 is saved and then found present, 300000
    // is saved: 2 saved, 2 present, and done counts all 5 rows.
    EXPECT_EQ(r.end, WordSaver::End::Finished);
    EXPECT_EQ(r.counts.saved, 2);
    EXPECT_EQ(r.counts.present, 2);
    EXPECT_EQ(r.counts.done, 5);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(zip(), Q({"100000", "200000", "300000"}));

    // Once the table holds an empty word, every empty row counts as present.
    OpenDatabase()->ExecSQL(QStringLiteral("insert into tb_Zip (Word) values ('')"));
    // Both empty rows now match the stored empty word and count as present.
    EXPECT_EQ(save(Q({"", ""})).counts.present, 2);
}

TEST_F(Saver, RefusedWordsAreReportedOnceWithTheirCount)
{
    // The trigger aborts any insert of a word starting with x, so those rows fail one by one.
    OpenDatabase()->ExecSQL(QStringLiteral("create trigger no_x before insert on tb_Zip when new.Word like 'x%' "
                                           "begin select raise(abort, 'no x words'); end"));
    const WordSaver::Report r = save(Q({"x1", "ok1", "x2", "ok2"}));
    EXPECT_EQ(r.end, WordSaver::End::Finished);
    EXPECT_EQ(r.counts.saved, 2);
    EXPECT_EQ(r.counts.refused, 2);
    // The failures are gathered into one message with their count and the SQLite error text, while
    // the other words are still saved.
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("有 2 个词未能保存："))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("no x words")));
    EXPECT_EQ(zip(), Q({"100000", "ok1", "ok2"}));
}

TEST_F(Saver, BusyDictionaryIsWaitedForWithoutBlocking)
{
    // Another connection holds the write lock; the save waits, handling events, and goes on
    // once the lock is released from inside that wait.
    auto holder = std::make_unique<TSQLiteDatabase>(path(DBFileName), DBKey());
    // BEGIN IMMEDIATE takes the write lock on the other connection.
    holder->ExecSQL(QStringLiteral("BEGIN IMMEDIATE"));
    int waits = 0;
    WordSaver::Hooks hooks;
    // Called on each wait turn; on the third turn the holder rolls back, the lock is released and
    // the save stores both words.
    hooks.busyWaiting = [&] {
        if (++waits == 3)
            holder->Rollback();
    };
    const WordSaver::Report r = save(Q({"200000", "300000"}), hooks);
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(r.end, WordSaver::End::Finished);
    EXPECT_EQ(r.counts.saved, 2);
    EXPECT_EQ(zip(), Q({"100000", "200000", "300000"}));
}

TEST_F(Saver, DictionaryBusyForTooLongEndsTheSaveWithOneReport)
{
    TSQLiteDatabase holder(path(DBFileName), DBKey());
    holder.ExecSQL(QStringLiteral("BEGIN IMMEDIATE"));
    // The lock is held for the whole 100 ms limit, so the save ends Failed with nothing stored and
    // a \r-separated message naming the file and 0 saved.
    const WordSaver::Report r = save(Q({"200000", "300000", "400000"}), {}, 100);
    holder.Rollback();
    EXPECT_EQ(r.end, WordSaver::End::Failed);
    EXPECT_EQ(r.counts.saved, 0);
    EXPECT_EQ(r.message, QStringLiteral("保存失败：数据库一直被其他程序占用\r字典文件：") + path(DBFileName)
                             + QStringLiteral("\r已保存 0 个词。"));
    EXPECT_EQ(zip(), Q({"100000"}));
}

TEST_F(Collect, ReadOnlyDictionaryEndsTheSaveWithOneMessage)
{
    const QString file = path(DBFileName);
    // Clearing the write bits makes the file read-only; root ignores file modes, so chattr +i is
    // used instead and undone after the click so the file can be removed again.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    bool immutable = false;
    if (geteuid() == 0) {
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) != 0)
            GTEST_SKIP() << "cannot make a file read-only for root here";
        immutable = true;
    }
    f()->memHtml->setPlainText(QStringLiteral("100000\n200000\n300000"));
    click(f()->btnZip);
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
    // One message box starting with 保存失败：, carrying SQLite's read-only error, the file path and 0
    // saved.
    const QStringList shown = ui::testing::shownTexts(QStringLiteral("message"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("保存失败："))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Attempt to write a readonly database"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("字典文件：") + file)) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("已保存 0 个词。"))) << shown[0].toStdString();
    EXPECT_EQ(label(f()->lblSave), QStringLiteral("0"));
}

TEST_F(Collect, BusyDictionaryDuringAGeneratorShowsOneMessage)
{
    // 18,278 letter words against a dictionary that stays locked: one box, not one per word.
    TSQLiteDatabase holder(path(DBFileName), DBKey());
    holder.ExecSQL(QStringLiteral("BEGIN IMMEDIATE"));
    // Shortens the wait each save in the window gets on a locked dictionary.
    w->setBusyLimitMs(100);
    click(f()->btnLetter);
    holder.Rollback();
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")).size(), 1);
    // Only the 4 preset letter words remain: the run ended at the first failed save.
    EXPECT_EQ(table(QStringLiteral("tb_Letter")).size(), 4);
}

TEST_F(Collect, SaveKilledMidwayLeavesAConsistentFile)
{
    // The worker runs as a separate process on this temp dir and prints "COMMITTED n" lines as it
    // saves.
    const QString worker = QStringLiteral(QUILLMERE_BINARY_DIR "/collect_save_worker");
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(worker, {m_dir.path()});
    ASSERT_TRUE(p.waitForStarted());
    int lastCommitted = 0;
    QByteArray out;
    // Reads until a line reports at least 5000 committed or 30 s pass without output; all output
    // is split again each time so a line broken across reads is still parsed.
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
