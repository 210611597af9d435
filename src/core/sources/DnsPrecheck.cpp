#include "core/sources/DnsPrecheck.h"
#include <QCoreApplication>

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <ares.h>
#include <arpa/nameser.h>

namespace {
ares_channel channelOf(void* p)
{
    return static_cast<ares_channel>(p);
}

// "1.2.3.4", "1.2.3.4:5353", "::1", "[::1]:5353" → c-ares' "addr:port" list form.
QString serverCsv(const QString& text, QString* error)
{
    QString host = text.trimmed();
    QString port;
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        if (close < 0) {
            *error = QCoreApplication::translate("DnsPrecheck", "DnsServer 无效：") + text;
            return {};
        }
        port = host.mid(close + 1).startsWith(QLatin1Char(':')) ? host.mid(close + 2) : QString();
        host = host.mid(1, close - 1);
    } else if (host.count(QLatin1Char(':')) == 1) {
        port = host.section(QLatin1Char(':'), 1);
        host = host.section(QLatin1Char(':'), 0, 0);
    }
    QHostAddress addr;
    bool portOk = true;
    const uint p = port.isEmpty() ? 53 : port.toUInt(&portOk);
    if (!addr.setAddress(host) || !portOk || p == 0 || p > 65535) {
        *error = QCoreApplication::translate("DnsPrecheck", "DnsServer 无效：") + text;
        return {};
    }
    return addr.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]:%2").arg(addr.toString()).arg(p)
                                                            : QStringLiteral("%1:%2").arg(addr.toString()).arg(p);
}

QString expandName(const unsigned char* at, const unsigned char* buf, int len, long* used)
{
    char* out = nullptr;
    if (ares_expand_name(at, buf, len, &out, used) != ARES_SUCCESS)
        return {};
    const QString s = QString::fromLatin1(out);
    ares_free_string(out);
    return s;
}
} // namespace

DnsResolver::DnsResolver(const QString& server, int timeoutMs, QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    static const int libraryReady = ares_library_init(ARES_LIB_INIT_ALL);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { process(ARES_SOCKET_BAD, ARES_SOCKET_BAD); });
    if (libraryReady != ARES_SUCCESS) {
        m_error = QCoreApplication::translate("DnsPrecheck", "c-ares 无法初始化");
        return;
    }
    ares_options opts{};
    opts.sock_state_cb = &DnsResolver::sockStateCb;
    opts.sock_state_cb_data = this;
    // Two tries, each a share of the time limit, so a lookup never outlives the limit.
    opts.timeout = std::max(100, timeoutMs / 3);
    opts.tries = 2;
    opts.flags = ARES_FLAG_NOSEARCH;
    ares_channel ch = nullptr;
    if (ares_init_options(&ch, &opts, ARES_OPT_SOCK_STATE_CB | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_FLAGS)
        != ARES_SUCCESS) {
        m_error = QCoreApplication::translate("DnsPrecheck", "DNS 解析器无法初始化");
        return;
    }
    if (!server.trimmed().isEmpty()) {
        const QString csv = serverCsv(server, &m_error);
        if (csv.isEmpty() || ares_set_servers_ports_csv(ch, csv.toLatin1().constData()) != ARES_SUCCESS) {
            if (m_error.isEmpty())
                m_error = QCoreApplication::translate("DnsPrecheck", "DnsServer 无效：") + server;
            ares_destroy(ch);
            return;
        }
    }
    m_channel = ch;
}

DnsResolver::~DnsResolver()
{
    m_pending.clear(); // callbacks from ares_destroy find nothing to call
    if (m_channel)
        ares_destroy(channelOf(m_channel));
    m_channel = nullptr;
    for (const Watch& w : std::as_const(m_watches)) {
        delete w.read;
        delete w.write;
    }
}

void DnsResolver::sockStateCb(void* data, int fd, int readable, int writable)
{
    static_cast<DnsResolver*>(data)->onSocketState(fd, readable != 0, writable != 0);
}

