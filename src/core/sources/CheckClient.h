#pragma once
// The registrar's availability-check service: the request address for a name, and the
// classification of its answer by the five codes.

#include "core/sources/DomainChecker.h"
#include <QCoreApplication>

#include <QSet>
#include <QString>
#include <QUrl>

struct CheckOutcome {
    bool answered = false;
    bool free = false;
    bool taken = false;
    bool badParameter = false;
    bool timedOut = false;
    QString status; // empty: answered with none of the four results
};

// The codes "200", then "210" to "213", each as a whole number (no digit on either side),
// outside the echoed `name` when one is given.
CheckOutcome CheckResult(const QString& answer, const QString& name = {});


class CheckClient {
public:
    static inline const QString RequestPath = QStringLiteral("/cgi-bin/check.cgi?area_domain=");

    // A base address from text: http or https with a host, no query or fragment; invalid otherwise.
    static QUrl ParseBase(const QString& text);
    static int ConfiguredTimeoutSeconds();
    // Config.ini [Main] ServiceUrl, trimmed; empty: the registries are asked.
    static QString ConfiguredServiceUrl();
    // Base + path + the name as one percent-encoded query value.
    static QUrl RequestUrl(const QUrl& base, const QString& domain);
};

// The service as a checker: one GET per name, the answer read through CheckResult.
class ServiceChecker : public DomainChecker {
public:
    // `tlds`: the root zone's TLDs as the server table knows them, beside the Public Suffix List.
    explicit ServiceChecker(const QUrl& base, QSet<QString> tlds = {});
    ~ServiceChecker() override;
    // A name that is not a domain name, or under a domain type that does not exist.
    std::optional<CheckAnswer> Immediate(const QString& name) const override;
    QString ServerOf(const QString&) const override { return m_server; }
    std::unique_ptr<CheckRequest> Start(const QString& name, const RequestLimits& limits, Done done) override;

    // What an answer text says: one fact for each code it holds (none: a fact that it was
    // unreadable), for the verdict rule.
    static CheckAnswer Classify(const QString& answer, const QString& name = {});

private:
    QUrl m_base;
    QString m_server;
    QSet<QString> m_tlds;
    std::unique_ptr<class QNetworkAccessManager> m_nam;
};

inline QString ServiceUrlHelp()
{
    return QCoreApplication::translate("CheckClient", "Config.ini 中的查询服务地址 ServiceUrl 无效。\n请在 [Main] 节中写成：\n"
                                                      "ServiceUrl=http://服务器地址[:端口]\n或删除这一行，直接向各注册局查询。");
}
