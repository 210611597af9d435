#pragma once
// The names a user follows until they free: each with its last status, what the registry
// said of it, its lifecycle, an estimated release where the data supports one, when it was
// and will next be asked, and every change it went through. Kept in watch.db (SQLite, WAL)
// in the user's data folder; the window and a timer's round may use it at once: a due name
// is claimed by one process, and a claim dies with its process.

#include "core/verdict/Evidence.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TSQLiteDatabase;

enum class WatchLifecycle {
    Unknown,       // not asked yet, or never answered
    Normal,        // 正常
    Expired,       // 已过期
    Grace,         // 宽限期 (auto-renew grace)
    Redemption,    // 赎回期
    PendingDelete, // 待删除
    Free,          // 尚未注册
    Reserved,      // 保留
};
QString WatchLifecycleText(WatchLifecycle l); // "正常" …; empty for Unknown
QString WatchLifecycleKey(WatchLifecycle l);  // "normal", "expired", "grace", "redemption", "pending-delete", "free", "reserved", ""

struct WatchEntry {
    QString name;
    qint64 addedAt = 0; // ms since the epoch
    QString addedFrom;  // "window", "cli", "file"
    QString note;
    bool asked = false;
    DomainStatus status = DomainStatus::NoCode;
    QString evidence;
    QString registrar;
    QDate created, expires;
    WatchLifecycle lifecycle = WatchLifecycle::Unknown;
    QDate release;      // estimated release, null when the data supports none
    QString releaseHow; // "约" (an estimate from the registry's rules), "RDAP 事件" (the registry's own date)
    qint64 lastAt = 0, nextAt = 0;
    int intervalS = 0;  // the user's own interval; 0: by lifecycle
    qint64 changedAt = 0; // the last change
    QDate firstSeen;      // the first day the name was seen in its present state
};

struct WatchChange {
    QString name;
    qint64 at = 0;
    DomainStatus oldStatus = DomainStatus::NoCode, newStatus = DomainStatus::NoCode;
    WatchLifecycle oldLifecycle = WatchLifecycle::Unknown, newLifecycle = WatchLifecycle::Unknown;
    QString evidence;
    // "example.com: 已经注册（赎回期）→ 已经注册（待删除）"
    QString text() const;
};

// What the registry's answer says of the name's place in its life, as of `today`.
WatchLifecycle WatchLifecycleOf(const CheckAnswer& a, const QDate& today);
// When the name is next asked, by its lifecycle (or the user's interval), never sooner than
// MinIntervalS: pending delete hourly and at its estimated release; redemption, expired, grace
// and names expiring within 45 days daily; other taken names weekly; free names daily.
qint64 NextDueAt(const WatchEntry& e, qint64 now);
// The estimated release from the lifecycle and the registry's dates; null when the data
// supports none (a country code's own rules are not known).
std::pair<QDate, QString> EstimatedRelease(const QString& name, WatchLifecycle l, const DomainDetails& d, const QDate& firstSeen);

class WatchList {
public:
    static constexpr qint64 MinIntervalS = 600;      // the registries' pacing: never more often
    static constexpr qint64 ClaimStaleMs = 3600 * 1000; // a claim older than this has lost its round

    // ~/.local/share/Quillmere/watch.db
    static QString DefaultPath();
    explicit WatchList(QString path);
    ~WatchList();

    // Opens or creates the store; false with the reason.
    bool Open(QString* error);

    // Names cleaned as batch input is (registrable domain, lower case, each once); those
    // already watched are left as they are. Returns how many were added; `refused` gets the
    // lines that are no domain name.
    int Add(const QStringList& names, const QString& from, qint64 now, QStringList* refused = nullptr);
    int Remove(const QStringList& names);
    bool SetNote(const QString& name, const QString& note);
    bool SetInterval(const QString& name, int seconds);

    QList<WatchEntry> All() const;
    std::optional<WatchEntry> Find(const QString& name) const;
    QList<WatchChange> History(const QString& name) const;

    // Claims the names due at `now` (every name with `all`) that no live process holds, for
    // this process; returns them.
    QStringList ClaimDue(qint64 now, bool all = false);
    // Claims `names` now, due or not ("立即查询"), unless another live process holds them.
    QStringList ClaimNames(const QStringList& names, qint64 now);
    // An answer for a claimed name: recorded, the claim released, the next time set. A
    // change of status or lifecycle is kept in the history and returned.
    std::optional<WatchChange> Record(const QString& name, const CheckAnswer& a, qint64 now);
    // Claims given back unanswered (a stopped round).
    void Release(const QStringList& names);

private:
    void put(const WatchEntry& e);
    void inTransaction(const std::function<void()>& work);
    QStringList claim(qint64 now, bool all, const QStringList* only);
    QString m_path;
    std::unique_ptr<TSQLiteDatabase> m_db;
};
