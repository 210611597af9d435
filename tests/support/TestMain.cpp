// One main for every test program: a QApplication on the offscreen platform, boxes recorded
// instead of shown, and the SQLite library bound as the program binds it.
#include "core/settings/AppPaths.h"
#include "core/sqlite/SQLiteLib.h"
#include "gui/widgets/Dialogs.h"

#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setQuitOnLastWindowClosed(false);
    ui::testing::setTestMode(true);
    // The build puts the shipped dictionary beside the test programs; tests bring their own.
    AppPaths::SetDictionaryInCurrentDirOnly(true);
    sqlitelib::Load();
    return RUN_ALL_TESTS();
}
