/*
 * Opens the dictionary and other database files with the key from DBKey, and runs single queries
 * on a fresh connection that ends when the call returns. OpenDatabase is the common entry: the
 * dictionary name is resolved through AppPaths and throws EDictionaryMissing when nothing is
 * found, while any other name is taken from the working directory. It also builds and takes apart
 * the item texts shown for categories.
 */
#include "core/dictionary/SqliteHelper.h"

#include "core/settings/AppPaths.h"

#include <QDir>

QByteArray DefaultDBKey()
{
    return QByteArrayLiteral("qm7aj6fc;e_q@2g#.y6p:1oboz-.=zo:cw5#vn;i%:pf");
}

QByteArray DBKey()
{
    // An unset and an empty QUILLMERE_DBKEY both read as empty, so both fall back to the default.
    const QByteArray fromEnv = qgetenv("QUILLMERE_DBKEY");
    return fromEnv.isEmpty() ? DefaultDBKey() : fromEnv;
}

QString GetAppPath(const QString& name)
{
    // QDir::currentPath() is the process's working directory, which need not be the program's own
    // folder.
    return QDir::currentPath() + QLatin1Char('/') + name;
}

EDictionaryMissing::EDictionaryMissing() : ESQLiteException(AppPaths::MissingDictionaryText()) {}

std::unique_ptr<TSQLiteDatabase> OpenDatabase(const QString& fileName)
{
    if (fileName == DBFileName) {
        const QString found = AppPaths::FindDictionary();
        if (found.isEmpty())
            throw EDictionaryMissing();
        return std::make_unique<TSQLiteDatabase>(found, DBKey());
    }
    return std::make_unique<TSQLiteDatabase>(GetAppPath(fileName), DBKey());
}

std::unique_ptr<TSQLiteTable> GetTableFrom(const QString& fileName, const QString& sql)
{
    // The connection lives only until this function returns; the caller keeps just the table.
    auto db = OpenDatabase(fileName);
    return db->GetTable(sql);
}

std::unique_ptr<TSQLiteTable> GetTable(const QString& sql)
{
    return GetTableFrom(DBFileName, sql);
}

bool HasRecordFrom(const QString& fileName, const QString& sql)
{
    return GetTableFrom(fileName, sql)->RowCount() > 0;
}

bool HasRecord(const QString& sql)
{
    return HasRecordFrom(DBFileName, sql);
}

QString SqlLines(const QStringList& lines)
{
    QString out;
    for (const QString& l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

QString QuoteWord(const QString& word)
{
    QString w = word;
    w.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + w + QLatin1Char('\'');
}

QString CategoryItemText(qint64 key, const QString& text, const QString& bracket)
{
    // The sign is stripped before padding and put back after, so 7 gives "07", -3 gives "-03" and
    // 123 stays "123".
    QString k = QString::number(key < 0 ? -key : key).rightJustified(2, QLatin1Char('0'));
    if (key < 0)
        k.prepend(QLatin1Char('-'));
    return k + QLatin1Char('.') + text + QStringLiteral(" [ ") + bracket + QStringLiteral(" ]");
}

QString CategoryKey(const QString& itemText)
{
    const int dot = itemText.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : itemText.left(dot);
}

QString DomainSuffix(const QString& itemText)
{
    // For "07.com [ 5 ]" the "[" is at index 7, so count is 7 + 1 - 4 = 4 and mid(2, 4) gives
    // ".com". With no "[" count is -4 and the result is empty.
    const int count = int(itemText.indexOf(QLatin1Char('['))) + 1 - 4;
    if (count <= 0 || itemText.size() < 3)
        return {};
    return itemText.mid(2, count);
}
