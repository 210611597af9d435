#pragma once
// The only road to the dictionary file. Each call opens its own keyed connection, runs one
// statement and closes it again; callers that run many statements hold a TSQLiteDatabase
// from OpenDatabase() instead.

#include "core/sqlite/SQLiteTable3.h"

#include <QString>
#include <QStringList>
#include <memory>

inline const QString DBFileName = QStringLiteral("lexa.dll");

// No dictionary in any of the places it is looked for. The message names them all.
class EDictionaryMissing : public ESQLiteException {
public:
    EDictionaryMissing();
    QString kindName() const override { return QStringLiteral("EDictionaryMissing"); }
};

// The key handed to sqlite3_key: QUILLMERE_DBKEY when set, else the built-in default.
QByteArray DBKey();
QByteArray DefaultDBKey();

QString GetAppPath(const QString& name);
// The dictionary (DBFileName) is the one AppPaths finds, and is never created when missing;
// any other name is a file of the current directory.
std::unique_ptr<TSQLiteDatabase> OpenDatabase(const QString& fileName = DBFileName);

std::unique_ptr<TSQLiteTable> GetTable(const QString& sql);
std::unique_ptr<TSQLiteTable> GetTableFrom(const QString& fileName, const QString& sql);
bool HasRecord(const QString& sql);
bool HasRecordFrom(const QString& fileName, const QString& sql);

// Statement text: every line followed by CR LF.
QString SqlLines(const QStringList& lines);
// A word in single quotes with inner single quotes doubled.
QString QuoteWord(const QString& word);

// "07.abc [ 12 ]": key with at least two digits, ".", text, " [ ", bracket, " ]".
QString CategoryItemText(qint64 key, const QString& text, const QString& bracket);
// The characters before the first "."; empty when there is none.
QString CategoryKey(const QString& itemText);
// From the third character, (position of the first "[" counted from 1) - 4 characters.
QString DomainSuffix(const QString& itemText);
