#include "core/registry/RegistryCheck.h"

#include "core/sources/HttpFetch.h"
#include "core/sources/DomainName.h"
#include "core/sources/Registrable.h"
#include "core/registry/ReplyForm.h"
#include "core/registry/ServerUpdate.h"
#include "core/settings/AppPaths.h"

#include "core/text/TextRules.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonArray>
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
        if (it.key().startsWith(QLatin1Char('_')))
            continue; // "_sources": where the entries come from
        const QJsonObject o = it.value().toObject();
        TldServers s{o.value(QLatin1String("rdap")).toString(), o.value(QLatin1String("whois")).toString()};
        if (!s.rdap.isEmpty() && !s.rdap.endsWith(QLatin1Char('/')))
            s.rdap += QLatin1Char('/');
        servers.insert(QString::fromLatin1(QUrl::toAce(it.key())).toLower(), s);
    }
    m_servers.swap(servers);
    return true;
}

ServerTable ServerTable::Default(QString* warning)
{
    // The first file that reads; one that does not is named, with why, and the next is used.
    QStringList broken;
    for (const QString& file : AppPaths::ServerTableCandidates()) {
        if (!QFileInfo(file).isFile())
            continue;
        ServerTable t;
        QString error;
        if (t.Load(file, &error)) {
            ServerUpdate::Reconcile(file, &t);
            if (warning && !broken.isEmpty())
                *warning = broken.join(QLatin1Char('\n')) + QCoreApplication::translate("RegistryCheck", "\n改用 %1。").arg(QDir::toNativeSeparators(file));
            return t;
        }
        broken << QCoreApplication::translate("RegistryCheck", "无法读取查询服务器表 %1（%2）。").arg(QDir::toNativeSeparators(file), error);
    }
    if (warning && !broken.isEmpty())
        *warning = broken.join(QLatin1Char('\n')) + QCoreApplication::translate("RegistryCheck", "\n没有可用的查询服务器表，无法向注册局查询。");
    else if (warning)
        *warning = QCoreApplication::translate("RegistryCheck", "找不到查询服务器表 tld-servers.json，无法向注册局查询。已在以下位置查找：\n")
                   + AppPaths::ServerTableCandidates().join(QLatin1Char('\n'));
    return {};
}

std::optional<TldServers> ServerTable::Lookup(const QString& asciiName, QString* suffix) const
{
    QString name = asciiName.toLower();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    // Longest suffix first: "a.com.cn" tries "com.cn", then "cn".
    qsizetype dot = name.indexOf(QLatin1Char('.'));
    while (dot >= 0) {
        const auto it = m_servers.constFind(name.mid(dot + 1));
        if (it != m_servers.constEnd()) {
            if (suffix)
                *suffix = it.key();
            return *it;
        }
        dot = name.indexOf(QLatin1Char('.'), dot + 1);
    }
    return std::nullopt;
}

