#include "core/text/TextRules.h"

#include <algorithm>

#include <QRegularExpression>
#include <QUrl>
#include <cmath>

QString DelphiTrim(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

bool IsDomainLabel(QStringView label)
{
    auto ldh = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
    };
    return !label.isEmpty() && label.size() <= 63 && label.front() != QLatin1Char('-') && label.back() != QLatin1Char('-')
           && std::all_of(label.begin(), label.end(), ldh);
}

bool IsDomainName(const QString& text)
{
    const QByteArray ace = QUrl::toAce(text);
    if (ace.isEmpty() || ace.size() > 253)
        return false;
    // At least two labels; one dot of the root may end it.
    const QString host = QString::fromLatin1(ace.endsWith('.') ? ace.chopped(1) : ace);
    const QList<QStringView> labels = QStringView(host).split(QLatin1Char('.'));
    return labels.size() > 1 && std::all_of(labels.begin(), labels.end(), IsDomainLabel);
}

int HalfToEven(int x)
{
    if (x % 2 == 0)
        return x / 2;
    const int lo = int(std::floor(x / 2.0));
    return lo % 2 == 0 ? lo : lo + 1;
}

QString FormatDuration(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CleanDomainLine(const QString& line)
{
    QString s;
    s.reserve(line.size());
    for (QChar c : line)
        if (!c.isSpace())
            s += c;
    if (const qsizetype scheme = s.indexOf(QLatin1String("://")); scheme > 0)
        s.remove(0, scheme + 3);
    qsizetype cut = s.size();
    for (QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')})
        if (const qsizetype i = s.indexOf(end); i >= 0)
            cut = std::min(cut, i);
    s.truncate(cut);
    if (const qsizetype at = s.lastIndexOf(QLatin1Char('@')); at >= 0)
        s.remove(0, at + 1);
    auto chopDots = [&s] {
        while (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    };
    chopDots();
    // A port follows the host's only colon; a line with more is no host and port, and stays
    // as it is (cleaning it again must not find another port).
    if (const qsizetype colon = s.indexOf(QLatin1Char(':')); colon >= 0 && colon == s.lastIndexOf(QLatin1Char(':'))) {
        bool digits = colon + 1 < s.size();
        for (qsizetype i = colon + 1; i < s.size(); ++i)
            digits = digits && s[i].isDigit();
        if (digits)
            s.truncate(colon);
    }
    for (QChar& c : s)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(ushort(c.unicode() + 32));
    while (s.startsWith(QLatin1String("www.")) && s.count(QLatin1Char('.')) > 1)
        s.remove(0, 4);
    chopDots();
    return s;
}

bool LooksLikeFormula(const QString& cell)
{
    return !cell.isEmpty() && QStringView(u"=+-@").contains(cell.front());
}

QString FormulaSafe(const QString& cell)
{
    // A cell that already starts with apostrophes before a formula gets one more, so that
    // reading back (FormulaText) takes exactly one off and gives the cell as it was.
    qsizetype quotes = 0;
    while (quotes < cell.size() && cell[quotes] == QLatin1Char('\''))
        ++quotes;
    return LooksLikeFormula(cell.mid(quotes)) ? QLatin1Char('\'') + cell : cell;
}

QString FormulaText(const QString& cell)
{
    if (cell.startsWith(QLatin1Char('\'')) && FormulaSafe(cell.mid(1)) == cell)
        return cell.mid(1);
    return cell;
}
