#include "core/check/RegistryCheck.h"

#include "core/check/HttpFetch.h"
#include "core/settings/AppPaths.h"

#include "core/text/TextRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// --- server table --------------------------------------------------------------------------------

bool ServerTable::Load(const QString& file, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!doc.isObject()) {
        if (error)
            *error = pe.errorString();
        return false;
    }
    QHash<QString, TldServers> servers;
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        TldServers s{o.value(QLatin1String("rdap")).toString(), o.value(QLatin1String("whois")).toString()};
        if (!s.rdap.isEmpty() && !s.rdap.endsWith(QLatin1Char('/')))
            s.rdap += QLatin1Char('/');
        servers.insert(QString::fromLatin1(QUrl::toAce(it.key())).toLower(), s);
    }
    m_servers.swap(servers);
    return true;
}

ServerTable ServerTable::Default()
{
    ServerTable t;
    const QString file = AppPaths::FindServerTable();
    if (!file.isEmpty())
        t.Load(file);
    return t;
}

std::optional<TldServers> ServerTable::Lookup(const QString& asciiName) const
{
    QString name = asciiName.toLower();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    // Longest suffix first: "a.com.cn" tries "com.cn", then "cn".
    qsizetype dot = name.indexOf(QLatin1Char('.'));
    while (dot >= 0) {
        const auto it = m_servers.constFind(name.mid(dot + 1));
        if (it != m_servers.constEnd())
            return *it;
        dot = name.indexOf(QLatin1Char('.'), dot + 1);
    }
    return std::nullopt;
}

// --- WHOIS replies -------------------------------------------------------------------------------

namespace {
struct WhoisPhrases {
    QStringList notFound;
    QStringList rateLimited;
    QStringList registered = {}; // the server's own markers of a registered record
};

const WhoisPhrases& phrasesFor(const QString& server)
{
    static const QHash<QString, WhoisPhrases> known = {
        {QStringLiteral("whois.cnnic.cn"),
         {{QStringLiteral("No matching record.")},
          {QStringLiteral("Queried interval is too short"), QStringLiteral("exceeded"), QStringLiteral("Too many")},
          {QStringLiteral("reserved")}}},
        {QStringLiteral("cwhois.cnnic.cn"),
         {{QStringLiteral("No matching record.")}, {QStringLiteral("Queried interval is too short"), QStringLiteral("exceeded")}, {QStringLiteral("reserved")}}},
        {QStringLiteral("whois.verisign-grs.com"), {{QStringLiteral("No match for")}, {QStringLiteral("rate limit")}}},
        {QStringLiteral("whois.denic.de"), {{QStringLiteral("Status: free")}, {QStringLiteral("access control limit")}, {QStringLiteral("Status: connect")}}},
        {QStringLiteral("whois.jprs.jp"), {{QStringLiteral("No match!!")}, {QStringLiteral("too many")}, {QStringLiteral("[Domain Name]")}}},
        {QStringLiteral("whois.hkirc.hk"), {{QStringLiteral("The domain has not been registered.")}, {QStringLiteral("exceeded")}}},
        {QStringLiteral("whois.twnic.net.tw"), {{QStringLiteral("No Found")}, {QStringLiteral("exceeded")}}},
        {QStringLiteral("whois.nic.io"), {{QStringLiteral("NOT FOUND"), QStringLiteral("Domain not found.")}, {QStringLiteral("exceeded")}}},
        {QStringLiteral("whois.nic.co"), {{QStringLiteral("No Data Found"), QStringLiteral("DOMAIN NOT FOUND")}, {QStringLiteral("exceeded")}}},
        {QStringLiteral("whois.nic.me"), {{QStringLiteral("NOT FOUND"), QStringLiteral("Domain not found.")}, {QStringLiteral("exceeded")}}},
    };
    // Servers without an entry of their own: the common phrasings.
    static const WhoisPhrases common = {
        {QStringLiteral("No match for"), QStringLiteral("NOT FOUND"), QStringLiteral("No matching record."),
         QStringLiteral("Status: free"), QStringLiteral("No Data Found"), QStringLiteral("Domain not found."),
         QStringLiteral("No entries found"), QStringLiteral("The queried object does not exist"),
         QStringLiteral("No Object Found"), QStringLiteral("No match!!"), QStringLiteral("not been registered")},
        {QStringLiteral("rate limit"), QStringLiteral("Rate limit"), QStringLiteral("exceeded"), QStringLiteral("Too many"),
         QStringLiteral("too many"), QStringLiteral("try again later"), QStringLiteral("Queried interval is too short"),
         QStringLiteral("access control limit")},
        {},
    };
    const QString host = server.section(QLatin1Char(':'), 0, 0).toLower();
    const auto it = known.constFind(host);
    return it != known.constEnd() ? *it : common;
}

bool containsAny(const QString& text, const QStringList& phrases, Qt::CaseSensitivity cs, QString* which)
{
    for (const QString& p : phrases) {
        if (text.contains(p, cs)) {
            *which = p;
            return true;
        }
    }
    return false;
}

// Markers of a registered record that most registries print.
const QStringList& commonRegistered()
{
    static const QStringList markers = {QStringLiteral("Domain Name:"),  QStringLiteral("domain:"),
                                        QStringLiteral("Registrar:"),    QStringLiteral("Creation Date:"),
                                        QStringLiteral("Registration Time:"), QStringLiteral("created:")};
    return markers;
}
} // namespace

