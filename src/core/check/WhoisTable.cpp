#include "core/check/WhoisTable.h"

#include "core/settings/AppPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <mutex>

namespace {

// The common wordings, for servers the table does not name. They count only in a reply's own
// lines, never in its comments or terms of use, so that boilerplate cannot decide.
const char* const GenericJson = R"({
  "free": [
    "No match for \"{name}\"", "No match for {name}", "^NOT FOUND$", "Not found: {name}",
    "^Domain not found", "^No Data Found$", "No entries found", "^No match$",
    "The queried object does not exist", "Object does not exist", "No Object Found",
    "No matching record", "No match!!", "not been registered", "{name} is free",
    "Status: free", "Status: AVAILABLE", "No such domain {name}",
    "We do not have an entry in our database matching your query",
    "Domain name {name} does not exist in database", "Domain {name} is available for purchase",
    "{name}: no existe", "Domain {name} not registred", "Domain {name} not registered",
    "{name} is available for registration", "Domain {name} is not registered",
    "The domain has not been registered", "This domain name has not been registered",
    "No information available about domain name {name}", "Domain Status: No Object Found",
    "No records matching {name} found", "{name} is not registered", "Domain {name} is available"
  ],
  "taken": [
    "Registrar:", "Creation Date:", "Registration Time:", "created:", "Registered:",
    "Registry Expiry Date:", "Expiration Date:", "Expiry Date:", "paid-till:", "nserver:",
    "Name Server:", "Registrant:", "Sponsoring Registrar:", "Domain Status:", "Updated Date:"
  ],
  "reserved": [
    "is reserved", "reserved name", "reserved domain", "has been reserved", "Status: reserved",
    "is prohibited", "prohibited string", "Status: blocked", "is blocked", "not available for registration"
  ],
  "limited": [
    "rate limit", "limit exceeded", "exceeded the maximum", "too many queries", "too many requests",
    "Queried interval is too short", "access control limit", "try again later", "query limit",
    "quota exceeded", "exceeded your query limit"
  ],
  "source": "Common wordings of registries' not-found, record, reservation and rate-limit lines"
})";

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// One category of phrases as a single case-insensitive pattern; each "{name}" becomes a group
// of its own, so the name a statement printed can be compared with the name asked.
struct Category {
    QRegularExpression re;
    std::vector<std::pair<int, bool>> nameGroups; // group, and whether it is "{label}"
    bool empty = true;

    void build(const QStringList& phrases)
    {
        QStringList alts;
        int group = 0;
        for (QString p : phrases) {
            p = p.simplified();
            if (p.isEmpty())
                continue;
            // "^" and "$" tie a phrase to the start or end of its line.
            QString rx, tail;
            if (p.startsWith(QLatin1Char('^'))) {
                rx += QStringLiteral("(?m:^)");
                p.remove(0, 1);
            }
            if (p.endsWith(QLatin1Char('$'))) {
                tail = QStringLiteral("(?m:$)");
                p.chop(1);
            }
            p = p.simplified();
            if (p.isEmpty())
                continue;
            if (isWordChar(p.front()))
                rx += QStringLiteral("(?<![\\w])");
            // "{name}" is the name asked; "{label}" the name without its domain type, for the
            // few servers that print only that.
            static const QRegularExpression placeholder(QStringLiteral("\\{(name|label)\\}"));
            qsizetype at = 0;
            for (auto m = placeholder.globalMatch(p); m.hasNext();) {
                const QRegularExpressionMatch ph = m.next();
                rx += QRegularExpression::escape(p.mid(at, ph.capturedStart() - at));
                ++group;
                nameGroups.emplace_back(group, ph.captured(1) == QLatin1String("label"));
                rx += QStringLiteral("([^\\s\"'<>()\\[\\],;]+)");
                at = ph.capturedEnd();
            }
            rx += QRegularExpression::escape(p.mid(at));
            if (isWordChar(p.back()))
                rx += QStringLiteral("(?![\\w])");
            rx += tail;
            alts << QStringLiteral("(?:") + rx + QLatin1Char(')');
        }
        empty = alts.isEmpty();
        re = QRegularExpression(empty ? QStringLiteral("(?!)") : alts.join(QLatin1Char('|')),
                                QRegularExpression::CaseInsensitiveOption);
        re.optimize();
    }
};

QStringList strings(const QJsonValue& v)
{
    QStringList out;
    if (v.isString())
        out << v.toString();
    for (const QJsonValue& x : v.toArray())
        if (x.isString())
            out << x.toString();
    return out;
}

