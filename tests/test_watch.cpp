// The watch list: its schedule and estimates, rounds over a registry whose answer moves
// through a name's life with an injected clock, claims between processes, the command line.

#include "core/registry/RegistryCheck.h"
#include "core/watch/WatchList.h"
#include "core/watch/WatchRound.h"

#include "app/Application.h"
#include "core/dictionary/SqliteHelper.h"
#include "core/sqlite/SQLiteTable3.h"
#include "desktop/Notifier.h"
#include "gui/windows/MainFrm.h"
#include "gui/windows/WatchFrm.h"
#include "gui/windows/WatchLink.h"
#include "ui_MainFrm.h"
#include "support/LocalDns.h"
#include "support/LocalService.h"
#include "support/TestSupport.h"
#include "support/AppTest.h"
#include "gui/widgets/Dialogs.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <csignal>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QStandardPaths>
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
#include <QScopeGuard>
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
            if (onAsked)
                onAsked(d);
            LocalService::Reply r;
            if (hang && !d.startsWith(QLatin1String("nic."))) {
                r.mode = LocalService::Mode::Hang;
                return r;
            }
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
        QString error;
        ASSERT_TRUE(list_->Open(&error)) << error.toStdString();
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
    std::function<void(const QString&)> onAsked; // runs as the registry is asked, before it answers
    int stage = 0;
    bool hang = false; // the registry never answers the watched names
    EngineSettings settings;
    // From the moment quill.app is first asked, `writer` holds the store (an exclusive
    // transaction), as another program writing it would.
    void lockWhenAsked(TSQLiteDatabase& writer)
    {
        onAsked = [&writer, locked = false](const QString& d) mutable {
            if (d == QLatin1String("quill.app") && !locked) {
                writer.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
                locked = true;
            }
        };
    }

    // The hourly timer's run (`watch run --notify`) on the bus at `address`, quill.app due.
    void runTimer(const QString& address)
    {
        const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        auto restoreBus = qScopeGuard([&] { qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus); });
        writeFile(QStringLiteral("Config.ini"), "[Main]\r\nDnsPrecheck=0\r\nServerGapMs=100\r\n");
        list_->Add(Q({"quill.app"}), QStringLiteral("cli"), QDateTime::currentMSecsSinceEpoch());
        QProcess timer;
        timer.start(QStringLiteral(QUILLMERE_BINARY_DIR "/quillmere"), {QStringLiteral("watch"), QStringLiteral("run"), QStringLiteral("--notify"),
                                                                       QStringLiteral("--config"), path(QStringLiteral("Config.ini")),
                                                                       QStringLiteral("--tables-from-cwd")});
        QEventLoop loop;
        QObject::connect(&timer, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(timer.exitCode(), 0) << timer.readAllStandardError().toStdString();
    }

    std::unique_ptr<WatchList> list_;
    qint64 now = at(QDate(2027, 7, 1));
};
} // namespace

// A name followed from taken through redemption and pending delete to free: each change
// once, the schedule tightening and the estimate following.
TEST_F(Watch, ANameIsFollowedUntilItFrees)
{
    const WatchAddResult added = list_->Add(Q({"https://www.Quill.app/x", "quill.app", "not a name", "x.unknowntld"}), QStringLiteral("cli"), now);
    ASSERT_EQ(added.added.size(), 1);
    // A domain type that exists nowhere is refused, as the check calls it a bad name.
    EXPECT_EQ(added.refused, Q({"not a name", "x.unknowntld"}));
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
    // Every line accounted for: added, already there (or twice in the input), no name.
    auto [code, out, err] = run({QStringLiteral("add"), QStringLiteral("quill.app"), QStringLiteral("www.other.app"), QStringLiteral("!!!"),
                                 QStringLiteral("QUILL.app"), QStringLiteral("--interval-hours"), QStringLiteral("2")});
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("加入关注 2 个；已在列表 1 个：quill.app；1 行不是域名，未加入：!!!\n"));
    EXPECT_TRUE(err.contains(QStringLiteral("1 行不是域名"))) << err.toStdString();
    std::tie(code, out, err) = run({QStringLiteral("add"), QStringLiteral("other.app")});
    EXPECT_EQ(out, QStringLiteral("加入关注 0 个；已在列表 1 个：other.app\n"));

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

    std::tie(code, out, err) = run({QStringLiteral("remove"), QStringLiteral("quill.app"), QStringLiteral("gone.app")});
    EXPECT_EQ(out, QStringLiteral("取消关注 1 个；1 个不在列表：gone.app\n"));
    std::tie(code, out, err) = run({QStringLiteral("frobnicate")});
    EXPECT_EQ(code, 2);
}

