#include "core/sources/ZoneFile.h"
#include <QCoreApplication>
#include "core/sources/DomainName.h"

#include "core/sources/DomainChecker.h"
#include "core/sources/Registrable.h"
#include "core/run/RunJournal.h"
#include "core/settings/IniHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <condition_variable>
#include <cstring>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <zlib.h>

namespace {
constexpr size_t ChunkBytes = 4 << 20;
constexpr size_t MaxLineBytes = 64 * 1024; // real records (long TXT, DKIM keys) stay far below

inline char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

inline bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool equalsNoCase(std::string_view a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(a[i]) != b[i])
            return false;
    return true;
}

// "2026121300" as a date, when it is one.
QDate serialDate(const QString& serial)
{
    if (serial.size() != 10)
        return {};
    const QDate d = QDate::fromString(serial.left(8), QStringLiteral("yyyyMMdd"));
    return d.isValid() && d.year() >= 1990 ? d : QDate();
}

std::string aceOf(const QString& name)
{
    const DomainName n = DomainName::Of(name);
    return (n.ascii().isEmpty() ? name.trimmed().toLower() : n.ascii()).toStdString();
}

// One zone being read: its lines, one after the other.
class Reader {
public:
    Reader(const ZoneNames& names, ZoneScan& out) : m_names(names), m_out(out) {}

    // False (with the error set) when the line makes the zone unusable.
    bool line(std::string_view l, qint64 number)
    {
        if (l.size() > MaxLineBytes)
            return fail(number, QCoreApplication::translate("ZoneFile", "一行超过 64 KB，不像区域文件"));
        // Comments end the line, unless inside quotes (most lines have neither).
        if (std::memchr(l.data(), ';', l.size())) {
            bool quoted = false;
            size_t end = l.size();
            for (size_t i = 0; i < l.size(); ++i) {
                if (l[i] == '"' && (i == 0 || l[i - 1] != '\\'))
                    quoted = !quoted;
                else if (l[i] == ';' && !quoted) {
                    end = i;
                    break;
                }
            }
            l = l.substr(0, end);
        }
        if (m_depth > 0) // inside a record's parentheses: only its end and an SOA's serial matter
            return continuation(l);
        size_t i = 0;
        const bool sameOwner = !l.empty() && (l[0] == ' ' || l[0] == '\t');
        auto next = [&]() -> std::string_view {
            while (i < l.size() && space(l[i]))
                ++i;
            const size_t from = i;
            while (i < l.size() && !space(l[i]))
                ++i;
            return l.substr(from, i - from);
        };
        std::string_view first = sameOwner ? std::string_view() : next();
        if (!sameOwner && first.empty())
            return true;
        if (!first.empty() && first[0] == '$') {
            if (equalsNoCase(first, "$origin")) {
                const std::string_view o = next();
                if (o.empty())
                    return fail(number, QCoreApplication::translate("ZoneFile", "$ORIGIN 后没有名称"));
                std::string origin;
                if (!absolute(o, &origin))
                    return fail(number, QCoreApplication::translate("ZoneFile", "$ORIGIN 的名称不完整"));
                m_origin = origin;
                noteOrigin();
            }
            return true; // $TTL; $INCLUDE would name a file of its own: not followed
        }
        // A list of names: one name a line, nothing else, from the first line on.
        const std::string_view second = next();
        if (m_lines == 0 && !sameOwner && second.empty() && first.find('.') != std::string_view::npos)
            m_list = true;
        ++m_lines;
        if (m_list) {
            const std::string_view n = sameOwner ? second : first;
            return n.empty() || listed(n, number);
        }
        if (!sameOwner && !(m_owner.size() + 1 == first.size() && first.back() == '.'
                            && std::memcmp(m_owner.data(), first.data(), m_owner.size()) == 0)) { // the same owner again: kept
            if (!absolute(first, &m_owner)) {
                if (m_origin.empty())
                    return fail(number, QCoreApplication::translate("ZoneFile", "没有 SOA 或 $ORIGIN，无法确定区域"));
                m_owner.assign(first.data(), first.size());
                if (!(first.size() == 1 && first[0] == '@')) {
                    m_owner += '.';
                    m_owner += m_origin;
                } else {
                    m_owner = m_origin;
                }
                for (char& c : m_owner)
                    c = lower(c);
            }
        }
        // TTL and class in either order, then the type.
        std::string_view type = second;
        for (int k = 0; k < 2 && !type.empty(); ++k) {
            if ((type[0] >= '0' && type[0] <= '9') || (type.size() == 2 && (equalsNoCase(type, "in") || equalsNoCase(type, "ch") || equalsNoCase(type, "hs") || equalsNoCase(type, "cs"))))
                type = next();
            else
                break;
        }
        if (equalsNoCase(type, "ns")) {
            delegation();
        } else if (equalsNoCase(type, "soa")) {
            if (m_origin.empty())
                m_origin = m_owner;
            noteOrigin(true);
            m_soaTokens = 0;
            m_wantSerial = m_out.serial.isEmpty();
            soaRest(l.substr(i));
        }
        parens(l.substr(i));
        return true;
    }

