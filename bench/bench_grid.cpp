#include "Bench.h"
#include "core/dictionary/SqliteHelper.h"
#include "gui/widgets/Pump.h"
#include "gui/widgets/SGridHelper.h"
#include "gui/widgets/StringGrid.h"
#include "app/Application.h"
#include "gui/windows/CollectFrm.h"
#include "gui/windows/MainFrm.h"
#include "ui_MainFrm.h"
#include "support/TestSupport.h"
#include "ui_CollectFrm.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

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

void BenchGridView()
{
    // The full list of a big run, 166,761 rows: a header click sorts it by name (and then the
    // domain type), a filter text narrows it, each until the view has taken the change.
    QDir().mkpath(QStringLiteral("gridview"));
    QDir::setCurrent(QStringLiteral("gridview"));
    MakeDictionary(GetAppPath(DBFileName), SmallDictionary());
    QFile ini(QStringLiteral("Config.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Main]\r\nOnTop=0\r\n");
    ini.close();
    AppWindows windows = CreateWindows();
    TFrmMain* w = windows.main.get();
    w->show();
    ui::ProcessMessagesNow();
    StringGrid* g = w->form()->sgAll;
    const int rows = 166761;
    g->SetRowCount(rows + 1);
    const char* const types[] = {".com", ".net", ".cn", ".org"};
    for (int r = 1; r <= rows; ++r) {
        // Names in an order unlike their rows: a sort has real work to do.
        const QString label = QString::number((qint64(r) * 7919) % 1000003, 36);
        g->SetCell(0, r, QString::number(r));
        g->SetCell(1, r, label + QLatin1String(types[r % 4]));
        g->SetCell(2, r, QString::number(label.size()));
        g->SetCell(3, r, r % 5 == 0 ? QStringLiteral("尚未注册") : QStringLiteral("已经注册"));
    }
    ui::ProcessMessagesNow();
    const double sort = SecondsOf([&] {
        w->SortBy(g, 1);
        ui::ProcessMessagesNow();
    });
    if (g->model()->rowCount() != rows)
        qFatal("the sorted list is incomplete");
    Report("grid_sort_166761_ms", sort * 1000.0, "ms");
    w->SortBy(g, 1); // back to the grid's own order for the filter alone
    auto* text = w->findChild<QLineEdit*>(QStringLiteral("edFilter"));
    const double filter = SecondsOf([&] {
        text->setText(QStringLiteral("ab"));
        ui::ProcessMessagesNow();
    });
    if (g->model()->rowCount() >= rows || g->model()->rowCount() == 0)
        qFatal("the filter did nothing");
    Report("grid_filter_166761_ms", filter * 1000.0, "ms");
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
