/*
 * Keeps a list of watched domain names in a SQLite file that several processes may share, together
 * with the rules for when each name is asked again and how its state is shown. Names come in
 * through Add or AddKnown and are claimed for a round by ClaimDue or ClaimNames. Record writes
 * each answer and appends a history row when status or lifecycle changes; Release gives back names
 * claimed but not recorded. Each multi-step change runs in inTransaction under one write lock, and
 * a claim carries the holder's pid and process start time. Open must succeed first; before that,
 * every method returns an empty or false result.
 */
#include "core/watch/WatchList.h"
#include "core/sources/DomainName.h"

#include "core/settings/AppPaths.h"
#include "core/sources/Registrable.h"
#include "core/sqlite/SQLiteTable3.h"
#include "core/text/TextRules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QUrl>

#include <cerrno>
#include <functional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#endif

namespace {
// Durations are in seconds; NextDueAt turns them into milliseconds.
constexpr qint64 Hour = 3600;
constexpr qint64 Day = 24 * Hour;

bool pidAlive(qint64 pid)
{
#ifdef Q_OS_UNIX
    // Signal 0 only checks that the pid exists. EPERM means it exists under another user, so it
    // counts as alive. Without Unix, any positive pid counts as alive.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
    return pid > 0;
#endif
}

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks after boot.
qint64 startTicks(qint64 pid)
{
    // Where /proc is absent, 0 is returned, and WatchOwner::alive treats 0 as an unknown start
    // time.
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.read(4096);
    // The command name (field 2) may hold spaces and parentheses: count from its end.
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0)
        return 0;
    // The slice after ") " begins at field 3. For "12 (a (b) c) S 1 …", lastIndexOf finds the
    // final ')', "S" becomes index 0, and field 22 is index 19.
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    return fields.size() > 19 ? fields[19].toLongLong() : 0;
}

// A generic TLD: its registry follows ICANN's deletion rules (45 days of auto-renew grace at
// most, 30 of redemption, 5 pending delete); a country code's own rules are not known here.
bool genericTld(const QString& name)
{
    // A name with no dot is taken whole as its TLD. "example.com" counts as generic, while
    // "example.de" and any "xn--" TLD do not.
    const QString tld = name.section(QLatin1Char('.'), -1);
    return tld.size() > 2 && !tld.startsWith(QLatin1String("xn--"));
}

