#include "core/verdict/Verdict.h"
#include <QRegularExpression>
#include "support/TestSupport.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "core/sqlite/SQLiteTable3.h"
#include "core/dictionary/SqliteHelper.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/StringGrid.h"

#include <QFile>

void TempDirTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_oldDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    // The user's folders live in the test's own folder, never in the real home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("xdg-config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("xdg-data"))));
    ui::testing::clear();
}

void TempDirTest::TearDown()
{
    QDir::setCurrent(m_oldDir);
    ui::testing::clear();
}

void TempDirTest::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray TempDirTest::readFile(const QString& name) const
{
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

DictSpec SmallDictionary()
{
    DictSpec d;
    d.categories = {
        {1, QStringLiteral("请选择字典分类"), QStringLiteral("tb_Letter"), QStringLiteral("where 1 = 0")},
        {2, QStringLiteral("全部拼音"), QStringLiteral("tb_Pinyin"), QString()},
        {3, QStringLiteral("两位字母"), QStringLiteral("tb_Letter"), QStringLiteral("where Length(Word) = 2 order by rowid")},
        {4, QStringLiteral("城市"), QStringLiteral("tb_City"), QString()},
        {5, QStringLiteral("空分类"), QStringLiteral("tb_Zip"), QString()},
    };
    d.domainTypes = {
        {0, QStringLiteral("com"), QStringLiteral("商业"), 1},
        {1, QStringLiteral("cn"), QStringLiteral("中国"), 1},
        {2, QStringLiteral("net"), QStringLiteral("网络"), 1},
        {3, QStringLiteral("org"), QStringLiteral("组织"), 1},
        {4, QStringLiteral("hidden"), QStringLiteral("隐藏"), 0},
    };
    d.words[QStringLiteral("tb_Pinyin")] = {QStringLiteral("a"), QStringLiteral("ba"), QStringLiteral("zhuang")};
    d.words[QStringLiteral("tb_Letter")] = {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("xyz")};
    d.words[QStringLiteral("tb_City")] = {QStringLiteral("beijing"), QStringLiteral("shanghai")};
    return d;
}

void MakeDictionary(const QString& file, const DictSpec& contents, const QByteArray& key)
{
    QFile::remove(file);
    TSQLiteDatabase db(file, key);
    db.BeginTransaction();
    CreateDictionarySchema(db);
    for (auto it = contents.words.cbegin(); it != contents.words.cend(); ++it)
        InsertWords(db, it.key(), it.value());
    InsertDomainTypes(db, contents.domainTypes);
    InsertCategories(db, contents.categories);
    db.Commit();
}

void MakeDictionary(const QString& file, const DictSpec& contents)
{
    MakeDictionary(file, contents, DBKey());
}

QStringList GridRows(const StringGrid* grid, int cols)
{
    if (cols < 0)
        cols = grid->ColCount();
    QStringList out;
    for (int r = 0; r < grid->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < cols; ++c)
            cells << grid->Cell(c, r);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList Q(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

// Reads a workbook back with an independent reader (openpyxl).
QJsonObject ReadWorkbook(const QString& file)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {}
for ws in wb.worksheets:
    out[ws.title] = {"cols": ws.max_column,
                     "rows": [[(c.value if c.value is not None else "") for c in row] for row in ws.iter_rows()],
                     "types": sorted({c.data_type for row in ws.iter_rows() for c in row if c.value is not None})}
print(json.dumps({"order": wb.sheetnames, "sheets": out}))
)"),
              file});
    py.waitForFinished(60000);
    const QByteArray out = py.readAllStandardOutput();
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(out).object();
}


QByteArray RdapDomainBody(const QStringList& status, const QDate& expires)
{
    auto event = [](const char* action, const QString& date) {
        return QJsonObject{{QStringLiteral("eventAction"), QLatin1String(action)}, {QStringLiteral("eventDate"), date}};
    };
    const QJsonArray vcard{QStringLiteral("vcard"),
                           QJsonArray{QJsonArray{QStringLiteral("fn"), QJsonObject(), QStringLiteral("text"), QStringLiteral("Example Registrar")}}};
    const QJsonObject registrar{{QStringLiteral("objectClassName"), QStringLiteral("entity")},
                                {QStringLiteral("roles"), QJsonArray{QStringLiteral("registrar")}},
                                {QStringLiteral("vcardArray"), vcard}};
    return QJsonDocument(QJsonObject{{QStringLiteral("objectClassName"), QStringLiteral("domain")},
                                     {QStringLiteral("status"), QJsonArray::fromStringList(status)},
                                     {QStringLiteral("events"), QJsonArray{event("registration", QStringLiteral("2001-02-03T00:00:00Z")),
                                                                           event("expiration", expires.toString(Qt::ISODate) + QStringLiteral("T00:00:00Z"))}},
                                     {QStringLiteral("entities"), QJsonArray{registrar}}})
        .toJson(QJsonDocument::Compact);
}

bool IsFreeProbe(const QString& name)
{
    static const QRegularExpression probe(QStringLiteral("^[a-z]{12}\\."));
    return probe.match(name).hasMatch();
}

CheckAnswer Weighed(CheckAnswer a)
{
    if (!a.decided()) {
        a.facts.push_back(Fact{Fact::From::SelfTest, Fact::Says::Passed, QString(), QString()});
        ApplyVerdict(a);
    }
    return a;
}
