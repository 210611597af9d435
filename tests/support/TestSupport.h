#pragma once
#include "core/dictionary/DictionarySchema.h"

#include <QByteArray>
#include <QDir>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <initializer_list>

// Every test runs in a fresh temporary current directory, with no boxes recorded yet.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;

    QTemporaryDir m_dir;
    QString m_oldDir;
};

struct DictSpec {
    QList<CategoryRow> categories;
    QList<DomainTypeRow> domainTypes;
    QMap<QString, QStringList> words;
};

// A small dictionary: a placeholder category then four usable ones; com, cn, net, org.
DictSpec SmallDictionary();
// Writes a keyed dictionary file with the project's own access layer.
void MakeDictionary(const QString& file, const DictSpec& contents, const QByteArray& key);
void MakeDictionary(const QString& file, const DictSpec& contents);

// Grid contents as "a|b|c" per row, for compact assertions.
class StringGrid;
QStringList GridRows(const StringGrid* grid, int cols = -1);

// Reads a workbook back with an independent reader (openpyxl): {"order": [sheet names],
// "sheets": {name: {"cols", "rows", "types"}}}.
class QJsonObject;
QJsonObject ReadWorkbook(const QString& file);

// An RDAP domain object as registries send it: its status values, registered on 2001-02-03,
// expiring on `expires`, sold by "Example Registrar".
class QDate;
QByteArray RdapDomainBody(const QStringList& status, const QDate& expires);

// A QStringList from UTF-8 literals.
QStringList Q(std::initializer_list<const char*> items);

// The engine's surely free name of a run: twelve random letters and the domain type. Fake
// registries answer it as a real one answers a name nobody holds.
bool IsFreeProbe(const QString& name);

// What a source saw, weighed by the verdict rule as it would be once the server passed its
// self-test: for tests of one source's reading.
struct CheckAnswer;
CheckAnswer Weighed(CheckAnswer a);

// Readable QString values in failure messages.
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