bool has(const QStringList& statuses, const char* word)
{
    // Case and every space are ignored, so "Auto Renew Period" matches "autorenewperiod".
    for (const QString& s : statuses)
        if (s.simplified().remove(QLatin1Char(' ')).compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

WatchLifecycle lifecycleOfKey(const QString& key)
{
    // This is the inverse of WatchLifecycleKey. An empty or unrecognised stored key, including the
    // empty key written for Unknown, reads back as Unknown.
    for (WatchLifecycle l : {WatchLifecycle::Normal, WatchLifecycle::Expired, WatchLifecycle::Grace, WatchLifecycle::Redemption,
                             WatchLifecycle::PendingDelete, WatchLifecycle::Free, WatchLifecycle::Reserved})
        if (WatchLifecycleKey(l) == key)
            return l;
    return WatchLifecycle::Unknown;
}

QString statusLabel(DomainStatus s, WatchLifecycle l)
{
    // A status with no text of its own is shown as not yet queried. The lifecycle is added in
    // brackets only when it is non-empty and differs from the status text.
    const QString st = StatusText(s).isEmpty() ? QCoreApplication::translate("WatchList", "未查询") : StatusText(s);
    const QString lt = WatchLifecycleText(l);
    return lt.isEmpty() || lt == st ? st : st + QCoreApplication::translate("WatchList", "（") + lt + QCoreApplication::translate("WatchList", "）");
}
} // namespace

QString WatchLifecycleText(WatchLifecycle l)
{
    switch (l) {
    // Unknown has no text, so labels built from it show the status alone.
    case WatchLifecycle::Unknown: return {};
    case WatchLifecycle::Normal: return QCoreApplication::translate("WatchList", "正常");
    case WatchLifecycle::Expired: return QCoreApplication::translate("WatchList", "已过期");
    case WatchLifecycle::Grace: return QCoreApplication::translate("WatchList", "宽限期");
    case WatchLifecycle::Redemption: return QCoreApplication::translate("WatchList", "赎回期");
    case WatchLifecycle::PendingDelete: return QCoreApplication::translate("WatchList", "待删除");
    case WatchLifecycle::Free: return QCoreApplication::translate("WatchList", "尚未注册");
    case WatchLifecycle::Reserved: return QCoreApplication::translate("WatchList", "保留");
    }
    return {};
}

QString WatchLifecycleKey(WatchLifecycle l)
{
    // These keys are what the lifecycle column stores and what lifecycleOfKey reads back, so
    // existing stores depend on them staying as they are.
    switch (l) {
    case WatchLifecycle::Unknown: return {};
    case WatchLifecycle::Normal: return QStringLiteral("normal");
    case WatchLifecycle::Expired: return QStringLiteral("expired");
    case WatchLifecycle::Grace: return QStringLiteral("grace");
    case WatchLifecycle::Redemption: return QStringLiteral("redemption");
    case WatchLifecycle::PendingDelete: return QStringLiteral("pending-delete");
    case WatchLifecycle::Free: return QStringLiteral("free");
    case WatchLifecycle::Reserved: return QStringLiteral("reserved");
    }
    return {};
}

QString WatchChange::text() const
{
    // For example "a.com: old status (lifecycle) → new status (lifecycle)".
    return name + QStringLiteral(": ") + statusLabel(oldStatus, oldLifecycle) + QStringLiteral(" → ") + statusLabel(newStatus, newLifecycle);
}

WatchLifecycle WatchLifecycleOf(const CheckAnswer& a, const QDate& today)
{
    // Only a Taken answer gets a detailed lifecycle; any status other than Free or Taken gives
    // Unknown.
    if (a.status() == DomainStatus::Free)
        return WatchLifecycle::Free;
    if (a.status() != DomainStatus::Taken)
        return WatchLifecycle::Unknown;
    // A Reserved fact from any source outranks whatever the registry details say.
    for (const Fact& f : a.facts)
        if (f.says == Fact::Says::Reserved)
            return WatchLifecycle::Reserved;
    const DomainDetails& d = a.details;
    // Redemption before pending delete: a name in redemption also carries "pending delete".
    if (d.redemption)
        return WatchLifecycle::Redemption;
    if (d.pendingDelete)
        return WatchLifecycle::PendingDelete;
    if (has(d.statuses, "autorenewperiod"))
        return WatchLifecycle::Grace;
    // A name that expires today is still Normal; only an expiry date strictly before today counts
    // as expired.
    if (d.expires.isValid() && d.expires < today)
        return WatchLifecycle::Expired;
    return WatchLifecycle::Normal;
}

QString WatchLifecycleShown(const WatchEntry& e, const QDate& today)
{
    // Only expiry is copied into the details, so LifecycleOf can decide on the date alone whether
    // a Normal entry is shown as expiring.
    if (e.lifecycle == WatchLifecycle::Normal) {
        DomainDetails d;
        d.expires = e.expires;
        if (const Lifecycle l = LifecycleOf(d, today); l == Lifecycle::Expiring)
            return LifecycleText(l);
    }
    return WatchLifecycleText(e.lifecycle);
}

qint64 NextDueAt(const WatchEntry& e, qint64 now)
{
    // Returns milliseconds since the epoch. A positive user interval replaces the lifecycle's
    // default.
    qint64 in = 7 * Day;
    if (e.intervalS > 0) {
        in = e.intervalS;
    } else {
        switch (e.lifecycle) {
        case WatchLifecycle::PendingDelete: in = Hour; break;
        case WatchLifecycle::Redemption:
        case WatchLifecycle::Expired:
        case WatchLifecycle::Grace:
        case WatchLifecycle::Free: in = Day; break;
        // A never-asked entry gets 0, which makes it due now.
        case WatchLifecycle::Unknown: in = e.asked ? Hour : 0; break; // no answer yet: soon again
        case WatchLifecycle::Reserved: in = 7 * Day; break;
        case WatchLifecycle::Normal: {
            // The local date at `now`. A Normal name within 45 days of expiry is asked daily,
            // otherwise weekly.
            const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
            in = e.expires.isValid() && today.daysTo(e.expires) <= 45 ? Day : 7 * Day;
            break;
        }
        }
    }
    in = std::max<qint64>(in, e.asked ? WatchList::MinIntervalS : 0);
    qint64 at = now + in * 1000;
    // Pending delete: asked again right at the estimated release, when that comes sooner.
    if (e.lifecycle == WatchLifecycle::PendingDelete && e.release.isValid()) {
        const qint64 release = QDateTime(e.release, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
        // This only ever moves the time earlier, and only to a release more than MinIntervalS
        // ahead. A release already past or too close keeps the normal schedule, e.g. a 7-day user
        // interval with release in 2 days is asked at the release.
        if (release > now + WatchList::MinIntervalS * 1000 && release < at)
            at = release;
    }
    return at;
}

std::pair<QDate, QString> EstimatedRelease(const QString& name, WatchLifecycle l, const DomainDetails& d, const QDate& firstSeen)
{
    // A registry's own deletion date is used for any TLD; the estimates below apply only to
    // generic TLDs. An empty pair means no estimate.
    if (l == WatchLifecycle::PendingDelete && d.deletion.isValid())
        return {d.deletion, QCoreApplication::translate("WatchList", "RDAP 事件")};
    if (!genericTld(name))
        return {};
    // The day the name entered its state: the registry's "last changed" when it has one,
    // else the first time it was seen so.
    const QDate from = d.changed.isValid() ? d.changed : firstSeen;
    switch (l) {
    case WatchLifecycle::PendingDelete:
        // 5 days of pending delete from the day the state began: day D gives D+5.
        return from.isValid() ? std::pair{from.addDays(5), QCoreApplication::translate("WatchList", "约")} : std::pair<QDate, QString>{};
    case WatchLifecycle::Redemption:
        // 30 days of redemption plus 5 of pending delete: entered on day D gives D+35.
        return from.isValid() ? std::pair{from.addDays(30 + 5), QCoreApplication::translate("WatchList", "约")} : std::pair<QDate, QString>{};
    case WatchLifecycle::Expired:
    case WatchLifecycle::Grace:
        // A registrar may delete at any time within the 45 days of grace: the latest date.
        return d.expires.isValid() ? std::pair{d.expires.addDays(45 + 30 + 5), QCoreApplication::translate("WatchList", "约（最晚）")} : std::pair<QDate, QString>{};
    // Normal, Free, Reserved and Unknown get no estimate.
    default: return {};
    }
}

namespace {
QString named(const QStringList& lines, int shown)
{
    // A negative `shown` lists everything. Otherwise at most `shown` items are listed, followed by
    // an ellipsis when more exist: five lines with shown 3 give "a、b、c…".
    if (shown < 0 || lines.size() <= shown)
        return lines.join(QCoreApplication::translate("WatchList", "、"));
    return lines.mid(0, shown).join(QCoreApplication::translate("WatchList", "、")) + QChar(0x2026);
}
} // namespace

QString WatchAddNote(const WatchAddResult& r, int shown)
{
    QString note = QCoreApplication::translate("WatchList", "加入关注 %1 个").arg(r.added.size());
    if (!r.already.isEmpty())
        note += QCoreApplication::translate("WatchList", "；已在列表 %1 个：%2").arg(r.already.size()).arg(named(r.already, shown));
    if (!r.refused.isEmpty())
        note += QCoreApplication::translate("WatchList", "；%n 行不是域名，未加入：%1", nullptr, int(r.refused.size())).arg(named(r.refused, shown));
    return note;
}

QString WatchRemoveNote(const WatchRemoveResult& r, int shown)
{
    QString note = QCoreApplication::translate("WatchList", "取消关注 %1 个").arg(r.removed.size());
    if (!r.notWatched.isEmpty())
        note += QCoreApplication::translate("WatchList", "；%1 个不在列表：%2").arg(r.notWatched.size()).arg(named(r.notWatched, shown));
    return note;
}

// --- the store ------------------------------------------------------------------------------

QString WatchStoreErrorText(const std::exception& e)
{
    // Any other exception has code 0 and falls through to its message.
    const auto* sql = dynamic_cast<const ESQLiteException*>(&e);
    // SQLite's primary result codes; each known one gets a sentence a user can act on.
    switch (sql ? sql->code() : 0) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QCoreApplication::translate("WatchList", "关注列表正被另一个程序占用，等候后仍未空出");
    case 13: return QCoreApplication::translate("WatchList", "磁盘已满，关注列表写不进去");
    case 8: return QCoreApplication::translate("WatchList", "关注列表的文件只能读，不能写");
    case 10: return QCoreApplication::translate("WatchList", "读写关注列表的文件出错");
    case 11:
    // Both a corrupt file and a file that is not a database are reported as damaged.
    case 26: return QCoreApplication::translate("WatchList", "关注列表的文件已损坏");
    default: break;
    }
    // The layer's first line is its plain part; the statement after it helps nobody.
    const QString text = sql ? sql->message() : QString::fromUtf8(e.what());
    // Text with no carriage return is returned whole.
    return text.section(QLatin1Char('\r'), 0, 0);
}

WatchOwner WatchOwner::Self()
{
    return Of(QCoreApplication::applicationPid());
}

WatchOwner WatchOwner::Of(qint64 pid)
{
    return WatchOwner{pid, startTicks(pid)};
}

// Catches a pid reused by a new process: a claim stored with start 500 whose pid now shows start
// 900 is dead.
bool WatchOwner::alive() const
{
    if (!pidAlive(pid))
        return false;
    // Where either start time is unknown, the pid alone decides.
    const qint64 now = startTicks(pid);
    return started == 0 || now == 0 || now == started;
}

QString WatchList::DefaultPath()
{
    return QDir(AppPaths::UserDataDir()).filePath(QStringLiteral("watch.db"));
}

WatchList::WatchList(QString path, WatchOwner owner, int busyTimeoutMs)
    : m_path(std::move(path)), m_owner(owner), m_busyMs(busyTimeoutMs)
{
}

WatchList::~WatchList() = default;

bool WatchList::Open(QString* error)
{
    try {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        m_db = std::make_unique<TSQLiteDatabase>(m_path, QByteArray());
        // Another process's write is waited for by SQLite itself, within a bound.
        m_db->GetTable(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_busyMs));
        // Readers in other processes can go on while one process writes.
        m_db->GetTable(QStringLiteral("PRAGMA journal_mode = WAL"));
        m_db->ExecSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS watch (name TEXT PRIMARY KEY, added_at INTEGER, added_from TEXT,"
                                     " note TEXT, asked INTEGER, status TEXT, evidence TEXT, registrar TEXT, created TEXT,"
                                     " expires TEXT, lifecycle TEXT, release TEXT, release_how TEXT, last_at INTEGER,"
                                     " next_at INTEGER, interval_s INTEGER, changed_at INTEGER, first_seen TEXT,"
                                     " claim_pid INTEGER, claim_at INTEGER)"));
        m_db->ExecSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS history (name TEXT, at INTEGER, old_status TEXT, new_status TEXT,"
                                     " old_lifecycle TEXT, new_lifecycle TEXT, evidence TEXT)"));
        m_db->ExecSQL(QStringLiteral("CREATE INDEX IF NOT EXISTS history_name ON history (name, at)"));
        // Columns later versions added, to a store an earlier one made.
        auto addColumn = [this](const QString& table, const QString& column, const QString& type) {
            bool found = false;
            {
                TSQLiteStatement info(*m_db, QStringLiteral("PRAGMA table_info(%1)").arg(table));
                while (info.Step())
                    found = found || info.ColumnText(1) == column;
            }
            if (!found)
                m_db->ExecSQL(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type));
        };
        // Claims from older stores read as start time 0, which alive treats as unknown, so the pid
        // alone decides.
        addColumn(QStringLiteral("watch"), QStringLiteral("claim_started"), QStringLiteral("INTEGER DEFAULT 0"));
        // History rows already in an older store read as not yet told.
        addColumn(QStringLiteral("history"), QStringLiteral("told"), QStringLiteral("INTEGER DEFAULT 0"));
        // Serves ClaimDue's next_at <= ? query.
        m_db->ExecSQL(QStringLiteral("CREATE INDEX IF NOT EXISTS watch_next ON watch (next_at)"));
        // Read and write for the owner only; the result is not checked.
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = QCoreApplication::translate("WatchList", "无法打开关注列表 %1：%2").arg(QDir::toNativeSeparators(m_path), QString::fromUtf8(e.what()));
        // A failed open leaves no database, so every later call returns empty or false.
        m_db.reset();
        return false;
    }
}

