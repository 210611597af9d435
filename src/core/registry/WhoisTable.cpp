#include "core/registry/WhoisTable.h"

#include "core/registry/WhoisCompiled.h"
#include "core/settings/AppPaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <mutex>

// Loading: the table's JSON compiled into one matcher per entry and category, and the look-ups
// that pick a server's entry. Reading a reply with them is in WhoisRead.cpp.

using namespace whois;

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
  "created": [
    "Creation Date:", "Created On:", "Created:", "Created Date:", "Registration Time:", "Registered on:",
    "Registered:", "Registration Date:", "Domain Registration Date:", "Record created on", "Domain Create Date:",
    "Registration date:", "Activation:", "[登録年月日]", "注册时间:"
  ],
  "expires": [
    "Registry Expiry Date:", "Registrar Registration Expiration Date:", "Expiration Date:", "Expiry Date:",
    "Expires On:", "Expires:", "Expire:", "Expire Date:", "Expiration:", "paid-till:", "Expiration Time:",
    "Record expires on", "Valid Until:", "Renewal Date:", "Domain Expiration Date:", "Exp date:",
    "[有効期限]", "过期时间:", "到期时间:"
  ],
  "registrar": ["Registrar:", "Sponsoring Registrar:", "Registrar Name:", "Registrar Organization:"],
  "redemption": ["redemptionPeriod", "redemption period", "pendingRestore", "pending restore"],
  "pending_delete": ["pendingDelete", "pending delete", "pending-delete"],
  "source": "Common wordings of registries' not-found, record, reservation and rate-limit lines"
})";

// The letter pairs of a phrase's literal text (see foldAscii).
std::vector<quint16> pairsOf(const QString& literal)
{
    std::vector<quint16> out;
    for (qsizetype i = 1; i < literal.size(); ++i) {
        if (literal.at(i - 1).isDigit() || literal.at(i).isDigit())
            continue; // numbers in phrases stand for any number
        out.push_back(quint16(foldAscii(literal.at(i - 1)) * 128 + foldAscii(literal.at(i))));
    }
    return out;
}

// A phrase's literal text as a pattern; a number in it stands for any number ("wait 3
// seconds" is the same statement as "wait 120 seconds").
QString literalPattern(const QString& text)
{
    QString rx;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i).isDigit()) {
            while (i < text.size() && text.at(i).isDigit())
                ++i;
            rx += QStringLiteral("\\d+");
            continue;
        }
        qsizetype j = i;
        while (j < text.size() && !text.at(j).isDigit())
            ++j;
        rx += QRegularExpression::escape(text.mid(i, j - i));
        i = j;
    }
    return rx;
}
bool hasDigit(const QString& s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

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
    e.created = strings(o.value(QLatin1String("created")));
    e.expires = strings(o.value(QLatin1String("expires")));
    e.registrar = strings(o.value(QLatin1String("registrar")));
    e.redemption = strings(o.value(QLatin1String("redemption")));
    e.pendingDelete = strings(o.value(QLatin1String("pending_delete")));
    e.noFields = strings(o.value(QLatin1String("no_fields")));
    const QString order = o.value(QLatin1String("date_order")).toString();
    e.dateOrder = order == QLatin1String("dmy")   ? DateOrder::DayFirst
                  : order == QLatin1String("mdy") ? DateOrder::MonthFirst
                                                  : DateOrder::Unknown;
    return e;
}

} // namespace

