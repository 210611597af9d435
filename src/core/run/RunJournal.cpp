/*
 * Opens the run journal and offers its reads and writes to the rest of the program. Open checks
 * the file and sets up two connections to it: one goes to the Writer thread, and one is kept for
 * reads. A file found damaged is renamed aside and a fresh one is created. BeginRun, Record and
 * SetState only queue work on the Writer. Every read first flushes the Writer, so it sees what was
 * queued before it, and a read error marks the journal failed through readFailed.
 */
#include "core/run/RunJournal.h"
#include <QCoreApplication>
#include "core/run/JournalWriter.h"

QString RunJournal::DefaultPath()
{
    // With no user data folder, QDir("") is the current directory, and the path comes out as plain
    // "runs.db".
    return QDir(AppPaths::UserDataDir()).filePath(QStringLiteral("runs.db"));
}

// The settings text comes first, then "\n", row, "\t" and name for each entry in list order.
// Number and length are not hashed, so the same names in the same rows with the same settings give
// the same fingerprint.
QString RunJournal::FingerprintOf(const QList<JournalName>& names, const QString& settings)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(settings.toUtf8());
    for (const JournalName& n : names) {
        h.addData(QByteArrayView("\n"));
        h.addData(QByteArray::number(n.row));
        h.addData(QByteArrayView("\t"));
        h.addData(n.name.toUtf8());
    }
    return QString::fromLatin1(h.result().toHex());
}

RunJournal::RunJournal(QString path) : m_path(std::move(path)) {}

RunJournal::~RunJournal()
{
    m_writer.reset(); // writes what is queued, then ends its thread
}