    bool finish(qint64 number)
    {
        if (m_apex.empty())
            return fail(number, QCoreApplication::translate("ZoneFile", "没有 SOA 或 $ORIGIN，无法确定区域"));
        if (m_depth > 0)
            return fail(number, QCoreApplication::translate("ZoneFile", "括号没有结束，文件不完整"));
        return true;
    }

    bool failed() const { return !m_out.error.isEmpty(); }
    qint64 matched() const { return qint64(m_out.rows.size()); }

private:
    std::unordered_set<const std::vector<int>*> m_marked;
    bool fail(qint64 number, const QString& why)
    {
        m_out.error = QCoreApplication::translate("ZoneFile", "%1: 第 %2 行%3").arg(QFileInfo(m_out.file).fileName()).arg(number).arg(why);
        return false;
    }

    // An absolute name ("example.com.") in lower case without its dot; false for a relative one.
    static bool absolute(std::string_view n, std::string* out)
    {
        if (n.empty() || n.back() != '.')
            return false;
        out->assign(n.data(), n.size() - 1);
        for (char& c : *out)
            c = lower(c);
        return true;
    }

    // The zone's apex: its SOA's owner, else the first $ORIGIN (a list: its domain type).
    void noteOrigin(bool soa = false)
    {
        if (m_apex.empty() || (soa && !m_soaSeen)) {
            m_apex = soa ? m_owner : m_origin;
            m_out.origin = QString::fromStdString(m_apex);
        }
        m_soaSeen = m_soaSeen || soa;
    }

    bool listed(std::string_view n, qint64 number)
    {
        m_owner.assign(n.data(), n.size());
        while (!m_owner.empty() && m_owner.back() == '.')
            m_owner.pop_back();
        for (char& c : m_owner)
            c = lower(c);
        if (m_origin.empty()) {
            const size_t dot = m_owner.find('.');
            if (dot == std::string::npos)
                return fail(number, QCoreApplication::translate("ZoneFile", "不是域名"));
            m_origin = m_owner.substr(m_owner.rfind('.') + 1); // a list of one domain type's names
            noteOrigin();
        }
        delegation();
        return true;
    }

    // An NS record at m_owner: a delegation when it is a name of the zone's own level.
    void delegation()
    {
        const std::string& apex = m_apex;
        if (m_owner.size() <= apex.size() + 1 || m_owner.compare(m_owner.size() - apex.size(), apex.size(), apex) != 0
            || m_owner[m_owner.size() - apex.size() - 1] != '.')
            return; // the apex itself, or not in this zone
        if (m_owner == m_lastDelegation)
            return; // the same name's next NS record
        m_lastDelegation = m_owner;
        if (!m_names.mayHold(m_owner.size())) {
            if (m_owner.find('.') == m_owner.size() - apex.size() - 1)
                ++m_out.delegations;
            return; // no name of the run is this long: no lookup
        }
        const std::string_view label(m_owner.data(), m_owner.size() - apex.size() - 1);
        const bool oneBelow = label.find('.') == std::string_view::npos;
        const std::vector<int>* rows = m_names.find(m_owner);
        if (oneBelow)
            ++m_out.delegations;
        if (!rows)
            return;
        // A deeper name counts only at the registrable level ("example.com.cn" in "cn").
        if (!oneBelow) {
            const RegistrableName r = RegistrableOf(QString::fromStdString(m_owner));
            if (r.kind != RegistrableName::Kind::Registrable)
                return;
            ++m_out.delegations;
        }
        // Each name of the run is marked once, however often a zone names it (a hostile file
        // alternating two owners): memory follows the run's names, not the file.
        if (!m_marked.insert(rows).second)
            return;
        m_out.rows.insert(m_out.rows.end(), rows->begin(), rows->end());
    }

