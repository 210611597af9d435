// The watch list: its schedule and estimates, rounds over a registry whose answer moves
// through a name's life with an injected clock, claims between processes, the command line.

#include "core/registry/RegistryCheck.h"
#include "core/watch/WatchList.h"
#include "core/watch/WatchRound.h"

#include "app/Application.h"
#include "core/dictionary/SqliteHelper.h"
#include "gui/widgets/Notifier.h"
#include "gui/windows/MainFrm.h"
#include "gui/windows/WatchFrm.h"
#include "ui_MainFrm.h"
#include "support/LocalDns.h"
#include "support/LocalService.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDBusConnection>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QJsonArray>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
const qint64 Day = 24LL * 3600 * 1000;
const qint64 Hour = 3600LL * 1000;

qint64 at(const QDate& d)
{
    return QDateTime(d, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

WatchEntry entry(WatchLifecycle l, const QDate& expires = {}, const QDate& release = {})
{
    WatchEntry e;
    e.name = QStringLiteral("quill.app");
    e.asked = true;
    e.status = l == WatchLifecycle::Free ? DomainStatus::Free : DomainStatus::Taken;
    e.lifecycle = l;
    e.expires = expires;
    e.release = release;
    return e;
}
} // namespace

TEST(WatchSchedule, ByLifecycleNeverFasterThanThePacing)
{
    const QDate today(2026, 12, 13);
    const qint64 now = at(today);
    const struct {
        const char* what;
        WatchEntry e;
        qint64 in;
    } cases[] = {
        {"pending delete: hourly", entry(WatchLifecycle::PendingDelete), Hour},
        {"redemption: daily", entry(WatchLifecycle::Redemption), Day},
        {"expired: daily", entry(WatchLifecycle::Expired), Day},
        {"grace: daily", entry(WatchLifecycle::Grace), Day},
        {"expiring within 45 days: daily", entry(WatchLifecycle::Normal, today.addDays(40)), Day},
        {"other taken: weekly", entry(WatchLifecycle::Normal, today.addDays(400)), 7 * Day},
        {"free: daily", entry(WatchLifecycle::Free), Day},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextDueAt(c.e, now) - now, c.in) << c.what;

    // Pending delete: asked right at its estimated release when that comes before the hour.
    const qint64 lateEvening = QDateTime(today, QTime(23, 30), QTimeZone::utc()).toMSecsSinceEpoch();
    EXPECT_EQ(NextDueAt(entry(WatchLifecycle::PendingDelete, {}, today.addDays(1)), lateEvening) - lateEvening, 30 * 60 * 1000);

    WatchEntry own = entry(WatchLifecycle::Normal, today.addDays(400));
    own.intervalS = 60; // faster than the registries allow
    EXPECT_EQ(NextDueAt(own, now) - now, WatchList::MinIntervalS * 1000);
    WatchEntry fresh;
    fresh.name = QStringLiteral("new.app");
    EXPECT_EQ(NextDueAt(fresh, now), now) << "a name never asked is due at once";
}

TEST(WatchSchedule, EstimatedReleaseOnlyWhereTheDataSupportsOne)
{
    const QDate seen(2026, 12, 1);
    DomainDetails none;
    DomainDetails changed;
    changed.changed = QDate(2026, 11, 20);
    DomainDetails announced;
    announced.deletion = QDate(2026, 12, 20);
    DomainDetails expiring;
    expiring.expires = QDate(2026, 11, 1);
    const struct {
        const char* name;
        WatchLifecycle l;
        DomainDetails d;
        QDate release;
        const char* how;
    } cases[] = {
        {"quill.app", WatchLifecycle::PendingDelete, announced, QDate(2026, 12, 20), "RDAP 事件"},
        {"quill.app", WatchLifecycle::PendingDelete, changed, QDate(2026, 11, 25), "约"},
        {"quill.app", WatchLifecycle::PendingDelete, none, QDate(2026, 12, 6), "约"},
        {"quill.app", WatchLifecycle::Redemption, none, QDate(2027, 1, 5), "约"},
        {"quill.app", WatchLifecycle::Expired, expiring, QDate(2027, 1, 20), "约（最晚）"},
        {"quill.app", WatchLifecycle::Normal, expiring, QDate(), ""},
        // A country code's own rules are not known: no date.
        {"quill.de", WatchLifecycle::PendingDelete, none, QDate(), ""},
        {"quill.de", WatchLifecycle::PendingDelete, announced, QDate(2026, 12, 20), "RDAP 事件"},
    };
    for (const auto& c : cases) {
        const auto [release, how] = EstimatedRelease(QString::fromLatin1(c.name), c.l, c.d, seen);
        EXPECT_EQ(release, c.release) << c.name << " " << WatchLifecycleKey(c.l).toStdString();
        EXPECT_EQ(how, QString::fromUtf8(c.how)) << c.name;
    }
}

namespace {
class Watch : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_TRUE(rdap.start());
        rdap.setHandler([this](const QString& d, const QByteArray&) {
            LocalService::Reply r;
            if (d.startsWith(QLatin1String("nic."))) {
                r.body = RdapDomainBody({QStringLiteral("active")}, QDate(2030, 1, 1));
                return r;
            }
            if (stage == 3) {
                r.status = 404;
                r.body = "{}";
                return r;
            }
            const QStringList status = stage == 0   ? QStringList{QStringLiteral("active")}
                                       : stage == 1 ? QStringList{QStringLiteral("redemption period"), QStringLiteral("pending delete")}
                                                    : QStringList{QStringLiteral("pending delete")};
            r.body = RdapDomainBody(status, QDate(2027, 6, 1));
            return r;
        });
        writeFile(QStringLiteral("tld-servers.json"),
                  QJsonDocument(QJsonObject{{QStringLiteral("app"), QJsonObject{{QStringLiteral("rdap"), rdap.baseUrl().toString() + QStringLiteral("/")}}}})
                      .toJson());
        settings.serverGapMs = 100;
        settings.dnsPrecheck = false;
        settings.timeoutMs = 2000;
        // The user's own store, as the command line finds it.
        list_ = std::make_unique<WatchList>(WatchList::DefaultPath());
        ASSERT_TRUE(list_->Open(nullptr));
    }
    // One round at `now`; the changes it reported.
    QList<WatchChange> round(bool all = false)
    {
        WatchRound r(*list_, std::make_unique<RegistryChecker>(ServerTable::Default()), settings, [this] { return now; });
        QEventLoop loop;
        QObject::connect(&r, &WatchRound::finished, &loop, &QEventLoop::quit);
        r.Start(all);
        if (!r.isFinished())
            loop.exec();
        return r.changes();
    }
    qint64 asked() const
    {
        return std::count(rdap.domains().begin(), rdap.domains().end(), QStringLiteral("quill.app"));
    }
    LocalService rdap;
    int stage = 0;
    EngineSettings settings;
    std::unique_ptr<WatchList> list_;
    qint64 now = at(QDate(2027, 7, 1));
};
} // namespace

