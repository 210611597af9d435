#include "core/text/TextRules.h"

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

bool IsDomainName(const QString& text)
{
    static const QRegularExpression hostRe(QStringLiteral(
        "^(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.?$"));
    const QByteArray ace = QUrl::toAce(text);
    if (ace.isEmpty() || ace.size() > 253)
        return false;
    return hostRe.match(QString::fromLatin1(ace)).hasMatch();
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
