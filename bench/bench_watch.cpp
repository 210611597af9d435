// The watch list: a round with nothing due, a round of 500 due names over 20 servers against
// the pacing limit, and two `watch run` processes started together on 500 due names: how many
// requests one name got from both.
#include "Bench.h"
#include "core/registry/RegistryCheck.h"
#include "core/watch/WatchList.h"
#include "core/watch/WatchRound.h"
#include "support/LocalService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QProcess>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <vector>

namespace {
// Twenty domain types that exist (the watch list takes no other), each served here by a
// local server of its own.
const char* const Tlds[20] = {"com", "net", "org", "info", "biz", "io", "co", "ai", "app", "xyz",
                              "top", "cc", "me", "tv", "us", "de", "fr", "nl", "eu", "dev"};

// One round at `now`; the wall time in s.
double round(WatchList& list, const EngineSettings& s, qint64 now)
{
    WatchRound r(list, std::make_unique<RegistryChecker>(ServerTable::Default()), s, [now] { return now; });
    return SecondsOf([&] {
        QEventLoop loop;
        QObject::connect(&r, &WatchRound::finished, &loop, &QEventLoop::quit);
        r.Start();
        if (!r.isFinished())
            loop.exec();
    });
}
} // namespace

void BenchWatch()
{
    QDir().mkpath(QStringLiteral("watch"));
    QDir::setCurrent(QStringLiteral("watch"));
    std::vector<std::unique_ptr<LocalService>> hosts;
    QJsonObject table;
    int requests = 0;
    QHash<QString, int> asked; // requests per watched name
    for (int i = 0; i < 20; ++i) {
        hosts.push_back(std::make_unique<LocalService>());
        hosts.back()->start();
        hosts.back()->setHandler([&requests, &asked](const QString& d, const QByteArray&) {
            ++requests;
            if (d.startsWith(QLatin1String("two")))
                ++asked[d];
            LocalService::Reply r;
            r.status = d.startsWith(QLatin1String("nic.")) ? 200 : 404;
            r.body = "{}";
            r.delayMs = 20;
            return r;
        });
        table.insert(QLatin1String(Tlds[i]), QJsonObject{{QStringLiteral("rdap"), hosts.back()->baseUrl().toString() + QStringLiteral("/")}});
    }
    writeText(QStringLiteral("tld-servers.json"), QJsonDocument(table).toJson());
    EngineSettings s;
    s.serverGapMs = 100;
    s.dnsPrecheck = false;
    s.proofFile.clear();

    // A fresh store of `count` names spread over the 20 servers, added at `at`.
    auto fill = [](WatchList& list, const QString& file, const QString& stem, int count, qint64 at) {
        QFile::remove(file);
        list.Open(nullptr);
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("%1%2.%3").arg(stem).arg(i).arg(QLatin1String(Tlds[i % 20]));
        list.Add(names, QStringLiteral("bench"), at);
    };

    // 10,000 names, none due.
    WatchList idle(QStringLiteral("idle.db"));
    const qint64 later = QDateTime::currentMSecsSinceEpoch();
    fill(idle, QStringLiteral("idle.db"), QStringLiteral("name"), 10000, later);
    if (!idle.Find(QStringLiteral("name9999.dev")))
        qFatal("the idle store holds no names");
    requests = 0;
    Report("watch_round_idle_10k_ms", round(idle, s, later - 1) * 1000, "ms");
    Report("watch_round_idle_10k_requests", requests, "requests");

    // 500 due names over 20 servers: 25 names a server, plus its three test names.
    WatchList due(QStringLiteral("due.db"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    fill(due, QStringLiteral("due.db"), QStringLiteral("due"), 500, now);
    const double wall = round(due, s, now);
    const int perServer = 25 + 3;
    const double limit = (perServer - 1) * 0.1 + perServer * 0.02;
    if (due.Find(QStringLiteral("due0.com")) == std::nullopt || !due.Find(QStringLiteral("due0.com"))->asked)
        qFatal("the round of 500 due names asked nothing");
    Report("watch_round_500_vs_limit_ratio", wall / limit, "ratio");

    // Two processes on one store, started together: a name the one has claimed, the other
    // does not ask.
    const QString data = QDir::current().absoluteFilePath(QStringLiteral("xdg-data"));
    const QString store = data + QStringLiteral("/Quillmere/watch.db");
    QDir().mkpath(data + QStringLiteral("/Quillmere"));
    {
        WatchList two(store);
        fill(two, store, QStringLiteral("two"), 500, QDateTime::currentMSecsSinceEpoch());
    }
    writeText(QStringLiteral("Config.ini"), "[Main]\r\nDnsPrecheck=0\r\nServerGapMs=100\r\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    QProcess runs[2];
    int running = 2;
    QEventLoop both;
    for (QProcess& p : runs) {
        p.setProcessEnvironment(env);
        QObject::connect(&p, &QProcess::finished, &both, [&] {
            if (--running == 0)
                both.quit();
        });
    }
    for (QProcess& p : runs)
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillmere"),
                {QStringLiteral("watch"), QStringLiteral("run"), QStringLiteral("--config"), QStringLiteral("Config.ini"), QStringLiteral("--tables-from-cwd")});
    both.exec();
    int duplicates = 0;
    for (auto it = asked.cbegin(); it != asked.cend(); ++it)
        duplicates += it.value() - 1;
    if (asked.size() != 500)
        qFatal("two runs asked %lld of 500 names: %s", qlonglong(asked.size()), runs[0].readAllStandardError().constData());
    Report("watch_two_process_duplicate_requests", duplicates, "requests");
    QDir::setCurrent(QStringLiteral(".."));
}