WhoisTable::Entry entryOf(const QString& id, const QJsonObject& o)
{
    WhoisTable::Entry e;
    e.id = id;
    e.free = strings(o.value(QLatin1String("free")));
    e.taken = strings(o.value(QLatin1String("taken")));
    e.reserved = strings(o.value(QLatin1String("reserved")));
    e.limited = strings(o.value(QLatin1String("limited")));
    const QString q = o.value(QLatin1String("query")).toString();
    if (q.contains(QLatin1String("{name}")))
        e.query = q;
    e.charset = o.value(QLatin1String("charset")).toString().toLatin1();
    e.canary = o.value(QLatin1String("canary")).toString().trimmed().toLower();
    e.source = o.value(QLatin1String("source")).toString();
    if (e.source.isEmpty())
        e.source = strings(o.value(QLatin1String("source"))).join(QStringLiteral("; "));
    for (const QString& h : strings(o.value(QLatin1String("rdap"))))
        e.rdapHosts << h.toLower();
    for (const QString& h : strings(o.value(QLatin1String("hosts"))))
        e.hosts << h.toLower();
    return e;
}

// A reply cut into lines, white space collapsed; comments and notices apart from the rest.
struct Lines {
    QString all, own;                        // lines joined with '\n'
    std::vector<qsizetype> allStart, ownStart; // where each line starts in all / own
    std::vector<int> ownToAll;
    QStringList text;

    explicit Lines(const QString& reply)
    {
        bool afterMarker = false; // ICANN-style replies put terms of use after ">>> … <<<"
        bool noticeParagraph = false;
        bool paragraphStart = true;
        static const QStringList noticeOpeners = {
            QStringLiteral("notice"), QStringLiteral("terms of use"), QStringLiteral("terms and conditions"),
            QStringLiteral("disclaimer"), QStringLiteral("legal"), QStringLiteral("the data in"),
            QStringLiteral("by submitting"), QStringLiteral("by querying"), QStringLiteral("access to"),
            QStringLiteral("you agree"), QStringLiteral("for more information"), QStringLiteral("url of the icann"),
            QStringLiteral("the whois"), QStringLiteral("this whois"), QStringLiteral("whois lookup made"),
            QStringLiteral("copyright"), QStringLiteral("the registry database"), QStringLiteral("please note"),
        };
        const auto raw = QStringView(reply).split(QLatin1Char('\n'));
        for (QStringView r : raw) {
            const QString line = r.toString().simplified();
            if (line.isEmpty()) {
                paragraphStart = true;
                noticeParagraph = false;
                continue;
            }
            bool notice = afterMarker || line.startsWith(QLatin1Char('%')) || line.startsWith(QLatin1Char('#'))
                          || line.startsWith(QLatin1Char(';'));
            if (line.startsWith(QLatin1String(">>>"))) {
                afterMarker = true;
                notice = true;
            }
            if (paragraphStart) {
                noticeParagraph = false;
                for (const QString& o : noticeOpeners)
                    if (line.startsWith(o, Qt::CaseInsensitive))
                        noticeParagraph = true;
                paragraphStart = false;
            }
            notice = notice || noticeParagraph;
            allStart.push_back(all.size());
            all += line;
            all += QLatin1Char('\n');
            text << line;
            if (!notice) {
                ownStart.push_back(own.size());
                ownToAll.push_back(int(text.size() - 1));
                own += line;
                own += QLatin1Char('\n');
            }
        }
    }

    static int lineAt(const std::vector<qsizetype>& starts, qsizetype offset)
    {
        const auto it = std::upper_bound(starts.begin(), starts.end(), offset);
        return int(it - starts.begin()) - 1;
    }
};

QString nameForm(QString s)
{
    s = s.toLower();
    while (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

// The index (into lines.text) of the first line a category matches, -1 when none does.
int firstMatch(const Category& c, const Lines& lines, bool ownOnly, const QString& ace, const QString& unicode)
{
    auto labelOf = [](const QString& n) { return n.left(std::max<qsizetype>(0, n.lastIndexOf(QLatin1Char('.')))); };
    if (c.empty)
        return -1;
    const QString& text = ownOnly ? lines.own : lines.all;
    auto it = c.re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        bool ok = true;
        for (const auto& [g, label] : c.nameGroups) {
            if (m.capturedStart(g) < 0)
                continue;
            const QString printed = nameForm(m.captured(g));
            ok = ace.isEmpty() || (label ? printed == labelOf(ace) || printed == labelOf(unicode) : printed == ace || printed == unicode);
            break;
        }
        if (!ok)
            continue;
        if (ownOnly)
            return lines.ownToAll[size_t(Lines::lineAt(lines.ownStart, m.capturedStart()))];
        return Lines::lineAt(lines.allStart, m.capturedStart());
    }
    return -1;
}

} // namespace