    // Parentheses opened or closed in the rest of a record.
    void parens(std::string_view rest)
    {
        if (m_depth == 0 && !std::memchr(rest.data(), '(', rest.size()))
            return;
        bool quoted = false;
        for (size_t k = 0; k < rest.size(); ++k) {
            const char c = rest[k];
            if (c == '"' && (k == 0 || rest[k - 1] != '\\'))
                quoted = !quoted;
            else if (!quoted && c == '(')
                ++m_depth;
            else if (!quoted && c == ')' && m_depth > 0)
                --m_depth;
        }
    }

    // The SOA's fields after its type: mname rname serial …; the serial may follow "(".
    void soaRest(std::string_view rest)
    {
        size_t k = 0;
        while (m_wantSerial && k < rest.size()) {
            while (k < rest.size() && (space(rest[k]) || rest[k] == '(' || rest[k] == ')'))
                ++k;
            const size_t from = k;
            while (k < rest.size() && !space(rest[k]) && rest[k] != '(' && rest[k] != ')')
                ++k;
            if (k == from)
                break;
            if (++m_soaTokens == 3) {
                m_out.serial = QString::fromLatin1(rest.data() + from, qsizetype(k - from));
                m_wantSerial = false;
            }
        }
    }

    bool continuation(std::string_view l)
    {
        if (m_wantSerial)
            soaRest(l);
        parens(l);
        return true;
    }

    const ZoneNames& m_names;
    ZoneScan& m_out;
    std::string m_origin; // what relative names are relative to, as $ORIGIN last said
    std::string m_apex;
    bool m_soaSeen = false;
    std::string m_owner;
    std::string m_lastDelegation;
    int m_depth = 0;
    int m_soaTokens = 0;
    bool m_wantSerial = false;
    bool m_list = false;
    qint64 m_lines = 0;
};
} // namespace

ZoneNames::ZoneNames(const QList<JournalName>& names)
{
    std::unordered_map<std::string, bool> suffixes;
    for (const JournalName& n : names) {
        std::string ace = aceOf(n.name);
        if (ace.empty())
            continue;
        if (const size_t dot = ace.find('.'); dot != std::string::npos)
            suffixes.emplace(ace.substr(dot + 1), true);
        if (ace.size() < m_lengths.size())
            m_lengths[ace.size()] = true;
        m_rows[std::move(ace)].push_back(n.row);
    }
    for (auto& s : suffixes)
        m_suffixes.push_back(s.first);
}

const std::vector<int>* ZoneNames::find(std::string_view ace) const
{
    const auto it = m_rows.find(ace);
    return it == m_rows.end() ? nullptr : &it->second;
}

bool ZoneNames::covers(const std::string& origin) const
{
    for (const std::string& s : m_suffixes)
        if (s == origin || (s.size() > origin.size() && s.compare(s.size() - origin.size(), origin.size(), origin) == 0
                            && s[s.size() - origin.size() - 1] == '.'))
            return true;
    return false;
}

QString ZoneScan::evidence() const
{
    const QString when = !serial.isEmpty() ? serial : date.toString(Qt::ISODate);
    return QCoreApplication::translate("ZoneFile", "区域文件 %1: %2").arg(QFileInfo(file).fileName(), when);
}

