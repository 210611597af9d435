#include "core/sqlite/SQLiteLib.h"
#include "core/sqlite/SQLiteTable3.h"
#include "gui/widgets/SqliteHelperUi.h"
#include "support/TestSupport.h"
#include "gui/widgets/CheckListBox.h"
#include "gui/widgets/Dialogs.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string s(const QString& q)
{
    return q.toStdString();
}

// Runs `body` and returns the message of the ESQLiteException it throws.
template <class F>
QString errorOf(F&& body)
{
    try {
        body();
    } catch (const ESQLiteException& e) {
        return e.message();
    }
    ADD_FAILURE() << "no ESQLiteException";
    return {};
}

class Sqlite : public TempDirTest {
protected:
    void TearDown() override
    {
        // Put the program's own library back for the next test.
        sqlitelib::Unload();
        sqlitelib::Load();
        if (!m_immutable.isEmpty())
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_immutable});
        TempDirTest::TearDown();
    }
    void makeSmall() { MakeDictionary(path(DBFileName), SmallDictionary()); }
    QString m_immutable;
};

TEST_F(Sqlite, NoLibraryMakesEveryOpenFail)
{
    sqlitelib::Unload();
    sqlitelib::Load(QStringLiteral("libquillmere-does-not-exist.so"));
    EXPECT_FALSE(sqlitelib::IsLoaded());
    const QString msg = errorOf([] { GetTableFrom(QStringLiteral("other.db"), QStringLiteral("select 1")); });
    EXPECT_THAT(s(msg), HasSubstr("libquillmere-does-not-exist.so"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("other.db"))));
}

TEST_F(Sqlite, LibraryWithoutRequiredEntryPointIsRefused)
{
    sqlitelib::Unload();
    const QString msg = errorOf([] { sqlitelib::Load(QStringLiteral("libz.so.1")); });
    EXPECT_EQ(msg, QStringLiteral("Cannot get procedure \"sqlite3_open\" address."));
    EXPECT_FALSE(sqlitelib::IsLoaded());
}

TEST_F(Sqlite, PlainSqliteCannotOpenKeyedConnections)
{
    sqlitelib::Unload();
    sqlitelib::Load(QStringLiteral("libsqlite3.so.0"));
    ASSERT_TRUE(sqlitelib::IsLoaded());
    EXPECT_EQ(errorOf([] { GetTableFrom(QStringLiteral("plain.db"), QStringLiteral("select 1")); }),
              QStringLiteral("Loaded SQLite library does not support database encryption"));
}

TEST_F(Sqlite, MissingDictionaryIsNeverCreatedOtherFilesAre)
{
    const QString sql = SqlLines({QStringLiteral(" select * "), QStringLiteral(" from vb_Counter ")});
    const QString missing = errorOf([&] { GetTable(sql); });
    EXPECT_EQ(missing, QStringLiteral("找不到字典文件 lexa.dll。已在以下位置查找：\n") + path(DBFileName));
    EXPECT_FALSE(QFile::exists(path(DBFileName)));

    const QString msg = errorOf([&] { GetTableFrom(QStringLiteral("scratch.db"), sql); });
    EXPECT_EQ(msg, QStringLiteral("Error executing SQL.\rError [1]: SQL error or missing database.\r\"") + sql
                       + QStringLiteral("\": no such table: vb_Counter"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("scratch.db"))));
}

TEST_F(Sqlite, WrongKeyFailsAtTheFirstStatement)
{
    MakeDictionary(path(DBFileName), SmallDictionary(), "another key entirely");
    const QString msg = errorOf([] { GetTable(QStringLiteral("select * from vb_Counter")); });
    EXPECT_THAT(s(msg), StartsWith("Error executing SQL.\rError [26]: File opened that is not a database file."));
    EXPECT_THAT(s(msg), ::testing::Not(HasSubstr(DefaultDBKey().toStdString())));
}

TEST_F(Sqlite, FileWrittenByTheLayerIsEncryptedAndOpensInTheShell)
{
    makeSmall();
    EXPECT_FALSE(readFile(DBFileName).startsWith("SQLite format 3"));
    QProcess shell;
    shell.start(QStringLiteral("sqlcipher"), {path(DBFileName)});
    ASSERT_TRUE(shell.waitForStarted());
    shell.write("PRAGMA key = '" + DBKey().replace("'", "''") + "';\nselect Word from tb_City order by Word;\n");
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_THAT(shell.readAllStandardOutput().toStdString(), HasSubstr("beijing\nshanghai"));
}

TEST_F(Sqlite, LockedFileFailsAtOnce)
{
    makeSmall();
    TSQLiteDatabase holder(path(DBFileName), DBKey());
    holder.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
    holder.ExecSQL(QStringLiteral("insert into tb_Zip (Word) values ('100000')"));
    const QString msg = errorOf([] { GetTable(QStringLiteral("select Word from tb_City")); });
    EXPECT_TRUE(msg.contains(QStringLiteral("locked")) || msg == QStringLiteral("Could not prepare SQL statement")) << s(msg);
    EXPECT_FALSE(ExecSQL(QStringLiteral("insert into tb_Zip (Word) values ('200000')")));
    ASSERT_EQ(ui::testing::shownTexts(QStringLiteral("message")).size(), 1);
    holder.Rollback();
}

