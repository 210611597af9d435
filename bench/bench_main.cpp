// Runs every benchmark of the project in one process; each prints its own BENCH lines.
#include "Bench.h"
#include "core/sqlite/SQLiteLib.h"
#include "gui/widgets/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // The user's own data folder (the run journal, the server table) is not the benchmark's.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("xdg-data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("xdg-config"))));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    ui::testing::setTestMode(true);
    sqlitelib::Load();
    QDir::setCurrent(dir.path());
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const struct {
        const char* name;
        void (*run)();
    } benches[] = {{"grid", BenchGrid}, {"gridview", BenchGridView}, {"results", BenchResults}, {"zone", BenchZone},           {"export", BenchExport},   {"sqlite", BenchSqlite},
                   {"dictionary", BenchDictionary}, {"collect", BenchCollect}, {"query", BenchQuery},
                   {"engine", BenchEngine}, {"whois", BenchWhois}, {"details", BenchRdapDetails}, {"journal", BenchJournal}, {"cli", BenchCli}, {"watch", BenchWatch}, {"startup", BenchStartup}};
    for (const auto& b : benches)
        if (only.isEmpty() || only == QLatin1String(b.name))
            b.run();
    return 0;
}
