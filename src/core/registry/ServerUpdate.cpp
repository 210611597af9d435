/*
 * Refreshes the user's server table from the RDAP bootstrap file and keeps it in step with the
 * shipped table. Start() makes one conditional fetch, using the ETag and date saved in a ".http"
 * JSON file beside the table. Merge() lays the bootstrap's RDAP bases over a base table: the
 * shipped one if it loads, else the user's copy. The table is written atomically, and the
 * validators and a hash of the shipped table go into the sidecar. Reconcile() compares that hash
 * to spot a newer release, and NoteOutcome()/RetryDue() keep a failure back-off in Config.ini.
 */
#include "core/registry/ServerUpdate.h"
#include <QCoreApplication>
#include "core/registry/RegistryCheck.h"

#include "core/sources/HttpFetch.h"
#include "core/settings/AppPaths.h"
#include "core/settings/IniHelper.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QTimer>

namespace {
// Passed to HttpFetch as the response size limit for the bootstrap download.
constexpr qint64 MaxBootstrapBytes = 8 * 1024 * 1024;

// The validators of the last fetch sit beside the table, so an unchanged file costs one
// short request.
QString metaFile()
{
    return ServerUpdate::TableFile() + QStringLiteral(".http");
}

// An absent, unreadable or non-JSON sidecar gives an empty object, so Start() sends no validators
// and Reconcile() finds no "shipped" hash.
QJsonObject readMeta()
{
    QFile f(metaFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Which shipped table a copy was made from: its contents hashed.
QString shippedHash()
{
    QFile f(AppPaths::ShippedServerTable());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Hex SHA-256 of the shipped table's bytes. It is empty when that file cannot be opened, and
    // Reconcile() then does nothing.
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

bool writeFile(const QString& file, const QByteArray& bytes, QString* why)
{
    // QSaveFile replaces the target only on commit(), so a failed or short write leaves the
    // previous file as it was.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *why = QCoreApplication::translate("ServerUpdate", "无法写入 %1（%2）").arg(file, f.errorString());
        return false;
    }
    return true;
}
} // namespace

QString ServerUpdate::DefaultUrl()
{
    return QStringLiteral("https://data.iana.org/rdap/dns.json");
}

QString ServerUpdate::ConfiguredUrl()
{
    const QString v = ReadIniString(QStringLiteral("Main"), QStringLiteral("RdapBootstrapUrl"), QString()).trimmed();
    // A blank or whitespace-only setting falls back to the default address.
    return v.isEmpty() ? DefaultUrl() : v;
}

QString ServerUpdate::TableFile()
{
    const QString dir = AppPaths::UserDataDir();
    // Empty when no user data folder is known.
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("tld-servers.json"));
}

bool ServerUpdate::IsStale(int days)
{
    const QFileInfo fi(TableFile());
    // A missing file counts as stale. A 304 reply touches the modification time, so an unchanged
    // table is counted fresh again from that moment.
    return !fi.isFile() || fi.lastModified().daysTo(QDateTime::currentDateTime()) >= days;
}

namespace {
const QString MainSection = QStringLiteral("Main");
const QString FailuresKey = QStringLiteral("ServerUpdateFailures");
const QString RetryAtKey = QStringLiteral("ServerUpdateRetryAt");
} // namespace

bool ServerUpdate::RetryDue(qint64 now)
{
    // A missing key reads as empty, which converts to 0, so a refresh is due at once until a
    // failure has been noted.
    return now >= ReadIniString(MainSection, RetryAtKey, QString()).toLongLong();
}

void ServerUpdate::NoteOutcome(Outcome outcome, qint64 now)
{
    if (outcome != Outcome::Failed) {
        // Both keys are rewritten only when a failure count is stored, so a success costs no INI
        // write otherwise.
        if (ReadIniInteger(MainSection, FailuresKey, 0) != 0) {
            WriteIniString(MainSection, FailuresKey, QStringLiteral("0"));
            WriteIniString(MainSection, RetryAtKey, QStringLiteral("0"));
        }
        return;
    }
    constexpr qint64 hour = 3600 * 1000;
    // The stored count is clamped to 0..30 before use, so an odd value in the INI cannot push the
    // shift out of range.
    const int failures = std::clamp(ReadIniInteger(MainSection, FailuresKey, 0), 0, 30) + 1;
    // The wait doubles from one hour and is capped at a day. For example, failures 1, 2, 3, 4 and
    // 5 wait 1h, 2h, 4h, 8h and 16h. From the sixth failure on, the shift stays at 5 (32h), which
    // is cut to 24h.
    const qint64 wait = std::min<qint64>(24 * hour, hour << std::min(failures - 1, 5));
    WriteIniString(MainSection, FailuresKey, QString::number(failures));
    WriteIniString(MainSection, RetryAtKey, QString::number(now + wait));
}

bool ServerUpdate::Merge(const QByteArray& bootstrap, const ServerTable& base, ServerTable* out, int* tlds, int* changed,
                         QString* why)
{
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(bootstrap, &pe);
    if (!doc.isObject()) {
        *why = QCoreApplication::translate("ServerUpdate", "下载的文件不是 JSON（%1）").arg(pe.errorString());
        return false;
    }
    const QJsonValue services = doc.object().value(QLatin1String("services"));
    if (!services.isArray()) {
        *why = QCoreApplication::translate("ServerUpdate", "下载的文件不是 RDAP 引导文件（缺少 services）");
        return false;
    }
    QHash<QString, QString> rdap;
    // Each service entry is a pair [list of TLDs, list of base URLs]. One malformed entry rejects
    // the whole file rather than merging part of it.
    for (const QJsonValue& sv : services.toArray()) {
        const QJsonArray pair = sv.toArray();
        if (pair.size() < 2 || !pair.at(0).isArray() || !pair.at(1).isArray()) {
            *why = QCoreApplication::translate("ServerUpdate", "下载的文件不是 RDAP 引导文件（services 的格式不对）");
            return false;
        }
        // Prefer https when a service lists several bases.
        QString url;
        for (const QJsonValue& u : pair.at(1).toArray()) {
            const QString s = u.toString();
            if (url.isEmpty() || (s.startsWith(QLatin1String("https://")) && !url.startsWith(QLatin1String("https://"))))
                url = s;
        }
        if (url.isEmpty())
            continue;
        // The trailing slash lets request paths be appended to the base directly.
        if (!url.endsWith(QLatin1Char('/')))
            url += QLatin1Char('/');
        for (const QJsonValue& t : pair.at(0).toArray()) {
            // Keys are stored in ACE lowercase so that internationalised TLDs match the table's
            // ASCII keys. Empty results are dropped.
            const QString tld = QString::fromLatin1(QUrl::toAce(t.toString())).toLower();
            if (!tld.isEmpty())
                rdap.insert(tld, url);
        }
    }
    // A file naming fewer than MinTlds types is rejected, and the caller keeps its old table.
    if (rdap.size() < MinTlds) {
        *why = QCoreApplication::translate("ServerUpdate", "下载的文件只有 %1 个域名类型（至少应有 %2 个）").arg(rdap.size()).arg(MinTlds);
        return false;
    }
    ServerTable merged = base;
    int diff = 0;
    // Each plain TLD of the base takes the bootstrap's URL. A TLD the bootstrap no longer lists
    // gets an empty RDAP base but keeps its other fields. Each change counts once in `changed`.
    for (auto it = base.All().begin(); it != base.All().end(); ++it) {
        if (it.key().contains(QLatin1Char('.')))
            continue; // a suffix below a TLD (com.cn) is the user's own entry
        TldServers s = *it;
        const QString fresh = rdap.value(it.key());
        if (s.rdap != fresh) {
            s.rdap = fresh;
            merged.Set(it.key(), s);
            ++diff;
        }
    }
    for (auto it = rdap.begin(); it != rdap.end(); ++it) {
        if (!base.All().contains(it.key())) {
            // Types the bootstrap lists but the base lacks are added with the bootstrap URL, each
            // counted as a change.
            merged.Set(it.key(), TldServers{it.value(), QString()});
            ++diff;
        }
    }
    *out = std::move(merged);
    *tlds = int(rdap.size());
    *changed = diff;
    return true;
}

ServerUpdate::ServerUpdate(QString url, int timeoutMs, QObject* parent)
    : QObject(parent), m_url(std::move(url)), m_timeoutMs(timeoutMs), m_nam(std::make_unique<QNetworkAccessManager>())
{
}

ServerUpdate::~ServerUpdate() = default;

void ServerUpdate::Start()
{
    // A call while a fetch is still outstanding is ignored, so finished() is emitted once per
    // fetch.
    if (m_fetch)
        return;
    const QUrl url(m_url);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        Result r;
        r.message = QCoreApplication::translate("ServerUpdate", "RDAP 引导文件地址无效：%1").arg(m_url);
        // Reported through a zero timer, so finished() comes after Start() returns, just as it
        // does for a real fetch.
        QTimer::singleShot(0, this, [this, r] { emit finished(r); });
        return;
    }
    // The table decides where every name is sent and whose "not found" counts: it is taken
    // only over https (plain HTTP only from this machine, a local mirror or a test).
    if (!RegistryChecker::SecureBase(url)) {
        Result r;
        r.message = QCoreApplication::translate("ServerUpdate", "RDAP 引导文件地址必须使用 https：%1").arg(m_url);
        QTimer::singleShot(0, this, [this, r] { emit finished(r); });
        return;
    }
    HttpFetch::Headers headers;
    const QJsonObject meta = readMeta();
    // Validators are sent only when the table exists and was fetched from this same URL. Otherwise
    // a 304 would leave no table, or one from another source.
    if (QFileInfo(TableFile()).isFile() && meta.value(QLatin1String("url")).toString() == m_url) {
        const QByteArray etag = meta.value(QLatin1String("etag")).toString().toLatin1();
        const QByteArray date = meta.value(QLatin1String("lastModified")).toString().toLatin1();
        if (!etag.isEmpty())
            headers.append({QByteArrayLiteral("If-None-Match"), etag});
        if (!date.isEmpty())
            headers.append({QByteArrayLiteral("If-Modified-Since"), date});
    }
    RequestLimits limits;
    limits.deadlineMs = m_timeoutMs;
    limits.maxBytes = MaxBootstrapBytes;
    m_fetch = std::make_unique<HttpFetch>(
        m_nam.get(), url, QByteArrayLiteral("application/json"), limits, true,
        [this](const HttpResult& h) {
            Result r;
            r.file = TableFile();
            if (h.error != HttpResult::Error::None) {
                r.message = QCoreApplication::translate("ServerUpdate", "更新查询服务器失败：%1（%2）").arg(h.errorText, m_url);
                // The outcome stays Failed, its default. `unreachable` marks that no reply arrived
                // at all.
                r.unreachable = true;
            } else if (h.status == 304) {
                // Unchanged: the table is fresh for another month.
                QFile f(r.file);
                // The file is opened only to set its time, and its contents are left unchanged.
                if (f.open(QIODevice::ReadWrite))
                    f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
                r.outcome = Outcome::Unchanged;
                r.message = QCoreApplication::translate("ServerUpdate", "查询服务器已是最新");
            } else if (h.status != 200) {
                r.message = QCoreApplication::translate("ServerUpdate", "更新查询服务器失败：服务器回答 HTTP %1（%2）").arg(h.status).arg(m_url);
            } else {
                // The refresh starts from the table shipped with the program, never from a
                // table that happens to lie in the current folder: WHOIS hosts come from the
                // release, RDAP bases from the bootstrap.
                ServerTable base;
                // If the shipped table is absent or fails to load, the user's existing copy is
                // used as the base. If that also fails, the base is empty and every entry comes
                // from the bootstrap.
                const QString shipped = AppPaths::ShippedServerTable();
                if (shipped.isEmpty() || !base.Load(shipped)) {
                    base = ServerTable();
                    if (QFileInfo(r.file).isFile())
                        base.Load(r.file);
                }
                ServerTable merged;
                QString why;
                if (!Merge(h.body, base, &merged, &r.tlds, &r.changed, &why)) {
                    // The table file is not touched, so the previous table stays in use.
                    r.message = QCoreApplication::translate("ServerUpdate", "更新查询服务器失败，保留原表：") + why;
                } else if (!writeFile(r.file, merged.ToJson(), &why)) {
                    r.message = QCoreApplication::translate("ServerUpdate", "更新查询服务器失败：") + why;
                } else {
                    // The sidecar is written only after the table itself. Its own write result
                    // does not change the reported outcome.
                    QJsonObject meta{{QStringLiteral("url"), m_url},
                                     {QStringLiteral("etag"), QString::fromLatin1(h.etag)},
                                     {QStringLiteral("lastModified"), QString::fromLatin1(h.lastModified)},
                                     {QStringLiteral("shipped"), shippedHash()}};
                    writeFile(metaFile(), QJsonDocument(meta).toJson(QJsonDocument::Compact), &why);
                    r.outcome = Outcome::Updated;
                    r.message = QCoreApplication::translate("ServerUpdate", "查询服务器已更新：%1 个域名类型的 RDAP 地址，%2 处变化").arg(r.tlds).arg(r.changed);
                }
            }
            // Deferred to the event loop, so the HttpFetch running this callback is not destroyed
            // inside it by done().
            QTimer::singleShot(0, this, [this, r] { done(r); });
        },
        headers);
}

