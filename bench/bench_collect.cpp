#include "Bench.h"
#include "CollectFrm/CollectFrm.h"
#include "helpers/DictionarySchema.h"
#include "helpers/SqliteHelper.h"
#include "support/TestSupport.h"
#include "ui_CollectFrm.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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

    // Baseline: the sqlcipher shell inserting the same words in one transaction into the same schema.
    const QString shellFile = GetAppPath(QStringLiteral("shell.db"));
    {
        TSQLiteDatabase db(shellFile, DBKey());
        CreateDictionarySchema(db);
    }
    QByteArray script = "PRAGMA key = '" + DBKey().replace("'", "''") + "';\nBEGIN;\n";
    for (int r = 1; r < w.form()->sg->RowCount(); ++r)
        script += "INSERT INTO tb_Num (Word) VALUES ('" + w.form()->sg->Cell(1, r).toUtf8() + "');\n";
    script += "COMMIT;\n";
    QFile scriptFile(QStringLiteral("insert.sql"));
    scriptFile.open(QIODevice::WriteOnly);
    scriptFile.write(script);
    scriptFile.close();
    QProcess shell;
    shell.setStandardInputFile(QStringLiteral("insert.sql"));
    const double baseline = SecondsOf([&] {
        shell.start(QStringLiteral("sqlcipher"), {shellFile});
        shell.waitForFinished(600000);
    });
    Report("num_save_111110_new_ratio", save / baseline, "ratio");
    Report("num_save_111110_present_s", SecondsOf([&] { w.SaveToTable(QStringLiteral("tb_Num")); }), "s");
    QDir::setCurrent(QStringLiteral(".."));
}