QByteArray ServerTable::ToJson() const
{
    // Sorted, so a refreshed table differs from the shipped one only where servers changed.
    QJsonObject root;
    for (auto it = m_servers.begin(); it != m_servers.end(); ++it) {
        QJsonObject o;
        o.insert(QLatin1String("rdap"), it->rdap.isEmpty() ? QJsonValue() : QJsonValue(it->rdap));
        o.insert(QLatin1String("whois"), it->whois.isEmpty() ? QJsonValue() : QJsonValue(it->whois));
        root.insert(it.key(), o);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// --- asking --------------------------------------------------------------------------------------

namespace {
constexpr qint64 RdapBodyBytes = 64 * 1024; // the status line decides; the body gives limits and details
constexpr qint64 WhoisBytes = 1024 * 1024;
// A refusal or an error fits in a few lines; a record does not.
constexpr int RefusalLines = 3;

QString hostOfWhois(const QString& server)
{
    const QString host = server.section(QLatin1Char(':'), 0, 0).toLower();
    const QString port = server.contains(QLatin1Char(':')) ? server.section(QLatin1Char(':'), 1) : QStringLiteral("43");
    return host + QLatin1Char(':') + port;
}

// One WHOIS exchange on TCP: the name and CR LF out, everything until the server closes in.
class WhoisRequest : public CheckRequest {
public:
    WhoisRequest(const QString& server, const QString& ace, const QString& rdapHost, std::shared_ptr<const WhoisTable> table,
                 const RequestLimits& limits, DomainChecker::Done done)
        : m_server(server.section(QLatin1Char(':'), 0, 0)), m_ace(ace), m_rdapHost(rdapHost), m_table(std::move(table)),
          m_done(std::move(done))
    {
        const quint16 port = server.contains(QLatin1Char(':')) ? quint16(server.section(QLatin1Char(':'), 1).toUInt()) : 43;
        m_socket = new QTcpSocket(this);
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] {
            CheckAnswer a = CheckAnswer::Saw({Fact::From::Whois, Fact::Says::TimedOut, m_server, QCoreApplication::translate("RegistryCheck", "超时")});
            a.noAnswer = m_reply.isEmpty();
            finish(a);
        });
        connect(m_socket, &QTcpSocket::connected, this,
                [this] { m_socket->write(m_table->QueryFor(m_server, m_ace, m_rdapHost) + "\r\n"); });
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
            CheckAnswer a = CheckAnswer::Saw({Fact::From::Whois, Fact::Says::Failed, m_server, m_socket->errorString()});
            a.connectionRefused = e == QAbstractSocket::ConnectionRefusedError || e == QAbstractSocket::RemoteHostClosedError;
            a.noAnswer = m_reply.isEmpty();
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
        const WhoisReading r = m_table->Read(m_server, m_ace, m_table->Decode(m_server, m_reply, m_rdapHost), m_rdapHost);
        auto saw = [&](Fact::Says says, const QString& text) { return CheckAnswer::Saw({Fact::From::Whois, says, m_server, text}); };
        CheckAnswer a;
        switch (r.verdict) {
        case WhoisVerdict::Free: a = saw(Fact::Says::Free, r.line); break;
        case WhoisVerdict::Taken:
            a = saw(Fact::Says::Taken, r.line);
            a.details = r.details;
            break;
        case WhoisVerdict::Reserved: a = saw(Fact::Says::Reserved, r.line); break;
        case WhoisVerdict::RateLimited:
            a = saw(Fact::Says::Throttled, r.line);
            a.rateLimited = true;
            finish(a);
            return;
        case WhoisVerdict::Unknown:
            if (r.shape && !r.shape->echoesName && r.shape->lines <= RefusalLines) {
                // A short reply that the table cannot read and that does not carry the name
                // asked is a refusal or an error, whatever its words: asked again, as a
                // throttle would be, never read as the server's form of anything.
                a = saw(Fact::Says::Throttled, QCoreApplication::translate("RegistryCheck", "回答未提及所查域名: ") + r.line);
                a.rateLimited = true;
                finish(a);
                return;
            }
            a = saw(Fact::Says::Unreadable, r.line);
            break;
        }
        a.reading = true;
        a.shape = r.shape;
        finish(a);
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
    QString m_ace;
    QString m_rdapHost;
    std::shared_ptr<const WhoisTable> m_table;
    DomainChecker::Done m_done;
    QTcpSocket* m_socket;
    QTimer* m_timer;
    QByteArray m_reply;
    bool m_finished = false;
};

// Words of a server that refuses to answer: a limit, a quota, a block, no access.
bool refusalWords(const QString& text)
{
    static const char* const words[] = {"limit", "quota", "too many", "exceeded", "block", "denied", "forbidden", "unauthori",
                                        "not authori", "access restricted", "no access", "throttl"};
    const QString t = text.toLower();
    return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return t.contains(QLatin1String(w)); });
}

bool mentionsLimit(const QByteArray& body)
{
    return refusalWords(QString::fromUtf8(body));
}

// What an RDAP error object says of itself: its title, its description and the titles of its
// notices. The notices' own texts are terms of use, which speak of limits to every client.
QString errorWords(const QJsonObject& o)
{
    QStringList said{o.value(QLatin1String("title")).toString()};
    for (const QJsonValue& d : o.value(QLatin1String("description")).toArray())
        said << d.toString();
    for (const QJsonValue& n : o.value(QLatin1String("notices")).toArray())
        said << n.toObject().value(QLatin1String("title")).toString();
    return said.join(QLatin1Char('\n'));
}
} // namespace