void WatchList::inTransaction(const std::function<void()>& work)
{
    // One writer at a time across processes: what one claims or writes, another sees whole.
    m_db->ExecSQL(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        work();
        m_db->Commit();
    } catch (...) {
        // SQLite may have rolled back on its own (a full disk): the error above is the one
        // worth telling, not a failed ROLLBACK.
        if (m_db->InTransaction()) {
            try {
                m_db->Rollback();
            } catch (const std::exception&) {
            }
        }
        // The exception from `work` or Commit reaches the caller of Add, Record and the other
        // writers.
        throw;
    }
}

QString WatchList::NameOf(const QString& raw)
{
    // Add and Remove both use this to turn a line into the stored key, so their keys match. An
    // empty result means the line is not watchable.
    const QString line = CleanDomainLine(DelphiTrim(raw));
    if (line.isEmpty())
        return {};
    const DomainName name = DomainName::Of(RegistrableCandidate(line));
    // A name under a domain type that exists nowhere would be watched for ever.
    if (!name.isValid() || !name.isRegistrable() || !IsKnownTld(name.tld()))
        return {};
    return name.unicode();
}

WatchAddResult WatchList::Add(const QStringList& names, const QString& from, qint64 now)
{
    WatchAddResult r;
    // Without a database the input is dropped and all three lists come back empty.
    if (!m_db)
        return r;
    inTransaction([&] {
        TSQLiteStatement insert(*m_db, QStringLiteral("INSERT OR IGNORE INTO watch (name, added_at, added_from, note, asked, next_at,"
                                                      " interval_s, changed_at) VALUES (?, ?, ?, '', 0, ?, 0, 0)"));
        for (const QString& raw : names) {
            // A line with nothing left after cleaning is skipped without being refused.
            if (CleanDomainLine(DelphiTrim(raw)).isEmpty())
                continue; // blank lines are no input
            const QString name = NameOf(raw);
            if (name.isEmpty()) {
                // Refused lines are kept as typed, only trimmed.
                r.refused << raw.trimmed();
                continue;
            }
            insert.BindText(1, name);
            insert.BindInt(2, now);
            insert.BindText(3, from);
            // next_at = now makes the row due for the next ClaimDue.
            insert.BindInt(4, now); // due at once
            insert.Step();
            // INSERT OR IGNORE on the primary key leaves Changes at 0 for an existing name, so a
            // name given twice in one call is added once and then listed as already there.
            insert.Reset();
            (m_db->Changes() > 0 ? r.added : r.already) << name;
        }
    });
    return r;
}