WhoisReading ReadWhoisReply(const QString& server, const QString& reply)
{
    const WhoisPhrases& p = phrasesFor(server);
    WhoisReading r;
    if (containsAny(reply, p.rateLimited, Qt::CaseSensitive, &r.phrase)) {
        r.verdict = WhoisVerdict::RateLimited;
    } else if (containsAny(reply, p.notFound, Qt::CaseSensitive, &r.phrase)) {
        r.verdict = WhoisVerdict::Free;
    } else if (containsAny(reply, p.registered, Qt::CaseSensitive, &r.phrase)
               || containsAny(reply, commonRegistered(), Qt::CaseInsensitive, &r.phrase)) {
        r.verdict = WhoisVerdict::Taken;
    } else {
        // Unknown words prove nothing: a broken server must not hide a free name as taken.
        r.verdict = WhoisVerdict::Unknown;
        const QStringList lines = reply.split(QLatin1Char('\n'));
        for (const QString& l : lines) {
            if (!l.trimmed().isEmpty()) {
                r.phrase = l.trimmed().left(200);
                break;
            }
        }
        if (r.phrase.isEmpty())
            r.phrase = QStringLiteral("空回答");
    }
    return r;
}

// --- asking --------------------------------------------------------------------------------------

namespace {
constexpr qint64 RdapBodyBytes = 64 * 1024; // the status line decides; the body only for limits
constexpr qint64 WhoisBytes = 1024 * 1024;

QString hostOfWhois(const QString& server)
{
    const QString host = server.section(QLatin1Char(':'), 0, 0).toLower();
    const QString port = server.contains(QLatin1Char(':')) ? server.section(QLatin1Char(':'), 1) : QStringLiteral("43");
    return host + QLatin1Char(':') + port;
}

// One WHOIS exchange on TCP: the name and CR LF out, everything until the server closes in.
class WhoisRequest : public CheckRequest {
public:
    WhoisRequest(const QString& server, const QString& ace, const RequestLimits& limits, DomainChecker::Done done)
        : m_server(server.section(QLatin1Char(':'), 0, 0)), m_done(std::move(done))
    {
        const quint16 port = server.contains(QLatin1Char(':')) ? quint16(server.section(QLatin1Char(':'), 1).toUInt()) : 43;
        m_socket = new QTcpSocket(this);
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] {
            finish(CheckAnswer::Of(DomainStatus::TimedOut, {EvidenceSource::Whois, m_server, QStringLiteral("超时")}));
        });
        connect(m_socket, &QTcpSocket::connected, this, [this, ace] { m_socket->write(ace.toLatin1() + "\r\n"); });
        connect(m_socket, &QTcpSocket::readyRead, this, [this] {
            m_reply += m_socket->read(WhoisBytes - m_reply.size());
            if (m_reply.size() >= WhoisBytes)
                conclude(); // no honest reply is this long
        });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { conclude(); });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError && !m_reply.isEmpty()) {
                conclude();
                return;
            }
            CheckAnswer a = CheckAnswer::Of(DomainStatus::Failed, {EvidenceSource::Whois, m_server, m_socket->errorString()});
            a.connectionRefused = e == QAbstractSocket::ConnectionRefusedError || e == QAbstractSocket::RemoteHostClosedError;
            finish(a);
        });
        m_timer->start(std::max(1, limits.deadlineMs));
        m_socket->connectToHost(m_server, port);
    }
    ~WhoisRequest() override
    {
        m_finished = true;
        m_socket->disconnect(this);
        m_socket->abort();
    }

