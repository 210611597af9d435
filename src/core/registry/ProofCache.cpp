/*
 * Keeps self-test proofs in memory and in a JSON file shared between processes, keyed by test key
 * and stamped with the time each was made. The file holds the tables tag and one entry per key.
 * read() turns the file into entries, dropping any that are too old, dated in the future or not a
 * complete proof. refresh() re-reads only when the file's size or modification time changed, and
 * save() re-reads, merges and rewrites under a lock file. Both keep, per key, the entry with the
 * later time.
 */
#include "core/registry/ProofCache.h"
#include "core/registry/ReplyForm.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace {
// A file larger than 4 MiB is not read at all and counts as empty.
constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

// A probe's answer as its source said it: the fact it was made with, and its form.
QJsonObject answerJson(const CheckAnswer& a)
{
    const Fact f = a.said() ? *a.said() : Fact{};
    QJsonObject o{{QStringLiteral("from"), int(f.from)},
                  {QStringLiteral("says"), int(f.says)},
                  {QStringLiteral("server"), f.server},
                  {QStringLiteral("text"), f.text}};
    if (a.shape) {
        QJsonArray own, comments;
        for (quint32 h : a.shape->own)
            own.append(qint64(h));
        for (quint32 h : a.shape->comments)
            comments.append(qint64(h));
        QJsonArray sequence;
        for (quint32 h : a.shape->sequence)
            sequence.append(qint64(h));
        o.insert(QStringLiteral("sequence"), sequence);
        o.insert(QStringLiteral("own"), own);
        o.insert(QStringLiteral("comments"), comments);
        o.insert(QStringLiteral("first"), a.shape->firstLine);
        o.insert(QStringLiteral("echoes"), a.shape->echoesName);
    }
    return o;
}

std::optional<CheckAnswer> answerOf(const QJsonObject& o)
{
    // Only what a registry's reading can be: free, registered or unread, from RDAP or WHOIS.
    const int from = o.value(QLatin1String("from")).toInt(-1);
    const int says = o.value(QLatin1String("says")).toInt(-1);
    if ((from != int(Fact::From::Rdap) && from != int(Fact::From::Whois))
        || (says != int(Fact::Says::Free) && says != int(Fact::Says::Taken) && says != int(Fact::Says::Unreadable)))
        return std::nullopt;
    CheckAnswer a = CheckAnswer::Saw(
        {Fact::From(from), Fact::Says(says), o.value(QLatin1String("server")).toString(), o.value(QLatin1String("text")).toString()});
    a.reading = true;
    if (o.contains(QLatin1String("own"))) {
        // A form is compared line for line: one kept without its lines proves nothing.
        if (!o.value(QLatin1String("sequence")).isArray())
            return std::nullopt;
        auto shape = std::make_shared<ReplyShape>();
        for (const QJsonValue& v : o.value(QLatin1String("sequence")).toArray())
            shape->sequence.push_back(quint32(v.toInteger()));
        for (const QJsonValue& v : o.value(QLatin1String("own")).toArray())
            shape->own.push_back(quint32(v.toInteger()));
        for (const QJsonValue& v : o.value(QLatin1String("comments")).toArray())
            shape->comments.push_back(quint32(v.toInteger()));
        std::sort(shape->own.begin(), shape->own.end());
        std::sort(shape->comments.begin(), shape->comments.end());
        shape->firstLine = o.value(QLatin1String("first")).toString();
        shape->echoesName = o.value(QLatin1String("echoes")).toBool();
        a.shape = std::move(shape);
    }
    return a;
}

QJsonObject entryJson(qint64 at, bool failed, const ProofCache::Proof& p)
{
    QJsonObject o{{QStringLiteral("at"), at}};
    if (failed) {
        o.insert(QStringLiteral("failed"), true);
        // A failed entry stores only its time, so reading it back gives an empty proof.
        return o;
    }
    QJsonArray frees;
    for (const CheckAnswer& f : p.frees)
        frees.append(answerJson(f));
    o.insert(QStringLiteral("registered"), answerJson(p.registered));
    o.insert(QStringLiteral("frees"), frees);
    return o;
}
} // namespace

ProofCache::ProofCache(QString file, QString tables) : m_file(std::move(file)), m_tables(std::move(tables))
{
    refresh();
}