WatchRemoveResult WatchList::Remove(const QStringList& names)
{
    // The entries and their history are kept in the result, so Restore can undo the removal.
    WatchRemoveResult r;
    if (!m_db)
        return r;
    inTransaction([&] {
        TSQLiteStatement del(*m_db, QStringLiteral("DELETE FROM watch WHERE name = ?"));
        // The history goes with the entry: a name added again starts afresh.
        TSQLiteStatement history(*m_db, QStringLiteral("DELETE FROM history WHERE name = ?"));
        for (const QString& n : names) {
            if (CleanDomainLine(DelphiTrim(n)).isEmpty())
                continue;
            // As it was added; a line that is no name is looked for as written.
            QString name = NameOf(n);
            if (name.isEmpty())
                name = RegistrableCandidate(CleanDomainLine(DelphiTrim(n))).toLower();
            // Read inside the same transaction, just before the row is deleted.
            if (std::optional<WatchEntry> e = Find(name)) {
                r.entries << *e;
                r.history << History(name);
            }
            del.BindText(1, name);
            del.Step();
            del.Reset();
            const bool gone = m_db->Changes() > 0;
            (gone ? r.removed : r.notWatched) << (gone ? name : n.trimmed());
            // History rows are deleted under the key even when no watch row matched.
            history.BindText(1, name);
            history.Step();
            history.Reset();
        }
    });
    return r;
}

