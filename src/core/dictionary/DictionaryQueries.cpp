#include "core/dictionary/DictionaryQueries.h"

#include "core/dictionary/SqliteHelper.h"

namespace DictionaryQueries {

QString CategoriesSql()
{
    return SqlLines({QStringLiteral(" select * "), QStringLiteral(" from vb_Counter "), QStringLiteral(" order by id asc ")});
}

QString CategoriesUnorderedSql()
{
    return SqlLines({QStringLiteral(" select * "), QStringLiteral(" from vb_Counter ")});
}

QString DomainTypesSql()
{
    return SqlLines({QStringLiteral(" select * "), QStringLiteral(" from tb_Domaintype "), QStringLiteral(" where isShow = 1 "),
                     QStringLiteral(" order by id asc ")});
}

CategorySource SourceOf(const QString& key)
{
    auto catalogue = GetTable(SqlLines({QStringLiteral(" select tbName, myWhere "), QStringLiteral(" from vb_Counter "),
                                        QStringLiteral(" where id =") + key}));
    return {catalogue->FieldValByNameAsString(QStringLiteral("tbName")),
            catalogue->FieldValByNameAsString(QStringLiteral("myWhere"))};
}

std::unique_ptr<TSQLiteTable> CategoryWords(const QString& key)
{
    const CategorySource s = SourceOf(key);
    return GetTable(SqlLines({QStringLiteral(" select Word, Length(Word) as WSize "),
                              QStringLiteral(" from ") + s.tbName + QLatin1Char(' ') + s.myWhere}));
}

std::unique_ptr<TSQLiteTable> TableWords(const QString& table)
{
    return GetTable(SqlLines({QStringLiteral(" select Word "), QStringLiteral(" from ") + table + QLatin1Char(' ')}));
}

QString LookupWordSql(const QString& table)
{
    return SqlLines({QStringLiteral(" select Word "), QStringLiteral(" from ") + table, QStringLiteral(" where Word = ?1")});
}

QString InsertWordSql(const QString& table)
{
    return SqlLines({QStringLiteral(" insert or ignore into ") + table + QStringLiteral("( Word ) "), QStringLiteral(" values(?1)")});
}

} // namespace DictionaryQueries
