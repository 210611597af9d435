#include "gui/windows/WatchLink.h"
#include <QCoreApplication>

#include "core/run/CheckEngine.h"
#include "core/sources/CheckClient.h"
#include "core/settings/IniHelper.h"
#include "core/watch/WatchList.h"
#include "core/watch/WatchRound.h"
#include "desktop/Notifier.h"
#include "gui/widgets/Dialogs.h"
#include "gui/windows/MainFrm.h"
#include "gui/windows/WatchFrm.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {
QString Prefix()
{
    return QCoreApplication::translate("WatchLink", "关注列表：");
}
} // namespace

TWatchLink::TWatchLink(TFrmMain* main, QAction* menuEntry) : QObject(main), m_main(main), m_menuEntry(menuEntry)
{
    // Due watched names are asked between the user's own runs, once a minute at most.
    m_timer = new QTimer(this);
    m_timer->setInterval(60 * 1000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_main->runState() != TFrmMain::RunState::Idle || m_round || !QFile::exists(WatchList::DefaultPath()))
            return;
        try {
            RunRound();
        } catch (const std::exception& e) {
            note(Prefix() + WatchStoreErrorText(e)); // no box for what nobody asked for
        }
    });
    m_timer->start();
    // A write to the store by any process (a timer's round, another window): what changed is
    // told and shown. Several writes in a moment are looked at once.
    m_moved = new QTimer(this);
    m_moved->setSingleShot(true);
    m_moved->setInterval(200);
    connect(m_moved, &QTimer::timeout, this, [this] {
        TellNew();
        watchStore(); // the log file may have been made anew
        if (m_window && m_window->isVisible())
            reloadWindow();
    });
    m_files = new QFileSystemWatcher(this);
    connect(m_files, &QFileSystemWatcher::fileChanged, m_moved, qOverload<>(&QTimer::start));
    // A store that exists is opened now, so that changes other processes make while the
    // window is open are told from the start.
    if (QFile::exists(WatchList::DefaultPath()))
        openStore(nullptr);
}

TWatchLink::~TWatchLink()
{
    // Rounds give their claims back before the store closes.
    qDeleteAll(findChildren<WatchRound*>());
    m_round = nullptr;
}

bool TWatchLink::openStore(QString* error)
{
    auto w = std::make_unique<WatchList>(WatchList::DefaultPath());
    if (!w->Open(error))
        return false;
    m_list = std::move(w);
    watchStore();
    return true;
}

WatchList* TWatchLink::list()
{
    QString error;
    if (!m_list && !openStore(&error)) {
        ui::ShowMessage(error);
        return nullptr;
    }
    return m_list.get();
}

void TWatchLink::watchStore()
{
    if (!m_list)
        return;
    if (!m_watermarked) {
        // Changes from before the window opened were told by whoever found them.
        try {
            m_toldUpTo = m_list->LastChangeId();
            m_watermarked = true;
        } catch (const std::exception& e) {
            note(Prefix() + WatchStoreErrorText(e));
        }
    }
    const QString db = WatchList::DefaultPath();
    for (const QString& f : {db, db + QStringLiteral("-wal")})
        if (QFile::exists(f) && !m_files->files().contains(f))
            m_files->addPath(f);
}

void TWatchLink::reloadWindow()
{
    // Nobody clicked: a failure goes to the message line, not into a box.
    try {
        if (m_window)
            m_window->Reload();
    } catch (const std::exception& e) {
        note(Prefix() + WatchStoreErrorText(e));
    }
}

void TWatchLink::note(const QString& text)
{
    m_main->ShowNote(text);
    if (m_window)
        m_window->ShowProgress(text);
}

int TWatchLink::pendingNotifications() const
{
    return m_notifier ? m_notifier->pending() : 0;
}

DesktopNotifier* TWatchLink::notifier()
{
    if (!m_notifier) {
        // The user's session bus, found the way the desktop would: no test hands one in.
        m_notifier = std::make_unique<DesktopNotifier>();
        connect(m_notifier.get(), &DesktopNotifier::activated, this, [this](const QString& name) { ui::Guard([&] { ShowWindow(name); }); });
        // No notification service: the message line says it, and 消息记录 keeps it.
        connect(m_notifier.get(), &DesktopNotifier::notShown, this, [this](const QString&, const QString& body) { m_main->ShowNote(Prefix() + body); });
    }
    return m_notifier.get();
}