void Matcher::build(const std::array<const QStringList*, Cats>& phrases, int upTo, bool named)
{
    // Phrases are grouped by their first letter, so that at each place of the reply only the
    // phrases that begin with that letter are tried. Which phrase matched is told by an
    // empty group at its end.
    struct Piece {
        Alt alt;
        bool lineStart = false, lineEnd = false, wordEnd = false;
        QStringList parts; // literal text, with "\n{name}" / "\n{label}" for placeholders
    };
    std::vector<std::pair<QString, std::vector<Piece>>> buckets; // first letter, its phrases
    for (int cat = 0; cat <= upTo; ++cat) {
        for (QString p : *phrases[size_t(cat)]) {
            p = p.simplified();
            // Padded labels are read as plain ones ("domain.....: x" is "domain: x").
            static const QRegularExpression padded(QStringLiteral("\\s*\\.{2,}\\s*:"));
            p.replace(padded, QStringLiteral(":"));
            Piece piece{Alt{Cat(cat), 0, false, 0, {}, {}}, false, false, false, {}};
            // "^" and "$" tie a phrase to the start or end of its line.
            if (p.startsWith(QLatin1Char('^'))) {
                piece.lineStart = true;
                p.remove(0, 1);
            }
            // Lines are read without their comment marks; so are phrases.
            p = stripMarks(p).toString();
            if (p.isEmpty())
                continue;
            if (p.endsWith(QLatin1Char('$'))) {
                piece.lineEnd = true;
                p.chop(1);
            }
            // "{name}" is the name asked; "{label}" the name without its domain type, for
            // the few servers that print only that.
            for (const auto& [ph, kind] : {std::pair{QStringLiteral("{name}"), 1}, std::pair{QStringLiteral("{label}"), 2}}) {
                if (p.startsWith(ph)) {
                    piece.alt.nameBefore = kind;
                    p.remove(0, ph.size());
                    piece.lineStart = false; // the name, not the words, starts the line
                }
            }
            if (p.trimmed().isEmpty() || (piece.alt.nameBefore != 0) != named)
                continue;
            piece.alt.wordStart = piece.alt.nameBefore == 0 && isWordChar(p.front());
            static const QRegularExpression placeholder(QStringLiteral("\\{(name|label)\\}"));
            qsizetype at = 0;
            for (auto m = placeholder.globalMatch(p); m.hasNext();) {
                const QRegularExpressionMatch ph = m.next();
                piece.parts << p.mid(at, ph.capturedStart() - at) << QLatin1Char('\n') + ph.captured(0);
                at = ph.capturedEnd();
            }
            piece.parts << p.mid(at);
            for (const QString& part : std::as_const(piece.parts))
                if (!part.startsWith(QLatin1Char('\n'))) {
                    const std::vector<quint16> more = pairsOf(part);
                    piece.alt.pairs.insert(piece.alt.pairs.end(), more.begin(), more.end());
                }
            if (piece.parts.front().isEmpty())
                continue; // a name in the middle of nowhere: nothing to look for
            piece.wordEnd = isWordChar(p.back());
            if (named) {
                plainTails = plainTails && piece.parts.size() == 1 && !hasDigit(piece.parts.front());
                tails.push_back(NameTail{Cat(cat), piece.parts.front(), piece.alt.nameBefore == 2, piece.wordEnd, piece.lineEnd});
            }
            const QString key = p.front().isDigit() ? QStringLiteral("0") : p.left(1).toCaseFolded();
            auto it = std::find_if(buckets.begin(), buckets.end(), [&](const auto& b) { return b.first == key; });
            if (it == buckets.end()) {
                buckets.emplace_back(key, std::vector<Piece>{});
                it = buckets.end() - 1;
            }
            it->second.push_back(std::move(piece));
        }
    }
    // Groups are numbered in the order their brackets open, so they are counted as the
    // pattern is written out.
    QStringList top;
    int groups = 0;
    for (auto& [key, pieces] : buckets) {
        QStringList rests;
        for (Piece& piece : pieces) {
            QString rx;
            if (piece.lineStart)
                rx += QStringLiteral("(?<=(?m:^).)");
            for (int i = 0; i < piece.parts.size(); ++i) {
                QString part = piece.parts[i];
                if (part.startsWith(QLatin1Char('\n'))) {
                    piece.alt.inside.emplace_back(++groups, part == QLatin1String("\n{label}"));
                    rx += QStringLiteral("(%1{1,253})").arg(QLatin1String(NameClass));
                    continue;
                }
                if (i == 0 && !part.front().isDigit())
                    part.remove(0, 1); // the first letter is the bucket's
                rx += literalPattern(part);
            }
            if (piece.wordEnd)
                rx += QStringLiteral("(?![\\w])");
            rx += QStringLiteral("()");
            piece.alt.group = ++groups;
            if (piece.lineEnd)
                rx += QStringLiteral("(?m:$)");
            rests << rx;
            alts.push_back(piece.alt);
        }
        // A phrase that opens with a number has the number in its own pattern.
        const QString first = pieces.front().parts.front().left(1);
        top << (first.front().isDigit() ? QString() : QRegularExpression::escape(first)) + QStringLiteral("(?:") + rests.join(QLatin1Char('|'))
                   + QLatin1Char(')');
    }
    empty = top.isEmpty();
    // Compiled at its first use: most entries are never used in a run.
    re = QRegularExpression(empty ? QStringLiteral("(?!)") : top.join(QLatin1Char('|')), QRegularExpression::CaseInsensitiveOption);
}

std::optional<Label> Label::of(const QString& s)
{
    Label l;
    l.text = s.simplified().toLower();
    if (l.text.endsWith(QLatin1Char(':'))) {
        l.colon = true;
        l.text.chop(1);
        l.text = l.text.trimmed();
    }
    if (l.text.isEmpty())
        return std::nullopt;
    return l;
}

WhoisTable::Compiled::Compiled(Entry e) : entry(std::move(e))
{
    const std::array<const QStringList*, Fields> fields{&entry.created, &entry.expires, &entry.registrar};
    for (int f = 0; f < Fields; ++f)
        for (const QString& l : *fields[size_t(f)])
            if (const std::optional<Label> label = Label::of(l))
                labels[size_t(f)].push_back(*label);
    for (const QString& p : entry.redemption)
        statusPhrases[0] << p.simplified().toLower();
    for (const QString& p : entry.pendingDelete)
        statusPhrases[1] << p.simplified().toLower();
    const std::array<const QStringList*, Cats> phrases{&entry.free, &entry.reserved, &entry.taken, &entry.limited};
    for (int c = 0; c < Cats; ++c) {
        words[size_t(c)].build(phrases, c, false);
        named[size_t(c)].build(phrases, c, true);
    }
    static const QStringList none;
    markers[Taken].build({&none, &none, &entry.taken, &none}, Taken, false);
}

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
    m_fingerprint = QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex());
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
    for (const char* k : {"free", "taken", "reserved", "limited", "created", "expires", "registrar", "redemption", "pending_delete"}) {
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
