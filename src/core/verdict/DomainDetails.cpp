/*
 * Turns registry answers into DomainDetails and sorts names into lifecycle stages. RdapDetails
 * reads an RDAP JSON body: dates go through ParseRegistryDate and status values through
 * NoteStatus, which sets the redemption and pending-delete flags. LifecycleOf weighs those flags
 * and the expiry date against today's date. LifecycleText, LifecycleKey and LifecycleRank then map
 * the stage to a shown text, a fixed key and a sort order. DetailsText renders the same details as
 * tooltip lines.
 */
#include "core/verdict/DomainDetails.h"
#include <QCoreApplication>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

Lifecycle LifecycleOf(const DomainDetails& d, const QDate& today)
{
    // The flags win over dates, so a name in redemption whose expiry is near still reports
    // Redemption.
    if (d.redemption)
        return Lifecycle::Redemption;
    if (d.pendingDelete)
        return Lifecycle::PendingDelete;
    // A past expiry gives a negative count and also counts as Expiring; with today 2027-01-01, an
    // expiry of 2027-02-10 is 40 days away (Expiring), while 2027-03-01 is 59 days away (None).
    if (d.expires.isValid() && today.isValid() && today.daysTo(d.expires) <= ExpiringWithinDays)
        return Lifecycle::Expiring;
    return Lifecycle::None;
}

QString LifecycleText(Lifecycle l)
{
    // The text is translated for display, while LifecycleKey's words stay the same in every
    // language.
    switch (l) {
    case Lifecycle::Expiring: return QCoreApplication::translate("DomainDetails", "即将到期");
    case Lifecycle::Redemption: return QCoreApplication::translate("DomainDetails", "赎回期");
    case Lifecycle::PendingDelete: return QCoreApplication::translate("DomainDetails", "待删除");
    case Lifecycle::None: break;
    }
    return {};
}

QString LifecycleKey(Lifecycle l)
{
    switch (l) {
    case Lifecycle::Expiring: return QStringLiteral("expiring");
    case Lifecycle::Redemption: return QStringLiteral("redemption");
    case Lifecycle::PendingDelete: return QStringLiteral("pending-delete");
    case Lifecycle::None: break;
    }
    return {};
}

// Lower ranks come first; None ranks 3, after every stage.
int LifecycleRank(Lifecycle l)
{
    switch (l) {
    case Lifecycle::PendingDelete: return 0;
    case Lifecycle::Redemption: return 1;
    case Lifecycle::Expiring: return 2;
    case Lifecycle::None: break;
    }
    return 3;
}

namespace {
// Only the first three letters are compared, case-insensitively, so "January", "JAN" and "Janv"
// all give 1. The result is 0 for no match, which callers test as false.
int monthOf(QStringView word)
{
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (word.size() < 3)
        return 0;
    const QString w = word.left(3).toString().toLower();
    for (int i = 0; i < 12; ++i)
        if (w == QLatin1String(months[i]))
            return i + 1;
    return 0;
}

QDate dateOf(int y, int m, int d)
{
    const QDate date(y, m, d);
    // Years outside 1980 to 2200 give a null date, as do impossible days such as 2027-02-30.
    return date.isValid() && y >= 1980 && y <= 2200 ? date : QDate();
}
} // namespace

