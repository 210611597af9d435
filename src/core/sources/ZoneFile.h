#pragma once
// Registries' zone files, read once per run to settle the names a zone delegates without
// asking anyone. A name delegated in its domain type's zone (an NS record at the name itself,
// one label below the zone's origin or at the registrable level) is registered. A name absent
// from a zone is not called free: held or deleted names are not delegated, so it is asked as
// before.
//
// Read by streaming, plain or gzip-compressed: RFC 1035 master files as CZDS and AXFR dumps
// give them, or a plain list of names one a line. Memory follows the run's names, not the zone.

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct JournalName;

// The run's names as a zone spells them (ASCII, lower case, no trailing dot), to their rows.
class ZoneNames {
public:
    explicit ZoneNames(const QList<JournalName>& names);
    // The rows of `ace`, or null.
    const std::vector<int>* find(std::string_view ace) const;
    // Whether any name of the run ends in ".<origin>" (an origin of ASCII, lower case).
    bool covers(const std::string& origin) const;
    bool empty() const { return m_rows.empty(); }
    // False when no name of the run has this many characters (most of a zone's names).
    bool mayHold(size_t length) const { return length < m_lengths.size() && m_lengths[length]; }

private:
    // Looked up by a view of the line read: no string made per record.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, std::vector<int>, Hash, std::equal_to<>> m_rows;
    std::vector<std::string> m_suffixes; // every name's labels after the first, each once
    std::vector<bool> m_lengths = std::vector<bool>(256, false);
};

struct ZoneScan {
    QString file;
    QString origin;  // the zone's apex, as it spells it ("com", "com.cn")
    QString serial;  // from the SOA; empty in a list of names
    QDate date;      // the serial's date when it is one (YYYYMMDDnn), else the file's
    qint64 delegations = 0; // NS owners one label below the origin or registrable
    std::vector<int> rows;  // the run's rows the zone delegates
    QString error;          // the whole zone is unusable: "…: 第 N 行 …"; rows are then empty
    bool stopped = false;

    QString evidence() const; // "区域文件 com.zone.gz: 2026121300"
};

// Reads `file` to its end and returns the rows of `names` it delegates. `stop` ends the pass
// at once (nothing is marked); `progress` hears the bytes read so far and the names matched.
ZoneScan ScanZone(const QString& file, const ZoneNames& names, const std::atomic<bool>* stop = nullptr,
                  const std::function<void(qint64 bytes, qint64 matched)>& progress = {});

// ScanZone over several files on a worker thread, while the caller's event loop goes on (its
// stop button, its signals). Each zone's scan, in the order given, once finished.
class ZonePass : public QObject {
    Q_OBJECT
public:
    ZonePass(QStringList files, const QList<JournalName>& names, QObject* parent = nullptr);
    ~ZonePass() override;
    void Start();
    // Ends the pass at once; what it read marks nothing.
    void Stop();
    bool isFinished() const { return m_finished; }
    bool isStopped() const { return m_stop.load(); }
    const QList<ZoneScan>& scans() const { return m_scans; }

signals:
    void progress(const QString& file, qint64 bytes, qint64 matched);
    void finished();

private:
    QStringList m_files;
    ZoneNames m_names;
    std::atomic<bool> m_stop{false};
    QList<ZoneScan> m_scans;
    std::unique_ptr<class QThread> m_thread;
    bool m_finished = false;
};

// What to say of the zones before the run, as SettleZones says it: each one's error, or its
// age past ZoneStaleDays as of `today`.
QStringList ZoneNotes(const QList<ZoneScan>& zones, const QDate& today);
// Why `file` cannot be read as a zone (missing, a folder, a pipe or device, unreadable); empty
// when it can.
QString ZoneFileProblem(const QString& file);

// The zones named in Config.ini ([Main] ZoneFiles, separated by ';').
QStringList ConfiguredZoneFiles();
// Said before a run: a zone older than this many days.
constexpr int ZoneStaleDays = 7;
