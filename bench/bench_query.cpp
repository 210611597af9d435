#include "Bench.h"
#include "gui/widgets/Pump.h"
#include "gui/windows/MainFrm.h"
#include "gui/widgets/Dialogs.h"
#include "app/Application.h"
#include "core/dictionary/SqliteHelper.h"
#include "support/LocalService.h"
#include "support/TestSupport.h"
#include "support/AppTest.h"
#include "ui_MainFrm.h"

#include <QFile>
#include <QTest>
#include <ctime>

namespace {
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}
} // namespace

void BenchQuery()
{
    DictSpec contents = SmallDictionary();
    contents.words[QStringLiteral("tb_Num")] = [] {
        QStringList w;
        QStringList level{QString()};
        for (int len = 0; len < 5; ++len) {
            QStringList next;
            for (const QString& p : level)
                for (int d = 0; d < 10; ++d)
                    next << p + QString::number(d);
            w << next;
            level = next;
        }
        return w;
    }();
    contents.categories[2] = CategoryRow{3, QStringLiteral("一至五位数字"), QStringLiteral("tb_Num"), QStringLiteral("order by rowid")};
    MakeDictionary(GetAppPath(DBFileName), contents);

    LocalService service;
    service.start();
    QFile ini(QStringLiteral("Config.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Main]\r\nOnTop=0\r\nDnsPrecheck=0\r\nServiceUrl=" + service.baseUrl().toEncoded() + "\r\n");
    ini.close();

    AppWindows windows = CreateWindows();
    TFrmMain* w = windows.main.get();
    Ui::FrmMain* f = w->form();
    w->show();
    QTest::qWait(50);

    // The builder alone, as the combination tab runs it.
    f->cbDict->setCurrentIndex(2);
    w->isStopQuery = 0;
    Report("combine_build_111110_s", SecondsOf([&] {
               w->BuildCombineList();
               ui::ProcessMessagesNow(); // the view's last batched update
           }),
           "s");

    // A 50-name run against a service that answers at once, with the real 600 ms gap: the
    // pacing bound is 49 gaps (the first request goes out at once).
    QStringList names;
    for (int i = 0; i < 50; ++i)
        names << QStringLiteral("bench%1.com").arg(i);
    f->pageInit->setCurrentWidget(f->tabImport);
    f->memImport->setPlainText(names.join(QLatin1Char('\n')));
    service.setAnswers({}, "200 210");
    const double wall = SecondsOf([&] { ClickAndSettle(w, f->sButton3); });
    Report("run_overhead_ratio", wall / (49 * 0.6), "ratio");

    // Five names whose answers take 2 s each: the wait must not burn CPU.
    service.setHandler([](const QString&, const QByteArray&) {
        LocalService::Reply r;
        r.body = "200 211";
        r.delayMs = 2000;
        return r;
    });
    f->memImport->setPlainText(names.mid(0, 5).join(QLatin1Char('\n')));
    // The first run's results were not saved: answered as a user who goes on would.
    ui::testing::queueInput(QStringLiteral("不保存，开始"));
    const double cpu0 = cpuSeconds();
    const double wall5 = SecondsOf([&] { ClickAndSettle(w, f->sButton3); });
    Report("run_cpu_share_waiting", (cpuSeconds() - cpu0) / wall5, "ratio");
    // The wait measured: a run that did not happen shows as no wait at all.
    Report("run_cpu_share_waiting_wall_s", wall5, "s");
}
