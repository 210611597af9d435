#include "Bench.h"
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
