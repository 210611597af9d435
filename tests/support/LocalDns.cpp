#include "support/LocalDns.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

LocalDns::LocalDns() : m_socket(new QUdpSocket(this))
{
    m_socket->bind(QHostAddress::LocalHost, 0);
    m_port = m_socket->localPort();
    m_handler = [](const QString&) { return Reply{}; };
    connect(m_socket, &QUdpSocket::readyRead, this, &LocalDns::onReadable);
}

namespace {
QByteArray encodeName(const QString& name)
{
    QByteArray out;
    for (const QString& label : name.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const QByteArray l = label.toLatin1();
        out += char(l.size());
        out += l;
    }
    out += '\0';
    return out;
}
} // namespace

void LocalDns::onReadable()
{
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram dg = m_socket->receiveDatagram();
        const QByteArray q = dg.data();
        if (q.size() < 17)
            continue;
        // The question: labels from byte 12, then type and class.
        QStringList labels;
        int p = 12;
        while (p < q.size() && q[p] != 0) {
            const int len = quint8(q[p]);
            labels << QString::fromLatin1(q.mid(p + 1, len));
            p += len + 1;
        }
        const int questionEnd = p + 5;
        if (questionEnd > q.size())
            continue;
        const QString name = labels.join(QLatin1Char('.')).toLower();
        m_queries << name;
        const Reply r = m_handler(name);
        if (r.kind == Kind::Silent)
            continue;
        QByteArray a = q.left(questionEnd);
        const int rcode = r.kind == Kind::NxDomain ? 3 : r.kind == Kind::ServFail ? 2 : 0;
        a[2] = char(0x81); // response, recursion desired
        a[3] = char(0x80 | rcode);
        a[6] = 0;
        a[7] = r.kind == Kind::Ns ? 1 : 0; // answers
        a[8] = a[9] = a[10] = a[11] = 0;
        if (r.kind == Kind::Ns) {
            const QByteArray rdata = encodeName(r.ns);
            a += QByteArray("\xc0\x0c\x00\x02\x00\x01\x00\x00\x01\x2c", 10);
            a += char(rdata.size() >> 8);
            a += char(rdata.size() & 0xff);
            a += rdata;
        }
        const QHostAddress to = dg.senderAddress();
        const quint16 port = quint16(dg.senderPort());
        auto send = [this, a, to, port] { m_socket->writeDatagram(a, to, port); };
        if (r.delayMs > 0)
            QTimer::singleShot(r.delayMs, this, send);
        else
            send();
    }
}
