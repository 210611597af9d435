#include "Bench.h"
#include "gui/windows/CollectFrm.h"
#include "core/dictionary/DictionarySchema.h"
#include "core/dictionary/SqliteHelper.h"
#include "support/TestSupport.h"
#include "ui_CollectFrm.h"

#include <QDir>
#include <QTest>

void BenchCollect()
{
    QDir().mkpath(QStringLiteral("collect"));
    QDir::setCurrent(QStringLiteral("collect"));
    DictSpec empty;
    MakeDictionary(GetAppPath(DBFileName), empty);

    TFrmCollect w;
    w.show();
    QTest::qWait(50);
    bool listed = false;
    Report("num_generate_list_111110_s", SecondsOf([&] { listed = w.ListNumbers(); }), "s");
    if (!listed || w.form()->sg->RowCount() != 111111)
        qFatal("the digit list is incomplete");

    const double save = SecondsOf([&] { w.SaveToTable(QStringLiteral("tb_Num")); });

    // Baseline: the same work done the plainest way, in the same process: one keyed
    // connection, one prepared insert, one transaction, straight through the C API.
    const QString plainFile = GetAppPath(QStringLiteral("plain.db"));
    {
        TSQLiteDatabase db(plainFile, DBKey());
        CreateDictionarySchema(db);
    }
    QStringList words;
    for (int r = 1; r < w.form()->sg->RowCount(); ++r)
        words << w.form()->sg->Cell(1, r);
    const double baseline = SecondsOf([&] {
        TSQLiteDatabase db(plainFile, DBKey());
        db.BeginTransaction();
        InsertWords(db, QStringLiteral("tb_Num"), words);
        db.Commit();
    });
    Report("num_save_111110_new_ratio", save / baseline, "ratio");
    Report("num_save_111110_present_s", SecondsOf([&] { w.SaveToTable(QStringLiteral("tb_Num")); }), "s");
    QDir::setCurrent(QStringLiteral(".."));
}
