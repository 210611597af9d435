#include "core/sources/HttpFetch.h"
#include <QCoreApplication>

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
constexpr qint64 ChunkBytes = 64 * 1024;
}

HttpFetch::HttpFetch(QNetworkAccessManager* nam, const QUrl& url, const QByteArray& accept, const RequestLimits& limits,
                     bool cutIsError, Done done, Headers headers)
    : m_nam(nam), m_accept(accept), m_headers(std::move(headers)), m_limits(limits), m_cutIsError(cutIsError), m_done(std::move(done)),
      m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        HttpResult r;
        r.error = HttpResult::Error::Timeout;
        r.errorText = QCoreApplication::translate("HttpFetch", "超时");
        finish(r);
    });
    m_deadline->start(std::max(1, m_limits.deadlineMs));
    get(url);
}

HttpFetch::~HttpFetch()
{
    m_finished = true;
    dropReply();
}

void HttpFetch::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void HttpFetch::get(const QUrl& url)
{
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!m_accept.isEmpty())
        req.setRawHeader("Accept", m_accept);
    for (const auto& [name, value] : std::as_const(m_headers))
        req.setRawHeader(name, value);
    m_result = HttpResult{};
    QNetworkReply* reply = m_nam->get(req);
    // Qt would otherwise buffer whatever the server sends; this keeps memory flat.
    reply->setReadBufferSize(ChunkBytes);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, &HttpFetch::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpFetch::onFinished);
}

void HttpFetch::onReadyRead()
{
    if (!m_reply || m_finished)
        return;
    while (m_reply->bytesAvailable() > 0) {
        const qint64 room = m_limits.maxBytes - m_result.body.size();
        const QByteArray chunk = m_reply->read(std::min<qint64>(ChunkBytes, room + 1));
        if (chunk.size() > room) {
            HttpResult r = m_result;
            readHead(r);
            r.body += chunk.left(room);
            r.truncated = true;
            if (m_cutIsError) {
                r.error = HttpResult::Error::TooLarge;
                r.errorText = QCoreApplication::translate("HttpFetch", "回答超过 %1 字节").arg(m_limits.maxBytes);
            }
            finish(r);
            return;
        }
        m_result.body += chunk;
    }
}

void HttpFetch::readHead(HttpResult& r) const
{
    r.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.retryAfterMs = ParseRetryAfter(m_reply->rawHeader("Retry-After"));
    r.etag = m_reply->rawHeader("ETag");
    r.lastModified = m_reply->rawHeader("Last-Modified");
    r.contentType = m_reply->rawHeader("Content-Type").trimmed().toLower();
    r.url = m_reply->url();
}

void HttpFetch::onFinished()
{
    if (!m_reply || m_finished)
        return;
    onReadyRead();
    if (m_finished)
        return;
    QNetworkReply* reply = m_reply;
    HttpResult r = m_result;
    const QNetworkReply::NetworkError err = reply->error();
    readHead(r);
    // Codes below 100 are the connection's own failures; above, the server answered.
    if (err != QNetworkReply::NoError && int(err) < 100) {
        r.status = 0;
        r.error = err == QNetworkReply::ConnectionRefusedError ? HttpResult::Error::Refused
                  : err == QNetworkReply::RemoteHostClosedError ? HttpResult::Error::Closed
                  : err == QNetworkReply::TimeoutError          ? HttpResult::Error::Timeout
                                                                : HttpResult::Error::Network;
        r.errorText = reply->errorString();
        finish(r);
        return;
    }
    if (r.status >= 300 && r.status < 400 && reply->hasRawHeader("Location")) {
        const QUrl from = reply->url();
        const QUrl to = from.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
        dropReply();
        if (++m_hops > m_limits.maxRedirects) {
            r.error = HttpResult::Error::TooManyRedirects;
            r.errorText = QCoreApplication::translate("HttpFetch", "重定向超过 %1 次").arg(m_limits.maxRedirects);
            finish(r);
        } else if (!RedirectAllowed(from, to)) {
            r.error = HttpResult::Error::InsecureRedirect;
            r.errorText = QCoreApplication::translate("HttpFetch", "拒绝重定向到 ") + to.scheme() + QCoreApplication::translate("HttpFetch", " 地址");
            finish(r);
        } else {
            get(to); // same deadline: the timer keeps running
        }
        return;
    }
    finish(r);
}

void HttpFetch::finish(HttpResult result)
{
    if (m_finished)
        return;
    m_finished = true;
    m_deadline->stop();
    dropReply();
    // The callback may destroy this object: nothing here touches it afterwards.
    Done done = std::move(m_done);
    done(result);
}

bool HttpFetch::RedirectAllowed(const QUrl& from, const QUrl& to)
{
    const QString f = from.scheme().toLower();
    const QString t = to.scheme().toLower();
    if (t != QLatin1String("http") && t != QLatin1String("https"))
        return false;
    return !(f == QLatin1String("https") && t == QLatin1String("http"));
}

int HttpFetch::ParseRetryAfter(const QByteArray& value)
{
    constexpr qint64 CapMs = 3600 * 1000; // no server keeps us waiting longer than an hour
    const QByteArray v = value.trimmed();
    if (v.isEmpty())
        return 0;
    if (std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Digits only: seconds, however many of them.
        if (v.size() > 9)
            return int(CapMs);
        return int(std::min<qint64>(v.toLongLong() * 1000, CapMs));
    }
    // An HTTP date: the IMF-fixdate form "Wed, 21 Oct 2026 07:28:00 GMT" (RFC 9110), else RFC 2822.
    QDateTime when = QLocale::c().toDateTime(QString::fromLatin1(v), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (when.isValid())
        when.setTimeSpec(Qt::UTC);
    else
        when = QDateTime::fromString(QString::fromLatin1(v), Qt::RFC2822Date);
    if (!when.isValid())
        return 0;
    const qint64 ms = QDateTime::currentDateTimeUtc().msecsTo(when);
    return ms <= 0 ? 0 : int(std::min<qint64>(ms, CapMs));
}
