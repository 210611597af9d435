/*
 * Reads the environment on every call and checks its sources in the order the header gives,
 * returning empty instead of autolaunching a bus.
 */
#include "desktop/SessionBus.h"

#include <QDir>
#include <QFileInfo>

QString SessionBusAddress()
{
    const QString env = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!env.isEmpty())
        return env;
    if (qEnvironmentVariable("DBUS_STARTER_BUS_TYPE") == QLatin1String("session") && qEnvironmentVariableIsSet("DBUS_STARTER_ADDRESS"))
        return qEnvironmentVariable("DBUS_STARTER_ADDRESS");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Used only when the socket file actually exists.
    if (!runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus"))))
        return QStringLiteral("unix:path=") + QDir(runtime).filePath(QStringLiteral("bus"));
    return {};
}
