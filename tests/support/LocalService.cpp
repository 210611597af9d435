#include "support/LocalService.h"

#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

namespace {
// The gzip form of `data` (RFC 1952), from the deflate stream qCompress writes.
QByteArray gzipped(const QByteArray& data)
{
    const QByteArray z = qCompress(data, 9); // 4 bytes of length, a zlib stream: 2 bytes, deflate, 4 bytes
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    out += z.mid(6, z.size() - 10);
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    const quint32 size = quint32(data.size());
    for (const quint32 v : {crc, size})
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xff);
    return out;
}
} // namespace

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
    m_clock.start();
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
        ++m_open;
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            --m_open;
            s->deleteLater();
        });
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
    QString domain = QUrlQuery(url).queryItemValue(QStringLiteral("area_domain"), QUrl::FullyDecoded);
    if (!url.hasQuery() && target.contains("/domain/")) // an RDAP request
        domain = QString::fromLatin1(target.mid(target.lastIndexOf('/') + 1));
    m_targets << target;
    m_domains << domain;
    m_heads << buf.left(end);
    m_arrivals << m_clock.elapsed();
    m_maxOpen = std::max(m_maxOpen, m_open);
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
        if (!reply.retryAfter.isEmpty())
            head += "Retry-After: " + reply.retryAfter + "\r\n";
        for (const auto& [name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        if (reply.mode == Mode::Garbage) {
            sock->write(QByteArray("\x00\xff\x13garbage\r\n\r\n\x7f", 16));
            sock->disconnectFromHost();
            return;
        }
        if (reply.mode == Mode::Trickle) {
            // One byte per tick, until the client gives up.
            const QByteArray all = head + "Content-Length: 100000\r\n\r\n" + reply.body.repeated(1000);
            auto* tick = new QTimer(sock);
            auto pos = std::make_shared<int>(0);
            QObject::connect(tick, &QTimer::timeout, sock, [sock, tick, all, pos] {
                if (*pos < all.size())
                    sock->write(all.mid((*pos)++, 1));
                else
                    tick->stop();
            });
            tick->start(std::max(1, reply.delayMs));
            return;
        }
        if (reply.mode == Mode::Flood) {
            // The answer, then white space as fast as the client takes it, in 64 KiB pieces: read
            // whole, it would still be a valid answer.
            sock->write(head + "Content-Length: " + QByteArray::number(reply.body.size() + reply.floodBytes) + "\r\n\r\n" + reply.body);
            auto left = std::make_shared<qint64>(reply.floodBytes);
            const QByteArray piece(64 * 1024, ' ');
            auto more = [sock, left, piece] {
                while (*left > 0 && sock->bytesToWrite() < 256 * 1024) {
                    const qint64 n = std::min<qint64>(*left, piece.size());
                    sock->write(piece.left(n));
                    *left -= n;
                }
                if (*left <= 0 && sock->bytesToWrite() == 0)
                    sock->disconnectFromHost();
            };
            QObject::connect(sock, &QTcpSocket::bytesWritten, sock, more);
            more();
            return;
        }
        if (reply.mode == Mode::CloseMidway) {
            sock->write(head + "Content-Length: 1000\r\n\r\n" + reply.body.left(reply.body.size() / 2));
            sock->flush();
            sock->abort();
            return;
        }
        if (reply.gzip || reply.chunked) {
            QByteArray body = reply.gzip ? gzipped(reply.body) : reply.body;
            if (reply.gzip)
                head += "Content-Encoding: gzip\r\n";
            if (reply.chunked) {
                // In pieces of 64 KiB, each with its length, as HTTP/1.1 allows.
                sock->write(head + "Transfer-Encoding: chunked\r\n\r\n");
                for (qsizetype at = 0; at < body.size(); at += 64 * 1024) {
                    const QByteArray piece = body.mid(at, 64 * 1024);
                    sock->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
                }
                sock->write("0\r\n\r\n");
            } else {
                sock->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            }
            sock->disconnectFromHost();
            return;
        }
        sock->write(head + "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body);
        sock->disconnectFromHost();
    };
    if (reply.delayMs > 0 && reply.mode != Mode::Trickle)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}
