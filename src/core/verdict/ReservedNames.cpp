/*
 * Reads a JSON file of reserved second-level labels into lookup sets and maps, and turns a name's
 * matches into Fact entries that Decide weighs. LoadJson replaces the contract, special-use and
 * country sets and rebuilds both protected maps on every successful call. A failed parse returns
 * before any member is touched, so earlier contents stay. Default builds one shared read-only
 * instance per process under a mutex. AddFacts then reads that instance without locking. Set keys
 * are trimmed and lowercased; protected keys are the A-label of each listed name.
 */
#include "core/verdict/ReservedNames.h"
#include <QCoreApplication>

#include "core/settings/AppPaths.h"
#include "core/sources/DomainName.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <mutex>

namespace {
// Load refuses a file larger than this before reading any of it.
constexpr qint64 MaxFileBytes = 1024 * 1024;

// Accepts either an array of strings or an object whose keys are the labels; any other JSON value
// gives an empty set. A non-string array element becomes an empty string and is dropped, and
// duplicates collapse in the set.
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
    // "de" (two letters) and "xn--p1ai" are false, "app" is true; any digit, hyphen or uppercase
    // letter also gives false.
    if (tld.size() <= 2 || tld.startsWith(QLatin1String("xn--")))
        return false;
    for (QChar c : tld)
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return false;
    return tld != QLatin1String("arpa");
}
} // namespace

// The kind is translated at each call, so a language switch after loading still shows. The note
// follows it after a space only when there is one.
QString ReservedNames::Protected::text() const
{
    const QString k = QCoreApplication::translate("ReservedNames", kind);
    return note.isEmpty() ? k : k + QLatin1Char(' ') + note;
}

// Only a document whose top level is not an object fails. A missing section reads as an empty
// object, so its set ends up empty rather than keeping the previous load's labels.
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
    // Cleared here because the loop below only inserts, so a second load would otherwise keep the
    // first load's names.
    m_protected.clear();
    m_temporary.clear();
    const QJsonObject policy = root.value(QLatin1String("consensus_policy")).toObject();
    // Three lists feed m_protected and one feeds m_temporary. The kind strings are only marked for
    // translation here and translated later by Protected::text.
    const struct {
        const char* list;
        const char* kind;
        QHash<QString, Protected>* into;
    } lists[] = {{"olympic", QT_TRANSLATE_NOOP("ReservedNames", "奥林匹克标识"), &m_protected},
                 {"red_cross", QT_TRANSLATE_NOOP("ReservedNames", "红十字与红新月标识"), &m_protected},
                 {"igo", QT_TRANSLATE_NOOP("ReservedNames", "政府间组织"), &m_protected},
                 {"temporary", QT_TRANSLATE_NOOP("ReservedNames", "政府间组织缩写"), &m_temporary}};
    for (const auto& l : lists) {
        const QJsonObject list = policy.value(QLatin1String(l.list)).toObject();
        // Listed by their U-label, or by the A-label where the U-label is not one IDNA 2003
        // takes; names are matched by the A-label.
        for (const char* part : {"labels", "a_label_only"}) {
            const QJsonObject names = list.value(QLatin1String(part)).toObject();
            for (auto it = names.begin(); it != names.end(); ++it) {
                // Most labels are plain ASCII: only an IDN label needs the IDNA conversion,
                // which would cost thousands of calls at every start.
                const QString key = it.key().trimmed();
                bool ascii = true;
                for (QChar ch : key)
                    ascii = ascii && ch.unicode() < 128;
                // An ASCII key needs only lowercasing, e.g. "Olympic" becomes "olympic". Only a
                // key with a character at or above 128 goes through DomainName for its A-label.
                const QString ace = ascii ? key.toLower() : DomainName::Of(key).ascii();
                // Only single labels can match, because AddFacts compares them with one label of
                // the name.
                if (ace.isEmpty() || ace.contains(QLatin1Char('.')))
                    continue;
                // "Red Cross (Chinese)" says "Red Cross"; an acronym says itself.
                const QString note = l.into == &m_temporary ? ace.toUpper() : it.value().toString().section(QLatin1Char('('), 0, 0).trimmed();
                // insert overwrites, so a label listed twice keeps the entry read last. The igo
                // list is read after olympic and red_cross, and a_label_only after labels.
                l.into->insert(ace, Protected{l.kind, note});
            }
        }
    }
    return true;
}

bool ReservedNames::Load(const QString& file, QString* error)
{
    QFile f(file);
    // A missing file has size 0, so it passes the size test and open supplies the error text.
    if (f.size() > MaxFileBytes || !f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.size() > MaxFileBytes ? QCoreApplication::translate("ReservedNames", "文件过大") : f.errorString();
        return false;
    }
    return LoadJson(f.readAll(), error);
}

std::shared_ptr<const ReservedNames> ReservedNames::Default()
{
    static std::mutex lock;
    static std::shared_ptr<const ReservedNames> lists;
    // Callers racing for the first use wait here, so only one of them builds the lists.
    std::lock_guard<std::mutex> guard(lock);
    // Built at most once: if no file is found or Load fails, the empty instance is cached and
    // never retried for the life of the process.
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
    const DomainName n = DomainName::Of(name);
    // A bare TLD gets no fact at all.
    if (n.labelCount() < 2)
        return;
    const QString tld = n.tld();
    // Checked at any depth, e.g. "a.b.local" when "local" is listed. It returns an Input BadName
    // fact, which Decide reports before anything else.
    if (m_specialUse.contains(tld)) {
        facts.push_back(Fact{Fact::From::Input, Fact::Says::BadName, QString(),
                             QCoreApplication::translate("ReservedNames", "特殊用途的域名类型 .%1，不能注册").arg(tld)});
        return;
    }
    // The agreement speaks of the second level: "www.app", not "www.example.app".
    if (n.labelCount() != 2 || !genericTld(tld))
        return;
    const QString label = n.firstLabel();
    // The order sets precedence: contract, protected, temporary, two-character, then country.
    // Decide turns a Reserved fact into Taken even when a source said free, whereas a
    // MaybeReserved fact only adds a note to the detail.
    if (m_contract.contains(label))
        facts.push_back(Fact{Fact::From::Reserved, Fact::Says::Reserved, QString(), ContractText()});
    else if (const auto p = m_protected.constFind(label); p != m_protected.constEnd())
        facts.push_back(Fact{Fact::From::Reserved, Fact::Says::Reserved, QString(), QCoreApplication::translate("ReservedNames", "注册局保留（ICANN 保护名称：%1）").arg(p->text())});
    else if (const auto t = m_temporary.constFind(label); t != m_temporary.constEnd())
        facts.push_back(Fact{Fact::From::Reserved, Fact::Says::MaybeReserved, QString(), QCoreApplication::translate("ReservedNames", "ICANN 临时保护的%1").arg(t->text())});
    else if (label.size() == 2)
        facts.push_back(Fact{Fact::From::Reserved, Fact::Says::MaybeReserved, QString(), QCoreApplication::translate("ReservedNames", "两字符名称")});
    else if (m_countries.contains(label))
        facts.push_back(Fact{Fact::From::Reserved, Fact::Says::MaybeReserved, QString(), QCoreApplication::translate("ReservedNames", "国家或地区名称")});
}