namespace {
// The freedesktop notification service, as a test's fake on a private bus. It numbers its
// notifications from 1, as a service that has just started does.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    uint Notify(const QString&, uint, const QString&, const QString&, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int)
    {
        bodies << body;
        lastActions = actions;
        lastHints = hints;
        return uint(bodies.size());
    }

public:
    QStringList bodies;
    QStringList lastActions;
    QVariantMap lastHints;
};

// The desktop's notifications of programs, as GNOME keeps them: each with the action its
// click will ask the program for.
class FakeProgramNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gtk.Notifications")
public slots:
    void AddNotification(const QString& app, const QString& id, const QVariantMap& n)
    {
        apps << app;
        ids << id;
        last = n;
    }

public:
    QStringList apps, ids;
    QVariantMap last;
};

// A session bus of the test's own: a dbus-daemon on a socket in the test's folder, with no
// service folders of the system's, so nothing but the test's fakes answers on it.
class PrivateBus {
public:
    // `services`: a folder of D-Bus service files the bus may start programs from.
    bool start(const QString& dir, const QString& services = {})
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return false;
        const QString socket = QDir(dir).filePath(QStringLiteral("bus"));
        const QString config = QDir(dir).filePath(QStringLiteral("bus.conf"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                               "<busconfig><type>session</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>%2"
                               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                    .arg(socket, services.isEmpty() ? QString() : QStringLiteral("<servicedir>%1</servicedir>").arg(services))
                    .toUtf8());
        f.close();
        // What the bus starts runs in the test's folder, on this bus.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + socket);
        m_daemon.setProcessEnvironment(env);
        m_daemon.setWorkingDirectory(dir);
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        if (!m_daemon.waitForReadyRead(10000))
            return false;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    const QString& address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

// A fake notification service that owns its name on the bus while it lives.
class NotificationService {
public:
    NotificationService(const QString& address, const QString& name) : m_name(name)
    {
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, name));
        ok = m_bus->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake, QDBusConnection::ExportAllSlots)
             && m_bus->registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~NotificationService()
    {
        m_bus.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }
    // A click on notification `id`, as the desktop reports it.
    void click(uint id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        m_bus->send(signal);
    }
    FakeNotifications fake;
    bool ok = false;

private:
    QString m_name;
    std::unique_ptr<QDBusConnection> m_bus;
};

#define START_PRIVATE_BUS(bus, ...)                                                                                              \
    PrivateBus bus;                                                                                                              \
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())                                                 \
        GTEST_SKIP() << "dbus-daemon is not installed (tools/install-deps.sh installs it)";                                      \
    ASSERT_TRUE(bus.start(m_dir.path() __VA_OPT__(, ) __VA_ARGS__)) << "dbus-daemon did not start"

CheckAnswer taken(const QDate& expires)
{
    CheckAnswer a = CheckAnswer::Restored(DomainStatus::Taken, Evidence{});
    a.details.expires = expires;
    return a;
}

// A process of this machine that lives while the test needs another owner of claims.
struct OtherProcess {
    OtherProcess()
    {
        p.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        p.waitForStarted();
    }
    ~OtherProcess()
    {
        p.kill();
        p.waitForFinished();
    }
    WatchOwner owner() const { return WatchOwner::Of(p.processId()); }
    QProcess p;
};
} // namespace

// The notifier sends and does not wait; a click gives the key back; a service that restarts
// (and numbers afresh) never has its clicks taken for ours.
TEST_F(Watch, TheNotifierForgetsWhatARestartedServiceNumbers)
{
    START_PRIVATE_BUS(bus);
    auto service = std::make_unique<NotificationService>(bus.address(), QStringLiteral("fake-1"));
    ASSERT_TRUE(service->ok);
    DesktopNotifier notifier(bus.address());
    QStringList clicked;
    QObject::connect(&notifier, &DesktopNotifier::activated, &notifier, [&](const QString& key) { clicked << key; });
    notifier.Notify(QStringLiteral("关注的域名有变化"), QStringLiteral("a <b> & c"), QStringLiteral("quill.app"));
    EXPECT_EQ(notifier.pending(), 1) << "sent, not waited for";
    QTRY_COMPARE(notifier.open(), 1);
    EXPECT_EQ(service->fake.bodies, QStringList{QStringLiteral("a &lt;b&gt; &amp; c")});
    EXPECT_EQ(service->fake.lastHints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("io.github.quillmere.Quillmere"));
    service->click(1);
    QTRY_COMPARE(clicked, QStringList{QStringLiteral("quill.app")});

    // The service goes and another takes its name: its notification 1 is not ours.
    service.reset();
    QTRY_COMPARE(notifier.open(), 0);
    NotificationService again(bus.address(), QStringLiteral("fake-2"));
    ASSERT_TRUE(again.ok);
    again.click(1);
    // A notification of ours after the click, answered: the click has been seen by then.
    notifier.Notify(QStringLiteral("关注的域名有变化"), QStringLiteral("x"), QStringLiteral("other.app"));
    QTRY_COMPARE(notifier.open(), 1);
    EXPECT_EQ(clicked.size(), 1);

    // The timer's run with no window: it notifies itself, as the program's desktop entry, and
    // its change is recorded as told (a window opened later does not tell it again).
    runTimer(bus.address());
    ASSERT_EQ(again.fake.bodies.size(), 2) << "answered before the run ended";
    EXPECT_EQ(again.fake.bodies[1], QStringLiteral("quill.app: 未查询 → 已经注册（正常）"));
    EXPECT_EQ(again.fake.lastHints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("io.github.quillmere.Quillmere"));
    EXPECT_TRUE(list_->UntoldAfter(0).isEmpty());
}