QHash<QString, ProofCache::Entry> ProofCache::read() const
{
    QHash<QString, Entry> out;
    QFile f(m_file);
    if (m_file.isEmpty() || f.size() > MaxFileBytes || !f.open(QIODevice::ReadOnly))
        return out;
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    if (root.value(QLatin1String("tables")).toString() != m_tables)
        return out; // proved under other tables: none of it counts
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QJsonObject proofs = root.value(QLatin1String("proofs")).toObject();
    for (auto it = proofs.begin(); it != proofs.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        Entry e;
        e.at = o.value(QLatin1String("at")).toInteger();
        // KeepMs is 86 400 000, so an entry made that many milliseconds ago or more is dropped, as
        // is any entry dated after now.
        if (e.at > now || now - e.at >= KeepMs)
            continue;
        e.failed = o.value(QLatin1String("failed")).toBool();
        if (!e.failed) {
            const auto reg = answerOf(o.value(QLatin1String("registered")).toObject());
            // Free answers that do not read back are skipped one by one, so the two-answer minimum
            // counts only the valid ones.
            for (const QJsonValue& v : o.value(QLatin1String("frees")).toArray())
                if (const auto a = answerOf(v.toObject()))
                    e.proof.frees.push_back(*a);
            // A proof rests on a registered name and two free ones; anything less is no proof.
            if (!reg || e.proof.frees.size() < 2)
                continue;
            e.proof.registered = *reg;
        }
        out.insert(it.key(), std::move(e));
    }
    return out;
}

void ProofCache::refresh()
{
    // Another process may have proved or failed a test since: read again when the file changed.
    const QFileInfo info(m_file);
    // A missing file is recorded as -1 for both values, so a file that appears later differs and
    // is read.
    const qint64 size = info.exists() ? info.size() : -1;
    const qint64 time = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    if (m_file.isEmpty() || (size == m_seenSize && time == m_seenTime))
        return;
    m_seenSize = size;
    m_seenTime = time;
    // The file's entry replaces the one in memory when it is at least as new; entries that exist
    // only in memory stay.
    for (auto [key, e] : read().asKeyValueRange())
        if (!m_entries.contains(key) || m_entries[key].at <= e.at)
            m_entries.insert(key, e);
}

std::optional<ProofCache::Proof> ProofCache::Find(const QString& key)
{
    refresh();
    const auto it = m_entries.constFind(key);
    // Age is checked again because entries held in memory can pass KeepMs without the file
    // changing.
    if (it == m_entries.constEnd() || it->failed || QDateTime::currentMSecsSinceEpoch() - it->at >= KeepMs)
        return std::nullopt;
    return it->proof;
}

void ProofCache::Keep(const QString& key, const Proof& proof)
{
    save(key, Entry{QDateTime::currentMSecsSinceEpoch(), false, proof});
}

void ProofCache::Fail(const QString& key)
{
    save(key, Entry{QDateTime::currentMSecsSinceEpoch(), true, {}});
}

void ProofCache::save(const QString& key, const Entry& e)
{
    // Memory is updated first, so with no file, or when the lock cannot be had, this process still
    // sees the entry.
    m_entries.insert(key, e);
    if (m_file.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // Re-read, merge and write under a lock: two processes never drop each other's entries.
    QLockFile lock(m_file + QStringLiteral(".lock"));
    // A lock held for more than 10 s counts as stale, and tryLock waits up to 5 s for the lock.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return; // a cache: a save that cannot happen only costs a later run its probes
    QHash<QString, Entry> merged = read();
    // Ties go to this process's entry here, whereas in refresh() they go to the file's.
    for (auto [k, mine] : m_entries.asKeyValueRange())
        if (!merged.contains(k) || merged[k].at <= mine.at)
            merged.insert(k, mine);
    QJsonObject proofs;
    for (auto [k, x] : merged.asKeyValueRange())
        proofs.insert(k, entryJson(x.at, x.failed, x.proof));
    // QSaveFile writes to a temporary file and replaces m_file only on commit, so other readers
    // never see half a file.
    QSaveFile f(m_file);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("tables"), m_tables}, {QStringLiteral("proofs"), proofs}}).toJson(QJsonDocument::Compact));
        // Owner-only read and write permissions are set only after a successful commit.
        if (f.commit())
            QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Memory takes the merged set even when the write failed.
    m_entries = std::move(merged);
    const QFileInfo info(m_file);
    // Recording the new size and time stops the next refresh() from re-reading this process's own
    // write.
    m_seenSize = info.size();
    m_seenTime = info.lastModified().toMSecsSinceEpoch();
}
