/*
 * Saves a list of words into one word table over a single connection, skipping duplicates and
 * counting saved, present and refused words. Save prepares a lookup and an insert statement. For
 * each row it opens a transaction if none is open and inserts the word, retrying while SQLite
 * reports busy or locked. Pending inserts are committed before every event pass and at the end. A
 * failure rolls back the open transaction and rewinds the counts to the last commit, so the
 * reported figures match what the table holds.
 */
#include "core/dictionary/WordSaver.h"
#include <QCoreApplication>

#include "core/dictionary/DictionaryQueries.h"
#include "core/dictionary/SqliteHelper.h"
#include "core/sqlite/SQLiteTable3.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <optional>

namespace {
// SQLite's primary result codes that decide what a failed step means for the save.
enum : int { Busy = 5, Locked = 6, TooBig = 18, Constraint = 19, Mismatch = 20 };

bool isBusy(int code)
{
    // Both mean another connection holds the file, so the step is tried again rather than counted.
    return code == Busy || code == Locked;
}

bool isRefusal(int code)
{
    // These describe the word itself, so the word is counted as refused and the save goes on with
    // the next row.
    return code == Constraint || code == TooBig || code == Mismatch;
}

// Waits while handling events, so the window stays alive while another program holds the
// dictionary.
void waitHandlingEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

WordSaver::WordSaver(QString dbFile, QString table, Hooks hooks)
    : m_dbFile(std::move(dbFile)), m_table(std::move(table)), m_hooks(std::move(hooks))
{
}

WordSaver::Report WordSaver::Save(int rows, const std::function<QString(int)>& wordAt)
{
    Report report;
    Counts& c = report.counts;
    // Opening and preparing happen outside the try below, so their exceptions reach the caller
    // instead of becoming a Failed report.
    auto db = OpenDatabase(m_dbFile);
    TSQLiteStatement lookup(*db, DictionaryQueries::LookupWordSql(m_table));
    TSQLiteStatement insert(*db, DictionaryQueries::InsertWordSql(m_table));
    int pendingSaved = 0; // inserted in the open transaction, not yet committed
    int pendingDone = 0;
    QString firstRefusal;

    auto tell = [&](const std::function<void(const Counts&)>& f) {
        if (f)
            f(c);
    };
    // Commits what is pending; false while the database is busy (the batch stays pending).
    auto commit = [&]() -> bool {
        if (!db->InTransaction())
            return true;
        try {
            db->Commit();
        } catch (const ESQLiteException& e) {
            if (!isBusy(e.code()))
                throw;
            return false;
        }
        pendingSaved = 0;
        // pendingDone records how far the committed work reaches; fail() uses it to rewind c.done.
        pendingDone = c.done;
        tell(m_hooks.committed);
        return true;
    };
    auto fail = [&](End end, const QString& why) {
        if (db->InTransaction()) {
            try {
                db->Rollback();
            } catch (const ESQLiteException&) {
                // the connection is closed below either way; nothing was committed
            }
            // Example: committed through row 10, rows 11 to 13 inserted two new words, then a busy
            // timeout. Saved drops by 2 and done returns to 10.
            c.saved -= pendingSaved;
            c.done = pendingDone;
        }
        report.end = end;
        report.message = QCoreApplication::translate("WordSaver", "保存失败：%1\r字典文件：%2\r已保存 %3 个词。").arg(why, db->FileName()).arg(c.saved);
        tell(m_hooks.countsChanged);
        return report;
    };
    // Runs `step` until the database lets it through; false when it stayed busy too long.
    auto untilNotBusy = [&](const std::function<bool()>& step) -> bool {
        // Each call gets its own deadline. The step is always tried once before the deadline is
        // checked, and between tries the loop waits 20 ms while handling events.
        QDeadlineTimer deadline(m_busyLimitMs);
        while (!step()) {
            if (deadline.hasExpired())
                return false;
            if (m_hooks.busyWaiting)
                m_hooks.busyWaiting();
            waitHandlingEvents(20);
        }
        return true;
    };
    const QString busyText = QCoreApplication::translate("WordSaver", "数据库一直被其他程序占用");

    try {
        // Row 0 is never saved. With rows of 1 or less the loop does nothing, and the final commit
        // returns at once because no transaction is open.
        for (int r = 1; r < rows; ++r) {
            if (m_hooks.eventPassDue && m_hooks.eventPassDue()) {
                // Nothing stays uncommitted while a nested handler runs.
                if (!untilNotBusy(commit))
                    return fail(End::Failed, busyText);
                if (m_hooks.eventPass)
                    m_hooks.eventPass();
            }
            if (m_hooks.stopRequested && m_hooks.stopRequested()) {
                report.end = End::Stopped;
                // Breaking keeps the pending inserts, because the commit after the loop still
                // writes them.
                break;
            }
            if (m_hooks.rowStarted)
                m_hooks.rowStarted(r);
            const QString w = wordAt(r);
            if (!db->InTransaction())
                db->BeginTransaction();
            if (w.isEmpty()) {
                // An empty word is only looked up: present when the table holds one.
                lookup.BindText(1, w);
                const bool found = lookup.Step();
                lookup.Reset();
                if (found)
                    ++c.present;
            } else {
                std::optional<ESQLiteException> refusal;
                const bool through = untilNotBusy([&] {
                    try {
                        insert.BindText(1, w);
                        insert.Step();
                        insert.Reset();
                        return true;
                    } catch (const ESQLiteException& e) {
                        // The statement is reset before the error is classified, so it can be
                        // bound again on the retry or on the next row.
                        insert.Reset();
                        if (isBusy(e.code()))
                            return false;
                        if (!isRefusal(e.code()))
                            throw;
                        refusal = e;
                        return true;
                    }
                });
                if (!through)
                    return fail(End::Failed, busyText);
                if (refusal) {
                    if (firstRefusal.isEmpty())
                        firstRefusal = refusal->message();
                    ++c.refused;
                } else if (db->Changes() > 0) {
                    ++c.saved;
                    ++pendingSaved;
                } else {
                    ++c.present;
                }
            }
            c.done = r;
            tell(m_hooks.countsChanged);
        }
        if (!untilNotBusy(commit))
            return fail(End::Failed, busyText);
    } catch (const ESQLiteException& e) {
        return fail(End::Failed, e.message());
    }
    if (c.refused > 0)
        report.message = QCoreApplication::translate("WordSaver", "有 %n 个词未能保存：%1", nullptr, int(c.refused)).arg(firstRefusal);
    tell(m_hooks.countsChanged);
    return report;
}