struct WhoisTable::Compiled {
    Entry entry;
    Category free, taken, reserved, limited;

    explicit Compiled(Entry e) : entry(std::move(e))
    {
        free.build(entry.free);
        taken.build(entry.taken);
        reserved.build(entry.reserved);
        limited.build(entry.limited);
    }
};

WhoisTable::WhoisTable()
{
    LoadJson(QByteArray());
}
WhoisTable::~WhoisTable() = default;
WhoisTable::WhoisTable(WhoisTable&&) noexcept = default;
WhoisTable& WhoisTable::operator=(WhoisTable&&) noexcept = default;

bool WhoisTable::Load(const QString& file, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        LoadJson(QByteArray());
        return false;
    }
    return LoadJson(f.readAll(), error);
}

bool WhoisTable::LoadJson(const QByteArray& json, QString* error)
{
    m_compiled.clear();
    m_own.clear();
    m_familyByHost.clear();
    m_familyByRdap.clear();
    m_tldCanaries.clear();
    QJsonObject generic = QJsonDocument::fromJson(GenericJson).object();
    QJsonObject root;
    bool ok = true;
    if (!json.isEmpty()) {
        QJsonParseError pe{};
        const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
        if (!doc.isObject()) {
            if (error)
                *error = pe.errorString();
            ok = false;
        } else {
            root = doc.object();
        }
    }
    // The file's generic phrases join the built-in ones.
    const QJsonObject fileGeneric = root.value(QLatin1String("generic")).toObject();
    for (const char* k : {"free", "taken", "reserved", "limited"}) {
        QJsonArray a = generic.value(QLatin1String(k)).toArray();
        for (const QString& s : strings(fileGeneric.value(QLatin1String(k))))
            a.append(s);
        generic.insert(QLatin1String(k), a);
    }
    m_compiled.push_back(std::make_unique<Compiled>(entryOf(QStringLiteral("generic"), generic)));

    const QJsonObject families = root.value(QLatin1String("families")).toObject();
    for (auto it = families.begin(); it != families.end(); ++it) {
        const int idx = int(m_compiled.size());
        m_compiled.push_back(std::make_unique<Compiled>(entryOf(it.key(), it.value().toObject())));
        for (const QString& h : m_compiled.back()->entry.rdapHosts)
            m_familyByRdap.insert(h, idx);
        for (const QString& h : m_compiled.back()->entry.hosts)
            m_familyByHost.insert(h, idx);
    }
    const QJsonObject canaries = root.value(QLatin1String("tld_canaries")).toObject();
    for (auto it = canaries.begin(); it != canaries.end(); ++it)
        if (!it.key().startsWith(QLatin1Char('_')))
            m_tldCanaries.insert(it.key().toLower(), it.value().toString().trimmed().toLower());
    const QJsonObject servers = root.value(QLatin1String("servers")).toObject();
    for (auto it = servers.begin(); it != servers.end(); ++it) {
        const int idx = int(m_compiled.size());
        m_compiled.push_back(std::make_unique<Compiled>(entryOf(it.key().toLower(), it.value().toObject())));
        m_own.insert(it.key().toLower(), idx);
    }
    return ok;
}

std::shared_ptr<const WhoisTable> WhoisTable::Default()
{
    static std::mutex lock;
    static std::shared_ptr<const WhoisTable> table;
    std::lock_guard<std::mutex> guard(lock);
    if (!table) {
        auto t = std::make_shared<WhoisTable>();
        const QString file = AppPaths::FindWhoisTable();
        if (!file.isEmpty())
            t->Load(file);
        table = std::move(t);
    }
    return table;
}

namespace {
QString hostOnly(const QString& server)
{
    return server.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
}
} // namespace