// The timer's run ends before anyone clicks: where the desktop keeps programs' notifications,
// its notification asks the program (started by the bus if need be) to show the watch list
// on the name; the click itself is TheDesktopOpensTheListOnAName.
TEST_F(Watch, TheTimersNotificationLeadsBackToTheName)
{
    START_PRIVATE_BUS(bus);
    QDBusConnection desktop = QDBusConnection::connectToBus(bus.address(), QStringLiteral("gnome"));
    auto cleanup = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("gnome")); });
    FakeProgramNotifications shell;
    ASSERT_TRUE(desktop.registerObject(QStringLiteral("/org/gtk/Notifications"), &shell, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.gtk.Notifications")));
    NotificationService plain(bus.address(), QStringLiteral("fake-plain"));
    ASSERT_TRUE(plain.ok);
    runTimer(bus.address());
    ASSERT_EQ(shell.apps, QStringList{QStringLiteral("io.github.quillmere.Quillmere")});
    EXPECT_EQ(shell.ids, QStringList{QStringLiteral("watch:quill.app")});
    EXPECT_EQ(shell.last.value(QStringLiteral("body")).toString(), QStringLiteral("quill.app: 未查询 → 已经注册（正常）"));
    EXPECT_EQ(shell.last.value(QStringLiteral("default-action")).toString(), QStringLiteral("app.show-watch"));
    EXPECT_EQ(shell.last.value(QStringLiteral("default-action-target")).toString(), QStringLiteral("quill.app"));
    EXPECT_TRUE(plain.fake.bodies.isEmpty()) << "told once, as the program";
    EXPECT_TRUE(list_->UntoldAfter(0).isEmpty());
}

// Two owners of one store: what one claims the other does not ask; only an owner gives its
// claim back; a claim of a dead process, or of a pid now another process's, is taken over;
// an answer recorded meanwhile keeps the note and interval set by the other; removal takes
// the history with it.
TEST_F(Watch, TwoOwnersShareOneStore)
{
    OtherProcess other;
    WatchList mine(path(QStringLiteral("shared.db")));
    WatchList theirs(path(QStringLiteral("shared.db")), other.owner());
    ASSERT_TRUE(mine.Open(nullptr));
    ASSERT_TRUE(theirs.Open(nullptr));
    mine.Add(Q({"quill.app", "other.app"}), QStringLiteral("cli"), now);

    EXPECT_EQ(mine.ClaimDue(now).size(), 2);
    EXPECT_TRUE(theirs.ClaimDue(now).isEmpty()) << "claimed by a live process";
    QStringList held;
    EXPECT_TRUE(theirs.ClaimNames(Q({"quill.app"}), now, &held).isEmpty());
    EXPECT_EQ(held, Q({"quill.app"}));
    theirs.Release(Q({"quill.app", "other.app"}));
    EXPECT_TRUE(theirs.ClaimDue(now).isEmpty()) << "a release by another owner leaves the claim";

    // Set in one process while the other's round records the name: both stay.
    ASSERT_TRUE(theirs.SetNote(QStringLiteral("quill.app"), QStringLiteral("renew?")));
    ASSERT_TRUE(theirs.SetInterval(QStringLiteral("quill.app"), 5 * 3600));
    const std::optional<WatchChange> c = mine.Record(QStringLiteral("quill.app"), taken(QDate(2030, 1, 1)), now);
    ASSERT_TRUE(c);
    const std::optional<WatchEntry> e = theirs.Find(QStringLiteral("quill.app"));
    EXPECT_EQ(e->note, QStringLiteral("renew?"));
    EXPECT_EQ(e->intervalS, 5 * 3600);
    EXPECT_EQ(e->nextAt - now, 5 * Hour) << "the next time follows the interval set meanwhile";
    EXPECT_EQ(e->status, DomainStatus::Taken);

    // Stale owners: a process that ended, and a live pid that started after the claim.
    const struct {
        const char* what;
        WatchOwner holder;
    } stale[] = {
        {"a process that ended", [] {
             QProcess done;
             done.start(QStringLiteral("true"));
             done.waitForStarted();
             const WatchOwner o = WatchOwner::Of(done.processId());
             done.waitForFinished();
             return o;
         }()},
        {"a pid now another process's", WatchOwner{other.owner().pid, other.owner().started + 1}},
    };
    for (const auto& st : stale) {
        WatchList gone(path(QStringLiteral("shared.db")), st.holder);
        ASSERT_TRUE(gone.Open(nullptr));
        mine.Release(Q({"other.app"}));
        ASSERT_EQ(gone.ClaimNames(Q({"other.app"}), now).size(), 1) << st.what;
        EXPECT_EQ(theirs.ClaimNames(Q({"other.app"}), now), Q({"other.app"})) << st.what << ": taken over";
        // The first owner, back late: its release and its answer leave the new claim.
        gone.Release(Q({"other.app"}));
        gone.Record(QStringLiteral("other.app"), taken(QDate(2031, 1, 1)), now);
        EXPECT_TRUE(mine.ClaimNames(Q({"other.app"}), now).isEmpty()) << st.what << ": still the second owner's";
        theirs.Release(Q({"other.app"}));
    }

    // Removal takes the history: added again, the name starts afresh.
    ASSERT_EQ(mine.History(QStringLiteral("quill.app")).size(), 1);
    const WatchRemoveResult r = mine.Remove(Q({"quill.app", "never.app"}));
    EXPECT_EQ(r.removed, Q({"quill.app"}));
    EXPECT_EQ(r.notWatched, Q({"never.app"}));
    mine.Add(Q({"quill.app"}), QStringLiteral("cli"), now);
    EXPECT_TRUE(mine.History(QStringLiteral("quill.app")).isEmpty());
}

// Another writer holds the store (an exclusive transaction in a second connection) while a
// round records: the round ends normally, says what failed, frees the claim, and the next
// round records every name.
TEST_F(Watch, ALockedStoreEndsNoRound)
{
    list_ = std::make_unique<WatchList>(WatchList::DefaultPath(), WatchOwner::Self(), 100);
    ASSERT_TRUE(list_->Open(nullptr));
    list_->Add(Q({"quill.app", "other.app"}), QStringLiteral("cli"), now);
    TSQLiteDatabase writer(WatchList::DefaultPath(), QByteArray());
    lockWhenAsked(writer);
    WatchRound r(*list_, std::make_unique<RegistryChecker>(ServerTable::Default()), settings, [this] { return now; });
    QStringList failures;
    QObject::connect(&r, &WatchRound::failed, &r, [&](const QString& text) {
        failures << text;
        if (writer.InTransaction())
            writer.Rollback(); // the other writer is done
    });
    QEventLoop loop;
    QObject::connect(&r, &WatchRound::finished, &loop, &QEventLoop::quit);
    r.Start();
    if (!r.isFinished())
        loop.exec();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0], QStringLiteral("未能记下 quill.app 的回答：关注列表正被另一个程序占用，等候后仍未空出"));
    EXPECT_FALSE(list_->Find(QStringLiteral("quill.app"))->asked) << "not recorded: still due";
    EXPECT_TRUE(list_->Find(QStringLiteral("other.app"))->asked);
    OtherProcess other;
    WatchList theirs(WatchList::DefaultPath(), other.owner());
    ASSERT_TRUE(theirs.Open(nullptr));
    EXPECT_EQ(theirs.ClaimNames(Q({"quill.app"}), now), Q({"quill.app"})) << "the claim was given back";
    theirs.Release(Q({"quill.app"}));
    const QList<WatchChange> next = round();
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next[0].name, QStringLiteral("quill.app"));
}

