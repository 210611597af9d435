#pragma once
// The watch list as the main window carries it: the store, opened at first need; a round of
// the due names between the user's own runs; each change told once, whichever process found
// it, by a desktop notification (else on the message line) and counted on the 关注列表 menu
// entry until the list is opened; the watch window itself. The store's failures are said on
// the message line and end nothing.

#include <QObject>
#include <QStringList>
#include <memory>

class DesktopNotifier;
class QAction;
class QFileSystemWatcher;
class QTimer;
class TFrmMain;
class TFrmWatch;
class WatchList;
class WatchRound;
struct WatchChange;

class TWatchLink : public QObject {
    Q_OBJECT
public:
    TWatchLink(TFrmMain* main, QAction* menuEntry);
    ~TWatchLink() override;

    // The store, opened now if it was not; null (after one message) when it cannot be.
    WatchList* list();
    // "关注列表": the window, on `name` when one is given.
    void ShowWindow(const QString& name = {});
    // Pop-up "加入关注列表": result rows, with what the results know of them.
    void AddNames(const QList<struct WatchKnown>& rows);
    // A round: the names given now, else those due. False while the user's run or another
    // round is under way, or when nobody can be asked.
    bool RunRound(const QStringList& names = {});
    // The user's own run comes first: the round gives its names back.
    void StopRound();
    bool roundRunning() const { return m_round != nullptr; }
    TFrmWatch* window() const { return m_window; }
    // Changes told since the list was last opened.
    int unread() const { return m_unread; }
    // Notifications sent and not yet answered by the desktop.
    int pendingNotifications() const;
    // Tells the changes in the store not told yet, by anyone (the store moved).
    void TellNew();

signals:
    // A round ended (tests act here).
    void roundFinished();

private:
    void note(const QString& text);
    void reloadWindow();
    void tell(const WatchChange& c);
    void showUnread();
    // Opens the store and follows its writes; false (with `error`) when it cannot be opened.
    bool openStore(QString* error);
    void watchStore();
    DesktopNotifier* notifier();

    TFrmMain* m_main;
    QAction* m_menuEntry;
    std::unique_ptr<WatchList> m_list;
    TFrmWatch* m_window = nullptr;
    WatchRound* m_round = nullptr;
    std::unique_ptr<DesktopNotifier> m_notifier;
    QTimer* m_timer = nullptr;
    QTimer* m_moved = nullptr;
    QFileSystemWatcher* m_files = nullptr;
    qint64 m_toldUpTo = 0;
    bool m_watermarked = false;
    int m_unread = 0;
};
