/*
 * Builds the dictionary file: creates each word table with a unique index on Word, the domain-type
 * table and the category catalogue vb_Counter, then fills them. Each insert function prepares one
 * statement once, then binds, steps and resets it for every row. InsertCategories has to run after
 * the word tables are filled, because each category's Counter is counted from its table at the
 * moment the row is inserted.
 */
#include "core/dictionary/DictionarySchema.h"

#include "core/sqlite/SQLiteTable3.h"

void CreateDictionarySchema(TSQLiteDatabase& db)
{
    for (const QString& t : WordTables) {
        db.ExecSQL(QStringLiteral("CREATE TABLE %1 (Word TEXT NOT NULL)").arg(t));
        // The unique index is what lets INSERT OR IGNORE in InsertWords skip a word already in the
        // table instead of failing.
        db.ExecSQL(QStringLiteral("CREATE UNIQUE INDEX ux_%1_Word ON %1 (Word)").arg(t));
    }
    db.ExecSQL(QStringLiteral("CREATE TABLE tb_Domaintype (id INTEGER PRIMARY KEY, Word TEXT NOT NULL, "
                              "Country TEXT NOT NULL, isShow INTEGER NOT NULL DEFAULT 1)"));
    db.ExecSQL(QStringLiteral("CREATE TABLE vb_Counter (id INTEGER PRIMARY KEY, Title TEXT NOT NULL, "
                              "Counter INTEGER NOT NULL DEFAULT 0, tbName TEXT NOT NULL, myWhere TEXT NOT NULL DEFAULT '')"));
}

int InsertWords(TSQLiteDatabase& db, const QString& table, const QStringList& words)
{
    TSQLiteStatement insert(db, QStringLiteral("INSERT OR IGNORE INTO %1 (Word) VALUES (?1)").arg(table));
    int n = 0;
    for (const QString& w : words) {
        insert.BindText(1, w);
        insert.Step();
        // Changes() is 1 after a new word and 0 after an ignored duplicate, so n counts only the
        // words that went in: three words with one repeat give 2.
        n += db.Changes();
        insert.Reset();
    }
    return n;
}

void InsertDomainTypes(TSQLiteDatabase& db, const QList<DomainTypeRow>& rows)
{
    TSQLiteStatement insert(db, QStringLiteral("INSERT INTO tb_Domaintype (id, Word, Country, isShow) VALUES (?1, ?2, ?3, ?4)"));
    for (const DomainTypeRow& r : rows) {
        insert.BindText(1, QString::number(r.id));
        insert.BindText(2, r.word);
        insert.BindText(3, r.country);
        insert.BindText(4, QString::number(r.isShow));
        insert.Step();
        insert.Reset();
    }
}

void InsertCategories(TSQLiteDatabase& db, const QList<CategoryRow>& rows)
{
    TSQLiteStatement insert(db, QStringLiteral("INSERT INTO vb_Counter (id, Title, Counter, tbName, myWhere) "
                                               "VALUES (?1, ?2, ?3, ?4, ?5)"));
    for (const CategoryRow& r : rows) {
        // The count runs the very selection the windows run, so it cannot drift from it.
        auto t = db.GetTable(QStringLiteral("select count(*) from (select Word from %1 %2)").arg(r.tbName, r.myWhere));
        insert.BindText(1, QString::number(r.id));
        insert.BindText(2, r.title);
        // Fields(0) is the single column of the count query, bound as text like the other values.
        insert.BindText(3, t->Fields(0));
        insert.BindText(4, r.tbName);
        insert.BindText(5, r.myWhere);
        insert.Step();
        insert.Reset();
    }
}
