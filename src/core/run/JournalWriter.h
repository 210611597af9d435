/*
 * Holds the schema, the ownership helpers and the background writer that store a run's names,
 * answers and state changes in SQLite. Callers push Begin, Answer and State operations under a
 * mutex. The writer thread wakes, gathers operations for up to CommitEveryMs after the first one,
 * and writes the batch in one transaction, refreshing the heartbeat of every run it owns. flush
 * blocks until everything queued before it is written or the journal has failed. After a write
 * error, owner.m_failed is set and later pushes and writes do nothing.
 */
#pragma once
// The journal's writing side, for RunJournal.cpp only: the schema, the owner of a run, and the
// thread that owns the writing connection.

#include "core/run/RunJournal.h"
#include "core/settings/AppPaths.h"
#include "core/sqlite/SQLiteLib.h"
#include "core/sqlite/SQLiteTable3.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSysInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <set>
#include <variant>
#include <vector>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace journal {
// Every statement is IF NOT EXISTS, so running them on an existing journal changes nothing. With
// (run, row) as the key, INSERT OR REPLACE keeps only the latest answer per row. The owner,
// heartbeat and input columns of runs are added by RunJournal::Open.
inline const char* const Schema[] = {
    "CREATE TABLE IF NOT EXISTS runs (id INTEGER PRIMARY KEY, started INTEGER NOT NULL, source TEXT NOT NULL,"
    " settings TEXT NOT NULL, fingerprint TEXT NOT NULL, state TEXT NOT NULL, total INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS names (run INTEGER NOT NULL, row INTEGER NOT NULL, name TEXT NOT NULL,"
    " number TEXT, length TEXT, PRIMARY KEY (run, row)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS answers (run INTEGER NOT NULL, row INTEGER NOT NULL, seq INTEGER NOT NULL,"
    " status TEXT NOT NULL, list_free INTEGER NOT NULL, list_timeout INTEGER NOT NULL, source TEXT NOT NULL,"
    " server TEXT NOT NULL, detail TEXT NOT NULL, registrar TEXT, created TEXT, expires TEXT, changed TEXT,"
    " lifecycle INTEGER, statuses TEXT, at INTEGER NOT NULL, PRIMARY KEY (run, row)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS answers_seq ON answers (run, seq)",
};

// 30 days in milliseconds: 30 × 24 × 3600 × 1000 = 2,592,000,000. This is past the int range,
// hence the LL.
inline constexpr qint64 KeepUnfinishedMs = 30LL * 24 * 3600 * 1000;

// This process, as the owner of the runs it writes: host and process id.
inline QString ownerId()
{
    // Built once per process as "host:pid".
    static const QString id = QSysInfo::machineHostName() + QLatin1Char(':') + QString::number(QCoreApplication::applicationPid());
    return id;
}

// Whether the process that wrote a run is still at it: its heartbeat is fresh and, on this
// machine, the process still exists.
inline bool ownerAlive(const QString& owner, qint64 heartbeat)
{
    // A missing owner, a zero heartbeat (what a state change away from "running" writes) or a
    // heartbeat older than HeartbeatStaleMs means the run is nobody's.
    if (owner.isEmpty() || heartbeat <= 0 || QDateTime::currentMSecsSinceEpoch() - heartbeat > RunJournal::HeartbeatStaleMs)
        return false;
    // Everything before the last colon is kept, so a host name that itself contains a colon still
    // compares whole.
    const QString host = owner.section(QLatin1Char(':'), 0, -2);
    if (host != QSysInfo::machineHostName())
        return true; // another machine on a shared folder: only its heartbeat tells
#ifdef Q_OS_UNIX
    bool ok = false;
    const qint64 pid = owner.section(QLatin1Char(':'), -1).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    // Signal 0 only tests that the process exists. EPERM means it exists but belongs to another
    // user, so it still counts as alive.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    // Elsewhere a fresh heartbeat alone counts as alive.
    return true;
#endif
}

inline QString sourceKey(EvidenceSource s)
{
    switch (s) {
    case EvidenceSource::Service: return QStringLiteral("service");
    case EvidenceSource::Rdap: return QStringLiteral("rdap");
    case EvidenceSource::Whois: return QStringLiteral("whois");
    case EvidenceSource::Dns: return QStringLiteral("dns");
    case EvidenceSource::Zone: return QStringLiteral("zone");
    }
    return {};
}

