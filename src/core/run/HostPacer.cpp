/*
 * Keeps each server's queue and pace in a hash, plus a list of keys in first-use order, and hands
 * out starts in turn. Dispatch walks every server once from a rotating start. Widen and Calm keep
 * a server's gap between the user's gap and MaxGapMs.
 */
#include "core/run/HostPacer.h"

#include <algorithm>

HostPacer::Host& HostPacer::Of(const QString& key)
{
    auto it = m_hosts.find(key);
    if (it == m_hosts.end()) {
        it = m_hosts.insert(key, Host{});
        it->gapMs = m_gapMs;
        // m_order gives Dispatch a stable rotation, which QHash's own iteration order does not.
        m_order << key;
    }
    return *it;
}

qint64 HostPacer::Dispatch(qint64 now, const std::function<bool()>& room, const std::function<void(const QString&, Host&)>& start)
{
    qint64 wakeAt = -1;
    const int n = int(m_order.size());
    // room() is asked before each server, so once the engine is full the walk stops early.
    for (int i = 0; i < n && room(); ++i) {
        const QString key = m_order[(m_rr + i) % n];
        Host& h = m_hosts[key];
        if (h.busy || h.queue.empty())
            continue;
        if (h.nextAt <= now)
            start(key, h);
        else if (wakeAt < 0 || h.nextAt < wakeAt)
            wakeAt = h.nextAt;
    }
    // The start moves on by one per call, however many servers started.
    if (n > 0)
        m_rr = (m_rr + 1) % n;
    return wakeAt;
}

void HostPacer::Widen(Host& h, int retryAfterMs, qint64 now) const
{
    // A 600 ms gap with a 5000 ms request becomes max(1200, 5000) = 5000.
    const qint64 widened = std::max<qint64>(qint64(h.gapMs) * 2, retryAfterMs);
    h.gapMs = int(std::max<qint64>(m_gapMs, std::min<qint64>(MaxGapMs, widened)));
    h.nextAt = now + h.gapMs;
}

void HostPacer::Calm(Host& h, qint64 now) const
{
    if (h.gapMs > m_gapMs)
        h.gapMs = std::max(m_gapMs, h.gapMs / 2);
    h.nextAt = now + h.gapMs;
}

bool HostPacer::Idle() const
{
    return std::all_of(m_hosts.begin(), m_hosts.end(), [](const Host& h) { return h.queue.empty() && h.silentHeld.empty(); });
}

QString HostPacer::Shown(const QString& key)
{
    // "host:8443" keeps its port, while ":443", ":80" and ":43" are dropped.
    const QString port = key.section(QLatin1Char(':'), -1);
    if (port == QLatin1String("443") || port == QLatin1String("80") || port == QLatin1String("43"))
        return key.left(key.size() - port.size() - 1);
    return key;
}
