// The run journal: what keeping every answer costs a fast run, and how long a start-up takes
// to bring back the lists of a run of 111,110 answered names.
#include "Bench.h"
#include "app/Application.h"
#include "core/check/CheckRun.h"
#include "core/check/RegistryCheck.h"
#include "core/dictionary/SqliteHelper.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Pump.h"
#include "gui/windows/MainFrm.h"
#include "support/LocalService.h"
#include "support/TestSupport.h"
#include "ui_MainFrm.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <memory>
#include <vector>

namespace {
// 2,000 names over 20 local RDAP hosts that answer at once; returns the wall time in s.
double runOnce(const ServerTable& table, const QStringList& names, const QString& journalPath)
{
    EngineSettings s;
    s.serverGapMs = 1;
    s.maxParallel = 16;
    s.dnsPrecheck = false;
    s.selfTest = false;
    QList<JournalName> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append(JournalName{i + 1, names[i], QString(), QString()});
    return SecondsOf([&] {
        std::shared_ptr<RunJournal> journal;
        if (!journalPath.isEmpty()) {
            journal = std::make_shared<RunJournal>(journalPath);
            if (!journal->Open(nullptr))
                qFatal("journal");
        }
        CheckRun run(std::make_unique<RegistryChecker>(table), s, journal);
        run.Begin(QStringLiteral("cli"), CheckRun::SettingsText(s, QString()), rows);
        QEventLoop loop;
        QObject::connect(&run, &CheckRun::finished, &loop, &QEventLoop::quit);
        run.Start();
        if (!run.isFinished())
            loop.exec();
        if (run.answered() != names.size())
            qFatal("the run did not finish");
    });
}
} // namespace

void BenchJournal()
{
    QDir().mkpath(QStringLiteral("journal"));
    QDir::setCurrent(QStringLiteral("journal"));
    {
        std::vector<std::unique_ptr<LocalService>> hosts;
        ServerTable table;
        QStringList names;
        for (int i = 0; i < 20; ++i) {
            hosts.push_back(std::make_unique<LocalService>());
            hosts.back()->start();
            hosts.back()->setHandler([](const QString&, const QByteArray&) {
                LocalService::Reply r;
                r.status = 404;
                r.body = "{}";
                return r;
            });
            table.Set(QStringLiteral("tld%1").arg(i), TldServers{hosts.back()->baseUrl().toString() + QStringLiteral("/"), QString()});
        }
        for (int i = 0; i < 2000; ++i)
            names << QStringLiteral("name%1.tld%2").arg(i).arg(i % 20);
        // Best of three each, taken in turn, so that a busy moment does not decide.
        double with = 1e9, without = 1e9;
        for (int round = 0; round < 3; ++round) {
            without = std::min(without, runOnce(table, names, QString()));
            with = std::min(with, runOnce(table, names, QDir::current().filePath(QStringLiteral("runs-%1.db").arg(round))));
        }
        Report("journal_overhead_ratio", with / without, "ratio");
    }

    // A journal holding a run of 111,110 answered names, cut short; the window offers it at
    // start-up and brings the three lists back.
    MakeDictionary(GetAppPath(DBFileName), SmallDictionary());
    QFile ini(QStringLiteral("Config.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Main]\r\nOnTop=0\r\nDnsPrecheck=0\r\n");
    ini.close();
    {
        QFile::remove(RunJournal::DefaultPath());
        RunJournal journal(RunJournal::DefaultPath());
        if (!journal.Open(nullptr))
            qFatal("journal");
        QList<JournalName> rows;
        for (int i = 1; i <= 111110; ++i)
            rows.append(JournalName{i, QStringLiteral("w%1.com").arg(i), QString::number(i), QString::number(QString::number(i).size() + 1)});
        const qint64 id = journal.BeginRun(QStringLiteral("combine"), QStringLiteral("{}"), rows);
        for (int i = 1; i <= 111110; ++i) {
            CheckAnswer a = CheckAnswer::Of(i % 10 == 0 ? DomainStatus::Free : DomainStatus::Taken,
                                            Evidence{EvidenceSource::Rdap, QStringLiteral("rdap.example.net"), QStringLiteral("404")});
            journal.Record(id, i, a);
        }
        journal.Flush();
    }
    AppWindows windows = CreateWindows();
    TFrmMain* w = windows.main.get();
    ui::testing::queueInput(QStringLiteral("继续"));
    const double s = SecondsOf([&] {
        w->OfferResume();
        ui::ProcessMessagesNow();
    });
    if (w->form()->sgUReg->RowCount() != 11112)
        qFatal("the lists did not come back");
    Report("resume_load_111110_s", s, "s");
}