// A name followed from taken through redemption and pending delete to free: each change
// once, the schedule tightening and the estimate following.
TEST_F(Watch, ANameIsFollowedUntilItFrees)
{
    ASSERT_EQ(list_->Add(Q({"https://www.Quill.app/x", "quill.app", "not a name"}), QStringLiteral("cli"), now), 1);
    QList<WatchChange> changes = round();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].text(), QStringLiteral("quill.app: 未查询 → 已经注册（已过期）"));
    std::optional<WatchEntry> e = list_->Find(QStringLiteral("quill.app"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->registrar, QStringLiteral("Example Registrar"));
    EXPECT_EQ(e->nextAt - now, Day) << "expired: daily";

    // Nothing due: a round asks no one.
    const qint64 before = asked();
    EXPECT_TRUE(round().isEmpty());
    EXPECT_EQ(asked(), before);

    const struct {
        int stage;
        const char* change;
        qint64 next;
        QDate release;
    } life[] = {
        // First seen in redemption on 3 July: 30 days of it and 5 of pending delete.
        {1, "quill.app: 已经注册（已过期） → 已经注册（赎回期）", Day, QDate(2027, 8, 7)},
        // First seen pending delete on 5 July: 5 days.
        {2, "quill.app: 已经注册（赎回期） → 已经注册（待删除）", Hour, QDate(2027, 7, 10)},
        {3, "quill.app: 已经注册（待删除） → 尚未注册", Day, QDate()},
    };
    QDate day = QDate(2027, 7, 1);
    for (const auto& step : life) {
        stage = step.stage;
        day = day.addDays(2);
        now = at(day);
        changes = round();
        ASSERT_EQ(changes.size(), 1) << step.change;
        EXPECT_EQ(changes[0].text(), QString::fromUtf8(step.change));
        e = list_->Find(QStringLiteral("quill.app"));
        EXPECT_EQ(e->nextAt - now, step.next) << step.change;
        EXPECT_EQ(e->release, step.release) << step.change;
        // The same state again changes nothing, and says nothing.
        now = e->nextAt;
        EXPECT_TRUE(round().isEmpty()) << step.change;
    }
    EXPECT_EQ(list_->History(QStringLiteral("quill.app")).size(), 4);
    EXPECT_EQ(list_->Find(QStringLiteral("quill.app"))->status, DomainStatus::Free);
}

