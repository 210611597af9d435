#include "support/LocalWhois.h"

#include "support/TestSupport.h"

#include <QTcpSocket>
#include <QTimer>

LocalWhois::LocalWhois()
{
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                buffer += s->readAll();
                if (!buffer.contains("\r\n"))
                    return;
                const QByteArray name = buffer.left(buffer.indexOf("\r\n"));
                buffer.clear();
                queries << QString::fromLatin1(name);
                const QString asked = QString::fromLatin1(name);
                const QByteArray reply = replies.contains(asked) ? replies.value(asked)
                                         : otherwise            ? otherwise(asked)
                                         : IsFreeProbe(asked)   ? QByteArray("No matching record.\r\n")
                                                                : QByteArray("Domain Name: taken\r\nRegistrar: Example\r\n");
                if (reply == "hang")
                    return;
                if (reply == "trickle") { // a byte every 50 ms, never the end
                    auto* tick = new QTimer(s);
                    connect(tick, &QTimer::timeout, s, [s] { s->write("x"); });
                    tick->start(50);
                    return;
                }
                s->write(reply);
                s->disconnectFromHost();
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}
