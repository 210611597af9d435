// Checks the dictionary built from data/ (a copy, opened read-only in spirit).
#include "core/sqlite/SQLiteTable3.h"
#include "core/dictionary/SqliteHelper.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Each test works on its own copy of the built dictionary, placed under DBFileName in the
// temporary folder, so the built file itself is never opened.
class ShippedDictionary : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        const QString built = QStringLiteral(QUILLMERE_BINARY_DIR "/lexa.dll");
        ASSERT_TRUE(QFile::exists(built)) << "the build puts lexa.dll beside the program";
        ASSERT_TRUE(QFile::copy(built, path(DBFileName)));
        // The database is opened once in SetUp and shared by every query of the test.
        db = OpenDatabase();
    }
    // Reads a table's Word column in rowid order, the order rows were added. The index checks
    // below rely on that order.
    QStringList words(const QString& table)
    {
        auto t = db->GetTable(QStringLiteral("select Word from %1 order by rowid").arg(table));
        QStringList out;
        for (; !t->AtEnd(); t->NextRow())
            out << t->Fields(0);
        return out;
    }
    std::unique_ptr<TSQLiteDatabase> db;
};

TEST_F(ShippedDictionary, IsEncrypted)
{
    // A plain SQLite file begins with the text SQLite format 3, so the shipped file must not begin
    // that way.
    EXPECT_FALSE(readFile(DBFileName).startsWith("SQLite format 3"));
}

TEST_F(ShippedDictionary, EveryCounterMatchesItsSelection)
{
    auto cats = db->GetTable(QStringLiteral("select id, Title, Counter, tbName, myWhere from vb_Counter order by id"));
    ASSERT_GE(cats->RowCount(), 3u);
    // Before the loop advances, the cursor is on the lowest id, so this checks the first category
    // only.
    EXPECT_TRUE(cats->Fields(1).contains(QStringLiteral("请选择"))) << "the first category is the placeholder";
    for (; !cats->AtEnd(); cats->NextRow()) {
        // Rebuilds the select a category runs, its table name followed by its own where and order
        // clause. The row count is then compared with the stored Counter as text.
        const QString sql = SqlLines({QStringLiteral(" select Word, Length(Word) as WSize "),
                                      QStringLiteral(" from ") + cats->Fields(3) + QLatin1Char(' ') + cats->Fields(4)});
        EXPECT_EQ(QString::number(db->GetTable(sql)->RowCount()), cats->Fields(2)) << cats->Fields(1).toStdString();
    }
}