// Unknown keys, "service" among them, read back as Service, so every source written by sourceKey
// comes back unchanged.
inline EvidenceSource sourceOfKey(const QString& k)
{
    if (k == QLatin1String("rdap"))
        return EvidenceSource::Rdap;
    if (k == QLatin1String("whois"))
        return EvidenceSource::Whois;
    if (k == QLatin1String("dns"))
        return EvidenceSource::Dns;
    if (k == QLatin1String("zone"))
        return EvidenceSource::Zone;
    return EvidenceSource::Service;
}

// busy_timeout lets a connection wait up to 5 s for another's lock instead of failing at once, and
// WAL lets reads go on while the writer writes.
inline void configure(TSQLiteDatabase& db)
{
    // These two answer with a row.
    db.GetTable(QStringLiteral("PRAGMA busy_timeout = 5000"));
    db.GetTable(QStringLiteral("PRAGMA journal_mode = WAL"));
    db.ExecSQL(QStringLiteral("PRAGMA synchronous = NORMAL"));
}

inline QString num(qint64 v)
{
    return QString::number(v);
}
} // namespace journal

using namespace journal;


// The thread that owns the writing connection. Operations queue up under the lock and go to
// disk together, one transaction per batch.
struct RunJournal::Writer {
    // A new run's row together with all of its names, written in the same transaction.
    struct Begin {
        qint64 id;
        qint64 started;
        QString source, settings, fingerprint;
        QList<JournalName> names;
        QString input;
    };
    // seq is the order the answer came in, and at is its wall-clock time in ms.
    struct Answer {
        qint64 run;
        int row;
        qint64 seq;
        qint64 at;
        CheckAnswer a;
    };
    struct State {
        qint64 run;
        QString state;
    };
    using Op = std::variant<Begin, Answer, State>;

    RunJournal& owner;
    std::unique_ptr<TSQLiteDatabase> db;
    // Guards queue, the counters, the flags and error, which are shared between callers and the
    // thread.
    std::mutex lock;
    std::condition_variable wake, done;
    std::vector<Op> queue;
    std::set<qint64> owned; // this process's runs under way: their heartbeat is kept fresh
    // Set only when an operation lands in an empty queue, which starts the gathering window.
    std::chrono::steady_clock::time_point firstQueued;
    // flush compares these two: operations pushed so far, and operations taken off by the loop.
    quint64 queuedCount = 0, writtenCount = 0;
    bool flushWanted = false, stopping = false;
    QString error;
    std::thread thread;