TEST_F(Sqlite, ReadOnlyFileRefusesInsertsWithTheDatabaseError)
{
    makeSmall();
    const QString file = path(DBFileName);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (geteuid() == 0) {
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) != 0)
            GTEST_SKIP() << "cannot make a file read-only for root here";
        m_immutable = file;
    }
    const QString sql = QStringLiteral("insert into tb_Zip( Word ) \r\n values('100000')\r\n");
    EXPECT_FALSE(ExecSQL(sql));
    const QStringList shown = ui::testing::shownTexts(QStringLiteral("message"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_THAT(s(shown[0]), StartsWith("Error executing SQL statement.\rError [8]: Attempt to write a readonly database.\r\""));
}

TEST_F(Sqlite, ExecOfASelectFails)
{
    makeSmall();
    EXPECT_FALSE(ExecSQL(QStringLiteral("select * from tb_City")));
    EXPECT_THAT(s(ui::testing::shownTexts(QStringLiteral("message")).value(0)), StartsWith("Error executing SQL statement"));
}

TEST_F(Sqlite, OnlyTheFirstStatementRuns)
{
    makeSmall();
    auto db = OpenDatabase();
    db->ExecSQL(QStringLiteral("insert into tb_Zip (Word) values ('1'); insert into tb_Zip (Word) values ('2')"));
    EXPECT_EQ(GetTable(QStringLiteral("select Word from tb_Zip"))->RowCount(), 1u);
}

TEST_F(Sqlite, ColumnKindsAndConversions)
{
    auto db = OpenDatabase(QStringLiteral("scratch.db"));
    db->ExecSQL(QStringLiteral("create table t (i INTEGER, f REAL, b BLOB, d DATE, x TEXT, v VARCHAR(9), z)"));
    db->ExecSQL(QStringLiteral("insert into t values (42, 2.5, x'e4b8ad', '2024-01-02', '007', 'it''s', 5)"));
    db->ExecSQL(QStringLiteral("insert into t values (NULL, NULL, NULL, NULL, NULL, NULL, 'text')"));
    auto t = db->GetTable(QStringLiteral("select i, f, b, d, x, v, z, Length(x) as WSize, NULL as n from t"));
    ASSERT_EQ(t->ColumnCount(), 9);
    EXPECT_EQ(t->ColumnNames().join(QLatin1Char(',')), QStringLiteral("I,F,B,D,X,V,Z,WSIZE,N"));
    using K = TSQLiteTable::Kind;
    const K kinds[] = {K::Integer, K::Float, K::Blob, K::Date, K::Text, K::Text, K::Integer, K::Integer, K::Null};
    const char* row1[] = {"42", "2.5", "中", "", "007", "it's", "5", "3", ""};
    // z took the integer kind from its first row, so a later text reads as an integer.
    const char* row2[] = {"0", "0", "", "", "", "", "0", "0", ""};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(t->ColumnKind(i), kinds[i]) << i;
        EXPECT_EQ(t->Fields(i), QString::fromUtf8(row1[i])) << i;
    }
    EXPECT_EQ(t->IntegerField(0), 42);
    EXPECT_EQ(t->IntegerField(7), 3);
    EXPECT_EQ(errorOf([&] { t->IntegerField(4); }), QStringLiteral("Not an integer or numeric field"));
    EXPECT_EQ(errorOf([&] { t->IntegerField(3); }), QStringLiteral("Not an integer or numeric field"));
    ASSERT_TRUE(t->NextRow());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(t->Fields(i), QString::fromUtf8(row2[i])) << i;
    EXPECT_EQ(t->IntegerField(4), 0); // a null cell reads 0 in any column
    EXPECT_EQ(t->FieldValByNameAsString(QStringLiteral("wsize")), QStringLiteral("0"));
    EXPECT_EQ(errorOf([&] { t->FieldValByNameAsString(QStringLiteral("nope")); }),
              QStringLiteral("Field not found in dataset: nope"));
    t->NextRow();
    EXPECT_TRUE(t->AtEnd());
    EXPECT_FALSE(t->NextRow());
    EXPECT_EQ(errorOf([&] { t->Fields(0); }), QStringLiteral("Table is at End of File"));
    EXPECT_EQ(errorOf([&] { t->IntegerField(0); }), QStringLiteral("Table is at End of File"));
}

TEST_F(Sqlite, EmptyResult)
{
    makeSmall();
    auto t = GetTable(QStringLiteral("select Word from tb_Zip"));
    EXPECT_EQ(t->RowCount(), 0u);
    EXPECT_EQ(t->ColumnCount(), 0);
    EXPECT_TRUE(t->AtEnd());
    EXPECT_EQ(errorOf([&] { t->FieldValByNameAsString(QStringLiteral("Word")); }),
              QStringLiteral("Field Word Not found. Empty dataset"));
    EXPECT_FALSE(HasRecord(QStringLiteral("select Word from tb_Zip")));
}

