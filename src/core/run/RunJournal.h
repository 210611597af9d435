#pragma once
// Every run's names and answers, kept in a plain SQLite file (runs.db in the user's data
// folder), so that a run cut short by a crash, a kill or a close can go on where it stopped
// without asking any answered name again. Writes go to a thread of their own and are committed
// in batches at least once a second; callers never wait on the disk. A journal that fails
// never stops a run: it reports once, and the run goes on unrecorded.

#include "core/sources/DomainChecker.h"

#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

struct JournalName {
    int row = 0;
    QString name;
    QString number; // as the list showed it, when it differs from the row
    QString length;
};

struct JournalAnswer {
    int row = 0;
    QString name;
    CheckAnswer answer;
};

struct JournalRun {
    qint64 id = 0;
    QString source;       // "combine", "multi", "import", "retry", "cli"
    QString settings;     // what the run was asked with, as text
    QString fingerprint;  // the names and settings, hashed: a run is resumed only by its own
    QString state;        // "running" (cut short), "stopped", "finished"
    int total = 0;
    int answered = 0;
    int freeCount = 0;
    qint64 started = 0; // ms since the epoch
    QString input;      // the window's inputs of the run, as it wrote them; empty for others
};

class RunJournal {
public:
    static constexpr int KeepRuns = 20;             // finished runs; unfinished ones are kept 30 days
    static constexpr int HeartbeatEveryMs = 20000;  // a run under way says so this often
    static constexpr qint64 HeartbeatStaleMs = 120000; // a run silent this long has lost its writer
    static constexpr int CommitEveryMs = 250; // a batch gathers at most this long: a crash loses less than a second

    // ~/.local/share/Quillmere/runs.db
    static QString DefaultPath();
    // The fingerprint of a run over `names` with `settings`.
    static QString FingerprintOf(const QList<JournalName>& names, const QString& settings);

    explicit RunJournal(QString path);
    ~RunJournal(); // commits what is queued
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // Opens or creates the file. Only an SQLite file that fails its check is renamed aside
    // (runs.db.damaged-20261213-074512) and a fresh one started; `notice` then names both
    // files. A file that is no journal (not SQLite, or another program's tables) is refused and
    // left untouched (refused()). False when no journal can be kept (busy, read-only, a disk
    // error: the file is left alone); the reason is in `notice`.
    bool Open(QString* notice);
    bool refused() const { return m_refused; }
    const QString& path() const { return m_path; }

    // A new run, with its names; finished runs beyond KeepRuns, and unfinished ones older than
    // 30 days whose writer is gone, are deleted. Returns its id.
    qint64 BeginRun(const QString& source, const QString& settings, const QList<JournalName>& names, const QString& input = {});
    // One answer of a run (a later answer of the same row replaces it).
    void Record(qint64 run, int row, const CheckAnswer& a);
    void SetState(qint64 run, const QString& state);
    // Waits until everything queued is committed.
    void Flush();

    // Reading waits for the writes queued before it.
    // The newest run whose state is one of `states` (and whose source is one of `sources`,
    // when given) that no other live process is writing.
    std::optional<JournalRun> Latest(const QStringList& states, const QStringList& sources = {}) const;
    // The newest unfinished run with this fingerprint.
    std::optional<JournalRun> Unfinished(const QString& fingerprint) const;
    // Run `id` as it stands now, unless another process is writing it.
    std::optional<JournalRun> Find(qint64 id) const;
    // The last `limit` runs of `sources` (all when empty), newest first, any state.
    QList<JournalRun> Recent(const QStringList& sources, int limit) const;
    QList<JournalName> Names(qint64 run) const;
    // In the order they came; `name` is left empty (Names() has them).
    QList<JournalAnswer> Answers(qint64 run) const;

    // Set once a write failed; the text says why. The journal then records nothing more.
    bool failed() const { return m_failed.load(); }
    QString failure() const;

private:
    struct Writer;
    void sync() const;
    void readFailed(const std::exception& e) const;
    std::optional<JournalRun> runWhere(const QString& where, const QStringList& args) const;
    QList<JournalRun> runsWhere(const QString& where, const QStringList& args, int limit) const;

    QString m_path;
    std::unique_ptr<class TSQLiteDatabase> m_read; // this thread's connection, for reading
    std::unique_ptr<Writer> m_writer;
    mutable std::atomic<bool> m_failed{false}; // a read may find the file damaged too
    bool m_refused = false;
};

