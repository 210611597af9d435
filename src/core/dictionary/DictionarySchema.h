#pragma once
// The tables of the dictionary file, shared by the builder of lexa.dll and the tests.

#include <QList>
#include <QString>
#include <QStringList>

class TSQLiteDatabase;

inline const QStringList WordTables = {
    QStringLiteral("tb_Pinyin"), QStringLiteral("tb_ShuangPin"), QStringLiteral("tb_SanPin"),
    QStringLiteral("tb_AreaCode"), QStringLiteral("tb_Zip"),     QStringLiteral("tb_City"),
    QStringLiteral("tb_Letter"), QStringLiteral("tb_Num"),       QStringLiteral("tb_English"),
    // Common Chinese words in pinyin: two characters, three or four, and the initials.
    QStringLiteral("tb_CiYu"),   QStringLiteral("tb_CiYuLong"),  QStringLiteral("tb_ShouZiMu"),
};

struct CategoryRow {
    int id;
    QString title;
    QString tbName;
    QString myWhere;
};

struct DomainTypeRow {
    int id;
    QString word;
    QString country;
    int isShow;
};

// Creates the nine word tables (with a unique index on Word), tb_Domaintype and vb_Counter.
void CreateDictionarySchema(TSQLiteDatabase& db);
// Inserts words in the given order (duplicates are skipped); returns how many went in.
int InsertWords(TSQLiteDatabase& db, const QString& table, const QStringList& words);
void InsertDomainTypes(TSQLiteDatabase& db, const QList<DomainTypeRow>& rows);
// Inserts the catalogue; Counter is counted from each category's own selection.
void InsertCategories(TSQLiteDatabase& db, const QList<CategoryRow>& rows);
