#include "core/registry/WhoisTable.h"
#include <QCoreApplication>

#include "core/registry/WhoisCompiled.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

// Reading a reply with a compiled entry: its verdict, the line that decided, and what a
// registered name's record says.

using namespace whois;

namespace whois {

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

} // namespace whois

namespace {

// A reply of this many lines or fewer is a short one: an error or a "slow down" alone.
constexpr int ShortReply = 6;
constexpr qsizetype ShortReplyChars = 2048;
constexpr qsizetype CommentFreeChars = 16 * 1024; // a reply this long is no bare "not found"
constexpr int DetailLines = 400; // a record's fields come first; a long reply is not read to its end

// The name without its domain type: "quill" of "quill.example".
QString labelOf(const QString& name)
{
    return name.left(std::max<qsizetype>(0, name.lastIndexOf(QLatin1Char('.'))));
}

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
        // A Unicode name may be printed in capitals of its own ("MÜNCHEN.DE"): those lines are
        // searched ignoring case; the indexes are the same in both.
        const bool ascii = std::all_of(form.begin(), form.end(), [](QChar c) { return c.unicode() < 128; });
        const QStringView raw = QStringView(lines.all).mid(from, line.size());
        auto next = [&](qsizetype at) { return ascii ? line.indexOf(form, at) : raw.indexOf(form, at, Qt::CaseInsensitive); };
        for (qsizetype k = next(0); k >= 0; k = next(k + 1)) {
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

// A value on the line after its heading ("Registrar:" then "Name: Example Ltd" or the name alone).
QString headedValue(const QString& line)
{
    static const QRegularExpression keyed(QStringLiteral("^(?:name|organi[sz]ation|registrar name)\\s*:\\s*(.+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = keyed.match(line); m.hasMatch())
        return m.captured(1);
    // Another field's line is no value. A field's label names no domain ("x.de" before the
    // colon): such a line is text, however long the name is spelled.
    static const QRegularExpression field(QStringLiteral("^(?![^:]*[\\p{L}\\p{N}]\\.[\\p{L}\\p{N}])[^:]{1,40}:( |$)"));
    return field.match(line).hasMatch() ? QString() : line;
}

bool looksLikeHost(QStringView v)
{
    // A host in ASCII or Unicode form ("ns1.münchen.de" is a host like its xn-- form).
    static const QRegularExpression host(QStringLiteral("^[\\p{L}\\p{N}][\\p{L}\\p{N}-]*(\\.[\\p{L}\\p{N}-]+)+\\.?(\\s|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return host.match(v.toString()).hasMatch();
}

} // namespace

// Where the value starts in `line` (lower case), or -1.
qsizetype Label::match(QStringView line) const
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

Found WhoisTable::Compiled::read(const Lines& lines, bool ownOnly, const QString& ace, const QString& unicode, int startCat) const
{
    Found f = scan(words, lines, ownOnly, ace, unicode, startCat);
    if (f.cat != Free) {
        const Found n = scanNamed(named, lines, ownOnly, ace, unicode, startCat);
        if (n.cat < Cats)
            f.offer(n.cat, n.line);
    }
    return f;
}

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
        r.line = QCoreApplication::translate("WhoisRead", "空回答");
    return r;
}
