#pragma once
// A domain name as every part of a check sees it, made in one place: as asked, in lower-case
// Unicode and in its ASCII (xn--) form, with its registrable part and its domain type by the
// Public Suffix List. Sources, zones, the reserved lists and the watch list take it from here,
// so that no two of them can spell one name differently.

#include "core/sources/Registrable.h"

#include <QString>
#include <QStringList>
#include <optional>

class DomainName {
public:
    DomainName() = default;
    // `asked` as the user wrote it; a root dot and letter case do not matter.
    static DomainName Of(const QString& asked);

    // As asked, untouched.
    const QString& asked() const { return m_asked; }
    // Lower case, without the root's dot; empty when it is no domain name.
    const QString& ascii() const { return m_ascii; }
    const QString& unicode() const { return m_unicode; }
    // Letters, digits and inner hyphens in every label, two labels or more, at most 253
    // characters, asked without white space around it.
    bool isValid() const { return m_valid; }
    // Everything after the first label ("com.cn" of "a.com.cn"), ASCII.
    QString afterFirstLabel() const;
    // The last label, ASCII ("cn").
    QString tld() const;
    // The first label, ASCII ("a").
    QString firstLabel() const;
    int labelCount() const;

    // Where it can be registered (the Public Suffix List, ICANN section; private suffixes apart).
    // Looked up once, when first asked.
    const RegistrableName& registrable() const;
    bool isRegistrable() const { return registrable().kind == RegistrableName::Kind::Registrable; }
    bool isPublicSuffix() const { return registrable().kind == RegistrableName::Kind::PublicSuffix; }
    // The domain type: the public suffix it is registered under ("com.cn", "uk.com"), ASCII.
    QString type() const;

    // Every distinct spelling of the name (as asked, Unicode, ASCII), the longest first: for
    // taking an echo of it out of a reply.
    QStringList spellings() const;

private:
    QString m_asked, m_ascii, m_unicode;
    bool m_valid = false;
    mutable std::optional<RegistrableName> m_registrable;
};
