// The check engine against local fakes: servers side by side, the DNS pre-check, and a
// service that floods its answer.
#include "Bench.h"
#include "app/Application.h"
#include "core/dictionary/SqliteHelper.h"
#include "gui/windows/MainFrm.h"
#include "support/LocalDns.h"
#include "support/LocalService.h"
#include "support/TestSupport.h"
#include "support/AppTest.h"
#include "ui_MainFrm.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <memory>
#include <vector>

namespace {
// Runs the names of the import tab in a fresh main window; returns the wall time in s.
double runNames(const QStringList& names)
{
    AppWindows windows = CreateWindows();
    TFrmMain* w = windows.main.get();
    Ui::FrmMain* f = w->form();
    w->show();
    QTest::qWait(50);
    f->pageInit->setCurrentWidget(f->tabImport);
    f->memImport->setPlainText(names.join(QLatin1Char('\n')));
    const double s = SecondsOf([&] { ClickAndSettle(w, f->sButton3); });
    if (f->sgAll->Cell(3, int(names.size())).isEmpty())
        qFatal("the run did not finish");
    return s;
}

LocalService::Reply rdap(int status, int delayMs)
{
    LocalService::Reply r;
    r.status = status;
    r.body = "{}";
    r.delayMs = delayMs;
    return r;
}

} // namespace

