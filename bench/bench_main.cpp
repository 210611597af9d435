// Runs every benchmark of the project in one process; each prints its own BENCH lines.
#include "Bench.h"
#include "SqliteTable3/SQLiteLib.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    ui::testing::setTestMode(true);
    sqlitelib::Load();
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only.isEmpty() || only == QLatin1String("grid"))
        BenchGrid();
    if (only.isEmpty() || only == QLatin1String("export"))
        BenchExport();
    if (only.isEmpty() || only == QLatin1String("sqlite"))
        BenchSqlite();
    if (only.isEmpty() || only == QLatin1String("dictionary"))
        BenchDictionary();
    if (only.isEmpty() || only == QLatin1String("collect"))
        BenchCollect();
    if (only.isEmpty() || only == QLatin1String("query"))
        BenchQuery();
    return 0;
}
