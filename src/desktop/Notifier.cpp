#include "desktop/Notifier.h"
#include "desktop/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
constexpr int CallTimeoutMs = 5000;
} // namespace

DesktopNotifier::DesktopNotifier(const QString& busAddress, QObject* parent) : QObject(parent)
{
    static int serial = 0;
    m_connectionName = QStringLiteral("quillmere-notify-%1").arg(++serial);
    const QString address = busAddress.isEmpty() ? SessionBusAddress() : busAddress;
    m_bus = std::make_unique<QDBusConnection>(address.isEmpty() ? QDBusConnection(m_connectionName)
                                                                : QDBusConnection::connectToBus(address, m_connectionName));
    if (!m_bus->isConnected())
        return;
    m_bus->connect(Service, Path, Service, QStringLiteral("ActionInvoked"), this, SLOT(onAction(uint, QString)));
    m_bus->connect(Service, Path, Service, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
    // A service that restarts numbers its notifications afresh: the ids known are no longer its.
    m_bus->connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                   QStringLiteral("NameOwnerChanged"), {Service}, QString(), this, SLOT(onOwnerChanged(QString, QString, QString)));
}

DesktopNotifier::~DesktopNotifier()
{
    m_bus.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool DesktopNotifier::isConnected() const
{
    return m_bus->isConnected();
}

void DesktopNotifier::Notify(const QString& summary, const QString& body, const QString& key)
{
    if (!m_bus->isConnected()) {
        // Told after the caller's handler, as an answer would be.
        QMetaObject::invokeMethod(this, [this, key, body] { emit notShown(key, body); }, Qt::QueuedConnection);
        return;
    }
    if (m_outlives)
        notifyAsProgram(summary, body, key);
    else
        notifyHere(summary, body, key);
}

void DesktopNotifier::notifyAsProgram(const QString& summary, const QString& body, const QString& key)
{
    // As GApplication sends them: the desktop keeps the action and calls it on the program's
    // own bus name, starting it when it is not running.
    const QString gtk = QStringLiteral("org.gtk.Notifications");
    QDBusMessage call = QDBusMessage::createMethodCall(gtk, QStringLiteral("/org/gtk/Notifications"), gtk, QStringLiteral("AddNotification"));
    call.setAutoStartService(false); // only a desktop that has it, never a program started for it
    const QVariantMap n{{QStringLiteral("title"), summary},
                        {QStringLiteral("body"), body},
                        {QStringLiteral("default-action"), QStringLiteral("app.show-watch")},
                        {QStringLiteral("default-action-target"), key}};
    call << QStringLiteral(QUILLMERE_APP_ID) << QStringLiteral("watch:") + key << n;
    ++m_pending;
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, summary, key, body](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        --m_pending;
        if (w->isError())
            notifyHere(summary, body, key); // no such desktop: a notification of this process
        else if (m_pending == 0)
            emit idle();
    });
}

void DesktopNotifier::notifyHere(const QString& summary, const QString& body, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // Plain text: a body holding a registry's words is never markup.
    QString plain = body;
    plain.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    // The desktop entry lets the desktop show the program's name and icon, and reach it by
    // D-Bus activation when the notification outlives this process.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral(QUILLMERE_APP_ID)}};
    call << QCoreApplication::applicationName() << uint(0) << QStringLiteral("quillmere") << summary << plain
         << QStringList{QStringLiteral("default"), QCoreApplication::translate("Notifier", "打开关注列表")} << hints << int(-1);
    ++m_pending;
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key, body](QDBusPendingCallWatcher* w) { answered(w, key, body); });
}

void DesktopNotifier::answered(QDBusPendingCallWatcher* w, const QString& key, const QString& body)
{
    w->deleteLater();
    const QDBusPendingReply<uint> reply = *w;
    --m_pending;
    if (reply.isError())
        emit notShown(key, body);
    else
        m_keys.insert(reply.value(), key);
    if (m_pending == 0)
        emit idle();
}

void DesktopNotifier::onAction(uint id, const QString& action)
{
    Q_UNUSED(action);
    if (const auto it = m_keys.constFind(id); it != m_keys.constEnd())
        emit activated(*it);
}

void DesktopNotifier::onClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    m_keys.remove(id);
}

void DesktopNotifier::onOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner)
{
    Q_UNUSED(oldOwner);
    Q_UNUSED(newOwner);
    if (name == Service)
        m_keys.clear();
}