void DnsResolver::onSocketState(int fd, bool readable, bool writable)
{
    Watch& w = m_watches[fd];
    auto set = [&](QSocketNotifier*& n, QSocketNotifier::Type type, bool on) {
        if (on && !n) {
            n = new QSocketNotifier(fd, type, this);
            connect(n, &QSocketNotifier::activated, this, [this, fd, type] {
                process(type == QSocketNotifier::Read ? fd : ARES_SOCKET_BAD, type == QSocketNotifier::Write ? fd : ARES_SOCKET_BAD);
            });
        } else if (!on && n) {
            n->setEnabled(false);
            n->deleteLater();
            n = nullptr;
        }
    };
    set(w.read, QSocketNotifier::Read, readable);
    set(w.write, QSocketNotifier::Write, writable);
    if (!w.read && !w.write)
        m_watches.remove(fd);
}

void DnsResolver::process(int readFd, int writeFd)
{
    if (!m_channel)
        return;
    ares_process_fd(channelOf(m_channel), readFd, writeFd);
    armTimer();
}

void DnsResolver::armTimer()
{
    if (!m_channel || m_pending.isEmpty()) {
        m_timer->stop();
        return;
    }
    timeval tv{};
    if (ares_timeout(channelOf(m_channel), nullptr, &tv))
        m_timer->start(int(tv.tv_sec * 1000 + tv.tv_usec / 1000) + 1);
    else
        m_timer->stop();
}

void DnsResolver::LookupNs(const QString& name, Done done)
{
    if (!m_channel) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(NsAnswer{}); });
        return;
    }
    const quint64 id = m_nextId++;
    m_pending.insert(id, std::move(done));
    QString fqdn = QString::fromLatin1(QUrl::toAce(name));
    if (!fqdn.endsWith(QLatin1Char('.')))
        fqdn += QLatin1Char('.');
    auto* q = new Query{this, id, fqdn};
    ares_query(channelOf(m_channel), fqdn.toLatin1().constData(), ns_c_in, ns_t_ns, &DnsResolver::queryCb, q);
    armTimer();
}

void DnsResolver::queryCb(void* arg, int status, int, unsigned char* abuf, int alen)
{
    std::unique_ptr<Query> q(static_cast<Query*>(arg));
    DnsResolver* self = q->self;
    const auto it = self->m_pending.find(q->id);
    if (it == self->m_pending.end())
        return; // cancelled
    Done done = std::move(*it);
    self->m_pending.erase(it);
    NsAnswer a;
    if (status == ARES_SUCCESS)
        a = ParseNsReply(q->name, abuf, alen);
    else if (status == ARES_ENOTFOUND || status == ARES_ENODATA)
        a.kind = NsAnswer::Kind::NoNs;
    else
        a.timedOut = status == ARES_ETIMEOUT;
    // Called inside ares_process_fd: report from the event loop, where a callback may do
    // anything, even destroy this resolver.
    QTimer::singleShot(0, self, [done = std::move(done), a] { done(a); });
}

void DnsResolver::CancelAll()
{
    m_pending.clear();
    if (m_channel)
        ares_cancel(channelOf(m_channel));
    armTimer();
}

NsAnswer DnsResolver::ParseNsReply(const QString& name, const unsigned char* buf, int len)
{
    NsAnswer a;
    if (!buf || len < 12)
        return a;
    const int rcode = buf[3] & 0x0f;
    if (rcode == 3) {
        a.kind = NsAnswer::Kind::NoNs;
        return a;
    }
    if (rcode != 0)
        return a;
    QString want = name.toLower();
    if (want.endsWith(QLatin1Char('.')))
        want.chop(1);
    const int qd = (buf[4] << 8) | buf[5];
    const int an = (buf[6] << 8) | buf[7];
    const unsigned char* p = buf + 12;
    const unsigned char* end = buf + len;
    for (int i = 0; i < qd; ++i) {
        long used = 0;
        if (expandName(p, buf, len, &used).isNull() && used == 0)
            return a;
        p += used + 4;
        if (p > end)
            return a;
    }
    a.kind = NsAnswer::Kind::NoNs;
    for (int i = 0; i < an; ++i) {
        long used = 0;
        const QString owner = expandName(p, buf, len, &used).toLower();
        p += used;
        if (p + 10 > end)
            return a;
        const int type = (p[0] << 8) | p[1];
        const int cls = (p[2] << 8) | p[3];
        const int rdlen = (p[8] << 8) | p[9];
        p += 10;
        if (p + rdlen > end)
            return a;
        if (type == ns_t_ns && cls == ns_c_in && owner == want) {
            long nsUsed = 0;
            a.kind = NsAnswer::Kind::Ns;
            a.ns = expandName(p, buf, len, &nsUsed);
            return a;
        }
        p += rdlen;
    }
    return a;
}
