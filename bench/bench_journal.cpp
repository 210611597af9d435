// The run journal: what keeping every answer costs a fast run, and how long a start-up takes
// to bring back the lists of a run of 111,110 answered names.
#include "Bench.h"
#include "app/Application.h"
#include "core/run/CheckRun.h"
#include "core/registry/RegistryCheck.h"
#include "core/dictionary/SqliteHelper.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Pump.h"
#include "gui/windows/MainFrm.h"
#include "support/LocalService.h"
#include "support/TestSupport.h"
#include "ui_MainFrm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <memory>
#include <vector>

namespace {
// 2,000 names over 20 local RDAP hosts that answer at once; returns the wall time in s.
double runOnce(const ServerTable& table, const QStringList& names, const std::shared_ptr<RunJournal>& journal)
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
        CheckRun run(std::make_unique<RegistryChecker>(table), s, journal);
        run.Begin(QStringLiteral("cli"), CheckRun::SettingsText(s, QString()), rows);
        RunToEnd(run);
        if (run.answered() != names.size())
            qFatal("the run did not finish");
    });
}

// Seconds from the window's offer to the lists shown, for a cut-short run of `count` names.
double resumeLoad(int count)
{
    {
        QFile::remove(RunJournal::DefaultPath());
        RunJournal journal(RunJournal::DefaultPath());
        if (!journal.Open(nullptr))
            qFatal("journal");
        QList<JournalName> rows;
        rows.reserve(count);
        for (int i = 1; i <= count; ++i)
            rows.append(JournalName{i, QStringLiteral("w%1.com").arg(i), QString::number(i), QString::number(QString::number(i).size() + 1)});
        const qint64 id = journal.BeginRun(QStringLiteral("combine"), QStringLiteral("{}"), rows);
        for (int i = 1; i <= count; ++i) {
            CheckAnswer a = CheckAnswer::Restored(i % 10 == 0 ? DomainStatus::Free : DomainStatus::Taken,
                                            Evidence{EvidenceSource::Rdap, QStringLiteral("rdap.example.net"), QStringLiteral("404")});
            journal.Record(id, i, a);
        }
        journal.Flush();
    }
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE")) {
        QElapsedTimer t;
        t.start();
        RunJournal j(RunJournal::DefaultPath());
        j.Open(nullptr);
        const qint64 open = t.restart();
        const auto last = j.Latest({QStringLiteral("running")});
        const qint64 latest = t.restart();
        const auto names = j.Names(last->id);
        const qint64 n = t.restart();
        const auto answers = j.Answers(last->id);
        std::printf("open %lld ms, latest %lld ms, names %lld ms, answers %lld ms\n", open, latest, n, qint64(t.elapsed()));
    }
    AppWindows windows = CreateWindows();
    TFrmMain* w = windows.main.get();
    ui::testing::queueInput(QStringLiteral("继续"));
    const double s = SecondsOf([&] {
        w->OfferResume();
        ui::ProcessMessagesNow();
    });
    if (w->form()->sgUReg->RowCount() != count / 10 + 1 || w->form()->sgAll->model()->rowCount() != count + 1)
        qFatal("the lists did not come back");
    return s;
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
        // The journal is opened once, as the program opens it at start-up. Runs with and without
        // it are taken in pairs; the median of the pairs' ratios, so that a busy moment of the
        // machine does not decide.
        auto journal = std::make_shared<RunJournal>(QDir::current().filePath(QStringLiteral("runs.db")));
        if (!journal->Open(nullptr))
            qFatal("journal");
        std::vector<double> ratios;
        for (int round = 0; round < 15; ++round) {
            const bool first = round % 2 == 0; // which goes first alternates
            const double a = runOnce(table, names, first ? journal : nullptr);
            const double b = runOnce(table, names, first ? nullptr : journal);
            ratios.push_back(first ? a / b : b / a);
        }
        std::sort(ratios.begin(), ratios.end());
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            for (double r : ratios)
                std::printf("%.3f ", r);
        Report("journal_overhead_ratio", ratios[ratios.size() / 2], "ratio");
    }

    // A journal holding a run of answered names, cut short; the window offers it at start-up
    // and brings the three lists back.
    MakeDictionary(GetAppPath(DBFileName), SmallDictionary());
    QFile ini(QStringLiteral("Config.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Main]\r\nOnTop=0\r\nDnsPrecheck=0\r\n");
    ini.close();
    Report("resume_load_111110_s", resumeLoad(111110), "s");
    Report("resume_load_1m_s", resumeLoad(1000000), "s");
    QDir::setCurrent(QStringLiteral(".."));
}
