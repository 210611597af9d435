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
    qint64 id = 0; // its row in the history: who told it, told it once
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
// The lifecycle as the list shows it on `today`: a taken name about to expire says so, by the
// rule `check --details` follows ("即将到期").
QString WatchLifecycleShown(const WatchEntry& e, const QDate& today);
// When the name is next asked, by its lifecycle (or the user's interval), never sooner than
// MinIntervalS: pending delete hourly and at its estimated release; redemption, expired, grace
// and names expiring within 45 days daily; other taken names weekly; free names daily.
qint64 NextDueAt(const WatchEntry& e, qint64 now);
// The estimated release from the lifecycle and the registry's dates; null when the data
// supports none (a country code's own rules are not known).
std::pair<QDate, QString> EstimatedRelease(const QString& name, WatchLifecycle l, const DomainDetails& d, const QDate& firstSeen);

// Who holds a claim: a process id and the process's start time, so that a pid the system
// has given to a new process never passes for the old one.
struct WatchOwner {
    qint64 pid = 0;
    qint64 started = 0; // clock ticks after boot; 0 where the system does not say
    static WatchOwner Self();
    static WatchOwner Of(qint64 pid);
    bool alive() const;
    bool operator==(const WatchOwner&) const = default;
};

// What adding or removing did with each line, as batch input accounts for it.
struct WatchAddResult {
    QStringList added;
    QStringList already; // in the list before (or earlier in the same input)
    QStringList refused; // lines that are no domain name, as given
};
struct WatchRemoveResult {
    QStringList removed;
    QStringList notWatched;
    // What was removed, whole, for an undo.
    QList<WatchEntry> entries;
    QList<WatchChange> history;
};

// What a result list knows of a name when it joins the watch list.
struct WatchKnown {
    QString name;
    DomainStatus status = DomainStatus::NoCode;
    QString evidence;
    DomainDetails details;
};

// A failure of the store in plain words ("关注列表正被另一个程序占用，等候后仍未空出").
QString WatchStoreErrorText(const std::exception& e);

// What adding or removing did, line by line: "加入关注 2 个；已在列表 1 个：a.com；1 行不是域名，
// 未加入：x". Each part names its lines, the first `shown` of them and "…" for more (all of
// them when `shown` is negative); parts with nothing to say are left out.
QString WatchAddNote(const WatchAddResult& r, int shown = -1);
QString WatchRemoveNote(const WatchRemoveResult& r, int shown = -1);

class WatchList {
public:
    static constexpr qint64 MinIntervalS = 600;      // the registries' pacing: never more often
    static constexpr qint64 ClaimStaleMs = 3600 * 1000; // a claim older than this has lost its round
    // How long a call waits for another process's write to end before it gives up.
    static constexpr int BusyTimeoutMs = 5000;

    // ~/.local/share/Quillmere/watch.db
    static QString DefaultPath();
    // Every call but Open throws ESQLiteException when the store fails (locked past the busy
    // timeout, full, unreadable); the callers catch where they meet the event loop.
    explicit WatchList(QString path, WatchOwner owner = WatchOwner::Self(), int busyTimeoutMs = BusyTimeoutMs);
    ~WatchList();

    // Opens or creates the store; false with the reason.
    bool Open(QString* error);

    // Names cleaned as batch input is (registrable domain, lower case, each once); those
    // already watched are left as they are.
    WatchAddResult Add(const QStringList& names, const QString& from, qint64 now);
    // Names with what a result list knows of them: those with a verdict keep it (status,
    // lifecycle, dates, evidence) and are next asked when that state is due.
    WatchAddResult AddKnown(const QList<WatchKnown>& rows, const QString& from, qint64 now);
    // The entry and its history.
    WatchRemoveResult Remove(const QStringList& names);
    // Puts back what Remove took (an undo); names added again meanwhile are left as they are.
    int Restore(const WatchRemoveResult& removed);
    bool SetNote(const QString& name, const QString& note);
    // The user's own interval (0: by lifecycle); only the interval and the next time change.
    bool SetInterval(const QString& name, int seconds);
    // A name's cleaned form as Add keeps it; empty when it is no domain name.
    static QString NameOf(const QString& line);

    QList<WatchEntry> All() const;
    std::optional<WatchEntry> Find(const QString& name) const;
    QList<WatchChange> History(const QString& name) const;

    // Claims the names due at `now` (every name with `all`) that no live process holds, for
    // this process; returns them.
    QStringList ClaimDue(qint64 now, bool all = false);
    // Claims `names` now, due or not ("立即查询"), unless another live process holds them;
    // those go to `heldElsewhere`.
    QStringList ClaimNames(const QStringList& names, qint64 now, QStringList* heldElsewhere = nullptr);
    // An answer for a claimed name: recorded, this owner's claim released, the next time set.
    // A change of status or lifecycle is kept in the history and returned. The note and the
    // interval are left as they are in the store, whoever set them meanwhile. `told`: the
    // caller tells the change itself (an open window then does not).
    std::optional<WatchChange> Record(const QString& name, const CheckAnswer& a, qint64 now, bool told = false);
    // Claims given back unanswered (a stopped round); another owner's claim stays.
    void Release(const QStringList& names);

    // The history's newest change; changes after one not yet told (by a notification or
    // the window), oldest first.
    qint64 LastChangeId() const;
    QList<WatchChange> UntoldAfter(qint64 id) const;
    // True for the one caller that tells change `id`; false when it was told already.
    bool MarkTold(qint64 id);

    const WatchOwner& owner() const { return m_owner; }

private:
    void inTransaction(const std::function<void()>& work);
    QStringList claim(qint64 now, bool all, const QStringList* only, QStringList* heldElsewhere);
    QString m_path;
    WatchOwner m_owner;
    int m_busyMs;
    std::unique_ptr<TSQLiteDatabase> m_db;
};
