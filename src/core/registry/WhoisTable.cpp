#include "core/registry/WhoisTable.h"

#include "core/settings/AppPaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <array>
#include <bitset>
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

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// All of an entry's phrases as one case-insensitive pattern that the engine can look for by
// their first letters: a reply is scanned once per entry, not once per phrase. A phrase that
// begins with the name is looked for by the words after it, and the name is read backwards
// from there; a "{name}" inside a phrase becomes a group, bounded at 253 characters, so no
// phrase can scan a long line again and again.
enum Cat { Free, Reserved, Taken, Limited, Cats };

// A line without the marks that open a comment or a notice ("%", "%%", "#", ">>>", ";", "*").
QStringView stripMarks(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (QStringView(u"%#>;*").contains(line[i]) || line[i] == QLatin1Char(' ')))
        ++i;
    return line.mid(i);
}
// A reply of this many lines or fewer is a short one: an error or a "slow down" alone.
constexpr int ShortReply = 6;
constexpr qsizetype ShortReplyChars = 2048;
constexpr qsizetype CommentFreeChars = 16 * 1024; // a reply this long is no bare "not found"

constexpr auto NameClass = "[^\\s\"'<>()\\[\\],;]";
bool inName(QChar c)
{
    return !c.isSpace() && !QStringView(u"\"'<>()[],;").contains(c);
}

struct Alt {
    Cat cat;
    int group;                                // the group around the whole phrase
    bool wordStart;                           // must not start inside a word
    int nameBefore;                           // 0: none, 1: "{name}", 2: "{label}" right before
    std::vector<std::pair<int, bool>> inside; // groups of placeholders inside: group, is label
    std::vector<quint16> pairs;               // the letter pairs the phrase cannot do without
};

// Which pairs of neighbouring characters a text holds (ASCII, letter case folded): a phrase
// with a pair the reply lacks cannot be in it, and a reading need not look for it.
int foldAscii(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u + 32;
    return u < 128 ? int(u) : 127;
}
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

// A phrase that begins with the name, when the rest of it is plain words: found by looking for
// the name asked itself, which a reply prints rarely, rather than for words like " is free".
struct NameTail {
    Cat cat;
    QString words;
    bool label, wordEnd, lineEnd;
};

struct Matcher {
    QRegularExpression re;
    std::vector<Alt> alts;
    bool empty = true;
    std::vector<NameTail> tails; // the phrases that begin with the name, when all are plain
    bool plainTails = true;

    // The phrases of the categories up to `upTo` (in the order free, reserved, taken, limited):
    // with `named` those that begin with the name, otherwise all the others.
    void build(const std::array<const QStringList*, Cats>& phrases, int upTo, bool named)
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

// Whether a line holds a label padded with dots up to its colon ("status.......: x"). Most
// lines have no colon or none after dots, and this is asked of every line.
bool paddedLabel(QStringView line)
{
    const QChar* d = line.constData();
    const qsizetype n = line.size();
    for (qsizetype i = 2; i < n; ++i) {
        if (d[i] != QLatin1Char(':'))
            continue;
        qsizetype j = i - 1;
        if (d[j] == QLatin1Char(' '))
            --j;
        if (j >= 1 && d[j] == QLatin1Char('.') && d[j - 1] == QLatin1Char('.'))
            return true;
    }
    return false;
}

// A reply cut into lines, white space collapsed; comments and notices apart from the rest.
struct Lines {
    QString all, own;                        // lines joined with '\n'
    std::vector<qsizetype> allStart, ownStart; // where each line starts in all / own
    std::vector<int> ownToAll;
    std::vector<bool> noticeAt; // per line of all: a comment, notice or terms of use
    int count = 0;
    std::bitset<128 * 128> pairs;
    mutable QString lowerAll, lowerOwn; // made once, when a name is looked for
    mutable bool lowered[2] = {false, false};
    mutable std::vector<signed char> namedLine; // per line of all: prints the name asked (-1: not looked yet)

