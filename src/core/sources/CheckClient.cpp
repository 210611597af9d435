#include "core/sources/CheckClient.h"
#include <QCoreApplication>

#include <algorithm>

#include "core/sources/HttpFetch.h"
#include "core/sources/DomainName.h"
#include "core/sources/Registrable.h"
#include "core/text/TextRules.h"
#include "core/verdict/Verdict.h"

#include "core/settings/IniHelper.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>

namespace {
// A code as a whole number: "2101" or a date such as 20210 holds no 210.
bool hasCode(const QString& text, QLatin1StringView code)
{
    for (qsizetype i = text.indexOf(code); i >= 0; i = text.indexOf(code, i + 1)) {
        const qsizetype end = i + code.size();
        if ((i == 0 || !text.at(i - 1).isDigit()) && (end >= text.size() || !text.at(end).isDigit()))
            return true;
    }
    return false;
}
} // namespace

CheckOutcome CheckResult(const QString& answer, const QString& name)
{
    CheckOutcome o;
    // The name the service echoes is no code: "a210b.com" says nothing. It is echoed as sent
    // (the ASCII form) or as typed, so every spelling is taken out, the longest first.
    QString text = answer;
    if (!name.trimmed().isEmpty())
        for (const QString& s : DomainName::Of(name).spellings())
            text.replace(s, QStringLiteral(" "), Qt::CaseInsensitive);
    o.answered = hasCode(text, QLatin1StringView("200"));
    if (!o.answered) {
        o.status = StatusText(DomainStatus::Failed);
        return o;
    }
    o.free = hasCode(text, QLatin1StringView("210"));
    o.taken = hasCode(text, QLatin1StringView("211"));
    o.badParameter = hasCode(text, QLatin1StringView("212"));
    o.timedOut = hasCode(text, QLatin1StringView("213"));
    if (o.timedOut)
        o.status = StatusText(DomainStatus::TimedOut);
    else if (o.badParameter)
        o.status = StatusText(DomainStatus::BadParameter);
    else if (o.taken)
        o.status = StatusText(DomainStatus::Taken);
    else if (o.free)
        o.status = StatusText(DomainStatus::Free);
    return o;
}

QUrl CheckClient::ParseBase(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return {};
    return url;
}

QString CheckClient::ConfiguredServiceUrl()
{
    return ReadIniString(QStringLiteral("Main"), QStringLiteral("ServiceUrl"), QString()).trimmed();
}

int CheckClient::ConfiguredTimeoutSeconds()
{
    const int s = ReadIniInteger(QStringLiteral("Main"), QStringLiteral("ServiceTimeout"), 30);
    return s > 0 ? std::min(s, 600) : 30; // ten minutes is already more than any server needs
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

// --- the service as a checker -------------------------------------------------------------------

ServiceChecker::ServiceChecker(const QUrl& base, QSet<QString> tlds)
    : m_base(base), m_server(ServerKeyOf(base)), m_tlds(std::move(tlds)),
      m_nam(std::make_unique<QNetworkAccessManager>())
{
}

ServiceChecker::~ServiceChecker() = default;

CheckAnswer ServiceChecker::Classify(const QString& answer, const QString& name)
{
    const CheckOutcome o = CheckResult(answer, name);
    CheckAnswer a;
    auto says = [&](Fact::Says what, const char* code) {
        a.facts.push_back(Fact{Fact::From::Service, what, QString(), QString::fromUtf8(code)});
    };
    if (!o.answered) {
        says(Fact::Says::Failed, "无 200");
    } else {
        // Every code the answer holds is a fact; the verdict rule weighs them (213 before 212
        // before the rest, 210 with 211 as a contradiction).
        if (o.timedOut)
            says(Fact::Says::TimedOut, "213");
        if (o.badParameter)
            says(Fact::Says::BadName, "212");
        if (o.taken)
            says(Fact::Says::Taken, "211");
        if (o.free)
            says(Fact::Says::Free, "210");
        if (a.facts.empty())
            says(Fact::Says::Unreadable, "200");
    }
    return a;
}

std::optional<CheckAnswer> ServiceChecker::Immediate(const QString& name) const
{
    // Nothing that is not a domain name under a real domain type is sent: a careless service
    // would call it free.
    auto bad = [](const QString& why) { return CheckAnswer::Saw({Fact::From::Input, Fact::Says::BadName, QString(), why}); };
    const DomainName n = DomainName::Of(name);
    if (!n.isValid() || name.endsWith(QLatin1Char('.')))
        return bad(QCoreApplication::translate("CheckClient", "不是有效的域名"));
    const QString tld = n.tld();
    if (!IsKnownTld(tld) && !m_tlds.contains(tld))
        return bad(QCoreApplication::translate("CheckClient", "不存在的域名类型：.") + QUrl::fromAce(tld.toLatin1()));
    return std::nullopt;
}

std::unique_ptr<CheckRequest> ServiceChecker::Start(const QString& name, const RequestLimits& limits, Done done)
{
    // The name goes out in its ASCII form, as registries know it.
    const QString ace = DomainName::Of(name).ascii();
    return std::make_unique<HttpFetch>(m_nam.get(), CheckClient::RequestUrl(m_base, ace.isEmpty() ? name : ace), QByteArray(), limits, true,
                                       [name, done = std::move(done)](const HttpResult& r) {
                                           if (r.error != HttpResult::Error::None || r.status != 200) {
                                               // An error page, a cut answer or no answer reads as no answer.
                                               CheckAnswer a = CheckAnswer::Saw(
                                                   {Fact::From::Service, Fact::Says::Failed, QString(),
                                                    r.error != HttpResult::Error::None ? r.errorText
                                                                                        : QStringLiteral("HTTP %1").arg(r.status)});
                                               a.connectionRefused = r.error == HttpResult::Error::Refused;
                                               a.noAnswer = r.error == HttpResult::Error::Timeout || r.error == HttpResult::Error::Refused
                                                            || r.error == HttpResult::Error::Closed || r.error == HttpResult::Error::Network;
                                               done(a);
                                               return;
                                           }
                                           auto dec = QStringDecoder::decoderForHtml(r.body);
                                           done(Classify(dec.isValid() ? QString(dec.decode(r.body)) : QString::fromUtf8(r.body), name));
                                       });
}