ZoneScan ScanZone(const QString& file, const ZoneNames& names, const std::atomic<bool>* stop,
                  const std::function<void(qint64 bytes, qint64 matched)>& progress)
{
    ZoneScan out;
    out.file = file;
    if (const QString why = ZoneFileProblem(file); !why.isEmpty()) {
        out.error = why;
        return out;
    }
    const QFileInfo info(file);
    gzFile gz = gzopen(QFile::encodeName(file).constData(), "rb"); // a plain file reads as it is
    if (!gz) {
        out.error = QCoreApplication::translate("ZoneFile", "%1: 无法打开区域文件").arg(file);
        return out;
    }
    gzbuffer(gz, 1 << 20);
    Reader reader(names, out);
    // One thread inflates while this one reads lines: the pass costs about what inflating does.
    struct Block {
        std::vector<char> data;
        int size = 0; // < 0: a read error; 0: the end
    };
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Block> full;
    std::vector<std::vector<char>> spare;
    // A small file needs no large blocks (lines cut between blocks are carried over anyway).
    const size_t chunk = size_t(std::clamp<qint64>(info.size(), 64 << 10, qint64(ChunkBytes)));
    for (int k = 0; k < 3; ++k)
        spare.emplace_back(chunk);
    bool quit = false;
    std::thread inflater([&] {
        for (;;) {
            std::vector<char> b;
            {
                std::unique_lock g(lock);
                changed.wait(g, [&] { return !spare.empty() || quit; });
                if (quit)
                    return;
                b = std::move(spare.back());
                spare.pop_back();
            }
            const int n = (stop && stop->load(std::memory_order_relaxed)) ? 0 : gzread(gz, b.data(), unsigned(b.size()));
            std::lock_guard g(lock);
            full.push_back(Block{std::move(b), n});
            changed.notify_all();
            if (n <= 0)
                return;
        }
    });
    std::string carry; // a line the last block cut
    qint64 bytes = 0, number = 0;
    bool ok = true;
    for (;;) {
        Block b;
        {
            std::unique_lock g(lock);
            changed.wait(g, [&] { return !full.empty(); });
            b = std::move(full.front());
            full.pop_front();
        }
        if (stop && stop->load(std::memory_order_relaxed)) {
            out.stopped = true;
            ok = false;
            break;
        }
        if (b.size < 0) {
            out.error = QCoreApplication::translate("ZoneFile", "%1: 第 %2 行之后无法读取").arg(info.fileName()).arg(number + 1);
            ok = false;
            break;
        }
        if (b.size == 0) {
            if (!carry.empty() && !reader.line(carry, ++number))
                ok = false;
            break;
        }
        bytes += b.size;
        const char* data = b.data.data();
        const size_t have = size_t(b.size);
        if (const void* nul = std::memchr(data, '\0', have)) { // text has none
            qint64 at = number + 1;
            for (const char* c = data; c < static_cast<const char*>(nul); ++c)
                at += *c == '\n' ? 1 : 0;
            out.error = QCoreApplication::translate("ZoneFile", "%1: 第 %2 行含有二进制数据，不是文本文件").arg(info.fileName()).arg(at);
            ok = false;
            break;
        }
        size_t from = 0;
        if (!carry.empty()) {
            const void* nl = std::memchr(data, '\n', have);
            const size_t to = nl ? size_t(static_cast<const char*>(nl) - data) : have;
            carry.append(data, to);
            if (!nl) {
                if (carry.size() > MaxLineBytes) {
                    ok = reader.line(carry, number + 1);
                    break;
                }
                std::lock_guard g(lock);
                spare.push_back(std::move(b.data));
                changed.notify_all();
                continue;
            }
            if (!reader.line(carry, ++number)) {
                ok = false;
                break;
            }
            carry.clear();
            from = to + 1;
        }
        for (;;) {
            const void* nl = std::memchr(data + from, '\n', have - from);
            if (!nl)
                break;
            const size_t to = size_t(static_cast<const char*>(nl) - data);
            if (!reader.line(std::string_view(data + from, to - from), ++number)) {
                ok = false;
                break;
            }
            from = to + 1;
        }
        if (!ok)
            break;
        carry.assign(data + from, have - from);
        if (carry.size() > MaxLineBytes) {
            ok = reader.line(carry, number + 1); // says the line is too long
            break;
        }
        {
            std::lock_guard g(lock);
            spare.push_back(std::move(b.data));
            changed.notify_all();
        }
        if (progress)
            progress(bytes, reader.matched());
    }
    {
        std::lock_guard g(lock);
        quit = true;
        changed.notify_all();
    }
    inflater.join();
    // A gzip stream cut short reads as an early end: zlib says so only here.
    int code = Z_OK;
    const char* msg = gzerror(gz, &code);
    if (ok && code != Z_OK && code != Z_STREAM_END) {
        out.error = QCoreApplication::translate("ZoneFile", "%1: 第 %2 行之后文件不完整（%3）").arg(info.fileName()).arg(number).arg(QString::fromUtf8(msg));
        ok = false;
    }
    gzclose(gz);
    if (ok && !reader.finish(number))
        ok = false;
    if (ok && !names.covers(out.origin.toStdString())) {
        out.error = QCoreApplication::translate("ZoneFile", "%1: 区域 %2 不是这次查询的域名类型，未使用").arg(info.fileName(), out.origin);
        ok = false;
    }
    if (!ok) {
        out.rows.clear(); // a zone not read to its end marks nothing
        return out;
    }
    out.date = serialDate(out.serial);
    if (!out.date.isValid())
        out.date = info.lastModified().date();
    if (progress)
        progress(bytes, reader.matched());
    return out;
}

