#pragma once
// One queue per server, each paced by its own gap: at least the gap after the server's last
// answer, widened when it asks us to slow down and eased back as it answers calmly; the
// servers take their turns round the table.

#include "core/run/RunItem.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class HostPacer {
public:
    struct Host {
        std::deque<RunItem> queue;
        qint64 nextAt = 0; // ms on the engine's clock
        int gapMs = 600;
        bool busy = false;
        bool answered = false; // the server answered once in this run
        int silent = 0;        // requests in a row that got no answer at all
        bool down = false;     // given up for this run
        // Names that got no answer at all while the server might yet be given up: they end
        // timed out, with the server named once it is.
        std::vector<std::pair<RunItem, CheckAnswer>> silentHeld;
        Fact::From source = Fact::From::Rdap;
    };

    static constexpr int MaxGapMs = 120000; // the widest a rate limit makes a server's gap

    explicit HostPacer(int gapMs) : m_gapMs(gapMs) {}

    // The server's queue and pace, made on first use.
    Host& Of(const QString& key);
    // Starts what may start now: each server in turn that is free, has names waiting and whose
    // gap has passed, while `room()`. Returns the earliest time another server waits for, or -1.
    qint64 Dispatch(qint64 now, const std::function<bool()>& room, const std::function<void(const QString& key, Host& h)>& start);
    // The server asked us to slow down: its gap doubles (or is as long as it asked), at most
    // MaxGapMs, never below the gap the user set.
    void Widen(Host& h, int retryAfterMs, qint64 now) const;
    // A calm answer: a widened gap halves, back to the user's within a few answers (120 s to
    // 600 ms in eight).
    void Calm(Host& h, qint64 now) const;
    // No name waits in any queue, and none is held for a silent server.
    bool Idle() const;
    QHash<QString, Host>& hosts() { return m_hosts; }
    const QHash<QString, Host>& hosts() const { return m_hosts; }

    // A server as people know it: its host, with the port only where it is not the usual one.
    static QString Shown(const QString& key);

private:
    int m_gapMs;
    QHash<QString, Host> m_hosts;
    QStringList m_order;
    int m_rr = 0;
};
