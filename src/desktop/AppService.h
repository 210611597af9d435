#pragma once
// The program on the session bus as the desktop reaches it (D-Bus activation): the bus name of
// its desktop entry and org.freedesktop.Application at the matching object path. Activate
// brings the window up, the action "show-watch" with a domain name opens the watch list on it.
// A second start finds the name taken and hands over to the program that holds it.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class QDBusConnection;

class AppService : public QObject {
    Q_OBJECT
public:
    static QString BusName();    // "io.github.quillmere.Quillmere"
    static QString ObjectPath(); // "/io/github/quillmere/Quillmere"
    static QString ShowWatchAction() { return QStringLiteral("show-watch"); }

    explicit AppService(QObject* parent = nullptr);
    ~AppService() override;

    // Whether a program holds the bus name now (its window runs).
    static bool Running();

    enum class Start { Registered, AlreadyRunning, NoBus };
    // Takes the bus name for this process. AlreadyRunning: another process holds it and has
    // been asked to come forward (this one should end); NoBus: the program runs on its own.
    Start Register();

signals:
    void activated();
    void showWatch(const QString& name);

private:
    friend class AppServiceAdaptor;
    std::unique_ptr<QDBusConnection> m_bus;
    QString m_connectionName;
    QObject* m_adaptor = nullptr;
};
