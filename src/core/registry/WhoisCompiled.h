#pragma once
// A table entry compiled for reading: made by the loading (WhoisTable.cpp), used by the
// reading of replies (WhoisRead.cpp). Internal to the registry code; the rest of the program
// sees WhoisTable.h alone.

#include "core/registry/WhoisReply.h"
#include "core/registry/WhoisTable.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace whois {

// All of an entry's phrases as one case-insensitive pattern that the engine can look for by
// their first letters: a reply is scanned once per entry, not once per phrase. A phrase that
// begins with the name is looked for by the words after it, and the name is read backwards
// from there; a "{name}" inside a phrase becomes a group, bounded at 253 characters, so no
// phrase can scan a long line again and again.
enum Cat { Free, Reserved, Taken, Limited, Cats };

inline bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The characters of a printed name, as a pattern (for the phrases) and as a test (for the
// reading): the two must agree.
constexpr auto NameClass = "[^\\s\"'<>()\\[\\],;]";
inline bool inName(QChar c) { return !c.isSpace() && !QStringView(u"\"'<>()[],;").contains(c); }

struct Alt {
    Cat cat;
    int group;                                // the group around the whole phrase
    bool wordStart;                           // must not start inside a word
    int nameBefore;                           // 0: none, 1: "{name}", 2: "{label}" right before
    std::vector<std::pair<int, bool>> inside; // groups of placeholders inside: group, is label
    std::vector<quint16> pairs;               // the letter pairs the phrase cannot do without
};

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
    void build(const std::array<const QStringList*, Cats>& phrases, int upTo, bool named);
};

// A field's label: "Expiry date:" opens "Expiry date: 2027-01-15" and "expiry date.....: …";
// without a colon it must end at a word's end ("Record expires on").
constexpr int Fields = 3; // created, expires, registrar
struct Label {
    QString text; // lower case, white space collapsed, without the colon
    bool colon = false;

    static std::optional<Label> of(const QString& s);
    // Where the value starts in `line` (lower case), or -1.
    qsizetype match(QStringView line) const;
};

struct Found; // one reading's outcome (WhoisRead.cpp)

} // namespace whois

struct WhoisTable::Compiled {
    Entry entry;
    std::array<whois::Matcher, whois::Cats> words, named; // by the categories they hold: free, then up to limited
    std::array<whois::Matcher, whois::Cats> markers;      // the record markers alone, at [Taken]
    std::array<std::vector<whois::Label>, whois::Fields> labels;
    std::array<QStringList, 2> statusPhrases; // redemption, pending delete; lower case

    explicit Compiled(Entry e);
    static DomainDetails details(const whois::Lines& lines, const Compiled* own, const Compiled& generic);
    static int recordLine(const whois::Lines& lines, const Compiled* own, const Compiled& generic);
    whois::Found read(const whois::Lines& lines, bool ownOnly, const QString& ace, const QString& unicode,
                      int startCat = whois::Cats) const;
};