RegistryChecker::RegistryChecker(ServerTable table, std::shared_ptr<const WhoisTable> whois)
    : m_table(std::move(table)), m_whois(whois ? std::move(whois) : std::make_shared<const WhoisTable>()),
      m_nam(std::make_unique<QNetworkAccessManager>())
{
}

RegistryChecker::~RegistryChecker() = default;

QString RegistryChecker::AsciiName(const QString& name)
{
    const DomainName n = DomainName::Of(name);
    return n.isValid() ? n.ascii() : QString();
}

std::optional<CheckAnswer> RegistryChecker::Immediate(const QString& name) const
{
    const DomainName n = DomainName::Of(name);
    const QString ace = n.isValid() ? n.ascii() : QString();
    auto said = [](Fact::Says says, const QString& why) { return CheckAnswer::Saw({Fact::From::Input, says, QString(), why}); };
    if (ace.isEmpty())
        return said(Fact::Says::BadName, QCoreApplication::translate("RegistryCheck", "不是有效的域名"));
    const std::optional<TldServers> servers = m_table.Lookup(ace);
    if (!servers || (servers->rdap.isEmpty() && servers->whois.isEmpty())) {
        // A type neither the Public Suffix List nor the root zone knows does not exist: asking
        // again would never help. One that exists without a server here is our failing.
        const QString tld = n.tld();
        if (!IsKnownTld(tld) && !m_table.All().contains(tld))
            return said(Fact::Says::BadName, QCoreApplication::translate("RegistryCheck", "不存在的域名类型：.") + QUrl::fromAce(tld.toLatin1()));
        return said(Fact::Says::Failed, QCoreApplication::translate("RegistryCheck", "没有这个域名类型的查询服务器"));
    }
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

namespace {
bool isLoopback(const QString& host)
{
    // An address, never a name that merely starts like one ("127.example.net").
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// An RDAP server's own answer: JSON (or nothing at all), never a web page.
bool rdapBody(const HttpResult& r)
{
    const QByteArray head = r.body.left(64).trimmed();
    if (head.isEmpty() || head.startsWith('{'))
        return true;
    return !head.startsWith('<') && r.contentType.contains("json");
}
} // namespace

bool RegistryChecker::SecureBase(const QUrl& base)
{
    // A local proxy (or a test's server) may speak plain HTTP; a registry's base never.
    return base.scheme() == QLatin1String("https") || (base.scheme() == QLatin1String("http") && isLoopback(base.host()));
}

CheckAnswer RegistryChecker::ClassifyRdap(const QUrl& base, const HttpResult& r, const QString& name)
{
    const QString server = base.host();
    auto saw = [&](Fact::Says says, const QString& text) { return CheckAnswer::Saw({Fact::From::Rdap, says, server, text}); };
    using E = HttpResult::Error;
    if (r.error == E::Timeout) {
        CheckAnswer a = saw(Fact::Says::TimedOut, r.errorText);
        a.noAnswer = r.status == 0;
        return a;
    }
    if (r.error != E::None) {
        CheckAnswer a = saw(Fact::Says::Failed, r.errorText);
        a.connectionRefused = r.error == E::Refused || r.error == E::Closed;
        a.noAnswer = r.error == E::Refused || r.error == E::Closed || r.error == E::Network;
        return a;
    }
    const int s = r.status;
    const QString code = QString::number(s);
    // "Not found" counts only from the TLD's own https base, as the registry's JSON: a
    // redirect elsewhere, a plain-HTTP base or a web page's 404 says nothing of the name.
    const QUrl at = r.url.isEmpty() ? base : r.url;
    const bool ownServer = SecureBase(base) && at.host().compare(base.host(), Qt::CaseInsensitive) == 0 && at.scheme() == base.scheme();
    if ((s == 404 || s == 200) && (!ownServer || !rdapBody(r)))
        return saw(Fact::Says::Failed, QCoreApplication::translate("RegistryCheck", "%1，不是注册局的 RDAP 回答").arg(s)
                                           + (ownServer ? QString() : QCoreApplication::translate("RegistryCheck", "（来自 %1）").arg(at.toDisplayString(QUrl::RemovePath | QUrl::RemoveQuery))));
    if (s == 404) {
        // Free only from an empty body or an RDAP error object that speaks of nothing but the
        // name: a 404 that talks of limits or blocking is a refusal, and anything else is no
        // statement about the name.
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        const bool empty = r.body.trimmed().isEmpty();
        if (!empty && (r.truncated || !doc.isObject() || doc.object().contains(QLatin1String("objectClassName"))))
            return saw(Fact::Says::Failed, QCoreApplication::translate("RegistryCheck", "404，回答不是 RDAP 错误对象"));
        if (const QString words = empty ? QString() : errorWords(doc.object()); refusalWords(words)) {
            CheckAnswer a = saw(Fact::Says::Throttled, QStringLiteral("404: ") + words.simplified().left(120));
            a.rateLimited = true;
            a.retryAfterMs = r.retryAfterMs;
            return a;
        }
        CheckAnswer a = saw(Fact::Says::Free, code);
        a.reading = true;
        a.shape = RdapErrorFormOf(r.body, name);
        return a;
    }
    if (s == 200) {
        CheckAnswer a = saw(Fact::Says::Taken, code);
        a.reading = true;
        if (!r.truncated)
            a.details = RdapDetails(r.body);
        return a;
    }
    if (s == 429 || ((s == 403 || s == 422) && mentionsLimit(r.body))) {
        CheckAnswer a = saw(Fact::Says::Throttled, code);
        a.rateLimited = true;
        a.retryAfterMs = r.retryAfterMs;
        return a;
    }
    if (s == 400 || s == 422)
        return saw(Fact::Says::BadName, code);
    // A server error: the server could not answer now, and may later.
    if (s >= 500 && s <= 599)
        return saw(Fact::Says::TimedOut, code);
    return saw(Fact::Says::Failed, code);
}

std::unique_ptr<CheckRequest> RegistryChecker::Start(const QString& name, const RequestLimits& limits, Done done)
{
    const QString ace = AsciiName(name);
    const std::optional<TldServers> servers = m_table.Lookup(ace);
    if (servers && !servers->rdap.isEmpty()) {
        const QUrl url(servers->rdap + QStringLiteral("domain/") + ace);
        RequestLimits l = limits;
        l.maxBytes = std::min(l.maxBytes, RdapBodyBytes);
        const QUrl base(servers->rdap);
        return std::make_unique<HttpFetch>(m_nam.get(), url, QByteArrayLiteral("application/rdap+json"), l, false,
                                           [base, ace, done = std::move(done)](const HttpResult& r) { done(ClassifyRdap(base, r, ace)); });
    }
    const QString rdapHost = servers ? QUrl(servers->rdap).host() : QString();
    return std::make_unique<WhoisRequest>(servers ? servers->whois : QString(), ace, rdapHost, m_whois, limits, std::move(done));
}

DomainChecker::SelfTest RegistryChecker::SelfTestFor(const QString& name) const
{
    const QString ace = AsciiName(name);
    QString suffix;
    const std::optional<TldServers> servers = m_table.Lookup(ace, &suffix);
    if (!servers || (servers->rdap.isEmpty() && servers->whois.isEmpty()))
        return {};
    SelfTest t;
    // Per server and domain type: a TLD that moved off a shared back-end proves nothing for the
    // others, nor they for it.
    t.key = (servers->rdap.isEmpty() ? QStringLiteral("whois ") + hostOfWhois(servers->whois) : QStringLiteral("rdap ") + servers->rdap)
            + QLatin1Char(' ') + suffix;
    // The surely free name is made at the registrable level ("x.com.cn", "x.co.ck").
    const QString publicSuffix = PublicSuffixOf(ace);
    t.suffix = publicSuffix.endsWith(suffix) ? publicSuffix : suffix;
    // A test name only counts when it is of the same domain type and goes to the very same
    // server (and RDAP base) as the name.
    auto sameServer = [&](const QString& canary) {
        const QString c = AsciiName(canary);
        if (canary.isEmpty() || c.isEmpty())
            return false;
        QString canarySuffix;
        const std::optional<TldServers> s = m_table.Lookup(c, &canarySuffix);
        return s && canarySuffix == suffix && s->rdap == servers->rdap && hostOfWhois(s->whois) == hostOfWhois(servers->whois);
    };
    if (const std::optional<QString> named = m_whois->TldCanary(suffix)) {
        t.name = sameServer(*named) ? AsciiName(*named) : QString();
        return t; // an empty name: no registered name of this type is known
    }
    QStringList candidates;
    const QString whoisHost = servers->whois.section(QLatin1Char(':'), 0, 0).toLower();
    if (!whoisHost.isEmpty())
        candidates << m_whois->CanaryFor(whoisHost);
    // The domains the registry's own WHOIS and RDAP hosts live under exist: whois.nic.it →
    // nic.it, whois.fi → whois.fi, rdap.hostmaster.ua → hostmaster.ua.
    for (const QString& host : {whoisHost, QUrl(servers->rdap).host().toLower()}) {
        QString hostSuffix;
        if (host.isEmpty() || !m_table.Lookup(host, &hostSuffix))
            continue;
        const QString above = host.left(host.size() - hostSuffix.size() - 1);
        candidates << above.section(QLatin1Char('.'), -1) + QLatin1Char('.') + hostSuffix;
    }
    // Every generic TLD keeps nic.<tld> for its registry; country codes have no such rule.
    if (!servers->rdap.isEmpty() && suffix.size() > 2 && !suffix.contains(QLatin1Char('.')))
        candidates << QStringLiteral("nic.") + suffix;
    for (const QString& c : std::as_const(candidates)) {
        if (sameServer(c)) {
            t.name = AsciiName(c);
            return t;
        }
    }
    return t; // none known: this type's "free" cannot be trusted
}

QString RegistryChecker::ProofTag() const
{
    // The servers (a refreshed table changes them) and the way their replies are read.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(m_table.ToJson());
    h.addData(m_whois->Fingerprint().toUtf8());
    return QString::fromLatin1(h.result().toHex());
}

void RegistryChecker::Judge(CheckAnswer& a, const CheckAnswer& registered, const std::vector<CheckAnswer>& frees) const
{
    // The free probes' replies were proved the same form; a free reading stands only on a
    // reply that is that form, line for line.
    if (!a.shape || frees.empty() || !frees.front().shape)
        return;
    const ReplyShape& freeForm = *frees.front().shape;
    const Fact* said = a.said();
    if (!said)
        return;
    const bool whois = said->from == Fact::From::Whois;
    const QString server = said->server;
    auto add = [&](Fact::Says says, const QString& text) {
        a.facts.push_back(Fact{Fact::From::Form, says, server, text});
    };
    const QString differs = FirstDifference(*a.shape, freeForm);
    if (said->says == Fact::Says::Free) {
        if (differs.isEmpty()) {
            if (whois)
                add(Fact::Says::Free, a.shape->firstLine);
            return;
        }
        // The reading says free, the form says otherwise: no verdict, with both in the evidence.
        if (!whois) {
            add(Fact::Says::Unlike, QCoreApplication::translate("RegistryCheck", "%1 与未注册探测名称的回答不同（%2）").arg(said->text, differs));
            return;
        }
        const bool likeRecord = registered.shape && ShapeSimilarity(*a.shape, *registered.shape) >= FormRecord;
        add(Fact::Says::Unlike, QCoreApplication::translate("RegistryCheck", "表与对照不符: 表读作未注册（%1），").arg(said->text)
                                    + (likeRecord ? QCoreApplication::translate("RegistryCheck", "回答却像已注册的记录（%1）").arg(differs)
                                                  : QCoreApplication::translate("RegistryCheck", "回答与未注册名称的回答不同（%1）").arg(differs)));
        return;
    }
    // The table has no verdict: the form alone decides, when the reply is the free form exactly,
    // or plainly the record's form and about the name asked (a refusal or an error names no name).
    if (!whois || said->says != Fact::Says::Unreadable || !a.reading)
        return;
    if (differs.isEmpty()) {
        add(Fact::Says::Free, a.shape->firstLine);
        return;
    }
    if (a.shape->echoesName && registered.shape && ShapeSimilarity(*a.shape, *registered.shape) >= FormRecord
        && ShapeSimilarity(*a.shape, freeForm) <= FormApart) {
        add(Fact::Says::Taken, a.shape->firstLine);
        return;
    }
    add(Fact::Says::Unlike, QCoreApplication::translate("RegistryCheck", "回答既不是未注册的形式也不像记录（%1）").arg(differs));
}

bool RegistryChecker::ServesSuffix(const QString& suffix) const
{
    return m_table.All().contains(suffix.toLower());
}
