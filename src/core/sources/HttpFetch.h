#pragma once
// One bounded HTTP GET: a deadline for the whole exchange (every hop included), a byte
// budget for the body, and at most a few redirects, never from https to http.

#include "core/sources/DomainChecker.h"

#include <QByteArray>
#include <QList>
#include <utility>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct HttpResult {
    enum class Error { None, Timeout, TooLarge, TooManyRedirects, InsecureRedirect, Refused, Closed, Network };
    Error error = Error::None;
    int status = 0;       // HTTP status of the last hop, 0 when none arrived
    QByteArray body;      // at most the budget
    bool truncated = false;
    int retryAfterMs = 0; // from Retry-After, 0 when absent
    QByteArray etag, lastModified; // validators for the next conditional request
    QByteArray contentType;        // of the last hop, lower case
    QUrl url;                      // of the last hop: where redirects led
    QString errorText;
};

class HttpFetch : public CheckRequest {
public:
    using Done = std::function<void(const HttpResult&)>;
    // With `cutIsError` a body over the budget ends as TooLarge; otherwise reading just stops
    // there and the answer counts with the part that was read.
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    HttpFetch(QNetworkAccessManager* nam, const QUrl& url, const QByteArray& accept, const RequestLimits& limits,
              bool cutIsError, Done done, Headers headers = {});
    ~HttpFetch() override;

    // A redirect may go to http or https, but never from https down to http.
    static bool RedirectAllowed(const QUrl& from, const QUrl& to);
    // Seconds or an HTTP date, in ms from now; 0 when unreadable.
    static int ParseRetryAfter(const QByteArray& value);

private:
    void get(const QUrl& url);
    void onReadyRead();
    void onFinished();
    // The status and Retry-After of the reply under way.
    void readHead(HttpResult& r) const;
    void finish(HttpResult result);
    void dropReply();

    QNetworkAccessManager* m_nam;
    QByteArray m_accept;
    Headers m_headers;
    RequestLimits m_limits;
    bool m_cutIsError;
    Done m_done;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_deadline;
    HttpResult m_result;
    int m_hops = 0;
    bool m_finished = false;
};
