#pragma once
// A WHOIS server on 127.0.0.1: reads the query line, answers with the text chosen for that
// name and closes; "hang" answers nothing, "trickle" a byte every 50 ms without an end. It
// runs on the thread's event loop, so it answers while the program under test waits in its own.

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <functional>

class LocalWhois : public QObject {
public:
    LocalWhois();
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }
    std::function<QByteArray(const QString&)> otherwise; // the reply to names without one of their own
    QTcpServer server;
    QByteArray buffer;
    QMap<QString, QByteArray> replies;
    QStringList queries;
};
