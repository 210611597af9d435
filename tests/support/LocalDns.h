#pragma once
// A DNS responder on 127.0.0.1 (UDP) that answers NS queries as a test chooses: NS records,
// NXDOMAIN, SERVFAIL, no data, or silence. It runs on the thread's event loop.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QUdpSocket;

class LocalDns : public QObject {
public:
    enum class Kind { Ns, NxDomain, ServFail, NoData, Silent };
    struct Reply {
        Kind kind = Kind::NxDomain;
        QString ns = QStringLiteral("ns1.example.net");
        int delayMs = 0;
    };
    using Handler = std::function<Reply(const QString& name)>;

    LocalDns();
    quint16 port() const { return m_port; }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    void setHandler(Handler h) { m_handler = std::move(h); }
    // Names asked, lower case, without the final dot.
    const QStringList& queries() const { return m_queries; }

private:
    void onReadable();

    QUdpSocket* m_socket;
    quint16 m_port = 0;
    Handler m_handler;
    QStringList m_queries;
};
