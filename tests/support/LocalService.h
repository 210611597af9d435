#pragma once
// A real HTTP service on 127.0.0.1 that answers each name with the body and delay a test
// chooses, and can refuse, hang or close mid-answer. It runs on the GUI thread's event loop,
// so it answers while the program waits in its own loop.

#include <QList>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>

class QTcpServer;
class QTcpSocket;

class LocalService : public QObject {
    Q_OBJECT
public:
    // Trickle sends the answer a byte at a time, one every `delayMs`; Flood sends the body and
    // then `floodBytes` of white space as fast as the client reads; Garbage sends bytes that are no HTTP at all.
    enum class Mode { Answer, Hang, CloseMidway, Trickle, Flood, Garbage };
    struct Reply {
        QByteArray body;
        int delayMs = 0;
        Mode mode = Mode::Answer;
        int status = 200;
        QByteArray location; // for redirects
        QByteArray retryAfter;
        qint64 floodBytes = 0;
        QList<std::pair<QByteArray, QByteArray>> headers; // more response headers
        bool gzip = false;    // the body sent gzip-compressed (Content-Encoding)
        bool chunked = false; // the body sent in chunks (Transfer-Encoding)
    };
    using Handler = std::function<Reply(const QString& domain, const QByteArray& target)>;

    explicit LocalService(QObject* parent = nullptr);
    ~LocalService() override;

    bool start(quint16 port = 0);
    void stop(); // later connections are refused
    quint16 port() const { return m_port; }
    QUrl baseUrl() const;
    void setHandler(Handler h) { m_handler = std::move(h); }
    // A handler that answers each name from a table (body per name; default for the rest).
    void setAnswers(const QMap<QString, QByteArray>& bodies, const QByteArray& otherwise = "200 211");

    const QStringList& domains() const { return m_domains; }
    const QList<QByteArray>& targets() const { return m_targets; }
    // Each request's header lines, as sent.
    const QList<QByteArray>& heads() const { return m_heads; }
    // When each request arrived, in ms since the service started.
    const QList<qint64>& arrivals() const { return m_arrivals; }
    // Connections open right now (to see requests side by side).
    int open() const { return m_open; }
    int maxOpen() const { return m_maxOpen; }

private:
    void onConnection();
    void onReadable(QTcpSocket* s);

    QTcpServer* m_server;
    quint16 m_port = 0;
    Handler m_handler;
    QStringList m_domains;
    QList<QByteArray> m_heads;
    QList<QByteArray> m_targets;
    QList<qint64> m_arrivals;
    QElapsedTimer m_clock;
    int m_open = 0;
    int m_maxOpen = 0;
};