bool ServerUpdate::Reconcile(const QString& file, ServerTable* table)
{
    // Only a copy the refresh made (its validators lie beside it); a table the user wrote by
    // hand is the user's choice.
    if (file != TableFile() || !QFileInfo(file).isFile() || !QFileInfo(metaFile()).isFile())
        return false;
    QJsonObject meta = readMeta();
    const QString hash = shippedHash();
    // Equal hashes mean the copy was made from this release. An empty hash means the shipped table
    // cannot be read.
    if (hash.isEmpty() || meta.value(QLatin1String("shipped")).toString() == hash)
        return false;
    ServerTable shipped;
    if (!shipped.Load(AppPaths::ShippedServerTable()))
        return false;
    // A newer release: its WHOIS hosts and new domain types, with the refreshed RDAP bases.
    ServerTable merged = shipped;
    for (auto it = table->All().begin(); it != table->All().end(); ++it) {
        TldServers s = shipped.All().value(it.key(), *it);
        if (!it->rdap.isEmpty())
            s.rdap = it->rdap;
        merged.Set(it.key(), s);
    }
    *table = std::move(merged);
    QString why;
    // The stored hash is updated only after the table is written, so a failed write is tried again
    // on the next load. True is still returned because `table` has been merged.
    if (writeFile(file, table->ToJson(), &why)) {
        meta.insert(QStringLiteral("shipped"), hash);
        writeFile(metaFile(), QJsonDocument(meta).toJson(QJsonDocument::Compact), &why);
    }
    return true;
}

ServerUpdate::Result ServerUpdate::Run()
{
    Result result;
    QEventLoop loop;
    // Connected before Start(), so the single finished() emission is always caught by this loop.
    connect(this, &ServerUpdate::finished, &loop, [&](const Result& r) {
        result = r;
        loop.quit();
    });
    Start();
    // Blocks the caller while running other events until finished() quits the loop.
    loop.exec();
    return result;
}

void ServerUpdate::done(Result r)
{
    // Clearing the fetch here lets Start() run again once a result has been reported.
    m_fetch.reset();
    emit finished(r);
}
