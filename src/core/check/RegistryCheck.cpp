#include "core/check/RegistryCheck.h"

#include "core/text/TextRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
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
    const QString name = QStringLiteral("tld-servers.json");
    if (QFile::exists(name) && t.Load(name))
        return t;
    t.Load(QDir(QCoreApplication::applicationDirPath()).filePath(name));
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
};

const WhoisPhrases& phrasesFor(const QString& server)
{
    static const QHash<QString, WhoisPhrases> known = {
        {QStringLiteral("whois.cnnic.cn"),
         {{QStringLiteral("No matching record.")},
          {QStringLiteral("Queried interval is too short"), QStringLiteral("exceeded"), QStringLiteral("Too many")}}},
        {QStringLiteral("cwhois.cnnic.cn"),
         {{QStringLiteral("No matching record.")}, {QStringLiteral("Queried interval is too short"), QStringLiteral("exceeded")}}},
        {QStringLiteral("whois.verisign-grs.com"), {{QStringLiteral("No match for")}, {QStringLiteral("rate limit")}}},
        {QStringLiteral("whois.denic.de"), {{QStringLiteral("Status: free")}, {QStringLiteral("access control limit")}}},
        {QStringLiteral("whois.jprs.jp"), {{QStringLiteral("No match!!")}, {QStringLiteral("too many")}}},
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
    };
    const QString host = server.section(QLatin1Char(':'), 0, 0).toLower();
    const auto it = known.constFind(host);
    return it != known.constEnd() ? *it : common;
}

bool containsAny(const QString& text, const QStringList& phrases)
{
    for (const QString& p : phrases)
        if (text.contains(p))
            return true;
    return false;
}
} // namespace

WhoisVerdict ReadWhoisReply(const QString& server, const QString& reply)
{
    const WhoisPhrases& p = phrasesFor(server);
    if (containsAny(reply, p.rateLimited))
        return WhoisVerdict::RateLimited;
    if (containsAny(reply, p.notFound))
        return WhoisVerdict::Free;
    return WhoisVerdict::Taken; // a wrong "free" is the worst mistake: when unsure, taken
}

// --- asking --------------------------------------------------------------------------------------

QString RegistryChecker::Answer(const QString& domain, int timeoutMs)
{
    m_aborted = false;
    const QString ace = QString::fromLatin1(QUrl::toAce(domain.trimmed()));
    if (domain.trimmed() != domain || ace.isEmpty() || !IsDomainName(ace))
        return AnswerBadParameter;
    const std::optional<TldServers> servers = m_table.Lookup(ace);
    if (!servers)
        return {};
    if (!servers->rdap.isEmpty())
        return AskRdap(servers->rdap, ace, timeoutMs);
    if (!servers->whois.isEmpty())
        return AskWhois(servers->whois, ace, timeoutMs);
    return {};
}

void RegistryChecker::Abort()
{
    m_aborted = true;
    if (m_loop)
        m_loop->quit();
}

QString RegistryChecker::AskRdap(const QString& base, const QString& ace, int timeoutMs)
{
    QNetworkAccessManager nam;
    nam.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest req(QUrl(base + QStringLiteral("domain/") + ace));
    req.setRawHeader("Accept", "application/rdap+json");
    req.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = nam.get(req);
    QEventLoop loop;
    m_loop = &loop;
    auto done = qScopeGuard([&] {
        m_loop = nullptr;
        reply->deleteLater();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) {
        reply->abort(); // the window closed or the run was abandoned
        return {};
    }
    if (m_aborted)
        return {};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        return reply->error() == QNetworkReply::OperationCanceledError ? AnswerTimedOut : QString();
    if (status == 404)
        return AnswerFree;
    if (status == 200)
        return AnswerTaken;
    if (status == 400 || status == 422)
        return AnswerBadParameter;
    if (status == 429 || (status >= 500 && status <= 599))
        return AnswerTimedOut;
    return {};
}

QString RegistryChecker::AskWhois(const QString& server, const QString& ace, int timeoutMs)
{
    const QString host = server.section(QLatin1Char(':'), 0, 0);
    const quint16 port = server.contains(QLatin1Char(':')) ? quint16(server.section(QLatin1Char(':'), 1).toUInt()) : 43;
    QTcpSocket socket;
    QByteArray reply;
    bool failed = false;
    bool timedOut = false;
    QEventLoop loop;
    m_loop = &loop;
    auto done = qScopeGuard([&] { m_loop = nullptr; });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(ace.toLatin1() + "\r\n"); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        reply += socket.readAll();
        if (reply.size() > 1024 * 1024) // no honest reply is this long
            loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::RemoteHostClosedError)
            failed = true;
        loop.quit();
    });
    limit.start(timeoutMs);
    socket.connectToHost(host, port);
    loop.exec();
    reply += socket.readAll();
    socket.abort();
    if (m_aborted)
        return {};
    if (timedOut)
        return AnswerTimedOut;
    if (failed && reply.isEmpty())
        return {};
    switch (ReadWhoisReply(host, QString::fromUtf8(reply))) {
    case WhoisVerdict::Free: return AnswerFree;
    case WhoisVerdict::RateLimited: return AnswerTimedOut;
    case WhoisVerdict::Taken: return AnswerTaken;
    }
    return {};
}
