#include "core/sources/DomainName.h"

#include "core/text/TextRules.h"

#include <QUrl>
#include <algorithm>

DomainName DomainName::Of(const QString& asked)
{
    DomainName n;
    n.m_asked = asked;
    QString s = asked.trimmed();
    while (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    QString ace = QString::fromLatin1(QUrl::toAce(s)).toLower();
    // A full stop of another script (。．｡) ends up a dot only in the ASCII form: taken off
    // there too, so that the ASCII form of an ASCII form is itself.
    while (ace.endsWith(QLatin1Char('.')))
        ace.chop(1);
    if (!ace.isEmpty()) {
        n.m_ascii = ace;
        n.m_unicode = QUrl::fromAce(ace.toLatin1()).toLower();
        n.m_valid = asked.trimmed() == asked && IsDomainName(ace);
    }
    return n;
}

const RegistrableName& DomainName::registrable() const
{
    if (!m_registrable)
        m_registrable = RegistrableOf(m_ascii.isEmpty() ? m_asked : m_ascii);
    return *m_registrable;
}

QString DomainName::afterFirstLabel() const
{
    const qsizetype dot = m_ascii.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : m_ascii.mid(dot + 1);
}

QString DomainName::tld() const
{
    return m_ascii.section(QLatin1Char('.'), -1);
}

QString DomainName::firstLabel() const
{
    return m_ascii.section(QLatin1Char('.'), 0, 0);
}

int DomainName::labelCount() const
{
    return m_ascii.isEmpty() ? 0 : int(m_ascii.count(QLatin1Char('.'))) + 1;
}

QString DomainName::type() const
{
    const RegistrableName& r = registrable();
    switch (r.kind) {
    case RegistrableName::Kind::PublicSuffix: return m_ascii;
    case RegistrableName::Kind::UnderPrivate: return r.privateSuffix;
    case RegistrableName::Kind::Registrable:
    case RegistrableName::Kind::Below: return r.registrable.section(QLatin1Char('.'), 1);
    case RegistrableName::Kind::Invalid: break;
    }
    return afterFirstLabel();
}

QStringList DomainName::spellings() const
{
    QStringList all{m_asked.trimmed(), m_ascii, m_unicode};
    all.removeAll(QString());
    // Alike but for letter case is one spelling: replies are searched without regard to case.
    QStringList out;
    for (const QString& s : std::as_const(all))
        if (std::none_of(out.begin(), out.end(), [&](const QString& o) { return o.compare(s, Qt::CaseInsensitive) == 0; }))
            out << s;
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return out;
}