TEST(SqliteErrorText, KnownAndUnknownCodes)
{
    EXPECT_EQ(SQLiteErrorText(19), QStringLiteral("Abort due to contraint violation"));
    EXPECT_EQ(SQLiteErrorText(101), QStringLiteral("sqlite3_step() has finished executing"));
    EXPECT_EQ(SQLiteErrorText(27), QStringLiteral("Unknown SQLite Error Code \"27\""));
}

TEST(CategoryItems, KeyTextAndRules)
{
    const struct {
        qint64 key;
        const char* text;
    } cases[] = {{0, "00.abc [ 12 ]"}, {5, "05.abc [ 12 ]"}, {42, "42.abc [ 12 ]"}, {123, "123.abc [ 12 ]"}, {-3, "-03.abc [ 12 ]"}};
    for (const auto& c : cases) {
        const QString item = CategoryItemText(c.key, QStringLiteral("abc"), QStringLiteral("12"));
        EXPECT_EQ(item, QLatin1String(c.text));
        EXPECT_EQ(CategoryKey(item), QLatin1String(c.text).left(QLatin1String(c.text).indexOf(QLatin1Char('.'))));
    }
    EXPECT_EQ(DomainSuffix(CategoryItemText(7, QStringLiteral("com"), QStringLiteral("商业"))), QStringLiteral(".com"));
    EXPECT_EQ(DomainSuffix(CategoryItemText(7, QStringLiteral("com.cn"), QStringLiteral("中国"))), QStringLiteral(".com.cn"));
    EXPECT_EQ(DomainSuffix(CategoryItemText(123, QStringLiteral("com"), QStringLiteral("x"))), QStringLiteral("3.com"));
    EXPECT_EQ(DomainSuffix(QStringLiteral("07.com")), QString());
    EXPECT_EQ(CategoryKey(QString()), QString());
    EXPECT_EQ(CategoryKey(QStringLiteral("no dot")), QString());
}

TEST_F(Sqlite, QuotedWordIsFoundAndStoredWithOneQuote)
{
    makeSmall();
    const QString word = QStringLiteral("o'neil");
    ASSERT_TRUE(ExecSQL(SqlLines({QStringLiteral(" insert into tb_English( Word ) "), QStringLiteral(" values(") + QuoteWord(word) + QStringLiteral(")")})));
    EXPECT_TRUE(HasRecord(SqlLines({QStringLiteral(" select Word "), QStringLiteral(" from tb_English"),
                                    QStringLiteral(" where Word =") + QuoteWord(word)})));
    EXPECT_EQ(GetTable(QStringLiteral("select Word from tb_English"))->Fields(0), word);
}

TEST_F(Sqlite, ListFills)
{
    makeSmall();
    const QString sql = SqlLines({QStringLiteral(" select * "), QStringLiteral(" from tb_Domaintype "),
                                  QStringLiteral(" where isShow = 1 "), QStringLiteral(" order by id asc ")});
    QComboBox box;
    EXPECT_EQ(FillComboBox(&box, sql, QStringLiteral("Word"), QStringLiteral("Country")), 4);
    EXPECT_EQ(FillComboBox(&box, sql, QStringLiteral("Word"), QStringLiteral("Country")), 4);
    ASSERT_EQ(box.count(), 8);
    EXPECT_EQ(box.itemText(0), QStringLiteral("00.com [ 商业 ]"));
    EXPECT_EQ(box.itemText(4), QStringLiteral("00.com [ 商业 ]"));
    EXPECT_EQ(box.currentIndex(), 0);

    CheckListBox list;
    EXPECT_EQ(FillCheckListBox(&list, QStringLiteral("select * from tb_Domaintype where 0"), QStringLiteral("Word"),
                               QStringLiteral("Country")),
              0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_TRUE(ui::testing::shown().isEmpty());

    EXPECT_EQ(FillCheckListBox(&list, sql, QStringLiteral("Word"), QStringLiteral("Nope")), 0);
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")),
              QStringList{QStringLiteral("异常类名：ESQLiteException\r异常信息：Field not found in dataset: Nope")});
}

TEST_F(Sqlite, OneConnectionAcrossManyStatements)
{
    makeSmall();
    auto db = OpenDatabase();
    db->BeginTransaction();
    EXPECT_TRUE(db->InTransaction());
    EXPECT_EQ(InsertWords(*db, QStringLiteral("tb_Zip"), {QStringLiteral("100000"), QStringLiteral("100000"), QStringLiteral("010000")}), 2);
    db->Commit();
    EXPECT_FALSE(db->InTransaction());
    db->BeginTransaction();
    InsertWords(*db, QStringLiteral("tb_Zip"), {QStringLiteral("999999")});
    db->Close(); // an open transaction is rolled back
    auto t = GetTable(QStringLiteral("select Word from tb_Zip order by Word"));
    ASSERT_EQ(t->RowCount(), 2u);
    EXPECT_EQ(t->Fields(0), QStringLiteral("010000"));
}

} // namespace