WatchAddResult WatchList::AddKnown(const QList<WatchKnown>& rows, const QString& from, qint64 now)
{
    QStringList names;
    for (const WatchKnown& k : rows)
        names << k.name;
    // Add commits its own transaction before the update below starts.
    WatchAddResult r = Add(names, from, now);
    if (r.added.isEmpty())
        return r;
    // The local date at `now`, used as the first-seen day.
    const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
    inTransaction([&] {
        // `asked = 0` keeps this from overwriting a row that another round answered after Add
        // committed.
        TSQLiteStatement s(*m_db, QStringLiteral("UPDATE watch SET asked = 1, status = ?, evidence = ?, registrar = ?, created = ?, expires = ?,"
                                                 " lifecycle = ?, release = ?, release_how = ?, last_at = ?, next_at = ?, first_seen = ?"
                                                 " WHERE name = ? AND asked = 0"));
        for (const WatchKnown& k : rows) {
            const QString name = NameOf(k.name);
            // `r.added` holds keys in NameOf form, so each row's name is normalised again to
            // match. A row that was already watched, or whose status is neither Taken nor Free, is
            // left for asking.
            if (!r.added.contains(name) || (k.status != DomainStatus::Taken && k.status != DomainStatus::Free))
                continue; // no verdict known: asked at once
            CheckAnswer a = CheckAnswer::Restored(k.status, Evidence{}); // the row's verdict, as the rule gave it
            a.details = k.details;
            WatchEntry e;
            e.name = name;
            e.asked = true;
            e.status = k.status;
            e.lifecycle = WatchLifecycleOf(a, today);
            e.expires = k.status == DomainStatus::Taken ? k.details.expires : QDate();
            // With no history, today counts as the day the name was first seen in its state.
            const auto [release, how] = EstimatedRelease(name, e.lifecycle, k.details, today);
            s.BindText(1, StatusKey(k.status));
            s.BindText(2, k.evidence);
            s.BindText(3, k.status == DomainStatus::Taken ? k.details.registrar : QString());
            s.BindText(4, DateText(k.status == DomainStatus::Taken ? k.details.created : QDate()));
            s.BindText(5, DateText(e.expires));
            s.BindText(6, WatchLifecycleKey(e.lifecycle));
            s.BindText(7, DateText(release));
            s.BindText(8, how);
            s.BindInt(9, now);
            s.BindInt(10, NextDueAt(e, now));
            s.BindText(11, DateText(today));
            s.BindText(12, name);
            s.Step();
            s.Reset();
        }
    });
    return r;
}