void TWatchLink::TellNew()
{
    if (!m_list)
        return;
    try {
        for (const WatchChange& c : m_list->UntoldAfter(m_toldUpTo)) {
            m_toldUpTo = std::max(m_toldUpTo, c.id);
            // Whoever marks it first tells it: another window, or the timer's run that
            // notified, has then told it already.
            if (m_list->MarkTold(c.id))
                tell(c);
        }
    } catch (const std::exception& e) {
        note(Prefix() + WatchStoreErrorText(e));
    }
}

void TWatchLink::tell(const WatchChange& c)
{
    notifier()->Notify(QCoreApplication::translate("WatchLink", "关注的域名有变化"), c.text(), c.name);
    if (!(m_window && m_window->isVisible() && m_window->isActiveWindow()))
        ++m_unread;
    showUnread();
    if (m_window)
        m_window->ShowProgress(Prefix() + c.text());
}

void TWatchLink::showUnread()
{
    m_menuEntry->setText(m_unread > 0 ? QCoreApplication::translate("WatchLink", "关注列表（%1）").arg(m_unread) : QCoreApplication::translate("WatchLink", "关注列表"));
}

void TWatchLink::ShowWindow(const QString& name)
{
    WatchList* w = list();
    if (!w)
        return;
    if (!m_window) {
        m_window = new TFrmWatch(*w, [this](const QStringList& names) { return RunRound(names); }, m_main);
        connect(m_window, &TFrmWatch::noted, m_main, &TFrmMain::ShowNote);
    }
    m_unread = 0;
    showUnread();
    if (name.isEmpty()) {
        m_window->Reload();
        ui::BringForward(m_window);
    } else {
        m_window->ShowName(name);
    }
}

void TWatchLink::AddNames(const QList<WatchKnown>& rows)
{
    WatchList* w = list();
    if (!w)
        return;
    const WatchAddResult r = w->AddKnown(rows, QStringLiteral("window"), QDateTime::currentMSecsSinceEpoch());
    m_main->ShowNote(WatchAddNote(r));
    if (m_window)
        m_window->Reload();
}

void TWatchLink::StopRound()
{
    if (m_round)
        m_round->Stop();
}

bool TWatchLink::RunRound(const QStringList& names)
{
    // Never during the user's own run, never two rounds at once.
    if (m_main->runState() != TFrmMain::RunState::Idle || m_round)
        return false;
    WatchList* w = list();
    if (!w)
        return false;
    std::unique_ptr<DomainChecker> checker = MakeDomainChecker(CheckClient::ConfiguredServiceUrl());
    if (!checker)
        return false;
    EngineSettings settings = m_main->RunSettings();
    settings.AskRegistryFirst(); // a lifecycle needs the registry's details
    auto* round = new WatchRound(*w, std::move(checker), settings, [] { return QDateTime::currentMSecsSinceEpoch(); }, nullptr, this);
    m_round = round;
    auto held = [round] {
        const int n = int(round->heldElsewhere().size());
        return n > 0 ? QCoreApplication::translate("WatchLink", "；%1 个正由另一进程查询").arg(n) : QString();
    };
    connect(round, &WatchRound::progress, this, [this, held](int done, int total) {
        if (m_window)
            m_window->ShowProgress(Prefix() + QCoreApplication::translate("WatchLink", "已查询 %1 / %2").arg(done).arg(total) + held());
    });
    connect(round, &WatchRound::changed, this, [this] {
        TellNew();
        reloadWindow();
    });
    // The store failed: said, and the round goes on; the name stays due.
    connect(round, &WatchRound::failed, this, [this](const QString& text) { note(Prefix() + text); });
    connect(round, &WatchRound::finished, this, [this, round, held] {
        m_round = nullptr;
        round->deleteLater();
        if (round->asked() == 0 && !round->heldElsewhere().isEmpty())
            note(Prefix() + held().mid(1));
        reloadWindow();
        emit roundFinished();
    });
    const bool started = names.isEmpty() ? round->Start() : round->StartNames(names);
    return started || !names.isEmpty();
}
