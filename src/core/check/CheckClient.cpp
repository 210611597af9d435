#include "core/check/CheckClient.h"

#include "core/settings/IniHelper.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

CheckOutcome CheckResult(const QString& answer)
{
    CheckOutcome o;
    o.answered = answer.contains(QLatin1String("200"));
    if (!o.answered) {
        o.status = StatusFailed;
        return o;
    }
    o.free = answer.contains(QLatin1String("210"));
    o.taken = answer.contains(QLatin1String("211"));
    o.badParameter = answer.contains(QLatin1String("212"));
    o.timedOut = answer.contains(QLatin1String("213"));
    if (o.timedOut)
        o.status = StatusTimedOut;
    else if (o.badParameter)
        o.status = StatusBadParameter;
    else if (o.taken)
        o.status = StatusTaken;
    else if (o.free)
        o.status = StatusFree;
    return o;
}

// --- network loader ------------------------------------------------------------------------------

NetworkPageLoader::NetworkPageLoader(QObject* parent) : PageLoader(parent), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

NetworkPageLoader::~NetworkPageLoader()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void NetworkPageLoader::Navigate(const QUrl& url)
{
    if (m_reply) {
        // A new load replaces the one under way, as a browser does.
        QNetworkReply* old = m_reply;
        m_reply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    m_body.clear();
    QNetworkRequest req(url);
    req.setTransferTimeout(m_timeoutMs);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = m_nam->get(req);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply != m_reply)
            return;
        // An error page or an aborted load reads as no answer.
        if (reply->error() == QNetworkReply::NoError) {
            const QByteArray bytes = reply->readAll();
            auto dec = QStringDecoder::decoderForHtml(bytes);
            m_body = dec.isValid() ? QString(dec.decode(bytes)) : QString::fromUtf8(bytes);
        }
        m_reply = nullptr;
        reply->deleteLater();
        emit finished();
    });
}

bool NetworkPageLoader::Busy() const
{
    return m_reply != nullptr;
}

QString NetworkPageLoader::BodyText() const
{
    return m_body;
}

void NetworkPageLoader::Abort()
{
    if (m_reply)
        m_reply->abort(); // emits finished with an error: the body stays empty
}

// --- client --------------------------------------------------------------------------------------

CheckClient::CheckClient(std::unique_ptr<PageLoader> loader) : m_loader(std::move(loader)) {}

CheckClient::~CheckClient() = default;

QUrl CheckClient::ConfiguredBase()
{
    const QString text = ReadIniString(QStringLiteral("Main"), QStringLiteral("ServiceUrl"), QString()).trimmed();
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return {};
    return url;
}

int CheckClient::ConfiguredTimeoutSeconds()
{
    const int s = ReadIniInteger(QStringLiteral("Main"), QStringLiteral("ServiceTimeout"), 30);
    return s > 0 ? s : 30;
}

QUrl CheckClient::RequestUrl(const QUrl& base, const QString& domain)
{
    QByteArray address = base.toEncoded();
    while (address.endsWith('/'))
        address.chop(1);
    address += RequestPath.toLatin1();
    address += QUrl::toPercentEncoding(domain);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QString CheckClient::CheckDomain(const QUrl& base, const QString& domain)
{
    if (auto* net = qobject_cast<NetworkPageLoader*>(m_loader.get()))
        net->setTimeoutMs(ConfiguredTimeoutSeconds() * 1000);
    QEventLoop loop;
    QObject::connect(m_loader.get(), &PageLoader::finished, &loop, &QEventLoop::quit);
    m_loader->Navigate(RequestUrl(base, domain));
    if (m_loader->Busy())
        loop.exec();
    return m_loader->BodyText();
}

void CheckClient::Abort()
{
    m_loader->Abort();
}