    // The thread starts at once and is the only user of db from then on.
    Writer(RunJournal& o, std::unique_ptr<TSQLiteDatabase> d) : owner(o), db(std::move(d))
    {
        thread = std::thread([this] { loop(); });
    }
    // stopping is set under the lock, and the loop drains what is queued before it exits, so join
    // returns only after the last batch.
    ~Writer()
    {
        {
            std::lock_guard<std::mutex> g(lock);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    // Once the journal has failed, operations are dropped here. Only the push that makes the queue
    // non-empty wakes the thread, because later ones join the batch being gathered anyway.
    void push(Op op)
    {
        bool first = false;
        {
            std::lock_guard<std::mutex> g(lock);
            if (owner.m_failed.load())
                return;
            first = queue.empty();
            if (first)
                firstQueued = std::chrono::steady_clock::now();
            queue.push_back(std::move(op));
            ++queuedCount;
        }
        if (first)
            wake.notify_all();
    }

    // The target is read under the lock, so operations pushed after the call are not waited for.
    // With queuedCount 7 and writtenCount 4, this waits until a batch brings writtenCount to 7, or
    // until the journal fails.
    void flush()
    {
        std::unique_lock<std::mutex> g(lock);
        const quint64 target = queuedCount;
        flushWanted = true;
        wake.notify_all();
        done.wait(g, [&] { return writtenCount >= target || owner.m_failed.load(); });
    }

    void loop()
    {
        std::unique_lock<std::mutex> g(lock);
        for (;;) {
            // While a run of this process is under way, its heartbeat is written even when no
            // answer comes, so that nobody takes it for a run whose writer is gone.
            if (!wake.wait_for(g, std::chrono::milliseconds(HeartbeatEveryMs), [&] { return stopping || !queue.empty(); })) {
                if (!owned.empty()) {
                    g.unlock();
                    // An empty batch still opens a transaction in which owned runs get a fresh
                    // heartbeat.
                    write({});
                    g.lock();
                }
                continue;
            }
            // A stop with operations still queued falls through, so they are written before the
            // loop ends.
            if (queue.empty() && stopping)
                break;
            // Gather for up to a second after the first queued operation, unless asked now.
            const auto due = firstQueued + std::chrono::milliseconds(CommitEveryMs);
            // A stop or a flush cuts the gathering short. Otherwise the batch waits until
            // CommitEveryMs after its first operation.
            wake.wait_until(g, due, [&] { return stopping || flushWanted; });
            std::vector<Op> batch;
            // Swapping takes the whole queue, and the lock is released during the disk write so
            // that callers can keep pushing.
            batch.swap(queue);
            flushWanted = false;
            const quint64 count = batch.size();
            g.unlock();
            write(batch);
            g.lock();
            // The batch counts as taken whether or not write reached the disk. A waiting flush
            // also accepts m_failed.
            writtenCount += count;
            done.notify_all();
        }
        done.notify_all();
    }

    // The last KeepRuns finished runs are kept; an unfinished run for 30 days, and a run whose
    // writer is still at it for as long as it is.
    void prune(qint64 now)
    {
        // Ids are collected first and deleted after the SELECT statement is finished.
        std::vector<qint64> doomed;
        {
            TSQLiteStatement old(*db, QStringLiteral(
                "SELECT id, state, started, owner, heartbeat FROM runs WHERE"
                " (state = 'finished' AND id NOT IN (SELECT id FROM runs WHERE state = 'finished' ORDER BY started DESC, id DESC LIMIT ?))"
                " OR (state <> 'finished' AND started < ?)"));
            // The newest KeepRuns finished runs, by started and then id, are excluded from
            // deletion.
            old.BindInt(1, KeepRuns);
            old.BindInt(2, now - KeepUnfinishedMs);
            while (old.Step())
                if (owned.count(old.ColumnInt(0)) == 0 && !ownerAlive(old.ColumnText(3), old.ColumnInt(4)))
                    doomed.push_back(old.ColumnInt(0));
        }
        if (doomed.empty())
            return;
        TSQLiteStatement del(*db, QStringLiteral("DELETE FROM runs WHERE id = ?"));
        for (qint64 id : doomed) {
            del.BindInt(1, id);
            del.Step();
            del.Reset();
        }
        // Names and answers are removed by orphan sweeps against what is left in runs, not per
        // deleted id.
        db->ExecSQL(QStringLiteral("DELETE FROM names WHERE run NOT IN (SELECT id FROM runs)"));
        db->ExecSQL(QStringLiteral("DELETE FROM answers WHERE run NOT IN (SELECT id FROM runs)"));
    }

    // Does nothing once the journal has failed. Otherwise each operation is applied in queue order
    // inside one transaction, and any exception rolls the whole batch back.
    void write(const std::vector<Op>& batch)
    {
        if (owner.m_failed.load())
            return;
        try {
            db->BeginTransaction();
            std::unique_ptr<TSQLiteStatement> insertName, insertAnswer;
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            for (const Op& op : batch) {
                if (const Begin* b = std::get_if<Begin>(&op)) {
                    // Owned from the moment it is written, so the heartbeat loop keeps it fresh.
                    owned.insert(b->id);
                    TSQLiteStatement run(*db, QStringLiteral("INSERT INTO runs (id, started, source, settings, fingerprint, state, total, input)"
                                                             " VALUES (?, ?, ?, ?, ?, 'running', ?, ?)"));
                    run.BindText(1, num(b->id));
                    run.BindText(2, num(b->started));
                    run.BindText(3, b->source);
                    run.BindText(4, b->settings);
                    run.BindText(5, b->fingerprint);
                    run.BindText(6, num(b->names.size()));
                    run.BindText(7, b->input);
                    run.Step();
                    // Prepared once per batch and reused for every name of every Begin in it.
                    if (!insertName)
                        insertName = std::make_unique<TSQLiteStatement>(*db, QStringLiteral("INSERT OR REPLACE INTO names VALUES (?, ?, ?, ?, ?)"));
                    for (const JournalName& n : b->names) {
                        insertName->BindInt(1, b->id);
                        insertName->BindInt(2, n.row);
                        insertName->BindText(3, n.name);
                        if (!n.number.isEmpty())
                            insertName->BindText(4, n.number);
                        if (!n.length.isEmpty())
                            insertName->BindText(5, n.length);
                        insertName->Step();
                        insertName->Reset();
                    }
                    // Pruning on each new run keeps the journal bounded as runs accumulate.
                    prune(now);
                } else if (const Answer* a = std::get_if<Answer>(&op)) {
                    if (!insertAnswer)
                        insertAnswer = std::make_unique<TSQLiteStatement>(
                            *db, QStringLiteral("INSERT OR REPLACE INTO answers VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
                    TSQLiteStatement& s = *insertAnswer;
                    const CheckAnswer& x = a->a;
                    const DomainDetails& d = x.details;
                    s.BindInt(1, a->run);
                    s.BindInt(2, a->row);
                    s.BindInt(3, a->seq);
                    s.BindText(4, StatusKey(x.status()));
                    s.BindInt(5, x.listFree() ? 1 : 0);
                    s.BindInt(6, x.listTimedOut() ? 1 : 0);
                    s.BindText(7, sourceKey(x.evidence().source));
                    s.BindText(8, x.evidence().server);
                    s.BindText(9, x.evidence().detail);
                    // Most answers carry no details: those columns stay NULL.
                    if (!d.isEmpty()) {
                        s.BindText(10, d.registrar);
                        s.BindText(11, DateText(d.created));
                        s.BindText(12, DateText(d.expires));
                        s.BindText(13, DateText(d.changed));
                        // Bit 1 is redemption and bit 2 is pendingDelete, so both give 3.
                        // RunJournal::Answers decodes the same bits.
                        s.BindInt(14, (d.redemption ? 1 : 0) | (d.pendingDelete ? 2 : 0));
                        s.BindText(15, d.statuses.join(QLatin1Char('\n')));
                    }
                    s.BindInt(16, a->at);
                    s.Step();
                    s.Reset();
                } else if (const State* st = std::get_if<State>(&op)) {
                    TSQLiteStatement u(*db, QStringLiteral("UPDATE runs SET state = ? WHERE id = ?"));
                    u.BindText(1, st->state);
                    u.BindText(2, num(st->run));
                    u.Step();
                    // A run resumed here is this process's from now on.
                    if (st->state == QLatin1String("running"))
                        owned.insert(st->run);
                    else
                        owned.erase(st->run);
                    TSQLiteStatement o(*db, QStringLiteral("UPDATE runs SET owner = ?, heartbeat = ? WHERE id = ?"));
                    o.BindText(1, ownerId());
                    o.BindInt(2, st->state == QLatin1String("running") ? now : 0);
                    o.BindInt(3, st->run);
                    o.Step();
                    // A finished run may push an older finished run past KeepRuns.
                    if (st->state == QLatin1String("finished"))
                        prune(now);
                }
            }
            // Every owned run gets the same `now`, including on heartbeat-only batches.
            if (!owned.empty()) {
                TSQLiteStatement beat(*db, QStringLiteral("UPDATE runs SET owner = ?, heartbeat = ? WHERE id = ?"));
                for (qint64 id : owned) {
                    beat.BindText(1, ownerId());
                    beat.BindInt(2, now);
                    beat.BindInt(3, id);
                    beat.Step();
                    beat.Reset();
                }
            }
            // The reused statements are destroyed before the commit, so none stays open when the
            // transaction ends.
            insertName.reset();
            insertAnswer.reset();
            db->Commit();
        } catch (const std::exception& e) {
            // A failing rollback is swallowed so that `error` keeps the message of the original
            // failure.
            try {
                if (db->InTransaction())
                    db->Rollback();
            } catch (...) {
            }
            std::lock_guard<std::mutex> g(lock);
            error = QString::fromUtf8(e.what());
            // The failure is sticky: push, write and flush treat the journal as dead from here on.
            owner.m_failed.store(true);
        }
    }
};