void BenchEngine()
{
    QDir().mkpath(QStringLiteral("engine"));
    QDir::setCurrent(QStringLiteral("engine"));
    MakeDictionary(GetAppPath(DBFileName), SmallDictionary());

    // One name × 40 domain types over 20 RDAP hosts, each answering after 50 ms, gap 600 ms;
    // then the same with the self-test: a first run proves each type (three requests more per
    // type: the registry's own name, nic.<tld>, answered as registered, and two surely free
    // names), and the run measured after it keeps the free form and asks the registered name
    // again, one request more per type.
    // The same servers for the three runs: a kept free form counts only under the same table.
    std::vector<std::unique_ptr<LocalService>> hosts;
    for (int i = 0; i < 20; ++i) {
        hosts.push_back(std::make_unique<LocalService>());
        hosts.back()->start();
        hosts.back()->setHandler(
            [](const QString& d, const QByteArray&) { return rdap(d.startsWith(QLatin1String("nic.")) ? 200 : 404, 50); });
    }
    for (const int pass : {0, 1, 2}) {
        const bool selfTest = pass > 0;
        QJsonObject table;
        QStringList names;
        for (int t = 0; t < 40; ++t) {
            const QString base = hosts[size_t(t % 20)]->baseUrl().toString() + QStringLiteral("/");
            table.insert(QStringLiteral("tld%1").arg(t), QJsonObject{{QStringLiteral("rdap"), base}, {QStringLiteral("whois"), QJsonValue()}});
            names << QStringLiteral("quill.tld%1").arg(t);
        }
        writeText(QStringLiteral("tld-servers.json"), QJsonDocument(table).toJson());
        writeText(QStringLiteral("Config.ini"), QByteArray("[Main]\r\nOnTop=0\r\nServerGapMs=600\r\nDnsPrecheck=0\r\nServerSelfTest=")
                                                    + (selfTest ? "1" : "0") + "\r\n");
        const double wall = runNames(names);
        // On the busiest host: two types, each with its name and its probes.
        const int requests = pass == 0 ? 2 : pass == 1 ? 8 : 4;
        const double limit = (requests - 1) * 0.6 + requests * 0.05;
        Report(pass == 0   ? "run_spread_vs_limit_ratio"
               : pass == 1 ? "run_spread_selftest_first_vs_limit_ratio"
                           : "run_spread_selftest_vs_limit_ratio",
               wall / limit, "ratio");
    }

    // 400 names over 20 hosts, 4 of them dead: two refuse every connection, two accept and
    // never answer. Deadline 2 s, gap 100 ms. The limit: the live hosts' pacing, or three
    // deadlines, whichever is longer.
    {
        std::vector<std::unique_ptr<LocalService>> hosts;
        QJsonObject table;
        for (int i = 0; i < 20; ++i) {
            hosts.push_back(std::make_unique<LocalService>());
            hosts.back()->start();
            if (i >= 18) {
                hosts.back()->setHandler([](const QString&, const QByteArray&) {
                    LocalService::Reply r;
                    r.mode = LocalService::Mode::Hang;
                    return r;
                });
            } else {
                hosts.back()->setHandler([](const QString&, const QByteArray&) { return rdap(200, 0); });
            }
        }
        QStringList names;
        for (int t = 0; t < 20; ++t) {
            const QString base = hosts[size_t(t)]->baseUrl().toString() + QStringLiteral("/");
            table.insert(QStringLiteral("tld%1").arg(t), QJsonObject{{QStringLiteral("rdap"), base}, {QStringLiteral("whois"), QJsonValue()}});
        }
        for (int n = 0; n < 20; ++n)
            for (int t = 0; t < 20; ++t)
                names << QStringLiteral("name%1.tld%2").arg(n).arg(t);
        hosts[16]->stop();
        hosts[17]->stop();
        writeText(QStringLiteral("tld-servers.json"), QJsonDocument(table).toJson());
        writeText(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nServerGapMs=100\r\nDnsPrecheck=0\r\nServiceTimeout=2\r\n");
        const double wall = runNames(names);
        const double limit = std::max(19 * 0.1, 3 * 2.0);
        Report("run_dead_hosts_vs_limit_ratio", wall / limit, "ratio");
    }

    // 2,000 names in one TLD; DNS gives NS for 98% of them after 5 ms, the registry answers
    // the other 40 after 5 ms, gap 100 ms.
    {
        LocalService registry;
        registry.start();
        registry.setHandler([](const QString&, const QByteArray&) { return rdap(404, 5); });
        LocalDns dns;
        dns.setHandler([](const QString& name) {
            LocalDns::Reply r;
            r.delayMs = 5;
            const bool listed = name.startsWith(QLatin1String("n"));
            r.kind = listed && name.mid(1).section(QLatin1Char('.'), 0, 0).toInt() % 50 != 0 ? LocalDns::Kind::Ns
                                                                                            : LocalDns::Kind::NxDomain;
            return r;
        });
        QJsonObject table{{QStringLiteral("t0"), QJsonObject{{QStringLiteral("rdap"), registry.baseUrl().toString() + QStringLiteral("/")},
                                                             {QStringLiteral("whois"), QJsonValue()}}}};
        writeText(QStringLiteral("tld-servers.json"), QJsonDocument(table).toJson());
        writeText(QStringLiteral("Config.ini"),
                  "[Main]\r\nOnTop=0\r\nServerGapMs=100\r\nDnsPrecheck=1\r\nDnsServer=" + dns.server().toLatin1() + "\r\n");
        QStringList names;
        for (int i = 0; i < 2000; ++i)
            names << QStringLiteral("n%1.t0").arg(i);
        const double wall = runNames(names);
        if (registry.domains().size() != 40)
            qFatal("expected 40 registry requests, got %d", int(registry.domains().size()));
        const double limit = (40 - 1) * 0.1 + 40 * 0.005;
        Report("run_dns_2000_vs_limit_ratio", wall / limit, "ratio");
    }

    // A service whose answer is 400 MB: the peak resident memory while the run meets it.
    {
        LocalService service;
        service.start();
        service.setHandler([](const QString&, const QByteArray&) {
            LocalService::Reply r;
            r.mode = LocalService::Mode::Flood;
            r.floodBytes = 400LL * 1024 * 1024;
            return r;
        });
        writeText(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nDnsPrecheck=0\r\nServiceUrl=" + service.baseUrl().toEncoded() + "\r\n");
        QFile::remove(QStringLiteral("tld-servers.json"));
        // Start the peak afresh: what earlier benchmarks used does not count.
        ResetPeakRss();
        runNames({QStringLiteral("flood.com")});
        Report("run_flood_peak_mb", double(peakRssKb()) / 1024.0, "MB");
    }
    QDir::setCurrent(QStringLiteral(".."));
}
