/*
 * Puts the program on the session bus so the desktop can reach it by D-Bus activation, and lets a
 * second start hand over to the first. Register opens a named private connection, exports this
 * object with its adaptor at the object path, then tries to own the bus name without queueing;
 * when another process holds it, Register asks that process to activate. The adaptor turns
 * incoming Activate, Open and ActivateAction calls into the service's activated and showWatch
 * signals. Running is a separate probe on a throwaway connection, and the destructor gives back
 * the name, the object and the connection.
 */
#include "desktop/AppService.h"
#include "desktop/SessionBus.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

// org.freedesktop.Application, as freedesktop.org defines it for desktop entries.
class AppServiceAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    // Parented to the service, so registering the service object exports these slots as the
    // interface's methods.
    explicit AppServiceAdaptor(AppService* service) : QDBusAbstractAdaptor(service), m_service(service) {}

public slots:
    void Activate(const QVariantMap& platformData)
    {
        Q_UNUSED(platformData);
        emit m_service->activated();
    }
    // The program opens no files: the window comes forward.
    void Open(const QStringList& uris, const QVariantMap& platformData)
    {
        Q_UNUSED(uris);
        Q_UNUSED(platformData);
        emit m_service->activated();
    }
    void ActivateAction(const QString& name, const QVariantList& parameter, const QVariantMap& platformData)
    {
        Q_UNUSED(platformData);
        if (name == AppService::ShowWatchAction()) {
            // The parameter is a variant ("av"): the name inside it.
            QVariant v = parameter.value(0);
            // An "av" argument arrives wrapped as QDBusVariant and must be unwrapped before
            // toString; an empty parameter list gives an invalid variant and so an empty name.
            if (v.userType() == qMetaTypeId<QDBusVariant>())
                v = qvariant_cast<QDBusVariant>(v).variant();
            emit m_service->showWatch(v.toString());
        } else {
            // Any other action name only brings the window forward.
            emit m_service->activated();
        }
    }

private:
    AppService* m_service;
};


QString AppService::BusName()
{
    return QStringLiteral(QUILLMERE_APP_ID);
}

QString AppService::ObjectPath()
{
    // Works on a copy of the bus name, e.g. "io.github.quillmere.Quillmere" becomes
    // "/io/github/quillmere/Quillmere".
    return QLatin1Char('/') + BusName().replace(QLatin1Char('.'), QLatin1Char('/'));
}

bool AppService::Running()
{
    const QString address = SessionBusAddress();
    // No session bus means no program can hold the name.
    if (address.isEmpty())
        return false;
    const QString name = QStringLiteral("quillmere-app-probe");
    bool running = false;
    {
        // The inner scope destroys this handle before disconnectFromBus drops the named
        // connection.
        QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        if (bus.isConnected()) {
            const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(BusName());
            // A failed query counts as not running.
            running = reply.isValid() && reply.value();
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return running;
}

AppService::AppService(QObject* parent) : QObject(parent)
{
    // Each instance gets its own connection name, since connectToBus with a name already in use
    // hands back that same connection.
    static int serial = 0;
    m_connectionName = QStringLiteral("quillmere-app-%1").arg(++serial);
}

AppService::~AppService()
{
    if (m_bus && m_bus->isConnected()) {
        m_bus->unregisterService(BusName());
        m_bus->unregisterObject(ObjectPath());
    }
    // The handle goes first so the named connection is no longer referenced when it is dropped.
    m_bus.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

AppService::Start AppService::Register()
{
    const QString address = SessionBusAddress();
    if (address.isEmpty())
        return Start::NoBus;
    m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, m_connectionName));
    if (!m_bus->isConnected())
        return Start::NoBus;
    // Created once, so a repeated Register does not add a second adaptor.
    if (!m_adaptor)
        m_adaptor = new AppServiceAdaptor(this);
    if (!m_bus->registerObject(ObjectPath(), this))
        return Start::NoBus;
    // Taken without queueing: a name somebody holds means the program runs already.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_bus->interface()->registerService(BusName(), QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    // Only ServiceRegistered counts as owning the name; any other valid reply means someone else
    // holds it.
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return Start::Registered;
    // The object is withdrawn so this process serves nothing under a name it does not own.
    m_bus->unregisterObject(ObjectPath());
    // No valid answer from the bus daemon is treated like having no bus.
    if (!reply.isValid())
        return Start::NoBus;
    // The running program comes forward. Its answer is not awaited beyond the bus's word that
    // the call was delivered.
    QDBusMessage call = QDBusMessage::createMethodCall(BusName(), ObjectPath(), QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    // Activate takes a{sv}: empty platform data.
    call << QVariantMap();
    // Blocks up to 5000 ms; the reply is ignored and AlreadyRunning is returned either way.
    m_bus->call(call, QDBus::Block, 5000);
    return Start::AlreadyRunning;
}

#include "AppService.moc"