QStringList ConfiguredZoneFiles()
{
    QStringList files;
    for (const QString& f : ReadIniString(QStringLiteral("Main"), QStringLiteral("ZoneFiles"), QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty())
            files << f.trimmed();
    return files;
}

ZonePass::ZonePass(QStringList files, const QList<JournalName>& names, QObject* parent)
    : QObject(parent), m_files(std::move(files)), m_names(names)
{
}

ZonePass::~ZonePass()
{
    m_stop = true;
    if (m_thread)
        m_thread->wait();
}

void ZonePass::Start()
{
    if (m_files.isEmpty() || m_names.empty()) {
        m_finished = true;
        QMetaObject::invokeMethod(this, &ZonePass::finished, Qt::QueuedConnection);
        return;
    }
    m_thread.reset(QThread::create([this] {
        QList<ZoneScan> scans;
        for (const QString& f : std::as_const(m_files)) {
            if (m_stop.load())
                break;
            scans << ScanZone(f, m_names, &m_stop, [this, f](qint64 bytes, qint64 matched) {
                QMetaObject::invokeMethod(this, [this, f, bytes, matched] { emit progress(f, bytes, matched); }, Qt::QueuedConnection);
            });
        }
        QMetaObject::invokeMethod(
            this,
            [this, scans] {
                m_scans = scans;
                m_finished = true;
                emit finished();
            },
            Qt::QueuedConnection);
    }));
    m_thread->start();
}

void ZonePass::Stop()
{
    m_stop = true;
}

QString ZoneFileProblem(const QString& file)
{
    // Only a regular file: a pipe or a device could keep the pass waiting for bytes that never
    // come, past any stop.
    std::error_code ec;
    const std::filesystem::path path(QFile::encodeName(file).toStdString());
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return QCoreApplication::translate("ZoneFile", "%1: 找不到区域文件").arg(file);
    if (std::filesystem::is_directory(status))
        return QCoreApplication::translate("ZoneFile", "%1: 是文件夹，不是区域文件").arg(file);
    if (!std::filesystem::is_regular_file(status))
        return QCoreApplication::translate("ZoneFile", "%1: 不是普通文件（管道或设备不能作为区域文件）").arg(file);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("ZoneFile", "%1: 无法打开区域文件（%2）").arg(file, f.errorString());
    return {};
}

QStringList ZoneNotes(const QList<ZoneScan>& zones, const QDate& today)
{
    QStringList notes;
    for (const ZoneScan& z : zones) {
        if (!z.error.isEmpty())
            notes << z.error;
        else if (z.date.isValid() && z.date.daysTo(today) > ZoneStaleDays)
            notes << QCoreApplication::translate("ZoneFile", "区域文件 %1 已有 %2 天（%3），其后注册的域名不在其中")
                         .arg(QFileInfo(z.file).fileName())
                         .arg(z.date.daysTo(today))
                         .arg(z.date.toString(Qt::ISODate));
    }
    return notes;
}