int WatchList::Restore(const WatchRemoveResult& removed)
{
    // Returns how many entries came back.
    if (!m_db)
        return 0;
    int restored = 0;
    inTransaction([&] {
        // INSERT OR IGNORE leaves a name that was added again meanwhile untouched, and its old
        // history is then not restored either.
        TSQLiteStatement entry(*m_db, QStringLiteral("INSERT OR IGNORE INTO watch (name, added_at, added_from, note, asked, status, evidence,"
                                                     " registrar, created, expires, lifecycle, release, release_how, last_at, next_at,"
                                                     " interval_s, changed_at, first_seen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QStringList back;
        for (const WatchEntry& e : removed.entries) {
            entry.BindText(1, e.name);
            entry.BindInt(2, e.addedAt);
            entry.BindText(3, e.addedFrom);
            entry.BindText(4, e.note);
            entry.BindInt(5, e.asked ? 1 : 0);
            // An unasked entry stores an empty status, which entryOf never reads.
            entry.BindText(6, e.asked ? StatusKey(e.status) : QString());
            entry.BindText(7, e.evidence);
            entry.BindText(8, e.registrar);
            entry.BindText(9, DateText(e.created));
            entry.BindText(10, DateText(e.expires));
            entry.BindText(11, WatchLifecycleKey(e.lifecycle));
            entry.BindText(12, DateText(e.release));
            entry.BindText(13, e.releaseHow);
            entry.BindInt(14, e.lastAt);
            entry.BindInt(15, e.nextAt);
            entry.BindInt(16, e.intervalS);
            entry.BindInt(17, e.changedAt);
            entry.BindText(18, DateText(e.firstSeen));
            entry.Step();
            entry.Reset();
            if (m_db->Changes() > 0) {
                back << e.name;
                ++restored;
            }
        }
        // Their history, told already: an undo is no news.
        TSQLiteStatement h(*m_db, QStringLiteral("INSERT INTO history (name, at, old_status, new_status, old_lifecycle, new_lifecycle,"
                                                 " evidence, told) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"));
        for (const WatchChange& c : removed.history) {
            // Only the history of entries actually put back is restored.
            if (!back.contains(c.name))
                continue;
            h.BindText(1, c.name);
            h.BindInt(2, c.at);
            // NoCode is written as empty, and changesOf reads empty back as NoCode.
            h.BindText(3, c.oldStatus == DomainStatus::NoCode ? QString() : StatusKey(c.oldStatus));
            h.BindText(4, StatusKey(c.newStatus));
            h.BindText(5, WatchLifecycleKey(c.oldLifecycle));
            h.BindText(6, WatchLifecycleKey(c.newLifecycle));
            h.BindText(7, c.evidence);
            h.Step();
            h.Reset();
        }
    });
    return restored;
}

bool WatchList::SetNote(const QString& name, const QString& note)
{
    if (!m_db)
        return false;
    // A single UPDATE with no transaction; it returns false when no row has the name.
    TSQLiteStatement s(*m_db, QStringLiteral("UPDATE watch SET note = ? WHERE name = ?"));
    s.BindText(1, note);
    s.BindText(2, name);
    s.Step();
    return m_db->Changes() > 0;
}

bool WatchList::SetInterval(const QString& name, int seconds)
{
    if (!m_db)
        return false;
    bool found = false;
    inTransaction([&] {
        std::optional<WatchEntry> e = Find(name);
        if (!e)
            return;
        found = true;
        // Zero or less returns the entry to its lifecycle default; a positive value is raised to
        // at least MinIntervalS.
        e->intervalS = seconds > 0 ? int(std::max<qint64>(seconds, MinIntervalS)) : 0;
        // Counted from the last ask, so a shorter interval can make the entry due at once. An
        // unasked entry keeps its next_at.
        if (e->asked)
            e->nextAt = NextDueAt(*e, e->lastAt);
        TSQLiteStatement s(*m_db, QStringLiteral("UPDATE watch SET interval_s = ?, next_at = ? WHERE name = ?"));
        s.BindInt(1, e->intervalS);
        s.BindInt(2, e->nextAt);
        s.BindText(3, name);
        s.Step();
    });
    return found;
}

namespace {
// The order must match the column indices entryOf reads.
const QString Columns = QStringLiteral("name, added_at, added_from, note, asked, status, evidence, registrar, created, expires,"
                                       " lifecycle, release, release_how, last_at, next_at, interval_s, changed_at, first_seen");

WatchEntry entryOf(const TSQLiteStatement& s)
{
    WatchEntry e;
    e.name = s.ColumnText(0);
    e.addedAt = s.ColumnInt(1);
    e.addedFrom = s.ColumnText(2);
    e.note = s.ColumnText(3);
    e.asked = s.ColumnInt(4) != 0;
    // The status is read only for asked rows. An empty or unparsable date becomes an invalid
    // QDate.
    e.status = e.asked ? StatusOfKey(s.ColumnText(5)) : DomainStatus::NoCode;
    e.evidence = s.ColumnText(6);
    e.registrar = s.ColumnText(7);
    e.created = QDate::fromString(s.ColumnText(8), Qt::ISODate);
    e.expires = QDate::fromString(s.ColumnText(9), Qt::ISODate);
    e.lifecycle = lifecycleOfKey(s.ColumnText(10));
    e.release = QDate::fromString(s.ColumnText(11), Qt::ISODate);
    e.releaseHow = s.ColumnText(12);
    e.lastAt = s.ColumnInt(13);
    e.nextAt = s.ColumnInt(14);
    e.intervalS = int(s.ColumnInt(15));
    e.changedAt = s.ColumnInt(16);
    e.firstSeen = QDate::fromString(s.ColumnText(17), Qt::ISODate);
    return e;
}
// The history rows a query of `SELECT <HistoryColumns> FROM history …` gives, in its order.
const QString HistoryColumns = QStringLiteral("rowid, name, at, old_status, new_status, old_lifecycle, new_lifecycle, evidence");
QList<WatchChange> changesOf(TSQLiteStatement& s)
{
    QList<WatchChange> out;
    while (s.Step()) {
        WatchChange c;
        c.id = s.ColumnInt(0);
        c.name = s.ColumnText(1);
        c.at = s.ColumnInt(2);
        // An empty old status marks a name's first answer.
        c.oldStatus = s.ColumnText(3).isEmpty() ? DomainStatus::NoCode : StatusOfKey(s.ColumnText(3));
        c.newStatus = StatusOfKey(s.ColumnText(4));
        c.oldLifecycle = lifecycleOfKey(s.ColumnText(5));
        c.newLifecycle = lifecycleOfKey(s.ColumnText(6));
        c.evidence = s.ColumnText(7);
        out << c;
    }
    return out;
}

// Only the claim's owner gives it back: a claim another process took over stays its own.
void releaseOwn(TSQLiteDatabase& db, const WatchOwner& me, const QString& name)
{
    // The pid and start time must both match, so a pid reused by another process cannot release
    // this claim.
    TSQLiteStatement s(db, QStringLiteral("UPDATE watch SET claim_pid = 0, claim_started = 0, claim_at = 0"
                                          " WHERE name = ? AND claim_pid = ? AND claim_started = ?"));
    s.BindText(1, name);
    s.BindInt(2, me.pid);
    s.BindInt(3, me.started);
    s.Step();
}

qint64 lastRowId(TSQLiteDatabase& db)
{
    // The rowid of this connection's last insert, read right after the history row goes in.
    TSQLiteStatement s(db, QStringLiteral("SELECT last_insert_rowid()"));
    return s.Step() ? s.ColumnInt(0) : 0;
}
} // namespace

QList<WatchEntry> WatchList::All() const
{
    QList<WatchEntry> out;
    if (!m_db)
        return out;
    TSQLiteStatement s(*m_db, QStringLiteral("SELECT %1 FROM watch ORDER BY name").arg(Columns));
    while (s.Step())
        out << entryOf(s);
    return out;
}

std::optional<WatchEntry> WatchList::Find(const QString& name) const
{
    if (!m_db)
        return std::nullopt;
    // An exact match, so `name` must already be in NameOf form.
    TSQLiteStatement s(*m_db, QStringLiteral("SELECT %1 FROM watch WHERE name = ?").arg(Columns));
    s.BindText(1, name);
    if (!s.Step())
        return std::nullopt;
    return entryOf(s);
}

QList<WatchChange> WatchList::History(const QString& name) const
{
    if (!m_db)
        return {};
    // Ordered by time, and by insertion order within the same time.
    TSQLiteStatement s(*m_db, QStringLiteral("SELECT %1 FROM history WHERE name = ? ORDER BY at, rowid").arg(HistoryColumns));
    s.BindText(1, name);
    return changesOf(s);
}

QStringList WatchList::ClaimDue(qint64 now, bool all)
{
    return claim(now, all, nullptr, nullptr);
}

QStringList WatchList::ClaimNames(const QStringList& names, qint64 now, QStringList* heldElsewhere)
{
    return claim(now, true, &names, heldElsewhere);
}

QStringList WatchList::claim(qint64 now, bool all, const QStringList* only, QStringList* heldElsewhere)
{
    QStringList out;
    if (!m_db)
        return out;
    // Read and taken under one write lock: two processes never take the same name.
    inTransaction([&] {
        // With `all`, next_at is ignored and every row is a candidate.
        TSQLiteStatement due(*m_db, all ? QStringLiteral("SELECT name, claim_pid, claim_started, claim_at FROM watch")
                                        : QStringLiteral("SELECT name, claim_pid, claim_started, claim_at FROM watch WHERE next_at <= ?"));
        if (!all)
            due.BindInt(1, now);
        while (due.Step()) {
            const QString name = due.ColumnText(0);
            // Names outside `only` are skipped here. A name in `only` with no watch row is simply
            // absent from the result.
            if (only && !only->contains(name))
                continue;
            const WatchOwner holder{due.ColumnInt(1), due.ColumnInt(2)};
            // A name is left alone only when a different, live owner claimed it less than
            // ClaimStaleMs ago. An unclaimed name (pid 0), this owner's own claim, a dead owner's
            // claim or a stale claim is taken over.
            if (holder.pid != 0 && !(holder == m_owner) && holder.alive() && now - due.ColumnInt(3) < ClaimStaleMs) {
                if (heldElsewhere)
                    *heldElsewhere << name; // another round has it
                continue;
            }
            out << name;
        }
        // claim_at is reset to `now` for every name taken.
        TSQLiteStatement claim(*m_db, QStringLiteral("UPDATE watch SET claim_pid = ?, claim_started = ?, claim_at = ? WHERE name = ?"));
        for (const QString& n : std::as_const(out)) {
            claim.BindInt(1, m_owner.pid);
            claim.BindInt(2, m_owner.started);
            claim.BindInt(3, now);
            claim.BindText(4, n);
            claim.Step();
            claim.Reset();
        }
    });
    return out;
}

std::optional<WatchChange> WatchList::Record(const QString& name, const CheckAnswer& a, qint64 now, bool told)
{
    // Returns the change with its history id, or nothing when the database is missing, the row is
    // gone, or nothing changed. `told` marks the history row as already reported.
    if (!m_db)
        return std::nullopt;
    std::optional<WatchChange> change;
    // Read, decided and written under one write lock, and only the columns an answer sets:
    // a note or an interval set meanwhile by the window stays.
    inTransaction([&] {
        std::optional<WatchEntry> e = Find(name);
        if (!e)
            return; // removed while it was asked
        const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
        // Only Taken, Free or a conflict changes status and lifecycle. Other answers, such as
        // timeouts or failures, update just the evidence, the last-asked time and the next due
        // time.
        const bool verdict = a.status() == DomainStatus::Taken || a.status() == DomainStatus::Free || a.conflict();
        const WatchEntry before = *e;
        e->lastAt = now;
        e->evidence = EvidenceText(a.evidence());
        if (verdict) {
            const WatchLifecycle l = a.conflict() ? WatchLifecycle::Unknown : WatchLifecycleOf(a, today);
            // A never-answered entry's first verdict always counts as a change.
            if (!before.asked || before.status != a.status() || before.lifecycle != l) {
                change = WatchChange{0, name, now, before.asked ? before.status : DomainStatus::NoCode, a.status(), before.lifecycle, l, e->evidence};
                e->changedAt = now;
            }
            e->asked = true;
            e->status = a.status();
            e->lifecycle = l;
            // A Taken answer with no details keeps the registrar and dates already stored.
            if (a.status() == DomainStatus::Taken && !a.details.isEmpty()) {
                e->registrar = a.details.registrar;
                e->created = a.details.created;
                e->expires = a.details.expires;
            } else if (a.status() == DomainStatus::Free) {
                e->registrar.clear();
                e->created = e->expires = QDate();
            }
            // The first day the name was seen in its present state, for the estimate.
            if (change)
                e->firstSeen = today;
            // firstSeen moves only on a change, so estimates count from the first day in the
            // present state.
            const auto [release, how] = EstimatedRelease(name, l, a.details, e->firstSeen);
            e->release = release;
            e->releaseHow = how;
        } else if (!e->asked) {
            e->asked = true; // asked, without an answer yet: the status stays unknown
            e->status = a.status();
        }
        e->nextAt = NextDueAt(*e, now);
        TSQLiteStatement s(*m_db, QStringLiteral("UPDATE watch SET asked = ?, status = ?, evidence = ?, registrar = ?, created = ?,"
                                                 " expires = ?, lifecycle = ?, release = ?, release_how = ?, last_at = ?, next_at = ?,"
                                                 " changed_at = ?, first_seen = ? WHERE name = ?"));
        s.BindInt(1, e->asked ? 1 : 0);
        s.BindText(2, e->asked ? StatusKey(e->status) : QString());
        s.BindText(3, e->evidence);
        s.BindText(4, e->registrar);
        s.BindText(5, DateText(e->created));
        s.BindText(6, DateText(e->expires));
        s.BindText(7, WatchLifecycleKey(e->lifecycle));
        s.BindText(8, DateText(e->release));
        s.BindText(9, e->releaseHow);
        s.BindInt(10, e->lastAt);
        s.BindInt(11, e->nextAt);
        s.BindInt(12, e->changedAt);
        s.BindText(13, DateText(e->firstSeen));
        s.BindText(14, name);
        s.Step();
        // The claim is released in the same transaction that writes the answer.
        releaseOwn(*m_db, m_owner, name);
        if (change) {
            TSQLiteStatement h(*m_db, QStringLiteral("INSERT INTO history (name, at, old_status, new_status, old_lifecycle, new_lifecycle,"
                                                     " evidence, told) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            h.BindText(1, name);
            h.BindInt(2, now);
            // A first change stores an empty old status.
            h.BindText(3, before.asked ? StatusKey(change->oldStatus) : QString());
            h.BindText(4, StatusKey(change->newStatus));
            h.BindText(5, WatchLifecycleKey(change->oldLifecycle));
            h.BindText(6, WatchLifecycleKey(change->newLifecycle));
            h.BindText(7, change->evidence);
            h.BindInt(8, told ? 1 : 0);
            h.Step();
            change->id = lastRowId(*m_db);
        }
    });
    return change;
}

void WatchList::Release(const QStringList& names)
{
    // For names a round claimed but did not record.
    if (!m_db || names.isEmpty())
        return;
    inTransaction([&] {
        for (const QString& n : names)
            releaseOwn(*m_db, m_owner, n);
    });
}

qint64 WatchList::LastChangeId() const
{
    if (!m_db)
        return 0;
    // 0 when the history is empty. Passing this id to UntoldAfter later yields only the rows added
    // since.
    TSQLiteStatement s(*m_db, QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM history"));
    return s.Step() ? s.ColumnInt(0) : 0;
}

QList<WatchChange> WatchList::UntoldAfter(qint64 id) const
{
    if (!m_db)
        return {};
    // Rows added after `id` that are not yet told, in insertion order.
    TSQLiteStatement s(*m_db, QStringLiteral("SELECT %1 FROM history WHERE rowid > ? AND told = 0 ORDER BY rowid").arg(HistoryColumns));
    s.BindInt(1, id);
    return changesOf(s);
}

bool WatchList::MarkTold(qint64 id)
{
    if (!m_db)
        return false;
    TSQLiteStatement s(*m_db, QStringLiteral("UPDATE history SET told = 1 WHERE rowid = ? AND told = 0"));
    s.BindInt(1, id);
    s.Step();
    // Only the call that flips the flag gets true, so of two processes marking the same row, one
    // reports it.
    return m_db->Changes() > 0;
}