const WhoisTable::Compiled* WhoisTable::compiledFor(const QString& server, const QString& rdapHost, Coverage* how) const
{
    const QString host = hostOnly(server);
    auto pick = [&](int idx, Coverage c) {
        if (how)
            *how = c;
        return m_compiled[size_t(idx)].get();
    };
    if (auto it = m_own.constFind(host); it != m_own.constEnd())
        return pick(*it, Coverage::Own);
    if (auto it = m_familyByHost.constFind(host); it != m_familyByHost.constEnd())
        return pick(*it, Coverage::Family);
    if (auto it = m_familyByRdap.constFind(rdapHost.toLower()); !rdapHost.isEmpty() && it != m_familyByRdap.constEnd())
        return pick(*it, Coverage::Family);
    if (how)
        *how = Coverage::Generic;
    return nullptr;
}

WhoisTable::Coverage WhoisTable::CoverageOf(const QString& host, const QString& rdapHost) const
{
    Coverage c = Coverage::Generic;
    compiledFor(host, rdapHost, &c);
    return c;
}

const WhoisTable::Entry* WhoisTable::EntryFor(const QString& host, const QString& rdapHost) const
{
    const Compiled* c = compiledFor(host, rdapHost);
    return c ? &c->entry : nullptr;
}

const WhoisTable::Entry& WhoisTable::Generic() const
{
    return m_compiled.front()->entry;
}

QStringList WhoisTable::Hosts() const
{
    QStringList out = m_own.keys();
    out.sort();
    return out;
}

QByteArray WhoisTable::QueryFor(const QString& host, const QString& asciiName, const QString& rdapHost) const
{
    const Compiled* c = compiledFor(host, rdapHost);
    QString q = c ? c->entry.query : QStringLiteral("{name}");
    q.replace(QLatin1String("{name}"), asciiName);
    return q.toLatin1();
}

QString WhoisTable::Decode(const QString& host, const QByteArray& raw, const QString& rdapHost) const
{
    const Compiled* c = compiledFor(host, rdapHost);
    if (c && !c->entry.charset.isEmpty()) {
        QStringDecoder d(c->entry.charset.constData());
        if (d.isValid()) {
            const QString s = d.decode(raw);
            if (!d.hasError())
                return s;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8.decode(raw);
    return utf8.hasError() ? QString::fromLatin1(raw) : s;
}

QString WhoisTable::CanaryFor(const QString& host) const
{
    const auto it = m_own.constFind(hostOnly(host));
    return it == m_own.constEnd() ? QString() : m_compiled[size_t(*it)]->entry.canary;
}

std::optional<QString> WhoisTable::TldCanary(const QString& tld) const
{
    const auto it = m_tldCanaries.constFind(tld.toLower());
    if (it == m_tldCanaries.constEnd())
        return std::nullopt;
    return *it;
}

WhoisReading WhoisTable::Read(const QString& host, const QString& asciiName, const QString& reply, const QString& rdapHost) const
{
    const Lines lines(reply);
    const Compiled* own = compiledFor(host, rdapHost);
    const Compiled& generic = *m_compiled.front();
    const QString ace = nameForm(asciiName);
    const QString unicode = ace.isEmpty() ? QString() : nameForm(QUrl::fromAce(ace.toLatin1()));

    // The server's own phrases count in any line; the generic ones only in its own lines.
    auto decide = [&](Category Compiled::*cat) {
        if (own) {
            const int l = firstMatch(own->*cat, lines, false, ace, unicode);
            if (l >= 0)
                return l;
        }
        return firstMatch(generic.*cat, lines, true, ace, unicode);
    };
    WhoisReading r;
    auto decided = [&](WhoisVerdict v, int line) {
        r.verdict = v;
        r.line = lines.text[line].left(200);
        return r;
    };
    if (const int l = decide(&Compiled::free); l >= 0)
        return decided(WhoisVerdict::Free, l);
    if (const int l = decide(&Compiled::reserved); l >= 0)
        return decided(WhoisVerdict::Reserved, l);
    if (const int l = decide(&Compiled::taken); l >= 0)
        return decided(WhoisVerdict::Taken, l);
    // Only a reply without a record, a free or a reserved statement can be a rate limit.
    if (const int l = decide(&Compiled::limited); l >= 0)
        return decided(WhoisVerdict::RateLimited, l);
    r.verdict = WhoisVerdict::Unknown;
    if (!lines.ownToAll.empty())
        r.line = lines.text[lines.ownToAll.front()].left(200);
    else if (!lines.text.isEmpty())
        r.line = lines.text.front().left(200);
    else
        r.line = QStringLiteral("空回答");
    return r;
}
