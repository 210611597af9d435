#include "Bench.h"
#include "helpers/SGridHelper.h"

#include <QFile>
#include "ui/Pump.h"
#include "ui/StringGrid.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

void BenchGrid()
{
    // As the word generators do: one row at a time, two cells and a label, a pump per row.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("0"));
    auto* grid = new StringGrid;
    layout->addWidget(label);
    layout->addWidget(grid);
    grid->SetColCount(3);
    window.resize(684, 442);
    window.show();
    ui::ProcessMessagesNow();
    const double s = SecondsOf([&] {
        for (int n = 1; n <= 111110; ++n) {
            grid->SetRowCount(grid->RowCount() + 1);
            const int r = grid->RowCount() - 1;
            grid->SetCell(0, r, QString::number(n));
            grid->SetCell(1, r, QString::number(n, 36));
            label->setText(QString::number(r));
            ui::ProcessMessages();
        }
        ui::ProcessMessagesNow();
    });
    Report("grid_append_111110_rows", s, "s");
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
