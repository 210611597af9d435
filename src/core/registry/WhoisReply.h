#pragma once
// A WHOIS reply as the table reads it: cut into lines, white space collapsed, comments and
// notices apart from the reply's own lines. Internal to the registry code.

#include <QString>
#include <QStringView>
#include <algorithm>
#include <bitset>
#include <memory>
#include <vector>

struct ReplyShape;

namespace whois {

// A line without the marks that open a comment or a notice ("%", "%%", "#", ">>>", ";", "*").
QStringView stripMarks(QStringView line);

// Which pairs of neighbouring characters a text holds (ASCII, letter case folded): a phrase
// with a pair the reply lacks cannot be in it, and a reading need not look for it.
// Inline: it is asked of every character of a reply.
inline int foldAscii(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u + 32;
    return u < 128 ? int(u) : 127;
}

// A name as replies print it: lower case, without the root's dot.
QString nameForm(QString s);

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

    const QString& lower(bool ownOnly) const;

    explicit Lines(const QString& reply);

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

// The reply's form (ReplyForm.cpp); `ace` and `unicode` are the name asked, as nameForm gives it.
std::shared_ptr<const ReplyShape> shapeOf(const Lines& lines, const QString& ace, const QString& unicode);

} // namespace whois