// The same in `watch run`: the failure on standard error, exit 1, and the next run records
// the name.
TEST_F(Watch, ALockedStoreEndsNoCommandLineRun)
{
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nDnsPrecheck=0\r\nServerGapMs=100\r\n");
    list_->Add(Q({"quill.app"}), QStringLiteral("cli"), QDateTime::currentMSecsSinceEpoch());
    TSQLiteDatabase writer(WatchList::DefaultPath(), QByteArray());
    lockWhenAsked(writer);
    auto run = [&] {
        QProcess p;
        QString err;
        // The other writer lets go once the run has said it could not record.
        QObject::connect(&p, &QProcess::readyReadStandardError, &p, [&] {
            err += QString::fromUtf8(p.readAllStandardError());
            if (err.contains(QStringLiteral("未能记下")) && writer.InTransaction())
                writer.Rollback();
        });
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/quillmere"), {QStringLiteral("watch"), QStringLiteral("run"), QStringLiteral("--config"),
                                                                   path(QStringLiteral("Config.ini")), QStringLiteral("--tables-from-cwd")});
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return std::make_tuple(p.exitStatus(), p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), err);
    };
    auto [status, code, out, err] = run();
    EXPECT_EQ(status, QProcess::NormalExit);
    EXPECT_EQ(code, 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("未能记下 quill.app 的回答：关注列表正被另一个程序占用"))) << err.toStdString();
    EXPECT_FALSE(list_->Find(QStringLiteral("quill.app"))->asked);
    std::tie(status, code, out, err) = run();
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("quill.app: 未查询 → 已经注册"))) << out.toStdString();
}

