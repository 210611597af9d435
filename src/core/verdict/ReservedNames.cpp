#include "core/verdict/ReservedNames.h"

#include "core/settings/AppPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <mutex>

namespace {
constexpr qint64 MaxFileBytes = 1024 * 1024;

QSet<QString> labels(const QJsonValue& v)
{
    QSet<QString> out;
    const auto add = [&](const QString& s) {
        const QString l = s.trimmed().toLower();
        if (!l.isEmpty())
            out.insert(l);
    };
    if (v.isArray())
        for (const QJsonValue& x : v.toArray())
            add(x.toString());
    else if (v.isObject())
        for (const QString& k : v.toObject().keys())
            add(k);
    return out;
}

// A generic TLD: the base registry agreement binds them; country codes (two letters) and
// internationalised TLDs, which may be either, are left to their registries' own answers.
bool genericTld(const QString& tld)
{
    if (tld.size() <= 2 || tld.startsWith(QLatin1String("xn--")))
        return false;
    for (QChar c : tld)
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return false;
    return tld != QLatin1String("arpa");
}
} // namespace

bool ReservedNames::LoadJson(const QByteArray& json, QString* error)
{
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (!doc.isObject()) {
        if (error)
            *error = pe.errorString();
        return false;
    }
    const QJsonObject root = doc.object();
    m_contract = labels(root.value(QLatin1String("contract")).toObject().value(QLatin1String("labels")));
    m_specialUse = labels(root.value(QLatin1String("special_use")).toObject().value(QLatin1String("names")));
    m_countries = labels(root.value(QLatin1String("country_names")).toObject().value(QLatin1String("labels")));
    return true;
}

bool ReservedNames::Load(const QString& file, QString* error)
{
    QFile f(file);
    if (f.size() > MaxFileBytes || !f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.size() > MaxFileBytes ? QStringLiteral("文件过大") : f.errorString();
        return false;
    }
    return LoadJson(f.readAll(), error);
}

std::shared_ptr<const ReservedNames> ReservedNames::Default()
{
    static std::mutex lock;
    static std::shared_ptr<const ReservedNames> lists;
    std::lock_guard<std::mutex> guard(lock);
    if (!lists) {
        auto l = std::make_shared<ReservedNames>();
        const QString file = AppPaths::FindReservedNames();
        if (!file.isEmpty())
            l->Load(file);
        lists = std::move(l);
    }
    return lists;
}

void ReservedNames::AddFacts(const QString& name, std::vector<Fact>& facts) const
{
    QString ace = QString::fromLatin1(QUrl::toAce(name.trimmed())).toLower();
    while (ace.endsWith(QLatin1Char('.')))
        ace.chop(1);
    const QStringList parts = ace.split(QLatin1Char('.'));
    if (ace.isEmpty() || parts.size() < 2)
        return;
    const QString tld = parts.back();
    if (m_specialUse.contains(tld)) {
        facts.push_back(Fact{Fact::From::Input, Fact::Says::BadName, QString(),
                             QStringLiteral("特殊用途的域名类型 .%1，不能注册").arg(tld)});
        return;
    }
    // The agreement speaks of the second level: "www.app", not "www.example.app".
    if (parts.size() != 2 || !genericTld(tld))
        return;
    const QString label = parts.front();
    if (m_contract.contains(label))
        facts.push_back(Fact{Fact::From::Reserved, Fact::Says::Reserved, QString(), ContractText});
    else if (label.size() == 2)
        facts.push_back(Fact{Fact::From::Reserved, Fact::Says::MaybeReserved, QString(), QStringLiteral("两字符名称")});
    else if (m_countries.contains(label))
        facts.push_back(Fact{Fact::From::Reserved, Fact::Says::MaybeReserved, QString(), QStringLiteral("国家或地区名称")});
}