bool RunJournal::Open(QString* notice)
{
    sqlitelib::Load();
    // Cleared on every call, so it reflects only this attempt.
    m_refused = false;
    const QFileInfo info(m_path);
    const QString shown = QDir::toNativeSeparators(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (notice)
            *notice = QCoreApplication::translate("RunJournal", "无法创建文件夹 %1，本次查询不记录进度").arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    // A file that is no SQLite database is somebody else's (a mistyped --journal results.csv):
    // it is never renamed or written.
    if (info.isFile() && info.size() > 0) {
        QFile f(m_path);
        if (f.open(QIODevice::ReadOnly) && f.read(16) != QByteArrayView("SQLite format 3\0", 16)) {
            m_refused = true;
            if (notice)
                *notice = QCoreApplication::translate("RunJournal", "%1 不是进度记录文件（不是 SQLite 数据库），未作任何改动").arg(shown);
            return false;
        }
    }
    enum class Why { None, NotOurs, Damaged, Other };
    Why why = Why::None;
    // Returns a writing and a reading connection. It throws on tables that are not the journal's
    // or on a failed quick_check, and sets `why` first so the catch below knows which case it was.
    auto openOne = [this, &why]() -> std::pair<std::unique_ptr<TSQLiteDatabase>, std::unique_ptr<TSQLiteDatabase>> {
        auto w = std::make_unique<TSQLiteDatabase>(m_path, QByteArray());
        w->GetTable(QStringLiteral("PRAGMA busy_timeout = 5000"));
        // Somebody else's database keeps its tables, and its mode: nothing is written to it.
        QStringList tables;
        for (auto t = w->GetTable(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")); !t->AtEnd(); t->NextRow())
            tables << t->Fields(0);
        // A database with no tables is taken as new. Any other set of tables must include all
        // three of runs, names and answers.
        if (!tables.isEmpty() && !(tables.contains(QLatin1String("runs")) && tables.contains(QLatin1String("names"))
                                   && tables.contains(QLatin1String("answers")))) {
            why = Why::NotOurs;
            throw ESQLiteException(QCoreApplication::translate("RunJournal", "其中的表不是进度记录的表"));
        }
        // quick_check answers a single row "ok" when it finds nothing wrong; anything else is
        // reported with its first row.
        const auto check = w->GetTable(QStringLiteral("PRAGMA quick_check"));
        if (check->AtEnd() || check->Fields(0) != QLatin1String("ok")) {
            why = Why::Damaged;
            throw ESQLiteException(QStringLiteral("quick_check: ") + (check->AtEnd() ? QString() : check->Fields(0)));
        }
        // Configured before the schema runs, so the tables are created under WAL.
        configure(*w);
        for (const char* sql : Schema)
            w->ExecSQL(QString::fromLatin1(sql));
        // Runs belong to the process that writes them (journals of earlier versions lack this).
        QStringList columns;
        for (auto t = w->GetTable(QStringLiteral("PRAGMA table_info(runs)")); !t->AtEnd(); t->NextRow())
            columns << t->FieldValByNameAsString(QStringLiteral("name"));
        if (!columns.contains(QLatin1String("owner")))
            w->ExecSQL(QStringLiteral("ALTER TABLE runs ADD COLUMN owner TEXT"));
        if (!columns.contains(QLatin1String("heartbeat")))
            w->ExecSQL(QStringLiteral("ALTER TABLE runs ADD COLUMN heartbeat INTEGER"));
        // What the window's inputs were, so that a resume brings them back too.
        if (!columns.contains(QLatin1String("input")))
            w->ExecSQL(QStringLiteral("ALTER TABLE runs ADD COLUMN input TEXT"));
        auto r = std::make_unique<TSQLiteDatabase>(m_path, QByteArray());
        r->GetTable(QStringLiteral("PRAGMA busy_timeout = 5000"));
        // A reader that cannot read runs throws here, inside the same attempt as the writer, and
        // the open fails as a whole.
        r->GetTable(QStringLiteral("SELECT count(*) FROM runs"));
        return {std::move(w), std::move(r)};
    };
    QString firstError;
    try {
        auto [w, r] = openOne();
        m_read = std::move(r);
        m_writer = std::make_unique<Writer>(*this, std::move(w));
        return true;
    } catch (const ESQLiteException& e) {
        firstError = e.message();
        // An SQLite file whose pages are broken is damaged too; busy, read-only or failing
        // disks are not: the file is left as it is.
        if (why == Why::None && (e.code() == 11 /* SQLITE_CORRUPT */ || e.code() == 26 /* SQLITE_NOTADB */))
            why = Why::Damaged;
    } catch (const std::exception& e) {
        firstError = QString::fromUtf8(e.what());
    }
    if (why == Why::NotOurs) {
        m_refused = true;
        if (notice)
            *notice = QCoreApplication::translate("RunJournal", "%1 不是进度记录文件（%2），未作任何改动").arg(shown, firstError);
        return false;
    }
    // Only a damaged file that still exists is renamed. Any other failure returns without touching
    // the disk.
    if (why != Why::Damaged || !QFile::exists(m_path)) {
        if (notice)
            *notice = QCoreApplication::translate("RunJournal", "无法打开进度记录 %1（%2），本次查询不记录进度").arg(shown, firstError);
        return false;
    }
    // Damaged: set it aside with the date, so nothing in it is lost, and start afresh.
    const QString aside = m_path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    bool moved = QFile::rename(m_path, aside);
    // The WAL and shared-memory files go with it, so the fresh database does not pick up the old
    // log. `moved` stays true only if every rename succeeded.
    for (const char* tail : {"-wal", "-shm"})
        if (QFile::exists(m_path + QLatin1String(tail)))
            moved = QFile::rename(m_path + QLatin1String(tail), aside + QLatin1String(tail)) && moved;
    if (moved) {
        try {
            // Cleared so a failure of the second attempt is not read as the first one's.
            why = Why::None;
            auto [w, r] = openOne();
            m_read = std::move(r);
            m_writer = std::make_unique<Writer>(*this, std::move(w));
            if (notice)
                *notice = QCoreApplication::translate("RunJournal", "进度记录文件已损坏（%1），已改名为 %2，并新建了 %3")
                              .arg(firstError, QDir::toNativeSeparators(aside), shown);
            return true;
        } catch (const std::exception& e) {
            firstError = QString::fromUtf8(e.what());
        }
    }
    if (notice)
        *notice = QCoreApplication::translate("RunJournal", "无法打开进度记录 %1（%2），本次查询不记录进度").arg(shown, firstError);
    return false;
}

qint64 RunJournal::BeginRun(const QString& source, const QString& settings, const QList<JournalName>& names, const QString& input)
{
    // Random ids: two programs may share a journal, and neither waits for the other to count.
    const qint64 id = qint64(QRandomGenerator::global()->generate64() >> 2) + 1;
    // Without a writer the id is still returned, so callers go on the same way with or without a
    // journal.
    if (m_writer)
        m_writer->push(Writer::Begin{id, QDateTime::currentMSecsSinceEpoch(), source, settings, FingerprintOf(names, settings), names, input});
    return id;
}

void RunJournal::Record(qint64 run, int row, const CheckAnswer& a)
{
    if (!m_writer)
        return;
    // The order answers came in, across resumes too: a clock in microseconds that never repeats.
    static std::atomic<qint64> last{0};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With last at 5,000,000,003 and now × 1000 at 5,000,000,000, seq becomes 5,000,000,004. The
    // compare-exchange retries if another thread moved last in between, so no two answers share a
    // seq.
    qint64 seq = now * 1000, prev = last.load();
    do {
        seq = std::max(seq, prev + 1);
    } while (!last.compare_exchange_weak(prev, seq));
    m_writer->push(Writer::Answer{run, row, seq, now, a});
}

void RunJournal::SetState(qint64 run, const QString& state)
{
    if (m_writer)
        m_writer->push(Writer::State{run, state});
}

void RunJournal::Flush()
{
    if (m_writer)
        m_writer->flush();
}

QString RunJournal::failure() const
{
    if (!m_writer)
        return {};
    // error is written by the writer thread under this lock.
    std::lock_guard<std::mutex> g(m_writer->lock);
    return m_writer->error;
}

void RunJournal::readFailed(const std::exception& e) const
{
    // A journal damaged past what its check sees: what was read stands, nothing more is
    // recorded, and failure() says why.
    if (!m_writer)
        return;
    std::lock_guard<std::mutex> g(m_writer->lock);
    // The first message stands, and later read errors only add a warning.
    if (m_writer->error.isEmpty())
        m_writer->error = QCoreApplication::translate("RunJournal", "进度记录文件 %1 已损坏，读不出其中的查询，本次不记录进度（可将它改名或删除）")
                              .arg(QDir::toNativeSeparators(m_path));
    qWarning("journal %s: %s", qPrintable(m_path), e.what());
    m_failed.store(true);
}

std::optional<JournalRun> RunJournal::runWhere(const QString& where, const QStringList& args) const
{
    const QList<JournalRun> runs = runsWhere(where, args, 1);
    return runs.isEmpty() ? std::nullopt : std::optional<JournalRun>(runs.first());
}

QList<JournalRun> RunJournal::runsWhere(const QString& where, const QStringList& args, int limit) const
{
    sync();
    QList<JournalRun> out;
    if (!m_read)
        return out;
    try {
        // `where` is spliced into the SQL text, and `args` are bound as text to its placeholders
        // in order.
        TSQLiteStatement s(*m_read, QStringLiteral("SELECT id, source, settings, fingerprint, state, total,"
                                                   " (SELECT count(*) FROM answers a WHERE a.run = runs.id),"
                                                   " (SELECT count(*) FROM answers a WHERE a.run = runs.id AND a.list_free = 1),"
                                                   " owner, heartbeat, started, input FROM runs WHERE ")
                                        + where + QStringLiteral(" ORDER BY started DESC, id DESC"));
        for (int i = 0; i < args.size(); ++i)
            s.BindText(i + 1, args[i]);
        // `limit` counts only runs that are kept, so runs skipped as someone else's do not use it
        // up.
        while (out.size() < limit && s.Step()) {
            // A run another process is writing right now is that process's: never offered here.
            const QString owner = s.ColumnText(8);
            // This process's own runs are always listed. A run with no owner fails ownerAlive and
            // is listed too.
            if (owner != ownerId() && ownerAlive(owner, s.ColumnInt(9)))
                continue;
            JournalRun r;
            r.id = s.ColumnInt(0);
            r.source = s.ColumnText(1);
            r.settings = s.ColumnText(2);
            r.fingerprint = s.ColumnText(3);
            r.state = s.ColumnText(4);
            r.total = int(s.ColumnInt(5));
            r.answered = int(s.ColumnInt(6));
            r.freeCount = int(s.ColumnInt(7));
            r.started = s.ColumnInt(10);
            r.input = s.ColumnText(11);
            out.append(r);
        }
    } catch (const std::exception& e) {
        readFailed(e);
    }
    return out;
}

std::optional<JournalRun> RunJournal::Find(qint64 id) const
{
    return runWhere(QStringLiteral("id = ?"), {num(id)});
}

QList<JournalRun> RunJournal::Recent(const QStringList& sources, int limit) const
{
    const QString where = QStringLiteral("source IN (%1)").arg(QStringList(sources.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    // An empty source list gives the condition "1", which matches every run.
    return runsWhere(sources.isEmpty() ? QStringLiteral("1") : where, sources, limit);
}

void RunJournal::sync() const
{
    if (m_writer)
        m_writer->flush(); // a reader sees every write queued before it
}

std::optional<JournalRun> RunJournal::Latest(const QStringList& states, const QStringList& sources) const
{
    auto marks = [](qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); };
    QString where = QStringLiteral("state IN (%1)").arg(marks(states.size()));
    if (!sources.isEmpty())
        where += QStringLiteral(" AND source IN (%1)").arg(marks(sources.size()));
    // The placeholders take the states first and then the sources, which is the order of `states +
    // sources`.
    return runWhere(where, states + sources);
}

std::optional<JournalRun> RunJournal::Unfinished(const QString& fingerprint) const
{
    return runWhere(QStringLiteral("fingerprint = ? AND state <> 'finished'"), {fingerprint});
}

QList<JournalName> RunJournal::Names(qint64 run) const
{
    sync();
    QList<JournalName> out;
    if (!m_read)
        return out;
    try {
        TSQLiteStatement s(*m_read, QStringLiteral("SELECT row, name, number, length FROM names WHERE run = ? ORDER BY row"));
        // Bound as text, like the run ids elsewhere, and compared by SQLite against the integer
        // column.
        s.BindText(1, num(run));
        QString length; // a few lengths over and over
        while (s.Step())
            out.append(JournalName{int(s.ColumnInt(0)), s.ColumnText(1), s.ColumnText(2), s.ColumnText(3, length)});
    } catch (const std::exception& e) {
        readFailed(e);
    }
    return out;
}

QList<JournalAnswer> RunJournal::Answers(qint64 run) const
{
    sync();
    QList<JournalAnswer> out;
    if (!m_read)
        return out;
    std::vector<std::pair<qint64, JournalAnswer>> rows;
    try {
        // Read in the table's own order and sorted here: cheaper than walking the time index.
        TSQLiteStatement s(*m_read, QStringLiteral("SELECT row, seq, status, list_free, list_timeout, source, server, detail,"
                                                   " registrar, created, expires, changed, lifecycle, statuses"
                                                   " FROM answers WHERE run = ?"));
        s.BindText(1, num(run));
        // Most columns repeat from row to row (status, server, evidence, dates): shared, not copied.
        QString last[14];
        QDate lastDate[3];
        while (s.Step()) {
            JournalAnswer j;
            j.row = int(s.ColumnInt(0));
            // The verdict as the rule gave it when the answer was written; the lists follow it.
            j.answer = CheckAnswer::Restored(StatusOfKey(s.ColumnText(2, last[2])),
                                             Evidence{sourceOfKey(s.ColumnText(5, last[5])), s.ColumnText(6, last[6]), s.ColumnText(7, last[7])});
            CheckAnswer& a = j.answer;
            a.details.registrar = s.ColumnText(8, last[8]);
            QDate* dates[] = {&a.details.created, &a.details.expires, &a.details.changed};
            for (int k = 0; k < 3; ++k) {
                const QString before = last[9 + k];
                const QString text = s.ColumnText(9 + k, last[9 + k]);
                if (text.isEmpty())
                    continue;
                // When the text returned shares storage with the column's previous value, the date
                // parsed last time is reused instead of parsing again.
                if (text.constData() != before.constData())
                    lastDate[k] = QDate::fromString(text, Qt::ISODate);
                *dates[k] = lastDate[k];
            }
            // A NULL lifecycle column reads as 0, which gives neither flag.
            const qint64 flags = s.ColumnInt(12);
            a.details.redemption = flags & 1;
            a.details.pendingDelete = flags & 2;
            const QString statuses = s.ColumnText(13, last[13]);
            if (!statuses.isEmpty())
                a.details.statuses = statuses.split(QLatin1Char('\n'));
            rows.emplace_back(s.ColumnInt(1), std::move(j));
        }
    } catch (const std::exception& e) {
        readFailed(e);
    }
    // Sorting by seq restores the order the answers came in. Rows read before an error are still
    // sorted and returned.
    std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    out.reserve(qsizetype(rows.size()));
    for (auto& r : rows)
        out.append(std::move(r.second));
    return out;
}