// A run the timer's unit stops (its start timeout: SIGTERM, here twice, as a registry hangs)
// ends normally and gives every claim back: the names stay due for the next run.
TEST_F(Watch, AStoppedCommandLineRunGivesItsClaimsBack)
{
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nDnsPrecheck=0\r\nServerGapMs=100\r\n");
    list_->Add(Q({"quill.app", "other.app"}), QStringLiteral("cli"), QDateTime::currentMSecsSinceEpoch());
    hang = true;
    QProcess p;
    onAsked = [&](const QString& d) {
        if (d.startsWith(QLatin1String("nic.")) || p.state() != QProcess::Running)
            return;
        onAsked = nullptr;
        ::kill(pid_t(p.processId()), SIGTERM);
        ::kill(pid_t(p.processId()), SIGTERM);
    };
    p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/quillmere"), {QStringLiteral("watch"), QStringLiteral("run"), QStringLiteral("--config"),
                                                               path(QStringLiteral("Config.ini")), QStringLiteral("--tables-from-cwd")});
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
    OtherProcess other;
    WatchList theirs(WatchList::DefaultPath(), other.owner());
    ASSERT_TRUE(theirs.Open(nullptr));
    QStringList due = theirs.ClaimDue(QDateTime::currentMSecsSinceEpoch());
    due.sort();
    EXPECT_EQ(due, Q({"other.app", "quill.app"})) << "still due";
}