QDate ParseRegistryDate(QStringView text, DateOrder order)
{
    // A date stands near the start of its value: its first ten words are read. Words, not
    // characters, so that a name among them counts the same however long it is spelled.
    qsizetype end = 0;
    int words = 0;
    bool inWord = false;
    // The count goes up at the first character of each word, so the loop stops on the first
    // character of the eleventh word, or after 4000 characters.
    for (; end < text.size() && end < 4000; ++end) {
        const bool space = text[end].isSpace();
        if (!space && !inWord && ++words > 10)
            break;
        inWord = !space;
    }
    text = text.left(end);
    // Each form once, in the order that keeps them apart: a year of four digits first, then a
    // month's name, then the numeric forms whose order the fields or the server tell.
    static const QRegularExpression ymd(QStringLiteral("(?<!\\d)(\\d{4})\\s*[-./]\\s*(\\d{1,2})\\s*[-./]\\s*(\\d{1,2})(?!\\d)"));
    static const QRegularExpression cjk(QStringLiteral("(\\d{4})\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日"));
    static const QRegularExpression yMonD(QStringLiteral("(?<!\\d)(\\d{4})[- ]([A-Za-z]{3,9})\\.?[- ](\\d{1,2})(?!\\d)"));
    static const QRegularExpression dMonY(QStringLiteral("(?<!\\d)(\\d{1,2})(?:st|nd|rd|th)?[-./ ]+([A-Za-z]{3,9})\\.?[-./, ]+(\\d{4})(?!\\d)"));
    static const QRegularExpression monDY(QStringLiteral("\\b([A-Za-z]{3,9})\\.? +(\\d{1,2})(?:st|nd|rd|th)?,? +(?:\\d\\d:\\d\\d(?::\\d\\d)? +(?:[A-Z]{2,5} +)?)?(\\d{4})(?!\\d)"));
    // The backreference \2 demands the same separator twice, so "15/01-2027" does not match.
    static const QRegularExpression numeric(QStringLiteral("(?<!\\d)(\\d{1,2})([-./])(\\d{1,2})\\2(\\d{4}|\\d{2})(?!\\d)"));
    static const QRegularExpression compact(QStringLiteral("^\\s*(\\d{4})(\\d{2})(\\d{2})(?!\\d)"));

    // This form also takes ISO timestamps such as "2027-01-15T10:00:00Z". The match ends at the
    // day's last digit, so the time and zone are never read.
    QRegularExpressionMatch m = ymd.match(text);
    if (m.hasMatch())
        return dateOf(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    if ((m = cjk.match(text)).hasMatch())
        return dateOf(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    // A captured word that is no month, as in "2027-Foo-15", skips this form and lets the later
    // forms try.
    if ((m = yMonD.match(text)).hasMatch() && monthOf(m.capturedView(2)))
        return dateOf(m.capturedView(1).toInt(), monthOf(m.capturedView(2)), m.capturedView(3).toInt());
    if ((m = dMonY.match(text)).hasMatch() && monthOf(m.capturedView(2)))
        return dateOf(m.capturedView(3).toInt(), monthOf(m.capturedView(2)), m.capturedView(1).toInt());
    // This form may skip a time and zone between the day and the year, as in "Jan 15 10:00:00 UTC
    // 2027".
    if ((m = monDY.match(text)).hasMatch() && monthOf(m.capturedView(1)))
        return dateOf(m.capturedView(3).toInt(), monthOf(m.capturedView(1)), m.capturedView(2).toInt());
    if ((m = numeric.match(text)).hasMatch()) {
        const int a = m.capturedView(1).toInt();
        const int b = m.capturedView(3).toInt();
        int y = m.capturedView(4).toInt();
        if (m.capturedView(4).size() == 2) {
            // 16/09/03: only from a server whose entry says how it writes dates.
            if (order == DateOrder::Unknown)
                return {};
            // Two-digit years pivot at 70: 03 becomes 2003 and 98 becomes 1998.
            y += y < 70 ? 2000 : 1900;
        }
        // Nobody writes month.day.year: dotted dates are day first.
        bool dayFirst = m.capturedView(2) == QLatin1String(".") || order == DateOrder::DayFirst;
        // With no order given, a field above 12 must be the day: 25/01/2027 is 25 January and
        // 01/25/2027 is 25 January. Equal fields, as in 05/05/2027, give the same date either way
        // and pass.
        if (order == DateOrder::Unknown && m.capturedView(2) != QLatin1String(".")) {
            if (a > 12 && b <= 12)
                dayFirst = true;
            else if (b > 12 && a <= 12)
                dayFirst = false;
            else if (a != b)
                return {}; // 01/02/2027 with no word from the server: better no date than a wrong one
        }
        // dateOf takes year, month, day, so day-first passes b as the month.
        return dayFirst ? dateOf(y, b, a) : dateOf(y, a, b);
    }
    // This form is anchored at the start and tried last, so a run of eight digits elsewhere in the
    // value is never taken as a date.
    if ((m = compact.match(text)).hasMatch())
        return dateOf(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    return {};
}

QString DateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void NoteStatus(DomainDetails& d, QStringView status)
{
    QString s;
    s.reserve(status.size());
    // Only letters are kept, lower-cased, so "pending Delete", "pendingDelete" and
    // "pending-delete" all read "pendingdelete".
    for (QChar c : status)
        if (c.isLetter())
            s += c.toLower();
    // The else lets one status set at most one flag; another status value can still set the other.
    if (s.contains(QLatin1String("redemption")) || s.contains(QLatin1String("pendingrestore")))
        d.redemption = true;
    else if (s.contains(QLatin1String("pendingdelete")))
        d.pendingDelete = true;
}

namespace {
// Walks the properties in element 1 and returns the first "fn" value with its white space
// collapsed and cut to 200 characters; it is empty when there is none.
QString vcardName(const QJsonValue& vcard)
{
    // ["vcard", [["version", {}, "text", "4.0"], ["fn", {}, "text", "Example Registrar"], …]]
    const QJsonArray props = vcard.toArray().at(1).toArray();
    for (const QJsonValue& p : props) {
        const QJsonArray a = p.toArray();
        if (a.size() >= 4 && a.at(0).toString().compare(QLatin1String("fn"), Qt::CaseInsensitive) == 0)
            return a.at(3).toString().simplified().left(200);
    }
    return {};
}

bool hasRole(const QJsonObject& entity, QLatin1String role)
{
    for (const QJsonValue& r : entity.value(QLatin1String("roles")).toArray())
        if (r.toString().compare(role, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

DomainDetails RdapDetails(const QByteArray& body)
{
    DomainDetails d;
    // Qt's parser refuses nesting deeper than it can handle, so a hostile body only fails.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return d;
    const QJsonObject o = doc.object();
    for (const QJsonValue& v : o.value(QLatin1String("events")).toArray()) {
        const QJsonObject e = v.toObject();
        // The action is lower-cased so "Expiration" matches. An event whose date cannot be read is
        // skipped, and a later event with the same action overwrites an earlier one.
        const QString action = e.value(QLatin1String("eventAction")).toString().toLower();
        const QDate date = ParseRegistryDate(e.value(QLatin1String("eventDate")).toString());
        if (!date.isValid())
            continue;
        if (action == QLatin1String("registration"))
            d.created = date;
        else if (action == QLatin1String("expiration"))
            d.expires = date;
        else if (action == QLatin1String("last changed"))
            d.changed = date;
        else if (action == QLatin1String("deletion"))
            d.deletion = date;
    }
    for (const QJsonValue& v : o.value(QLatin1String("status")).toArray()) {
        const QString s = v.toString().simplified();
        // Statuses after the twentieth are neither kept nor passed to NoteStatus.
        if (s.isEmpty() || d.statuses.size() >= 20)
            continue;
        d.statuses << s.left(60);
        NoteStatus(d, s);
    }
    for (const QJsonValue& v : o.value(QLatin1String("entities")).toArray()) {
        const QJsonObject e = v.toObject();
        // The first registrar entity with a non-empty name wins; one whose name is empty lets the
        // search go on.
        if (!hasRole(e, QLatin1String("registrar")))
            continue;
        d.registrar = vcardName(e.value(QLatin1String("vcardArray")));
        if (!d.registrar.isEmpty())
            break;
    }
    return d;
}

QString DetailsText(const DomainDetails& d)
{
    QStringList lines;
    if (!d.registrar.isEmpty())
        lines << QCoreApplication::translate("DomainDetails", "注册商：") + d.registrar;
    if (d.created.isValid())
        lines << QCoreApplication::translate("DomainDetails", "注册日期：") + DateText(d.created);
    if (d.expires.isValid())
        lines << QCoreApplication::translate("DomainDetails", "到期日期：") + DateText(d.expires);
    if (d.changed.isValid())
        lines << QCoreApplication::translate("DomainDetails", "更新日期：") + DateText(d.changed);
    // Without a status list, flags set some other way are still shown, in fixed English words.
    if (!d.statuses.isEmpty())
        lines << QCoreApplication::translate("DomainDetails", "状态：") + d.statuses.join(QStringLiteral(", "));
    else if (d.redemption || d.pendingDelete)
        lines << QCoreApplication::translate("DomainDetails", "状态：") + (d.redemption ? QStringLiteral("redemption period") : QStringLiteral("pending delete"));
    // Empty details give an empty string.
    return lines.join(QLatin1Char('\n'));
}
