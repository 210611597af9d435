#include "app/CheckCommand.h"
#include "core/CrashReport.h"
#include "core/settings/AppPaths.h"
#include "core/Version.h"
#include "gui/windows/MainFrm.h"
#include "core/sqlite/SQLiteLib.h"
#include "core/sqlite/SQLiteTable3.h"
#include "app/Application.h"
#include "core/registry/ServerUpdate.h"

#include <QDateTime>
#include <QApplication>
#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <QIcon>
#include <QMessageBox>

int main(int argc, char* argv[])
{
#ifdef Q_OS_UNIX
    // Every file the program creates holds the user's names (runs.db, Config.ini, saved
    // results, the refreshed server table): readable by the user alone, folders likewise.
    // Files that exist keep their mode.
    ::umask(077);
#endif
    // Any argument means the command line (check, --help, --version): no display needed.
    if (argc > 1)
        return RunCommandLine(argc, argv);

    // The SQLite library is bound before any window exists; a library that cannot be found
    // shows up later, at the first database access.
    QString loadFailure;
    try {
        sqlitelib::Load();
    } catch (const ESQLiteException& e) {
        loadFailure = e.message();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    QApplication::setQuitOnLastWindowClosed(false); // closing the main window ends the program
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quillmere.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLMERE_APP_ID));
    InstallTranslations();
    crash::Install(AppPaths::UserDataDir());
    if (!loadFailure.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Quillmere"), loadFailure);
        return 1;
    }

    std::optional<AppWindows> windows = StartWindows();
    if (!windows)
        return 0; // the program runs already and has come forward
    // A server table older than a month is refreshed in the background; no run waits for it.
    // After a failure the next starts wait a while (no network now is likely no network soon).
    if (ServerUpdate::IsStale() && ServerUpdate::RetryDue(QDateTime::currentMSecsSinceEpoch()))
        windows->main->UpdateServers(true);
    return app.exec();
}