// The installed program's start path on a private session bus with a fake notification
// service: a result row joins the list with what the row knows, a change another process
// makes is told once by the window (and once when that process is the timer's --notify run),
// the window's own round tells its change once and counts it on the menu entry, a click
// opens the list on the name, and 立即查询 leaves names another process is asking to it.
TEST_F(Watch, TheWindowTellsEachChangeOnce)
{
    START_PRIVATE_BUS(bus);
    NotificationService service(bus.address(), QStringLiteral("fake-notifications"));
    ASSERT_TRUE(service.ok);
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    auto restoreBus = qScopeGuard([&] { qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus); });
    QStringList& told = service.fake.bodies;

    MakeDictionary(path(DBFileName), SmallDictionary());
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nDnsPrecheck=0\r\nServerGapMs=100\r\n");
    std::optional<AppWindows> started = StartWindows();
    ASSERT_TRUE(started);
    AppWindows windows = std::move(*started);
    TFrmMain* w = windows.main.get();
    TWatchLink* link = w->watchLink();
    w->setQueryPauseMs(100);
    Ui::FrmMain* f = w->form();
    f->pageInit->setCurrentWidget(f->tabImport);
    f->memImport->setPlainText(QStringLiteral("quill.app"));
    ClickAndSettle(w, f->sButton3);
    f->sgAll->selectRow(1);
    w->findChild<QAction*>(QStringLiteral("mWatchAdd"))->trigger();
    // The row's answer comes along: not asked again until that state is due.
    const std::optional<WatchEntry> added = w->watchList()->Find(QStringLiteral("quill.app"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->status, DomainStatus::Taken);
    EXPECT_EQ(added->lifecycle, WatchLifecycle::Normal);
    EXPECT_EQ(added->expires, QDate(2027, 6, 1));
    EXPECT_GT(added->nextAt, QDateTime::currentMSecsSinceEpoch() + 6 * Day);
    EXPECT_TRUE(w->watchList()->History(QStringLiteral("quill.app")).isEmpty()) << "joining the list is no change";
    QAction* menu = w->findChild<QAction*>(QStringLiteral("menuWatch"));

    // Another process's round (the timer's, without --notify): the window tells its change, once.
    stage = 3;
    auto other = [&](QStringList extra) {
        QProcess p;
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/quillmere"), QStringList{QStringLiteral("watch"), QStringLiteral("run"), QStringLiteral("--all"),
                                                                               QStringLiteral("--config"), path(QStringLiteral("Config.ini")),
                                                                               QStringLiteral("--tables-from-cwd")} + extra);
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    other({});
    QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 20000);
    EXPECT_EQ(told[0], QStringLiteral("quill.app: 已经注册（正常） → 尚未注册"));
    EXPECT_EQ(service.fake.lastActions.value(0), QStringLiteral("default"));
    link->TellNew();
    QTRY_COMPARE(link->pendingNotifications(), 0);
    EXPECT_EQ(told.size(), 1) << "told once";

    // The timer's run (--notify) leaves telling to the running window, whose notification a
    // click can open the list from: one notification still.
    stage = 0;
    other({QStringLiteral("--notify")});
    QTRY_COMPARE_WITH_TIMEOUT(told.size(), 2, 20000);
    EXPECT_EQ(told[1], QStringLiteral("quill.app: 尚未注册 → 已经注册（正常）"));
    link->TellNew();
    QTRY_COMPARE(link->pendingNotifications(), 0);
    EXPECT_EQ(told.size(), 2) << "told once";
    EXPECT_EQ(menu->text(), QStringLiteral("关注列表（2）"));

    // The window's own round: freed, told once; asked again, nothing new is told.
    menu->trigger();
    TFrmWatch* watch = w->watchWindow();
    ASSERT_TRUE(watch && watch->isVisible());
    EXPECT_EQ(menu->text(), QStringLiteral("关注列表"));
    auto* grid = watch->findChild<QTableView*>(QStringLiteral("sgWatch"));
    stage = 3;
    grid->selectRow(0);
    QTest::mouseClick(watch->findChild<QPushButton*>(QStringLiteral("btnWatchNow")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w->watchRoundRunning(), 20000);
    QTRY_COMPARE(told.size(), 3);
    EXPECT_EQ(told[2], QStringLiteral("quill.app: 已经注册（正常） → 尚未注册"));
    grid->selectRow(0);
    QTest::mouseClick(watch->findChild<QPushButton*>(QStringLiteral("btnWatchNow")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w->watchRoundRunning(), 20000);
    QTRY_COMPARE(link->pendingNotifications(), 0);
    EXPECT_EQ(told.size(), 3) << "nothing is told twice";
    grid->selectRow(0);
    EXPECT_TRUE(watch->findChild<QPlainTextEdit*>(QStringLiteral("memWatchHistory"))->toPlainText().contains(QStringLiteral("→ 尚未注册")));

    // A click on the window's notification opens the list on its name.
    watch->hide();
    grid->clearSelection();
    service.click(1);
    QTRY_VERIFY(watch->isVisible());
    EXPECT_EQ(watch->SelectedNames(), Q({"quill.app"}));

    // 立即查询 on names another process is asking: left to it, and said.
    OtherProcess asking;
    WatchList theirs(WatchList::DefaultPath(), asking.owner());
    ASSERT_TRUE(theirs.Open(nullptr));
    w->watchList()->Add(Q({"other.app"}), QStringLiteral("window"), QDateTime::currentMSecsSinceEpoch());
    ASSERT_EQ(theirs.ClaimNames(Q({"other.app"}), QDateTime::currentMSecsSinceEpoch()), Q({"other.app"}));
    watch->Reload();
    grid->selectAll();
    QTest::mouseClick(watch->findChild<QPushButton*>(QStringLiteral("btnWatchNow")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w->watchRoundRunning(), 20000);
    const QString progress = watch->findChild<QLabel*>(QStringLiteral("lblWatchProgress"))->text();
    EXPECT_EQ(progress, QStringLiteral("关注列表：已查询 1 / 1；1 个正由另一进程查询"));
    theirs.Release(Q({"other.app"}));
    windows.main.reset();
}

// The watch window says what the list knows: a name about to expire, a release date passed,
// its own interval; blanks sort last either way; the filter counts; 设定间隔 shows the
// selection's interval; typed input accounts for every line; 取消关注 asks first and can be
// undone with the note and the history.
TEST_F(Watch, TheWatchWindowSaysWhatItKnows)
{
    const QDate today = QDate::currentDate();
    const qint64 real = QDateTime::currentMSecsSinceEpoch();
    list_->Add(Q({"soon.app", "gone.app", "later.app", "new.app"}), QStringLiteral("cli"), real - 30 * Day);
    list_->Record(QStringLiteral("soon.app"), taken(today.addDays(7)), real);
    CheckAnswer pending = taken(today.addDays(-60));
    pending.details.pendingDelete = true;
    pending.details.changed = today.addDays(-20);
    list_->Record(QStringLiteral("gone.app"), pending, real - 20 * Day);
    CheckAnswer redemption = taken(today.addDays(-40));
    redemption.details.redemption = true;
    redemption.details.changed = today;
    list_->Record(QStringLiteral("later.app"), redemption, real);
    list_->SetInterval(QStringLiteral("soon.app"), 5 * 3600);
    list_->SetNote(QStringLiteral("gone.app"), QStringLiteral("mine"));

    TFrmWatch watch(*list_, nullptr);
    QStringList notes;
    QObject::connect(&watch, &TFrmWatch::noted, &watch, [&](const QString& t) { notes << t; });
    watch.show();
    watch.Reload();
    auto* grid = watch.findChild<QTableView*>(QStringLiteral("sgWatch"));
    auto cell = [&](int row, int col) { return grid->model()->index(row, col).data().toString(); };
    auto column = [&](int col) {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << cell(r, col);
        return out;
    };
    auto rowOf = [&](const char* name) { return int(column(WatchModel::ColName).indexOf(QString::fromLatin1(name))); };
    EXPECT_EQ(cell(rowOf("soon.app"), WatchModel::ColLifecycle), QStringLiteral("即将到期"));
    EXPECT_EQ(cell(rowOf("soon.app"), WatchModel::ColInterval), QStringLiteral("每 5 小时"));
    EXPECT_EQ(cell(rowOf("gone.app"), WatchModel::ColRelease), QStringLiteral("已过（约 %1）").arg(DateText(today.addDays(-15))));
    EXPECT_EQ(cell(rowOf("later.app"), WatchModel::ColRelease), QStringLiteral("约 %1").arg(DateText(today.addDays(35))));

    // 预计释放: a date passed is the soonest; blanks last, whichever way.
    grid->sortByColumn(WatchModel::ColRelease, Qt::AscendingOrder);
    EXPECT_EQ(column(WatchModel::ColName).mid(0, 2), Q({"gone.app", "later.app"}));
    grid->sortByColumn(WatchModel::ColRelease, Qt::DescendingOrder);
    EXPECT_EQ(column(WatchModel::ColName).mid(0, 2), Q({"later.app", "gone.app"}));
    grid->sortByColumn(WatchModel::ColExpires, Qt::DescendingOrder);
    EXPECT_EQ(column(WatchModel::ColName).last(), QStringLiteral("new.app"));
    grid->sortByColumn(WatchModel::ColName, Qt::AscendingOrder);

    // 设定间隔 shows the selection's own interval, "不同" when it differs.
    auto* interval = watch.findChild<QSpinBox*>(QStringLiteral("spWatchInterval"));
    grid->selectRow(rowOf("soon.app"));
    EXPECT_EQ(interval->value(), 5);
    grid->selectionModel()->select(grid->model()->index(rowOf("gone.app"), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(interval->text(), QStringLiteral("不同"));

    // The filter counts what it shows; the history box is labelled and hints when empty.
    QTest::keyClicks(watch.findChild<QLineEdit*>(QStringLiteral("edWatchFilter")), QStringLiteral("soon"));
    EXPECT_EQ(watch.findChild<QLabel*>(QStringLiteral("lblWatchCount"))->text(), QStringLiteral("显示 1 / 共 4"));
    watch.findChild<QLineEdit*>(QStringLiteral("edWatchFilter"))->clear();
    EXPECT_EQ(watch.findChild<QLabel*>(QStringLiteral("lblWatchHistory"))->text(), QStringLiteral("变化记录"));
    grid->clearSelection();
    EXPECT_FALSE(watch.findChild<QPlainTextEdit*>(QStringLiteral("memWatchHistory"))->placeholderText().isEmpty());

    // Typed input: every line accounted for, a few here and all in 消息记录.
    watch.findChild<QPlainTextEdit*>(QStringLiteral("memWatchAdd"))
        ->setPlainText(QStringLiteral("fresh.app\nsoon.app\nGONE.app\nnew.app\nlater.app\n!!\nnot a name"));
    QTest::mouseClick(watch.findChild<QPushButton*>(QStringLiteral("btnWatchAdd")), Qt::LeftButton);
    EXPECT_EQ(watch.findChild<QLabel*>(QStringLiteral("lblWatchProgress"))->text(),
              QStringLiteral("加入关注 1 个；已在列表 4 个：soon.app、gone.app、new.app…；2 行不是域名，未加入：!!、not a name"));
    EXPECT_EQ(notes.value(0), QStringLiteral("加入关注 1 个；已在列表 4 个：soon.app、gone.app、new.app、later.app；2 行不是域名，未加入：!!、not a name"));

    // 取消关注 asks when a name has a note or a history; declined, nothing goes; agreed, it
    // goes with its history and comes back whole on undo.
    grid->selectRow(rowOf("gone.app"));
    auto* remove = watch.findChild<QPushButton*>(QStringLiteral("btnWatchRemove"));
    ui::testing::queueInput(QStringLiteral("不取消"));
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("ask")), Q({"取消关注 1 个域名？其中 1 个有备注、1 个有变化记录"}));
    EXPECT_TRUE(list_->Find(QStringLiteral("gone.app")));
    ui::testing::queueInput(QStringLiteral("取消关注"));
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_FALSE(list_->Find(QStringLiteral("gone.app")));
    auto* undo = watch.findChild<QPushButton*>(QStringLiteral("btnWatchUndo"));
    ASSERT_TRUE(undo->isVisible());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_FALSE(undo->isVisible());
    const std::optional<WatchEntry> back = list_->Find(QStringLiteral("gone.app"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->note, QStringLiteral("mine"));
    EXPECT_EQ(back->lifecycle, WatchLifecycle::PendingDelete);
    EXPECT_EQ(list_->History(QStringLiteral("gone.app")).size(), 1);
    QStringList untold;
    for (const WatchChange& c : list_->UntoldAfter(0))
        untold << c.name;
    EXPECT_EQ(untold, Q({"soon.app", "later.app"})) << "an undo is no news";
}

// Without a notification service the message line says the change, 消息记录 keeps it, and
// the menu entry counts it.
TEST_F(Watch, WithoutANotificationServiceTheMessageLineTells)
{
    START_PRIVATE_BUS(bus);
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    auto restoreBus = qScopeGuard([&] { qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus); });
    MakeDictionary(path(DBFileName), SmallDictionary());
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nDnsPrecheck=0\r\nServerGapMs=100\r\n");
    AppWindows windows = CreateWindows();
    TFrmMain* w = windows.main.get();
    w->setQueryPauseMs(100);
    w->show();
    w->watchList()->Add(Q({"quill.app"}), QStringLiteral("window"), QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(w->RunWatchRound());
    auto* line = w->findChild<QLabel*>(QStringLiteral("stabarPanel2"));
    QTRY_VERIFY_WITH_TIMEOUT(line->toolTip().contains(QStringLiteral("关注列表：quill.app: 未查询 → 已经注册（正常）")), 20000);
    EXPECT_EQ(w->findChild<QAction*>(QStringLiteral("menuWatch"))->text(), QStringLiteral("关注列表（1）"));
}

// The desktop reaches the program by its bus name: org.freedesktop.Application's action opens
// the watch list on a name in the running window; a second start hands over to it and ends;
// with no window running the bus starts the program from its service file.
TEST_F(Watch, TheDesktopOpensTheListOnAName)
{
    const QString services = path(QStringLiteral("services"));
    QDir().mkpath(services);
    writeFile(QStringLiteral("services/io.github.quillmere.Quillmere.service"),
              "[D-BUS Service]\nName=io.github.quillmere.Quillmere\nExec=" QUILLMERE_BINARY_DIR "/quillmere\n");
    START_PRIVATE_BUS(bus, services);
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    auto restoreBus = qScopeGuard([&] { qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus); });
    MakeDictionary(path(DBFileName), SmallDictionary());
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nDnsPrecheck=0\r\n");
    list_->Add(Q({"quill.app", "other.app"}), QStringLiteral("cli"), now);

    QDBusConnection desktop = QDBusConnection::connectToBus(bus.address(), QStringLiteral("desktop"));
    auto cleanup = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("desktop")); });
    auto showWatch = [&](const QString& name) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("io.github.quillmere.Quillmere"), QStringLiteral("/io/github/quillmere/Quillmere"),
                                                           QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
        call << QStringLiteral("show-watch") << QVariantList{QVariant::fromValue(QDBusVariant(name))} << QVariantMap();
        return desktop.asyncCall(call, 60000);
    };

    {
        std::optional<AppWindows> windows = StartWindows();
        ASSERT_TRUE(windows);
        TFrmMain* w = windows->main.get();
        QDBusPendingCall reply = showWatch(QStringLiteral("other.app"));
        QTRY_VERIFY(reply.isFinished());
        EXPECT_FALSE(reply.isError()) << reply.error().message().toStdString();
        ASSERT_TRUE(w->watchWindow() && w->watchWindow()->isVisible());
        EXPECT_EQ(w->watchWindow()->SelectedNames(), Q({"other.app"}));

        // A second start: the running window comes forward, no other opens.
        w->hide();
        QProcess second;
        second.start(QStringLiteral(QUILLMERE_BINARY_DIR "/quillmere"));
        QEventLoop loop;
        QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_TRUE(w->isVisible());
    }

    // No window: the bus starts the program, which opens the list on the name before it answers.
    QDBusPendingCall reply = showWatch(QStringLiteral("quill.app"));
    QTRY_VERIFY_WITH_TIMEOUT(reply.isFinished(), 60000);
    EXPECT_FALSE(reply.isError()) << reply.error().message().toStdString();
    const QDBusReply<uint> pid = desktop.interface()->servicePid(QStringLiteral("io.github.quillmere.Quillmere"));
    ASSERT_TRUE(pid.isValid());
    ::kill(pid_t(pid.value()), SIGKILL);
}

#include "test_watch.moc"
