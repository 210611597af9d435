#include "core/sources/DomainChecker.h"

#include <QUrl>
#include <algorithm>
#include <iterator>

QString ServerKeyOf(const QUrl& url)
{
    const int defaultPort = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    return url.host().toLower() + QLatin1Char(':') + QString::number(url.port(defaultPort));
}

