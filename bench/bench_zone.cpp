// A .com-like zone of 20,000,000 delegations (about 1.2 GB of text, gzip-compressed; made here
// once and kept beside the benchmark, never committed) against a run of every four-letter
// .com name.
#include "Bench.h"
#include "core/run/CheckRun.h"
#include "core/registry/RegistryCheck.h"
#include "core/sources/ZoneFile.h"
#include "support/LocalService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <zlib.h>

namespace {
constexpr qint64 Delegations = 20000000;
constexpr int FourLetters = 26 * 26 * 26 * 26;

// The i-th four-letter label, "aaaa" to "zzzz".
std::string fourLetters(int i)
{
    return {char('a' + i / 17576), char('a' + i / 676 % 26), char('a' + i / 26 % 26), char('a' + i % 26)};
}

// Four-letter names ending in "zz" are left out: 676 names the zone does not hold.
void makeZone(const QString& file)
{
    const QString part = file + QStringLiteral(".part");
    gzFile gz = gzopen(QFile::encodeName(part).constData(), "wb1");
    if (!gz)
        qFatal("cannot write the zone");
    std::string buf;
    buf.reserve(1 << 22);
    auto flush = [&] {
        gzwrite(gz, buf.data(), unsigned(buf.size()));
        buf.clear();
    };
    buf += "com.\t900\tin\tsoa\ta.gtld-servers.net. nstld.verisign-grs.com. 1765584000 1800 900 604800 86400\n"
           "com.\t172800\tin\tns\ta.gtld-servers.net.\n";
    qint64 made = 0;
    auto delegate = [&](const std::string& label, qint64 n) {
        // Two name servers a name, a third now and then; glue and DS for some, as real zones have.
        const char* host = n % 3 == 0 ? "ns1.dnsprovider.net." : n % 3 == 1 ? "a.iana-servers.net." : "ns-101.awsdns-12.com.";
        buf += label + ".com.\t172800\tin\tns\t" + host + "\n";
        buf += label + ".com.\t172800\tin\tns\tns2." + (n % 2 ? "dnsprovider.net.\n" : "example-hosting.org.\n");
        if (n % 50 == 0)
            buf += "ns1." + label + ".com.\t172800\tin\ta\t192.0.2." + std::to_string(n % 250) + "\n";
        if (n % 40 == 0)
            buf += label + ".com.\t86400\tin\tds\t" + std::to_string(n % 65535) + " 8 2 49FD46E6C4B45C55D4AC69CBD3CD34AC1AFE51DE\n";
        ++made;
        if (buf.size() > (1 << 22) - 512)
            flush();
    };
    for (int i = 0; i < FourLetters; ++i)
        if (const std::string label = fourLetters(i); !(label[2] == 'z' && label[3] == 'z'))
            delegate(label, i);
    for (qint64 n = 0; made < Delegations; ++n) {
        // Labels of 5 to 14 characters from a counter, in no order.
        quint64 x = quint64(n) * 0x9E3779B97F4A7C15ULL;
        std::string l;
        const int len = 5 + int(x % 10);
        for (int k = 0; k < len; ++k, x /= 37)
            l += "abcdefghijklmnopqrstuvwxyz0123456789-"[x % 36];
        delegate(l, n);
    }
    flush();
    gzclose(gz);
    QFile::rename(part, file);
}
} // namespace

void BenchZone()
{
    QDir().mkpath(QStringLiteral("zone"));
    // Kept between runs beside the benchmark program: making it takes a while.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-com-20m.zone.gz"));
    if (!QFile::exists(file))
        makeZone(file);

    QList<JournalName> names;
    for (int i = 0; i < FourLetters; ++i)
        names.append(JournalName{i + 1, QString::fromStdString(fourLetters(i)) + QStringLiteral(".com"), QString(), QString()});

    // The floor: decompressing the same file.
    QProcess zcat;
    const double floor = SecondsOf([&] {
        zcat.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("zcat \"$0\" > /dev/null"), file});
        zcat.waitForFinished(-1);
    });
    ResetPeakRss();
    ZoneScan scan;
    const double pass = SecondsOf([&] {
        const ZoneNames index(names);
        scan = ScanZone(file, index);
    });
    if (!scan.error.isEmpty() || scan.rows.size() != size_t(names.size() - 676))
        qFatal("the zone pass missed names: %s (%zu)", qPrintable(scan.error), scan.rows.size());
    Report("zone_pass_s", pass, "s");
    Report("zone_zcat_s", floor, "s");
    Report("zone_pass_vs_zcat_ratio", pass / floor, "ratio");
    Report("zone_pass_peak_mb", double(peakRssKb()) / 1024.0, "MB");

    // The run: the zone's names settled, the rest asked at a local RDAP server.
    LocalService rdap;
    rdap.start();
    rdap.setHandler([](const QString&, const QByteArray&) {
        LocalService::Reply r;
        r.status = 404;
        r.body = "{}";
        return r;
    });
    ServerTable table;
    table.Set(QStringLiteral("com"), TldServers{rdap.baseUrl().toString() + QStringLiteral("/"), QString()});
    EngineSettings s;
    s.serverGapMs = 1;
    s.maxParallel = 16;
    s.dnsPrecheck = false;
    s.selfTest = false;
    CheckRun run(std::make_unique<RegistryChecker>(table), s, nullptr);
    run.Begin(QStringLiteral("cli"), CheckRun::SettingsText(s, QString()), names);
    SettleZones(run, {scan}, QDate::currentDate());
    RunToEnd(run);
    if (run.answered() != names.size())
        qFatal("the run did not finish");
    Report("zone_run_456976_requests", double(rdap.domains().size()), "requests");
}