// The verdict rule holds in a round: the registry's 404 while NS records are still there is
// "接口失败", never a name freed.
TEST_F(Watch, A404WithNsRecordsIsNoFreedName)
{
    LocalDns dns;
    dns.setHandler([](const QString&) {
        LocalDns::Reply x;
        x.kind = LocalDns::Kind::Ns;
        return x;
    });
    settings.dnsConfirmFree = true;
    settings.dnsServer = dns.server();
    list_->Add(Q({"quill.app"}), QStringLiteral("cli"), now);
    stage = 3;
    const QList<WatchChange> changes = round();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].newStatus, DomainStatus::Failed);
    EXPECT_NE(list_->Find(QStringLiteral("quill.app"))->status, DomainStatus::Free);
}

// Two processes at once: what one has claimed, the other does not ask.
TEST_F(Watch, ANameIsAskedOncePerDueTime)
{
    const qint64 real = QDateTime::currentMSecsSinceEpoch(); // the other process has the real clock
    list_->Add(Q({"quill.app", "other.app"}), QStringLiteral("cli"), real);
    const QStringList mine = list_->ClaimDue(real);
    ASSERT_EQ(mine.size(), 2);
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nDnsPrecheck=0\r\nServerGapMs=100\r\n");
    QProcess other;
    other.start(QStringLiteral(QUILLMERE_BINARY_DIR "/quillmere"),
                {QStringLiteral("watch"), QStringLiteral("run"), QStringLiteral("--config"), path(QStringLiteral("Config.ini")),
                 QStringLiteral("--tables-from-cwd")});
    QEventLoop loop;
    QObject::connect(&other, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_TRUE(rdap.domains().isEmpty()) << "claimed by this process: the other asked nothing";
    list_->Release(mine);
}

// The command line's four verbs.
TEST_F(Watch, TheCommandLinesVerbs)
{
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nDnsPrecheck=0\r\nServerGapMs=100\r\n");
    auto run = [&](QStringList args) {
        args << QStringLiteral("--config") << path(QStringLiteral("Config.ini")) << QStringLiteral("--tables-from-cwd");
        QProcess p;
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/quillmere"), QStringList{QStringLiteral("watch")} + args);
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()));
    };
    auto [code, out, err] = run({QStringLiteral("add"), QStringLiteral("quill.app"), QStringLiteral("www.other.app"), QStringLiteral("!!!"),
                                 QStringLiteral("--interval-hours"), QStringLiteral("2")});
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("加入关注 2 个\n"));
    EXPECT_TRUE(err.contains(QStringLiteral("1 行不是域名"))) << err.toStdString();

    std::tie(code, out, err) = run({QStringLiteral("run")});
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("quill.app: 未查询 → 已经注册（正常）"))) << out.toStdString();
    // Nothing due any more: nothing printed.
    std::tie(code, out, err) = run({QStringLiteral("run")});
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();

    std::tie(code, out, err) = run({QStringLiteral("list")});
    const QStringList lines = out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("name,status,lifecycle,expires,release,last_asked,next_asked,last_change,note"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("quill.app,已经注册,正常,2027-06-01,"))) << lines[2].toStdString();
    // The user's own interval: asked again two hours after the last time.
    const QDateTime last = QDateTime::fromString(lines[2].section(QLatin1Char(','), 5, 5), QStringLiteral("yyyy-MM-dd HH:mm"));
    const QDateTime next = QDateTime::fromString(lines[2].section(QLatin1Char(','), 6, 6), QStringLiteral("yyyy-MM-dd HH:mm"));
    EXPECT_EQ(last.secsTo(next), 2 * 3600) << lines[2].toStdString();
    // A workbook too, all text, with the same rows.
    std::tie(code, out, err) = run({QStringLiteral("list"), QStringLiteral("--out"), path(QStringLiteral("watch.xlsx"))});
    EXPECT_EQ(code, 0) << err.toStdString();
    const QJsonArray book = ReadWorkbook(path(QStringLiteral("watch.xlsx")))[QStringLiteral("sheets")].toObject()[QStringLiteral("watch")]
                                .toObject()[QStringLiteral("rows")]
                                .toArray();
    ASSERT_EQ(book.size(), 3);
    EXPECT_EQ(book[2].toArray()[0].toString(), QStringLiteral("quill.app"));

    std::tie(code, out, err) = run({QStringLiteral("remove"), QStringLiteral("quill.app")});
    EXPECT_EQ(out, QStringLiteral("取消关注 1 个\n"));
    std::tie(code, out, err) = run({QStringLiteral("frobnicate")});
    EXPECT_EQ(code, 2);
}

