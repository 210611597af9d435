#include "support/LocalService.h"

#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

LocalService::LocalService(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LocalService::onConnection);
    m_handler = [](const QString&, const QByteArray&) {
        Reply r;
        r.body = "200 211";
        return r;
    };
}

LocalService::~LocalService() = default;

bool LocalService::start(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server->serverPort();
    return true;
}

void LocalService::stop()
{
    m_server->close();
}

QUrl LocalService::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void LocalService::setAnswers(const QMap<QString, QByteArray>& bodies, const QByteArray& otherwise)
{
    m_handler = [bodies, otherwise](const QString& domain, const QByteArray&) {
        Reply r;
        r.body = bodies.value(domain, otherwise);
        return r;
    };
}

void LocalService::onConnection()
{
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        s->setProperty("buffer", QByteArray());
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

void LocalService::onReadable(QTcpSocket* s)
{
    QByteArray buf = s->property("buffer").toByteArray() + s->readAll();
    s->setProperty("buffer", buf);
    const int end = buf.indexOf("\r\n\r\n");
    if (end < 0 || s->property("answered").toBool())
        return;
    s->setProperty("answered", true);
    const QByteArray requestLine = buf.left(buf.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    const QByteArray target = parts.size() > 1 ? parts[1] : QByteArray();
    const QUrl url = QUrl::fromEncoded(QByteArray("http://127.0.0.1") + target);
    const QString domain = QUrlQuery(url).queryItemValue(QStringLiteral("area_domain"), QUrl::FullyDecoded);
    m_targets << target;
    m_domains << domain;
    // The handler may run nested event loops (a test clicks from inside it), in which the
    // client can drop this connection.
    QPointer<QTcpSocket> sock(s);
    const Reply reply = m_handler(domain, target);
    if (reply.mode == Mode::Hang)
        return;
    auto send = [sock, reply] {
        if (!sock)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n"
                          "Content-Type: text/html; charset=utf-8\r\nConnection: close\r\n";
        if (!reply.location.isEmpty())
            head += "Location: " + reply.location + "\r\n";
        if (reply.mode == Mode::CloseMidway) {
            sock->write(head + "Content-Length: 1000\r\n\r\n" + reply.body.left(reply.body.size() / 2));
            sock->flush();
            sock->abort();
            return;
        }
        sock->write(head + "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body);
        sock->disconnectFromHost();
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}
