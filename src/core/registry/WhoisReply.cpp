#include "core/registry/WhoisReply.h"

#include <QRegularExpression>
#include <QStringList>

namespace whois {

QStringView stripMarks(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (QStringView(u"%#>;*").contains(line[i]) || line[i] == QLatin1Char(' ')))
        ++i;
    return line.mid(i);
}

QString nameForm(QString s)
{
    s = s.toLower();
    while (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

namespace {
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
} // namespace

const QString& Lines::lower(bool ownOnly) const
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

Lines::Lines(const QString& reply)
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

} // namespace whois