namespace {
// The freedesktop notification service, as a test's fake on its private bus.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body, const QStringList&,
                const QVariantMap&, int)
    {
        bodies << body;
        (void)summary;
        return uint(bodies.size());
    }

public:
    QStringList bodies;
};
} // namespace

// In the window: a result row joins the list from the pop-up menu, rounds run between the
// user's runs, each change is told once through the desktop's notification service, and the
// window shows the history.
TEST_F(Watch, TheWindowFollowsNamesAndTellsEachChangeOnce)
{
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=/usr/share/dbus-1/session.conf"), QStringLiteral("--print-address"),
                                             QStringLiteral("--nofork")});
    ASSERT_TRUE(bus.waitForReadyRead(10000)) << "dbus-daemon did not start";
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    FakeNotifications fake;
    {
        QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("fake-notifications"));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake, QDBusConnection::ExportAllSlots));
    }
    MakeDictionary(path(DBFileName), SmallDictionary());
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nDnsPrecheck=0\r\n");
    AppWindows windows = CreateWindows();
    TFrmMain* w = windows.main.get();
    w->setQueryPauseMs(100);
    w->show();
    w->setNotifier(std::make_unique<DesktopNotifier>(address));
    Ui::FrmMain* f = w->form();
    f->pageInit->setCurrentWidget(f->tabImport);
    f->memImport->setPlainText(QStringLiteral("quill.app"));
    QTest::mouseClick(f->sButton3, Qt::LeftButton);
    f->sgAll->selectRow(1);
    w->findChild<QAction*>(QStringLiteral("mWatchAdd"))->trigger();
    ASSERT_TRUE(w->watchList()->Find(QStringLiteral("quill.app")));

    w->findChild<QAction*>(QStringLiteral("menuWatch"))->trigger();
    TFrmWatch* watch = w->watchWindow();
    ASSERT_TRUE(watch && watch->isVisible());
    ASSERT_TRUE(w->RunWatchRound());
    QTRY_VERIFY_WITH_TIMEOUT(!w->watchRoundRunning(), 20000);
    ASSERT_EQ(fake.bodies.size(), 1);
    EXPECT_EQ(fake.bodies[0], QStringLiteral("quill.app: 未查询 → 已经注册（正常）"));

    // Freed: "立即查询" on the selected name tells it once; asked again, nothing new is told.
    stage = 3;
    watch->findChild<QTableView*>(QStringLiteral("sgWatch"))->selectRow(0);
    QTest::mouseClick(watch->findChild<QPushButton*>(QStringLiteral("btnWatchNow")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w->watchRoundRunning(), 20000);
    ASSERT_EQ(fake.bodies.size(), 2);
    EXPECT_EQ(fake.bodies[1], QStringLiteral("quill.app: 已经注册（正常） → 尚未注册"));
    watch->findChild<QTableView*>(QStringLiteral("sgWatch"))->selectRow(0);
    QTest::mouseClick(watch->findChild<QPushButton*>(QStringLiteral("btnWatchNow")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w->watchRoundRunning(), 20000);
    EXPECT_EQ(fake.bodies.size(), 2) << "nothing is told twice";
    watch->findChild<QTableView*>(QStringLiteral("sgWatch"))->selectRow(0);
    EXPECT_TRUE(watch->findChild<QPlainTextEdit*>(QStringLiteral("memWatchHistory"))->toPlainText().contains(QStringLiteral("→ 尚未注册")));
    // The user's own interval for the selected name.
    watch->findChild<QSpinBox*>(QStringLiteral("spWatchInterval"))->setValue(3);
    QTest::mouseClick(watch->findChild<QPushButton*>(QStringLiteral("btnWatchInterval")), Qt::LeftButton);
    EXPECT_EQ(w->watchList()->Find(QStringLiteral("quill.app"))->intervalS, 3 * 3600);
    windows.main.reset();
    bus.kill();
    bus.waitForFinished();
}

#include "test_watch.moc"