    const QString& lower(bool ownOnly) const
    {
        QString& l = ownOnly ? lowerOwn : lowerAll;
        if (!lowered[ownOnly]) {
            // ASCII letters only: QString::toLower weighs every character and costs far more,
            // and names in ASCII form are what registries print.
            l = ownOnly ? own : all;
            for (QChar& c : l)
                if (c.unicode() >= 'A' && c.unicode() <= 'Z')
                    c = QChar(ushort(c.unicode() + 32));
            lowered[ownOnly] = true;
        }
        return l;
    }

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
        all.reserve(reply.size() + 1);
        own.reserve(reply.size() + 1);
        allStart.reserve(size_t(raw.size()));
        static const QRegularExpression padded(QStringLiteral("\\s*\\.{2,}\\s*:"));
        QString changed; // a line that had to be rewritten; most lines are used as they are
        for (QStringView r : raw) {
            // White space collapsed: most lines only need their ends trimmed.
            QStringView line = r.trimmed();
            bool plain = true;
            for (qsizetype i = 0; i < line.size() && plain; ++i) {
                const QChar c = line[i];
                if (c.isSpace() && (c != QLatin1Char(' ') || (i > 0 && line[i - 1] == QLatin1Char(' '))))
                    plain = false;
            }
            if (!plain) {
                changed = line.toString().simplified();
                line = changed;
            }
            // "domain.............: example.fi" is "domain: example.fi".
            if (paddedLabel(line)) {
                changed = line.toString().replace(padded, QStringLiteral(":"));
                line = changed;
            }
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
            // A comment's marks say only that it is a comment ("%% NOT FOUND" states what "NOT
            // FOUND" does): phrases are read without them, as the table writes them.
            line = stripMarks(line);
            if (line.isEmpty()) {
                paragraphStart = true;
                noticeParagraph = false;
                continue;
            }
            int prev = line.isEmpty() ? 0 : foldAscii(line.at(0));
            for (qsizetype i = 1; i < line.size(); ++i) {
                const int cur = foldAscii(line.at(i));
                pairs[size_t(prev * 128 + cur)] = true;
                prev = cur;
            }
            allStart.push_back(all.size());
            noticeAt.push_back(notice);
            all += line;
            all += QLatin1Char('\n');
            ++count;
            if (!notice) {
                ownStart.push_back(own.size());
                ownToAll.push_back(count - 1);
                own += line;
                own += QLatin1Char('\n');
            }
        }
    }

    // Line `i`, without its end.
    QString text(int i) const
    {
        const qsizetype from = allStart[size_t(i)];
        return all.mid(from, all.indexOf(QLatin1Char('\n'), from) - from);
    }

    static int lineAt(const std::vector<qsizetype>& starts, qsizetype offset)
    {
        const auto it = std::upper_bound(starts.begin(), starts.end(), offset);
        return int(it - starts.begin()) - 1;
    }
};

// The name without its domain type: "quill" of "quill.example".
QString labelOf(const QString& name)
{
    return name.left(std::max<qsizetype>(0, name.lastIndexOf(QLatin1Char('.'))));
}

