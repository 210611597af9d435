#pragma once
// What a registry says about a registered name besides "taken": who sells it, when it was
// registered and when it runs out, and whether it is on its way back to the pool. Read from
// the RDAP answer's JSON and from WHOIS records; absent fields stay empty.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

struct DomainDetails {
    QString registrar;
    QDate created;
    QDate expires;
    QDate changed;
    QDate deletion;             // the deletion a registry announces (RDAP "deletion" event)
    bool redemption = false;    // in its redemption (or restore) period
    bool pendingDelete = false; // about to be deleted
    QStringList statuses;       // RDAP status values as given, for the tooltip

    bool isEmpty() const
    {
        return registrar.isEmpty() && created.isNull() && expires.isNull() && changed.isNull() && deletion.isNull() && !redemption
               && !pendingDelete && statuses.isEmpty();
    }
};

enum class Lifecycle { None, Expiring, Redemption, PendingDelete };
constexpr int ExpiringWithinDays = 45;

// Redemption before pending delete: a name in redemption also carries "pending delete" in EPP.
Lifecycle LifecycleOf(const DomainDetails& d, const QDate& today);
// "即将到期", "赎回期", "待删除"; empty for None.
QString LifecycleText(Lifecycle l);
// "expiring", "redemption", "pending-delete"; empty for None.
QString LifecycleKey(Lifecycle l);
// The order names come back to the pool: pending delete, then redemption, then expiring.
int LifecycleRank(Lifecycle l);

// Day, month and year order of dates whose fields alone do not tell (01/02/2027).
enum class DateOrder { Unknown, DayFirst, MonthFirst };
// The first date in a registry's text: ISO 8601 with or without time and zone, 2027.01.15,
// 2027/01/15, 2027. 01. 15., 20270115, 15-Jan-2027, 15 January 2027, Jan 15 2027,
// 2027-Jan-15, 15.01.2027 (always day first), 2027年1月15日, and 15/01/2027 or 01-15-2027 when
// the fields or `order` tell. The date is the one written, whatever the zone. Null when none.
QDate ParseRegistryDate(QStringView text, DateOrder order = DateOrder::Unknown);
// YYYY-MM-DD, empty for a null date.
QString DateText(const QDate& d);

// The details in an RDAP domain object (RFC 9083): events, status and the registrar entity's
// vCard "fn". A body that is not a JSON object gives no details.
DomainDetails RdapDetails(const QByteArray& body);
// Marks the lifecycle flags a status value names ("redemption period", "pendingDelete", …).
void NoteStatus(DomainDetails& d, QStringView status);
// The details as lines for a tooltip: "注册商：…", "注册日期：…", "到期日期：…", "状态：…".
QString DetailsText(const DomainDetails& d);
