/*
 * Splits pasted text into lines and takes an area code or a lower-cased city name from each line.
 * It also provides a table of the letters a to z, which is built once on first use; no other
 * function keeps state.
 */
#include "core/text/Extractors.h"

#include "core/text/TextRules.h"

QStringList LogicalLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        // A CR directly followed by LF is one break, so "a\r\nb" gives two lines and no empty line
        // between them.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString AreaCodeOfLine(const QString& line)
{
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    return comma < 0 ? QString() : DelphiTrim(line.left(comma));
}

QString CityOfLine(const QString& line)
{
    QString w = DelphiTrim(line);
    for (QChar& c : w)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return w;
}

const QStringList& LetterTable()
{
    static const QStringList letters = [] {
        QStringList l;
        for (char c = 'a'; c <= 'z'; ++c)
            l << QString(QLatin1Char(c));
        return l;
    }();
    return letters;
}