QString nameForm(QString s)
{
    s = s.toLower();
    while (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

// What a reply says, as far as one reading goes: the best category found (in the order free,
// reserved, taken, limited) and the first line that says it.
struct Found {
    int cat = Cats;
    int line = -1;
    void offer(int c, int l)
    {
        if (c < cat || (c == cat && l < line)) {
            cat = c;
            line = l;
        }
    }
};

// Whether the words at `at` open their line, after any comment or quote marks ("% No entries
// found", ">>> Domain … is available").
bool opensLine(const QString& text, qsizetype at)
{
    for (qsizetype i = at - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n'))
            return true;
        if (!c.isSpace() && !QStringView(u"%#>;*!-").contains(c))
            return false;
    }
    return true;
}

// Whether line `i` (of all lines) prints the name asked, as a name of its own. Each line is
// looked at once, however many phrases match in it.
bool lineHasName(const Lines& lines, int i, const QString& ace, const QString& unicode)
{
    if (ace.isEmpty())
        return false;
    if (lines.namedLine.empty())
        lines.namedLine.assign(size_t(lines.count), -1);
    signed char& known = lines.namedLine[size_t(i)];
    if (known >= 0)
        return known == 1;
    const qsizetype from = lines.allStart[size_t(i)];
    const qsizetype end = lines.all.indexOf(QLatin1Char('\n'), from);
    // ASCII letters lowered, as names are printed; a search that ignores case costs far more.
    QString low = lines.all.mid(from, end - from);
    for (QChar& c : low)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(ushort(c.unicode() + 32));
    const QStringView line(low);
    known = 0;
    for (const QString& form : {ace, unicode.toLower()}) {
        if (form.isEmpty())
            continue;
        for (qsizetype k = line.indexOf(form); k >= 0; k = line.indexOf(form, k + 1)) {
            const qsizetype after = k + form.size();
            if ((k == 0 || !inName(line.at(k - 1))) && (after >= line.size() || !inName(line.at(after)) || line.at(after) == QLatin1Char('.'))) {
                known = 1;
                return true;
            }
        }
    }
    return false;
}

// Whether line `i` only echoes the name asked: "Domain Name: x", "[Domain Name] X".
bool lineEchoesName(const Lines& lines, int i, const QString& ace, const QString& unicode)
{
    if (ace.isEmpty())
        return false;
    const qsizetype from = lines.allStart[size_t(i)];
    const qsizetype end = lines.all.indexOf(QLatin1Char('\n'), from);
    QStringView line = QStringView(lines.all).mid(from, end - from);
    const qsizetype cut = std::max(line.indexOf(QLatin1Char(':')), line.indexOf(QLatin1Char(']')));
    if (cut < 0)
        return false;
    QStringView value = line.mid(cut + 1).trimmed();
    if (value.endsWith(QLatin1Char('.')))
        value.chop(1);
    return value.compare(ace, Qt::CaseInsensitive) == 0 || (!unicode.isEmpty() && value.compare(unicode, Qt::CaseInsensitive) == 0);
}

// Scans once: `byPrefix[k]` holds the phrases of the categories up to k. Once a category is
// found only better ones matter, so the scan goes on with fewer phrases; a free statement ends it.
// Only categories before `startCat` are looked for.
Found scan(const std::array<Matcher, Cats>& byPrefix, const Lines& lines, bool ownOnly, const QString& ace, const QString& unicode,
           int startCat = Cats, bool skipNamedLines = false)
{
    Found found;
    found.cat = startCat;
    auto isAsked = [&](const QString& printedRaw, bool label) {
        const QString printed = nameForm(printedRaw);
        if (ace.isEmpty())
            return true;
        return label ? printed == labelOf(ace) || printed == labelOf(unicode) : printed == ace || printed == unicode;
    };
    const QString& text = ownOnly ? lines.own : lines.all;
    auto plausible = [&](const Matcher& c) {
        return std::any_of(c.alts.begin(), c.alts.end(), [&](const Alt& a) {
            return std::all_of(a.pairs.begin(), a.pairs.end(), [&](quint16 p) { return lines.pairs.test(p); });
        });
    };
    qsizetype from = 0;
    while (found.cat > 0 && from < text.size()) {
        const Matcher& c = byPrefix[size_t(found.cat - 1)];
        if (c.empty || !plausible(c))
            break;
        // The text was made valid UTF-16 once; checking all of it again at every call would
        // make the scan quadratic.
        const QRegularExpressionMatch m =
            c.re.match(text, from, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!m.hasMatch())
            break;
        const qsizetype start = m.capturedStart();
        // Phrases may overlap ("Domain Status:" and "Status: AVAILABLE"): look on from the next
        // character, not from the end of this match.
        from = start + 1;
        const Alt* alt = nullptr;
        for (const Alt& a : c.alts) {
            if (m.capturedStart(a.group) >= 0) {
                alt = &a;
                break;
            }
        }
        if (!alt)
            continue;
        if (alt->wordStart && start > 0 && isWordChar(text.at(start - 1)))
            continue; // "Status: free" inside "XStatus: free"
        bool ok = true;
        for (const auto& [g, label] : alt->inside) {
            if (m.capturedStart(g) >= 0) {
                ok = isAsked(m.captured(g), label);
                break;
            }
        }
        if (!ok)
            continue;
        const int line = ownOnly ? lines.ownToAll[size_t(Lines::lineAt(lines.ownStart, start))] : Lines::lineAt(lines.allStart, start);
        if (skipNamedLines && lineEchoesName(lines, line, ace, unicode))
            continue; // "Domain Name: x" echoes the question; it is no record
        // A statement that prints no name must open its line, or stand on the line of the name
        // asked: "free" inside a contact's line or a sentence of the terms says nothing of it. A
        // reservation outside the terms of use, for the same reason.
        if (alt->nameBefore == 0 && alt->inside.empty() && (alt->cat == Free || alt->cat == Reserved)) {
            const bool about = lineHasName(lines, line, ace, unicode);
            const bool opens = opensLine(text, start);
            if (alt->cat == Free && !opens && !about)
                continue;
            // A short reply is all about the name; a long one's sentences may be its terms.
            if (alt->cat == Reserved && !about && !opens && !(lines.count <= ShortReply && !lines.noticeAt[size_t(line)]))
                continue;
        }
        found.offer(alt->cat, line);
    }
    if (found.line < 0)
        found.cat = Cats;
    return found;
}

// The phrases that begin with the name, found where the name asked is printed.
Found scanNamed(const std::array<Matcher, Cats>& byPrefix, const Lines& lines, bool ownOnly, const QString& ace, const QString& unicode,
                int startCat = Cats)
{
    const Matcher& c = byPrefix[Cats - 1];
    if (ace.isEmpty() || !c.plainTails)
        return scan(byPrefix, lines, ownOnly, ace, unicode, startCat);
    Found found;
    if (c.tails.empty())
        return found;
    const QString& text = ownOnly ? lines.own : lines.all;
    // Searching lower case for lower case is much quicker than a search that ignores case.
    auto isAscii = [](const QString& f) { return std::all_of(f.begin(), f.end(), [](QChar c) { return c.unicode() < 128; }); };
    auto find = [&](const QString& form, qsizetype from) {
        return isAscii(form) ? lines.lower(ownOnly).indexOf(form, from) : text.indexOf(form, from, Qt::CaseInsensitive);
    };
    for (const bool label : {false, true}) {
        if (std::none_of(c.tails.begin(), c.tails.end(), [&](const NameTail& t) { return t.label == label; }))
            continue;
        QStringList forms{(label ? labelOf(ace) : ace).toLower()};
        const QString u = (label ? labelOf(unicode) : unicode).toLower();
        if (u != forms.front())
            forms << u;
        for (const QString& form : std::as_const(forms)) {
            if (form.isEmpty())
                continue;
            for (qsizetype i = find(form, 0); i >= 0; i = find(form, i + 1)) {
                if (i > 0 && inName(text.at(i - 1)))
                    continue; // the end of a longer name
                qsizetype j = i + form.size();
                for (const NameTail& t : c.tails) {
                    if (t.label != label || t.cat >= startCat)
                        continue;
                    qsizetype k = j;
                    while (!t.label && k < text.size() && text.at(k) == QLatin1Char('.') && !t.words.startsWith(QLatin1Char('.')))
                        ++k; // "example.rs." with the root's dot
                    if (QStringView(text).mid(k, t.words.size()).compare(t.words, Qt::CaseInsensitive) != 0)
                        continue;
                    const qsizetype end = k + t.words.size();
                    if (t.wordEnd && end < text.size() && isWordChar(text.at(end)))
                        continue;
                    if (t.lineEnd && end < text.size() && text.at(end) != QLatin1Char('\n'))
                        continue;
                    found.offer(t.cat, ownOnly ? lines.ownToAll[size_t(Lines::lineAt(lines.ownStart, i))] : Lines::lineAt(lines.allStart, i));
                }
            }
        }
    }
    return found;
}

} // namespace

// A field's label: "Expiry date:" opens "Expiry date: 2027-01-15" and "expiry date.....: …";
// without a colon it must end at a word's end ("Record expires on").
constexpr int Fields = 3; // created, expires, registrar
constexpr int DetailLines = 400; // a record's fields come first; a long reply is not read to its end
struct Label {
    QString text; // lower case, white space collapsed, without the colon
    bool colon = false;

    static std::optional<Label> of(const QString& s)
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
    // Where the value starts in `line` (lower case), or -1.
    qsizetype match(QStringView line) const
    {
        if (!line.startsWith(text))
            return -1;
        qsizetype i = text.size();
        if (colon) {
            while (i < line.size() && (line[i] == QLatin1Char('.') || line[i] == QLatin1Char(' ')))
                ++i;
            if (i >= line.size() || line[i] != QLatin1Char(':'))
                return -1;
        } else if (i < line.size() && line[i].isLetterOrNumber()) {
            return -1;
        }
        while (i < line.size() && (line[i] == QLatin1Char(':') || line[i] == QLatin1Char('.') || line[i] == QLatin1Char(' ')))
            ++i;
        return i;
    }
};

struct WhoisTable::Compiled {
    Entry entry;
    std::array<Matcher, Cats> words, named; // by the categories they hold: free, then up to limited
    std::array<Matcher, Cats> markers;      // the record markers alone, at [Taken]
    std::array<std::vector<Label>, Fields> labels;
    std::array<QStringList, 2> statusPhrases; // redemption, pending delete; lower case

    explicit Compiled(Entry e) : entry(std::move(e))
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
    static DomainDetails details(const Lines& lines, const Compiled* own, const Compiled& generic);
    static int recordLine(const Lines& lines, const Compiled* own, const Compiled& generic);
    Found read(const Lines& lines, bool ownOnly, const QString& ace, const QString& unicode, int startCat = Cats) const
    {
        Found f = scan(words, lines, ownOnly, ace, unicode, startCat);
        if (f.cat != Free) {
            const Found n = scanNamed(named, lines, ownOnly, ace, unicode, startCat);
            if (n.cat < Cats)
                f.offer(n.cat, n.line);
        }
        return f;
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

namespace {
// A value on the line after its heading ("Registrar:" then "Name: Example Ltd" or the name alone).
QString headedValue(const QString& line)
{
    static const QRegularExpression keyed(QStringLiteral("^(?:name|organi[sz]ation|registrar name)\\s*:\\s*(.+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = keyed.match(line); m.hasMatch())
        return m.captured(1);
    // Another field's line is no value.
    static const QRegularExpression field(QStringLiteral("^[^:]{1,40}:( |$)"));
    return field.match(line).hasMatch() ? QString() : line;
}
} // namespace

DomainDetails WhoisTable::Compiled::details(const Lines& lines, const Compiled* own, const Compiled& generic)
{
    DomainDetails d;
    const int count = int(std::min<size_t>(lines.ownStart.size(), DetailLines));
    // Only the lines read here are lowered, unless the whole reply already was.
    QString head;
    if (!lines.lowered[1]) {
        head = lines.own.left(size_t(count) < lines.ownStart.size() ? lines.ownStart[size_t(count)] : lines.own.size());
        for (QChar& c : head)
            if (c.unicode() >= 'A' && c.unicode() <= 'Z')
                c = QChar(ushort(c.unicode() + 32));
    }
    const QString& low = lines.lowered[1] ? lines.lowerOwn : head;
    auto lineAt = [&](const QString& text, int i) {
        const qsizetype from = lines.ownStart[size_t(i)];
        return QStringView(text).mid(from, text.indexOf(QLatin1Char('\n'), from) - from);
    };
    const DateOrder order = own ? own->entry.dateOrder : DateOrder::Unknown;
    bool found[Fields] = {false, false, false};
    static const char* const names[Fields] = {"created", "expires", "registrar"};
    for (int f = 0; own && f < Fields; ++f)
        found[f] = own->entry.noFields.contains(QLatin1String(names[f]));
    // The server's own labels first, in every line, then the common ones.
    for (const Compiled* c : {own, &generic}) {
        if (!c)
            continue;
        for (int i = 0; i < count; ++i) {
            const QStringView l = lineAt(low, i);
            for (int f = 0; f < Fields; ++f) {
                if (found[f])
                    continue;
                for (const Label& label : c->labels[size_t(f)]) {
                    const qsizetype at = label.match(l);
                    if (at < 0)
                        continue;
                    QString value = lineAt(lines.own, i).mid(at).trimmed().toString();
                    if (value.isEmpty() && i + 1 < int(lines.ownStart.size()))
                        value = headedValue(lineAt(lines.own, i + 1).toString());
                    if (f == 2) {
                        d.registrar = value.left(200);
                        found[f] = !value.isEmpty();
                    } else {
                        const QDate date = ParseRegistryDate(value, order);
                        (f == 0 ? d.created : d.expires) = date;
                        found[f] = date.isValid();
                    }
                    if (found[f])
                        break;
                }
            }
            for (const QString& p : c->statusPhrases[0])
                d.redemption = d.redemption || l.contains(p);
            for (const QString& p : c->statusPhrases[1])
                d.pendingDelete = d.pendingDelete || l.contains(p);
        }
    }
    if (d.redemption)
        d.pendingDelete = false; // EPP keeps "pendingDelete" through redemption; the later stage is what counts
    return d;
}

DomainDetails WhoisTable::Details(const QString& host, const QString& reply, const QString& rdapHost) const
{
    const Lines lines(reply.isValidUtf16() ? reply : QString::fromUtf8(reply.toUtf8()));
    return Compiled::details(lines, compiledFor(host, rdapHost), *m_compiled.front());
}

namespace {
constexpr int ShapeLines = 400; // a reply's form shows in its head

// The reply's form: each line with the name asked as a placeholder, numbers blanked, and of a
// "field: value" line only the field (and the value of a status field), hashed.
std::shared_ptr<const ReplyShape> shapeOf(const Lines& lines, const QString& ace, const QString& unicode)
{
    auto shape = std::make_shared<ReplyShape>();
    const QString& all = lines.all;
    static const QRegularExpression field(QStringLiteral("^(\\[[^\\]]{1,40}\\]|[^:\\[\\]]{1,40}?:)\\s*(.*)$"));
    const QString unicodeLow = unicode.toLower();
    const int n = std::min(lines.count, ShapeLines);
    for (int i = 0; i < n; ++i) {
        const qsizetype from = lines.allStart[size_t(i)];
        const qsizetype end = size_t(i + 1) < lines.allStart.size() ? lines.allStart[size_t(i) + 1] - 1 : all.size() - 1;
        // A line's form shows in its head.
        QString line = all.mid(from, std::min<qsizetype>(200, end - from)).toLower();
        // Only the name asked is replaced, in its ASCII and Unicode spellings: its bare label
        // ("status" of status.de) is a word like any other elsewhere in the reply.
        if (!ace.isEmpty()) {
            const bool had = line.contains(ace) || (!unicodeLow.isEmpty() && line.contains(unicodeLow));
            line.replace(ace, QStringLiteral("{n}"));
            if (!unicodeLow.isEmpty() && unicodeLow != ace)
                line.replace(unicodeLow, QStringLiteral("{n}"));
            shape->echoesName = shape->echoesName || had;
        }
        if (!line.trimmed().isEmpty())
            ++shape->lines;
        QString reduced;
        reduced.reserve(line.size());
        for (qsizetype k = 0; k < line.size(); ++k) {
            if (line.at(k).isDigit()) {
                while (k + 1 < line.size() && line.at(k + 1).isDigit())
                    ++k;
                reduced += QLatin1Char('#');
            } else {
                reduced += line.at(k);
            }
        }
        if (const QRegularExpressionMatch m = field.match(reduced); m.hasMatch() && !m.captured(2).isEmpty()) {
            const QString key = m.captured(1);
            const bool status = key.contains(QLatin1String("status")) || key.contains(QLatin1String("state"));
            reduced = status ? key + QLatin1Char(' ') + m.captured(2) : key;
        }
        const quint32 h = quint32(qHash(reduced));
        (lines.noticeAt[size_t(i)] ? shape->comments : shape->own).push_back(h);
        if (shape->firstLine.isEmpty() && !lines.noticeAt[size_t(i)])
            shape->firstLine = all.mid(from, std::min<qsizetype>(120, end - from));
    }
    for (std::vector<quint32>* v : {&shape->own, &shape->comments}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    if (shape->firstLine.isEmpty() && lines.count > 0)
        shape->firstLine = all.left(std::min<qsizetype>(120, all.indexOf(QLatin1Char('\n'))));
    return shape;
}

bool looksLikeHost(QStringView v)
{
    static const QRegularExpression host(QStringLiteral("^[a-z0-9][a-z0-9-]*(\\.[a-z0-9-]+)+\\.?(\\s|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return host.match(v.toString()).hasMatch();
}
} // namespace

// The first of a record's own lines that only a registered name's record prints: a registrar,
// a creation date, a name server. -1 when there is none.
int WhoisTable::Compiled::recordLine(const Lines& lines, const Compiled* own, const Compiled& generic)
{
    static const std::vector<Label> nameServers = [] {
        std::vector<Label> out;
        for (const char* l : {"name server:", "nameserver:", "name servers:", "nameservers:", "nserver:", "name server 1:",
                              "dns servers:", "domain servers in listed order:", "hostname:"})
            out.push_back(*Label::of(QString::fromLatin1(l)));
        return out;
    }();
    const QString& low = lines.lower(true);
    const int count = int(std::min<size_t>(lines.ownStart.size(), DetailLines));
    auto lineAt = [&](const QString& text, int i) {
        const qsizetype from = lines.ownStart[size_t(i)];
        return QStringView(text).mid(from, text.indexOf(QLatin1Char('\n'), from) - from);
    };
    const DateOrder order = own ? own->entry.dateOrder : DateOrder::Unknown;
    for (int i = 0; i < count; ++i) {
        const QStringView l = lineAt(low, i);
        auto valueAt = [&](qsizetype at) {
            QString v = lineAt(lines.own, i).mid(at).trimmed().toString();
            if (v.isEmpty() && i + 1 < int(lines.ownStart.size()))
                v = headedValue(lineAt(lines.own, i + 1).toString());
            return v;
        };
        for (const Compiled* c : {own, &generic}) {
            if (!c)
                continue;
            for (const Label& label : c->labels[0]) // created
                if (const qsizetype at = label.match(l); at >= 0 && ParseRegistryDate(valueAt(at), order).isValid())
                    return lines.ownToAll[size_t(i)];
            if (!c->entry.noFields.contains(QLatin1String("registrar"))) {
                for (const Label& label : c->labels[2]) { // registrar
                    if (const qsizetype at = label.match(l); at >= 0) {
                        const QString v = valueAt(at).toLower();
                        if (v.size() > 1 && v != QLatin1String("n/a") && v != QLatin1String("none") && !v.startsWith(QLatin1String("not ")))
                            return lines.ownToAll[size_t(i)];
                    }
                }
            }
        }
        for (const Label& label : nameServers)
            if (const qsizetype at = label.match(l); at >= 0 && looksLikeHost(valueAt(at)))
                return lines.ownToAll[size_t(i)];
    }
    return -1;
}

WhoisReading WhoisTable::Read(const QString& host, const QString& asciiName, const QString& reply, const QString& rdapHost) const
{
    // Lone surrogates become replacement characters, so the scan may skip checking the text.
    const Lines lines(reply.isValidUtf16() ? reply : QString::fromUtf8(reply.toUtf8()));
    const Compiled* own = compiledFor(host, rdapHost);
    const Compiled& generic = *m_compiled.front();
    const QString ace = nameForm(asciiName);
    const QString unicode = ace.isEmpty() ? QString() : nameForm(QUrl::fromAce(ace.toLatin1()));

    WhoisReading r;
    // In this order: free, reserved, a record, and only then "slow down". The server's own
    // phrases count in any line. The common ones count in the reply's own lines, but a free
    // statement also in comment lines (">>> Domain x is available", "% No entries found"),
    // where it must open its line or name the name; and "slow down" only in a short reply
    // that says nothing else, where error and comment lines count too.
    Found f = own ? own->read(lines, false, ace, unicode) : Found{};
    if (f.cat != Free) {
        const Found g = generic.read(lines, true, ace, unicode, Limited);
        if (g.cat < f.cat)
            f = g;
    }
    // Only where nothing of a record was found, and in a reply of a free reply's size.
    if (f.cat > Taken && lines.all.size() <= CommentFreeChars) {
        const Found g = generic.read(lines, false, ace, unicode, Reserved);
        if (g.cat < f.cat)
            f = g;
    }
    if (f.cat == Cats && lines.count <= ShortReply && lines.all.size() <= ShortReplyChars) {
        const Found g = generic.read(lines, false, ace, unicode);
        if (g.cat == Limited)
            f = g;
    }
    // A record is never free: a contact's "No Object Found" or a quoted "No match" in a
    // registered name's reply says nothing of the name.
    if (f.cat == Free) {
        int rec = Compiled::recordLine(lines, own, generic);
        if (rec < 0 && own) // the server's own record markers, comments included ("% This query returned 1 object")
            rec = scan(own->markers, lines, false, ace, unicode, Limited, true).line;
        if (rec >= 0) {
            f.cat = Taken;
            f.line = rec;
        }
    }
    r.shape = shapeOf(lines, ace, unicode);
    const WhoisVerdict verdicts[] = {WhoisVerdict::Free, WhoisVerdict::Reserved, WhoisVerdict::Taken, WhoisVerdict::RateLimited};
    if (f.cat < Cats) {
        r.verdict = verdicts[f.cat];
        r.line = lines.text(f.line).left(200);
        if (r.verdict == WhoisVerdict::Taken)
            r.details = Compiled::details(lines, own, generic);
        return r;
    }
    r.verdict = WhoisVerdict::Unknown;
    if (!lines.ownToAll.empty())
        r.line = lines.text(lines.ownToAll.front()).left(200);
    else if (lines.count > 0)
        r.line = lines.text(0).left(200);
    else
        r.line = QStringLiteral("空回答");
    return r;
}
