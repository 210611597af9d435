#include "gui/widgets/Notifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

DesktopNotifier::DesktopNotifier(const QString& busAddress, QObject* parent) : QObject(parent)
{
    m_bus = std::make_unique<QDBusConnection>(busAddress.isEmpty() ? QDBusConnection::sessionBus()
                                                                   : QDBusConnection::connectToBus(busAddress, QStringLiteral("quillmere-notify")));
    if (m_bus->isConnected())
        m_bus->connect(Service, Path, Service, QStringLiteral("ActionInvoked"), this, SLOT(onAction(uint, QString)));
}

DesktopNotifier::~DesktopNotifier() = default;

bool DesktopNotifier::Notify(const QString& summary, const QString& body, const QString& key)
{
    if (!m_bus->isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // Plain text: a body holding a registry's words is never markup.
    QString plain = body;
    plain.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    call << QCoreApplication::applicationName() << uint(0) << QStringLiteral("quillmere") << summary << plain
         << QStringList{QStringLiteral("default"), QStringLiteral("打开关注列表")} << QVariantMap() << int(-1);
    // The service may answer on this very thread (a test's): events go on while it is asked.
    const QDBusReply<uint> reply = m_bus->call(call, QDBus::BlockWithGui, 2000);
    if (!reply.isValid())
        return false;
    m_keys.insert(reply.value(), key);
    return true;
}

void DesktopNotifier::onAction(uint id, const QString& action)
{
    Q_UNUSED(action);
    if (const auto it = m_keys.constFind(id); it != m_keys.constEnd())
        emit activated(*it);
}
