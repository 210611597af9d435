#pragma once
// Every statement the windows run against the dictionary, in one place. Each call opens its
// own keyed connection (SqliteHelper), so none of these may be used inside a held one.

#include "core/sqlite/SQLiteTable3.h"

#include <QString>
#include <memory>

namespace DictionaryQueries {

// The catalogue in key order (main window) and as stored (dictionary window).
QString CategoriesSql();
QString CategoriesUnorderedSql();
// The shown domain types in key order.
QString DomainTypesSql();

// Where the words of one category come from: its word table and the filter after it.
struct CategorySource {
    QString tbName;
    QString myWhere;
};
// Reads tbName/myWhere of category `key` (the key part of an item text) from vb_Counter.
CategorySource SourceOf(const QString& key);
// Words of a category: columns Word and WSize (the word's length), in the table's order.
std::unique_ptr<TSQLiteTable> CategoryWords(const QString& key);
// Every word of one word table (the generators' sources).
std::unique_ptr<TSQLiteTable> TableWords(const QString& table);

// The lookup and insert the de-duplicating save prepares on its own connection.
QString LookupWordSql(const QString& table);
QString InsertWordSql(const QString& table);

} // namespace DictionaryQueries
