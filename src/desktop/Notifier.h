#pragma once
// Desktop notifications through the freedesktop notification service on the session bus
// (org.freedesktop.Notifications). Each one carries a key; clicking it gives the key back.
// Nothing here waits for the service: calls are sent and their answers handled when they
// come, so a slow or missing service never holds up a run.

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class QDBusConnection;
class QDBusPendingCallWatcher;

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    // `busAddress` empty: the user's session bus (DBUS_SESSION_BUS_ADDRESS, else the
    // runtime folder's bus); without one the notifier is not connected and says so.
    explicit DesktopNotifier(const QString& busAddress = {}, QObject* parent = nullptr);
    ~DesktopNotifier() override;

    bool isConnected() const;
    // For a process that ends before its notifications are clicked (the timer's run): they go
    // as the desktop's notifications of the program (org.gtk.Notifications, where the desktop
    // has it), whose click starts the program by D-Bus activation and asks it for the action
    // `show-watch` on the key. Without that service they go as the others do; the desktop
    // entry in their hints is then all that leads back to the program.
    void setOutlivesProcess(bool on) { m_outlives = on; }
    // Sends one notification; notShown follows when no service shows it.
    void Notify(const QString& summary, const QString& body, const QString& key);
    // Calls sent and not answered yet.
    int pending() const { return m_pending; }
    // Notifications shown and still open, whose click would be told.
    int open() const { return int(m_keys.size()); }

signals:
    void activated(const QString& key);
    void notShown(const QString& key, const QString& body);
    // The last call under way was answered.
    void idle();

private slots:
    void onAction(uint id, const QString& action);
    void onClosed(uint id, uint reason);
    void onOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void answered(QDBusPendingCallWatcher* w, const QString& key, const QString& body);
    void notifyAsProgram(const QString& summary, const QString& body, const QString& key);
    void notifyHere(const QString& summary, const QString& body, const QString& key);

    std::unique_ptr<QDBusConnection> m_bus;
    QString m_connectionName;
    QHash<uint, QString> m_keys;
    int m_pending = 0;
    bool m_outlives = false;
};
