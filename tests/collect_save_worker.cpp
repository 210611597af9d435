// Saves 111,110 digit strings into tb_Num of the dictionary in the given folder, printing
// "COMMITTED n" after each commit; a test kills it midway.
#include "gui/windows/CollectFrm.h"
#include "core/sqlite/SQLiteLib.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/StringGrid.h"
#include "ui_CollectFrm.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    ui::testing::setTestMode(true);
    sqlitelib::Load();
    TFrmCollect w;
    StringGrid* sg = w.form()->sg;
    sg->SetRowCount(111111);
    for (int i = 1; i <= 111110; ++i)
        sg->SetCell(1, i, QString::number(i).rightJustified(6, QLatin1Char('0')));
    QObject::connect(&w, &TFrmCollect::committed, &w, [](int done) {
        std::printf("COMMITTED %d\n", done);
        std::fflush(stdout);
    });
    w.SaveToTable(QStringLiteral("tb_Num"));
    return 0;
}
