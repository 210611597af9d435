#include "core/sources/Registrable.h"
#include <QCoreApplication>
#include "core/text/TextRules.h"

#include <algorithm>

#include <QStringList>
#include <QUrl>
#include <libpsl.h>
#include <mutex>

namespace {
// The newest list on the system (Debian's publicsuffix data), else the one built into libpsl.
const psl_ctx_t* context()
{
    static const psl_ctx_t* ctx = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        ctx = psl_latest(nullptr);
        if (!ctx)
            ctx = psl_builtin();
    });
    return ctx;
}

// The list holds Unicode forms. Unknown TLDs count as ICANN suffixes ("*").
bool isPublicSuffix(const QStringList& labels, qsizetype from, int type = PSL_TYPE_ICANN)
{
    const QString ace = labels.mid(from).join(QLatin1Char('.'));
    const QByteArray unicode = QUrl::fromAce(ace.toLatin1()).toLower().toUtf8();
    const psl_ctx_t* ctx = context();
    if (!ctx)
        return type == PSL_TYPE_ICANN && from == labels.size() - 1;
    return psl_is_public_suffix2(ctx, unicode.constData(), type) != 0;
}

QString asciiOf(const QString& name)
{
    QString n = name.trimmed();
    while (n.endsWith(QLatin1Char('.')))
        n.chop(1);
    return QString::fromLatin1(QUrl::toAce(n)).toLower();
}
} // namespace

RegistrableName RegistrableOf(const QString& name)
{
    RegistrableName r;
    const QString ace = asciiOf(name);
    if (ace.isEmpty() || ace.startsWith(QLatin1Char('.')) || ace.contains(QLatin1String("..")))
        return r;
    const QStringList labels = ace.split(QLatin1Char('.'));
    // Letters, digits and inner hyphens only: "_dmarc.example.com" or "cu.k_" is no name a
    // registry holds.
    if (!std::all_of(labels.begin(), labels.end(), [](const QString& l) { return IsDomainLabel(l); }))
        return r;
    // The longest public suffix decides; the registrable domain is one label more. A private
    // suffix ("uk.com", "github.io") longer than the ICANN one is no registry's type as far as
    // the list knows: the name is never cut back to that suffix, which it did not ask about.
    for (qsizetype i = 1; i < labels.size(); ++i) {
        if (isPublicSuffix(labels, i))
            break;
        if (isPublicSuffix(labels, i, PSL_TYPE_PRIVATE | PSL_TYPE_NO_STAR_RULE)) {
            r.kind = RegistrableName::Kind::UnderPrivate;
            r.registrable = labels.mid(i - 1).join(QLatin1Char('.'));
            r.privateSuffix = labels.mid(i).join(QLatin1Char('.'));
            return r;
        }
    }
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (!isPublicSuffix(labels, i))
            continue;
        if (i == 0) {
            r.kind = RegistrableName::Kind::PublicSuffix;
            return r;
        }
        r.registrable = labels.mid(i - 1).join(QLatin1Char('.'));
        r.kind = i == 1 ? RegistrableName::Kind::Registrable : RegistrableName::Kind::Below;
        return r;
    }
    return r;
}

QString PublicSuffixOf(const QString& name)
{
    const RegistrableName r = RegistrableOf(name);
    if (r.kind == RegistrableName::Kind::PublicSuffix)
        return asciiOf(name);
    if (r.kind == RegistrableName::Kind::UnderPrivate)
        return r.privateSuffix;
    return r.registrable.section(QLatin1Char('.'), 1);
}

bool IsKnownTld(const QString& tld)
{
    const QString ace = asciiOf(tld);
    if (ace.isEmpty() || ace.contains(QLatin1Char('.')))
        return false;
    const psl_ctx_t* ctx = context();
    const QByteArray unicode = QUrl::fromAce(ace.toLatin1()).toLower().toUtf8();
    return ctx && psl_is_public_suffix2(ctx, unicode.constData(), PSL_TYPE_ICANN | PSL_TYPE_NO_STAR_RULE) != 0;
}

QString NotRegistrableReason(const RegistrableName& r)
{
    switch (r.kind) {
    case RegistrableName::Kind::Registrable: return {};
    case RegistrableName::Kind::Below:
        return QCoreApplication::translate("Registrable", "不是可注册的域名：属于 ") + QUrl::fromAce(r.registrable.toLatin1());
    case RegistrableName::Kind::PublicSuffix: return QCoreApplication::translate("Registrable", "是公共后缀");
    case RegistrableName::Kind::Invalid: return QCoreApplication::translate("Registrable", "不是有效的域名");
    case RegistrableName::Kind::UnderPrivate:
        return QCoreApplication::translate("Registrable", "不支持的域名类型：%1 只列在公共后缀列表的私有部分").arg(QUrl::fromAce(r.privateSuffix.toLatin1()));
    }
    return {};
}

QString RegistrableCandidate(const QString& name, bool* shortened)
{
    if (shortened)
        *shortened = false;
    const RegistrableName r = RegistrableOf(name);
    if (r.kind != RegistrableName::Kind::Below && r.kind != RegistrableName::Kind::UnderPrivate)
        return name;
    // The registrable domain is the name's last labels: keep them as written.
    const qsizetype keep = r.registrable.count(QLatin1Char('.')) + 1;
    QStringList labels = name.split(QLatin1Char('.'));
    while (!labels.isEmpty() && labels.back().isEmpty())
        labels.removeLast();
    if (labels.size() <= keep)
        return name;
    if (shortened)
        *shortened = true;
    return labels.mid(labels.size() - keep).join(QLatin1Char('.'));
}
