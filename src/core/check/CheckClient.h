#pragma once
// One availability check: fetch the service's answer for a name, and classify that answer.

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

struct CheckOutcome {
    bool answered = false;
    bool free = false;
    bool taken = false;
    bool badParameter = false;
    bool timedOut = false;
    QString status; // empty: answered with none of the four results
};

// Plain substring tests on the answer text: "200", then "210" to "213".
CheckOutcome CheckResult(const QString& answer);

inline const QString StatusFailed = QStringLiteral("接口失败");
inline const QString StatusFree = QStringLiteral("尚未注册");
inline const QString StatusTaken = QStringLiteral("已经注册");
inline const QString StatusBadParameter = QStringLiteral("参数错误");
inline const QString StatusTimedOut = QStringLiteral("查询超时");

// Loads one page at a time: navigate, busy, body text. Emits finished() when a load ends.
class PageLoader : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void Navigate(const QUrl& url) = 0;
    virtual bool Busy() const = 0;
    virtual QString BodyText() const = 0;
    virtual void Abort() = 0;
signals:
    void finished();
};

// Fetches with a plain GET; the body of the reply is the page text. A load that has not
// finished within the time limit is aborted and leaves an empty body.
class NetworkPageLoader : public PageLoader {
    Q_OBJECT
public:
    explicit NetworkPageLoader(QObject* parent = nullptr);
    ~NetworkPageLoader() override;
    void Navigate(const QUrl& url) override;
    bool Busy() const override;
    QString BodyText() const override;
    void Abort() override;
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

private:
    class QNetworkAccessManager* m_nam;
    class QNetworkReply* m_reply = nullptr;
    QString m_body;
    int m_timeoutMs = 30000;
};

class CheckClient {
public:
    static inline const QString RequestPath = QStringLiteral("/cgi-bin/check.cgi?area_domain=");

    explicit CheckClient(std::unique_ptr<PageLoader> loader);
    ~CheckClient();

    // The service's base address from Config.ini (Main/ServiceUrl); invalid when unset or bad.
    static QUrl ConfiguredBase();
    static int ConfiguredTimeoutSeconds();
    // Base + path + the name as one percent-encoded query value.
    static QUrl RequestUrl(const QUrl& base, const QString& domain);

    // Fetches the answer text for one name, handling events while it waits (no spinning).
    QString CheckDomain(const QUrl& base, const QString& domain);
    void Abort();
    PageLoader* loader() const { return m_loader.get(); }

private:
    std::unique_ptr<PageLoader> m_loader;
};

inline const QString ServiceUrlHelp = QStringLiteral(
    "Config.ini 中的查询服务地址 ServiceUrl 无效。\n请在 [Main] 节中写成：\n"
    "ServiceUrl=http://服务器地址[:端口]\n或删除这一行，直接向各注册局查询。");
