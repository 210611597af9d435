#pragma once
// What a self-test proved, kept for a day: a run of one name over forty domain types need not
// ask eighty surely free names each time. Only the free form is taken from it (compared line
// for line); the registered test name is asked in every run all the same, and a proof never
// stands in for this run's answer. Kept per server and domain type (the test's key), with
// the tables it was proved under; a different server address is a different key, and a
// refreshed table discards everything. A failed test is kept too, so that a proof one process
// gave up cannot come back from another process's copy: every save re-reads the file under a
// lock and keeps, per key, the newest of the two.

#include "core/sources/DomainChecker.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class ProofCache {
public:
    static constexpr qint64 KeepMs = 24LL * 3600 * 1000;

    struct Proof {
        CheckAnswer registered;
        std::vector<CheckAnswer> frees; // the surely free probes' answers
    };

    // `file` empty: nothing is kept. `tables` names the tables the proofs rest on.
    ProofCache(QString file, QString tables);

    // What was proved within a day, unless a later test failed (in any process).
    std::optional<Proof> Find(const QString& key);
    void Keep(const QString& key, const Proof& proof);
    // The test failed, or what it proved no longer holds.
    void Fail(const QString& key);

private:
    struct Entry {
        qint64 at = 0;
        bool failed = false;
        Proof proof;
    };
    QHash<QString, Entry> read() const;
    void refresh();
    void save(const QString& key, const Entry& e);

    QString m_file;
    QString m_tables;
    QHash<QString, Entry> m_entries;
    qint64 m_seenSize = -1;
    qint64 m_seenTime = -1;
};