TEST_F(ShippedDictionary, WordTablesKeepTheirRules)
{
    const struct {
        const char* table;
        const char* pattern;
        int exact; // -1: any count
        // Lower bound on the word count, 0 where an exact count is given instead.
        int min;
    } rules[] = {
        {"tb_Pinyin", "[a-z]{1,6}", 410, 0},      {"tb_ShuangPin", "[a-z]{2,12}", -1, 160000},
        {"tb_Letter", "[a-z]{1,3}", 18278, 0},    {"tb_Num", "[0-9]{1,5}", 111110, 0},
        {"tb_English", "[a-z]{2,15}", -1, 10000}, {"tb_AreaCode", "0[1-9][0-9]{1,2}", -1, 300},
        {"tb_Zip", "[0-9]{6}", -1, 100},          {"tb_City", "[a-z]+", -1, 300},
        {"tb_CiYu", "[a-z]{2,12}", -1, 4000},     {"tb_CiYuLong", "[a-z]{3,24}", -1, 2500},
        {"tb_ShouZiMu", "[a-z]{2}", -1, 300},
    };
    for (const auto& r : rules) {
        const QString table = QLatin1String(r.table);
        const QStringList w = words(table);
        if (r.exact >= 0) {
            EXPECT_EQ(w.size(), r.exact) << r.table;
        }
        EXPECT_GE(w.size(), r.min) << r.table;
        // Building a set drops repeated words, so a set smaller than the list means duplicates.
        EXPECT_EQ(QSet<QString>(w.begin(), w.end()).size(), w.size()) << r.table << " has duplicates";
        // The anchors and the non-capturing group make each pattern match whole words only.
        const QRegularExpression re(QStringLiteral("^(?:%1)$").arg(QLatin1String(r.pattern)));
        for (const QString& x : w) {
            if (!re.match(x).hasMatch()) {
                ADD_FAILURE() << r.table << ": bad word '" << x.toStdString() << "'";
                // Only the first bad word of each table is reported.
                break;
            }
        }
    }
    const QStringList pinyin = words(QStringLiteral("tb_Pinyin"));
    for (const char* s : {"lv", "nv", "lve", "nve", "zhuang", "a", "er"})
        EXPECT_TRUE(pinyin.contains(QLatin1String(s))) << s;
    const QStringList letters = words(QStringLiteral("tb_Letter"));
    // The 18278 letter words are 26 + 676 + 17576, every string of one to three letters, so index
    // 26 is the first two-letter word.
    EXPECT_EQ(letters[26], QStringLiteral("aa"));
    EXPECT_EQ(letters.back(), QStringLiteral("zzz"));
    const QStringList nums = words(QStringLiteral("tb_Num"));
    // Likewise, the 111110 numbers are 10 + 100 + 1000 + 10000 + 100000 digit strings, so index 10
    // is the first two-digit one, 00.
    EXPECT_EQ(nums[10], QStringLiteral("00"));
    EXPECT_EQ(nums.back(), QStringLiteral("99999"));
    const QStringList codes = words(QStringLiteral("tb_AreaCode"));
    for (const char* c : {"010", "021", "0755"})
        EXPECT_TRUE(codes.contains(QLatin1String(c))) << c;
    EXPECT_TRUE(words(QStringLiteral("tb_City")).contains(QStringLiteral("beijing")));
}

TEST_F(ShippedDictionary, CommonChineseWordsInFrequencyOrder)
{
    // Titles come back in id order, which is the order the three categories must appear in.
    auto cats = db->GetTable(QStringLiteral("select Title from vb_Counter where tbName in ('tb_CiYu', 'tb_CiYuLong', 'tb_ShouZiMu') order by id"));
    QStringList titles;
    for (; !cats->AtEnd(); cats->NextRow())
        titles << cats->Fields(0);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("常用词语拼音"), QStringLiteral("常用词语拼音（三四字）"), QStringLiteral("常用词语首字母")}));
    // Readings in context (行长 hangzhang, 重庆 chongqing), ü as v, most frequent first.
    const QStringList ciyu = words(QStringLiteral("tb_CiYu"));
    for (const char* w : {"zhongguo", "shanghai", "jiankang", "kuaile", "chongqing", "lvse", "nver"})
        EXPECT_TRUE(ciyu.contains(QLatin1String(w))) << w;
    // A lower rowid index stands for a more frequent word, so zhongguo must come before kuaile.
    EXPECT_LT(ciyu.indexOf(QStringLiteral("zhongguo")), ciyu.indexOf(QStringLiteral("kuaile")));
    const QStringList initials = words(QStringLiteral("tb_ShouZiMu"));
    EXPECT_LT(initials.indexOf(QStringLiteral("sh")), initials.indexOf(QStringLiteral("jk")));
    EXPECT_TRUE(words(QStringLiteral("tb_CiYuLong")).contains(QStringLiteral("tiananmen")));
}

TEST_F(ShippedDictionary, DomainTypes)
{
    auto t = db->GetTable(QStringLiteral("select id, Word, Country, isShow from tb_Domaintype order by id"));
    ASSERT_GE(t->RowCount(), 20u);
    // Before the loop the cursor is on the lowest id, whose word must be com.
    EXPECT_EQ(t->Fields(1), QStringLiteral("com"));
    int shown = 0;
    for (; !t->AtEnd(); t->NextRow()) {
        EXPECT_GE(t->IntegerField(0), 0);
        EXPECT_LT(t->IntegerField(0), 100);
        EXPECT_FALSE(t->Fields(1).startsWith(QLatin1Char('.')));
        EXPECT_FALSE(t->Fields(1).contains(QLatin1Char('[')));
        shown += int(t->IntegerField(3));
    }
    EXPECT_GE(shown, 24);
}

} // namespace
