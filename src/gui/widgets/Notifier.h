#pragma once
// Desktop notifications through the freedesktop notification service on the session bus
// (org.freedesktop.Notifications). Each one carries a key; clicking it gives the key back.

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class QDBusConnection;

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    // `busAddress` empty: the user's session bus.
    explicit DesktopNotifier(const QString& busAddress = {}, QObject* parent = nullptr);
    ~DesktopNotifier() override;

    // False when no notification service answers; the caller then says it elsewhere.
    bool Notify(const QString& summary, const QString& body, const QString& key);

signals:
    void activated(const QString& key);

private slots:
    void onAction(uint id, const QString& action);

private:
    std::unique_ptr<QDBusConnection> m_bus;
    QHash<uint, QString> m_keys;
};
