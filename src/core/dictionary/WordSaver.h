#pragma once
// The de-duplicating save of a word list into one word table: one keyed connection for the
// whole save, inserts batched in transactions that are committed before every event pass.
// The caller hands in the words and the event passes; figures come back through callbacks.

#include <QString>
#include <functional>

class TSQLiteDatabase;

class WordSaver {
public:
    struct Counts {
        int saved = 0;   // inserted (and kept)
        int present = 0; // already in the table
        int refused = 0; // the database refused the word itself (a constraint, a size limit)
        int done = 0;    // rows handled so far
    };
    enum class End { Finished, Stopped, Failed };
    struct Report {
        End end = End::Finished;
        Counts counts;
        // One text for the user, empty when all went well: the error that ended the save,
        // or how many words were refused and why.
        QString message;
    };
    struct Hooks {
        std::function<bool()> eventPassDue;                 // an event pass is due
        std::function<void()> eventPass;                    // handle pending events
        std::function<bool()> stopRequested;                // read before every row
        std::function<void(int row)> rowStarted;            // the row about to be saved
        std::function<void(const Counts&)> countsChanged;   // after every row
        std::function<void(const Counts&)> committed;       // after every commit
        std::function<void()> busyWaiting;                  // the database is busy: waiting
    };

    WordSaver(QString dbFile, QString table, Hooks hooks);
    // How long the database may stay busy before the save gives up (default 5 s). Waiting
    // handles events, it never blocks the thread.
    void setBusyLimitMs(int ms) { m_busyLimitMs = ms; }

    // Saves rows 1 .. rows - 1; `wordAt(row)` gives the row's word as it stands now.
    // Errors opening the dictionary or reading it are thrown; everything else is reported.
    Report Save(int rows, const std::function<QString(int row)>& wordAt);

private:
    QString m_dbFile;
    QString m_table;
    Hooks m_hooks;
    int m_busyLimitMs = 5000;
};