private:
    void conclude()
    {
        if (m_finished)
            return;
        m_reply += m_socket->read(WhoisBytes - m_reply.size());
        const WhoisReading r = ReadWhoisReply(m_server, QString::fromUtf8(m_reply));
        const Evidence ev{EvidenceSource::Whois, m_server, r.phrase};
        switch (r.verdict) {
        case WhoisVerdict::Free: finish(CheckAnswer::Of(DomainStatus::Free, ev)); return;
        case WhoisVerdict::Taken: finish(CheckAnswer::Of(DomainStatus::Taken, ev)); return;
        case WhoisVerdict::RateLimited: {
            CheckAnswer a = CheckAnswer::Of(DomainStatus::TimedOut, ev);
            a.rateLimited = true;
            finish(a);
            return;
        }
        case WhoisVerdict::Unknown: finish(CheckAnswer::Of(DomainStatus::Failed, ev)); return;
        }
    }
    void finish(const CheckAnswer& a)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_timer->stop();
        m_socket->disconnect(this);
        m_socket->abort();
        DomainChecker::Done done = std::move(m_done);
        done(a); // may destroy this object
    }

    QString m_server;
    DomainChecker::Done m_done;
    QTcpSocket* m_socket;
    QTimer* m_timer;
    QByteArray m_reply;
    bool m_finished = false;
};

bool mentionsLimit(const QByteArray& body)
{
    const QByteArray b = body.toLower();
    return b.contains("limit") || b.contains("quota") || b.contains("too many");
}
} // namespace

RegistryChecker::RegistryChecker(ServerTable table) : m_table(std::move(table)), m_nam(std::make_unique<QNetworkAccessManager>()) {}

RegistryChecker::~RegistryChecker() = default;

QString RegistryChecker::AsciiName(const QString& name)
{
    const QString ace = QString::fromLatin1(QUrl::toAce(name.trimmed()));
    if (name.trimmed() != name || ace.isEmpty() || !IsDomainName(ace))
        return {};
    return ace;
}

std::optional<CheckAnswer> RegistryChecker::Immediate(const QString& name) const
{
    const QString ace = AsciiName(name);
    if (ace.isEmpty())
        return CheckAnswer::Of(DomainStatus::BadParameter, {EvidenceSource::Rdap, QString(), QStringLiteral("不是有效的域名")});
    const std::optional<TldServers> servers = m_table.Lookup(ace);
    if (!servers || (servers->rdap.isEmpty() && servers->whois.isEmpty()))
        return CheckAnswer::Of(DomainStatus::Failed, {EvidenceSource::Rdap, QString(), QStringLiteral("没有这个域名类型的查询服务器")});
    return std::nullopt;
}

QString RegistryChecker::ServerOf(const QString& name) const
{
    const std::optional<TldServers> servers = m_table.Lookup(AsciiName(name));
    if (!servers)
        return {};
    if (!servers->rdap.isEmpty())
        return ServerKeyOf(QUrl(servers->rdap));
    return hostOfWhois(servers->whois);
}

CheckAnswer RegistryChecker::ClassifyRdap(const QString& server, const HttpResult& r)
{
    const Evidence ev{EvidenceSource::Rdap, server, r.error != HttpResult::Error::None ? r.errorText : QString::number(r.status)};
    using E = HttpResult::Error;
    if (r.error == E::Timeout)
        return CheckAnswer::Of(DomainStatus::TimedOut, ev);
    if (r.error != E::None) {
        CheckAnswer a = CheckAnswer::Of(DomainStatus::Failed, ev);
        a.connectionRefused = r.error == E::Refused || r.error == E::Closed;
        return a;
    }
    const int s = r.status;
    if (s == 404)
        return CheckAnswer::Of(DomainStatus::Free, ev);
    if (s == 200)
        return CheckAnswer::Of(DomainStatus::Taken, ev);
    if (s == 429 || ((s == 403 || s == 422) && mentionsLimit(r.body))) {
        CheckAnswer a = CheckAnswer::Of(DomainStatus::TimedOut, ev);
        a.rateLimited = true;
        a.retryAfterMs = r.retryAfterMs;
        return a;
    }
    if (s == 400 || s == 422)
        return CheckAnswer::Of(DomainStatus::BadParameter, ev);
    if (s >= 500 && s <= 599)
        return CheckAnswer::Of(DomainStatus::TimedOut, ev);
    return CheckAnswer::Of(DomainStatus::Failed, ev);
}

std::unique_ptr<CheckRequest> RegistryChecker::Start(const QString& name, const RequestLimits& limits, Done done)
{
    const QString ace = AsciiName(name);
    const std::optional<TldServers> servers = m_table.Lookup(ace);
    if (servers && !servers->rdap.isEmpty()) {
        const QUrl url(servers->rdap + QStringLiteral("domain/") + ace);
        RequestLimits l = limits;
        l.maxBytes = std::min(l.maxBytes, RdapBodyBytes);
        const QString host = url.host();
        return std::make_unique<HttpFetch>(m_nam.get(), url, QByteArrayLiteral("application/rdap+json"), l, false,
                                           [host, done = std::move(done)](const HttpResult& r) { done(ClassifyRdap(host, r)); });
    }
    return std::make_unique<WhoisRequest>(servers ? servers->whois : QString(), ace, limits, std::move(done));
}
