#include "Bench.h"
#include "core/dictionary/SqliteHelper.h"
#include "gui/widgets/Pump.h"
#include "gui/widgets/SGridHelper.h"
#include "gui/widgets/StringGrid.h"
#include "gui/windows/CollectFrm.h"
#include "support/TestSupport.h"
#include "ui_CollectFrm.h"

#include <QDir>
#include <QFile>

void BenchGrid()
{
    // The digit generator's real listing: 111,110 rows, a label and a pump per word, until the
    // view has taken the last batched update.
    QDir().mkpath(QStringLiteral("grid"));
    QDir::setCurrent(QStringLiteral("grid"));
    MakeDictionary(GetAppPath(DBFileName), DictSpec{});
    TFrmCollect w;
    w.show();
    ui::ProcessMessagesNow();
    bool listed = false;
    const double s = SecondsOf([&] {
        listed = w.ListNumbers();
        ui::ProcessMessagesNow();
    });
    if (!listed || w.form()->sg->RowCount() != 111111 || w.form()->sg->model()->rowCount() != 111111)
        qFatal("the digit list is incomplete");
    Report("grid_append_111110_rows_s", s, "s");
    QDir::setCurrent(QStringLiteral(".."));
}

void BenchExport()
{
    StringGrid grid;
    grid.setObjectName(QStringLiteral("sgUReg"));
    grid.SetColCount(4);
    grid.SetRowCount(100001);
    for (int r = 0; r <= 100000; ++r) {
        grid.SetCell(0, r, QString::number(r));
        grid.SetCell(1, r, QStringLiteral("name%1.com").arg(r));
        grid.SetCell(2, r, QString::number(4 + r % 5));
        grid.SetCell(3, r, QStringLiteral("尚未注册"));
    }
    QString file;
    const double s = SecondsOf([&] { file = WriteGridsWorkbook({&grid}); });
    QFile::remove(file);
    Report("export_100000x4_s", s, "s");
}
