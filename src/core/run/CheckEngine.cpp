#include "core/run/CheckEngine.h"
#include <QCoreApplication>

#include "core/registry/SelfTests.h"
#include "core/run/DnsStage.h"
#include "core/sources/DomainName.h"
#include "core/verdict/ReservedNames.h"
#include "core/verdict/Verdict.h"

#include <QTimer>
#include <QUrl>

CheckEngine::CheckEngine(std::unique_ptr<DomainChecker> checker, const EngineSettings& settings, QObject* parent)
    : QObject(parent), m_checker(std::move(checker)), m_s(settings), m_pacer(settings.serverGapMs), m_wake(new QTimer(this)),
      m_grace(new QTimer(this))
{
    m_wake->setSingleShot(true);
    m_wake->setTimerType(Qt::PreciseTimer);
    connect(m_wake, &QTimer::timeout, this, &CheckEngine::schedule);
    m_grace->setSingleShot(true);
    connect(m_grace, &QTimer::timeout, this, &CheckEngine::Abort);
    m_dns = std::make_unique<DnsStage>(
        m_s, DnsStage::Hooks{[this](RunItem item, CheckAnswer taken) { m_ready.emplace_back(std::move(item), std::move(taken)); },
                             [this](RunItem item) { afterDns(std::move(item)); }, [this] { schedule(); },
                             [this](const QString& why) { emit dnsOff(why); }});
    m_reserved = ReservedNames::Default();
    m_tests = std::make_unique<SelfTests>(*m_checker, m_s.selfTest ? m_s.proofFile : QString(),
                                          SelfTests::Hooks{[this](const QString& name, const QString& key, int probe) {
                                                               RunItem test;
                                                               test.name = name;
                                                               test.testKey = key;
                                                               test.probe = probe;
                                                               enqueue(std::move(test), true);
                                                           },
                                                           [this](SelfTests::Answer a) {
                                                               RunItem item;
                                                               item.tag = a.tag;
                                                               item.name = a.name;
                                                               m_ready.emplace_back(std::move(item), std::move(a.answer));
                                                           }});
    m_clock.start();
}

CheckEngine::~CheckEngine()
{
    m_finished = true;
    m_inFlight.clear();
    m_dns.reset();
}

const QString& CheckEngine::dnsError() const
{
    return m_dns->error();
}

void CheckEngine::Add(int tag, const QString& name)
{
    if (m_stopping || m_finished)
        return;
    RunItem item;
    item.tag = tag;
    item.name = name;
    m_incoming.push_back(std::move(item));
    if (m_started)
        QTimer::singleShot(0, this, &CheckEngine::schedule);
}

void CheckEngine::Start()
{
    if (m_started)
        return;
    m_started = true;
    m_clock.restart();
    QTimer::singleShot(0, this, &CheckEngine::schedule);
}

void CheckEngine::toDnsOrQueue(RunItem item)
{
    // A registry holds registrable names only: it has no object for "blog.example.com" or
    // "com.cn", and its "not found" for one would read as free. A name longer than any domain
    // name is asked of no one either.
    QString refused;
    const DomainName name = DomainName::Of(item.name);
    if (item.name.size() > 253) {
        refused = QCoreApplication::translate("CheckEngine", "名称超过 253 个字符");
    } else if (const RegistrableName& reg = name.registrable();
               reg.kind == RegistrableName::Kind::Below
               || (reg.kind == RegistrableName::Kind::PublicSuffix && item.name.contains(QLatin1Char('.')))) {
        refused = NotRegistrableReason(reg);
    } else if (reg.kind == RegistrableName::Kind::UnderPrivate) {
        // Registrable under a private suffix only where the server table sells that suffix.
        if (!m_checker->ServesSuffix(reg.privateSuffix))
            refused = NotRegistrableReason(reg);
        else if (name.ascii() != reg.registrable)
            refused = QCoreApplication::translate("CheckEngine", "不是可注册的域名：属于 ") + QUrl::fromAce(reg.registrable.toLatin1());
    }
    if (!refused.isEmpty()) {
        m_ready.emplace_back(std::move(item), CheckAnswer::Saw({Fact::From::Input, Fact::Says::BadName, QString(), refused}));
        return;
    }
    std::optional<CheckAnswer> now = m_checker->Immediate(item.name);
    if (now && now->says(Fact::Says::BadName)) {
        m_ready.emplace_back(std::move(item), std::move(*now));
        return;
    }
    item.fallback = std::move(now);
    const QString type = m_dns->prechecks() ? name.afterFirstLabel() : QString();
    if (type.isEmpty())
        afterDns(std::move(item));
    else
        m_dns->Add(std::move(item), type);
}

void CheckEngine::afterDns(RunItem item)
{
    if (item.fallback) {
        CheckAnswer a = std::move(*item.fallback);
        item.fallback.reset();
        m_ready.emplace_back(std::move(item), std::move(a));
        return;
    }
    enqueue(std::move(item));
}

void CheckEngine::enqueue(RunItem item, bool first)
{
    const QString key = m_checker->ServerOf(item.name);
    Host& h = m_pacer.Of(key);
    if (h.down) {
        giveUp(key, h, std::move(item));
        return;
    }
    if (first)
        h.queue.push_front(std::move(item));
    else
        h.queue.push_back(std::move(item));
}

CheckAnswer CheckEngine::unanswered(const QString& hostKey, const Host& host) const
{
    const QString name = HostPacer::Shown(hostKey);
    return CheckAnswer::Saw({host.source, Fact::Says::TimedOut, name, QCoreApplication::translate("CheckEngine", "服务器无响应: ") + name});
}

void CheckEngine::giveUp(const QString& hostKey, const Host& host, RunItem item)
{
    // Timed out at once, into the timed-out list, where a later re-check can try again.
    const CheckAnswer a = unanswered(hostKey, host);
    if (!item.testKey.isEmpty())
        m_tests->OnProbe(item.testKey, item.probe, item.name, a, false);
    else
        m_ready.emplace_back(std::move(item), a);
}

void CheckEngine::releaseSilent(Host& host, bool timedOut, const QString& hostKey)
{
    // Given up: timed out like the server's later names, so that a re-check asks them all.
    // Otherwise each keeps its own answer.
    auto held = std::move(host.silentHeld);
    host.silentHeld.clear();
    for (auto& [item, answer] : held)
        m_ready.emplace_back(std::move(item), timedOut ? unanswered(hostKey, host) : answer);
}

void CheckEngine::markDown(const QString& hostKey, Host& host)
{
    host.down = true;
    const QString name = HostPacer::Shown(hostKey);
    m_downHosts << name;
    releaseSilent(host, true, hostKey);
    auto waiting = std::move(host.queue);
    host.queue.clear();
    for (RunItem& item : waiting)
        giveUp(hostKey, host, std::move(item));
    emit hostDown(name);
}

void CheckEngine::schedule()
{
    if (m_scheduling || m_finished || !m_started)
        return;
    m_scheduling = true;
    while (!m_incoming.empty()) {
        RunItem item = std::move(m_incoming.front());
        m_incoming.pop_front();
        if (!m_stopping)
            toDnsOrQueue(std::move(item));
    }
    if (!m_stopping) {
        m_dns->Pump();
        const qint64 wakeAt = m_pacer.Dispatch(
            m_clock.elapsed(), [this] { return int(m_inFlight.size()) < m_s.maxParallel; },
            [this](const QString& key, Host& h) { startRequest(key, h); });
        if (wakeAt >= 0)
            armWake(wakeAt);
    }
    // Answers go out last, so a callback that stops the run sees every request of this pass
    // already started.
    reportReady();
    m_scheduling = false;
    finishIfDone();
}

void CheckEngine::armWake(qint64 at)
{
    const int in = int(std::max<qint64>(0, at - m_clock.elapsed()));
    if (!m_wake->isActive() || m_wake->remainingTime() > in)
        m_wake->start(in);
}

void CheckEngine::startRequest(const QString& hostKey, Host& host)
{
    RunItem item = std::move(host.queue.front());
    host.queue.pop_front();
    host.busy = true;
    ++item.attempts;
    const quint64 id = m_nextId++;
    RequestLimits limits;
    limits.deadlineMs = m_s.timeoutMs;
    const QString name = item.name;
    if (!item.testKey.isEmpty())
        m_probeKeys[id] = item.testKey;
    // The request may answer before Start() returns (a connection that fails at once); its
    // answer then waits for the next event pass, so it is never stored as under way after it ended.
    struct Launch {
        bool started = false;
        std::optional<CheckAnswer> early;
    };
    auto launch = std::make_shared<Launch>();
    auto req = m_checker->Start(name, limits, [this, id, hostKey, item, launch](const CheckAnswer& a) {
        if (!launch->started) {
            launch->early = a;
            return;
        }
        onAnswer(id, hostKey, item, a);
    });
    launch->started = true;
    if (launch->early) {
        QTimer::singleShot(0, this, [this, id, hostKey, item = std::move(item), a = *launch->early] { onAnswer(id, hostKey, item, a); });
        if (req)
            req.release()->deleteLater();
        m_inFlight[id] = nullptr;
        return;
    }
    m_inFlight[id] = std::move(req);
}

void CheckEngine::onAnswer(quint64 id, const QString& hostKey, RunItem item, const CheckAnswer& said)
{
    CheckAnswer a = said;
    // The request is inside its own callback: let it unwind before it goes.
    if (auto it = m_inFlight.find(id); it != m_inFlight.end()) {
        if (it->second)
            it->second.release()->deleteLater();
        m_inFlight.erase(it);
        m_probeKeys.erase(id);
    } else {
        return; // dropped after a stop
    }
    Host& h = m_pacer.Of(hostKey);
    h.busy = false;
    if (a.said())
        h.source = a.said()->from;
    const qint64 now = m_clock.elapsed();
    // A server that answers nothing, again and again, costs a full deadline per name: after a
    // few in a row it is given up for the run, and its names go to the timed-out list at once.
    h.silent = a.noAnswer ? h.silent + 1 : 0;
    if (h.silent >= DeadAfter && !h.down)
        markDown(hostKey, h);
    if (h.down) {
        giveUp(hostKey, h, std::move(item));
        schedule();
        return;
    }
    const bool limited = a.rateLimited || (a.connectionRefused && h.answered);
    if (!a.noAnswer)
        releaseSilent(h, false, hostKey); // the server lives: those were passing failures
    if (!limited && a.noAnswer && item.testKey.isEmpty() && !m_stopping) {
        // Whether the server is gone shows only after a few more: until then the name waits.
        h.silentHeld.emplace_back(std::move(item), a);
        h.nextAt = now + h.gapMs;
        if (h.queue.empty())
            releaseSilent(h, false, hostKey);
        schedule();
        return;
    }
    if (!a.connectionRefused)
        h.answered = true;
    if (limited) {
        m_pacer.Widen(h, a.retryAfterMs, now);
        if (item.attempts < m_s.maxAttempts && !m_stopping) {
            h.queue.push_front(std::move(item));
            schedule();
            return;
        }
        // Asked as often as it may be: the name is timed out, with all that was seen of it.
        if (const Fact* f = a.said(); f && f->says != Fact::Says::TimedOut && f->says != Fact::Says::Throttled)
            a.facts.push_back(Fact{f->from, Fact::Says::TimedOut, f->server, f->text});
    } else {
        m_pacer.Calm(h, now);
    }
    if (!item.testKey.isEmpty()) {
        const bool mayRetry = item.attempts < m_s.maxAttempts && !m_stopping && !h.down;
        if (m_tests->OnProbe(item.testKey, item.probe, item.name, a, mayRetry) == SelfTests::Probe::AskAgain) {
            m_pacer.Widen(h, a.retryAfterMs, now);
            h.queue.push_front(std::move(item));
        }
    } else {
        toTest(item, a);
    }
    // Reported before anything new is sent: a callback that stops the run stops the next one.
    reportReady();
    schedule();
}

void CheckEngine::toTest(const RunItem& item, const CheckAnswer& a)
{
    if (!m_s.selfTest) {
        // The user turned the test off: the server's word stands alone, and says so.
        CheckAnswer off = a;
        if (SelfTests::Waits(a))
            off.facts.push_back(Fact{Fact::From::SelfTest, Fact::Says::Off, a.said() ? a.said()->server : QString(), QString()});
        m_ready.emplace_back(item, std::move(off));
        return;
    }
    m_tests->Offer(SelfTests::Answer{item.tag, item.name, a}, m_stopping);
}

void CheckEngine::abandonTests()
{
    m_tests->Abandon(m_grace->isActive(), [this](const QString& key) {
        return std::any_of(m_probeKeys.begin(), m_probeKeys.end(), [&](const auto& p) { return p.second == key; });
    });
    QTimer::singleShot(0, this, &CheckEngine::schedule);
}

void CheckEngine::report(const RunItem& item, const CheckAnswer& in)
{
    // Every answer leaves through the verdict rule, with what the lists of reserved names say:
    // here and nowhere else.
    CheckAnswer a = in;
    if (m_reserved)
        m_reserved->AddFacts(item.name, a.facts);
    a.shape.reset(); // a reply's form is for comparing within the run only
    ApplyVerdict(a);
    if (a.status() == DomainStatus::Free && m_dns->confirms() && !m_stopping) {
        // Asked again: a name DNS proved taken reads free only once its NS records are gone.
        m_dns->ConfirmFree(item.name, [this, item, a](const QString& ns) mutable {
            if (!ns.isEmpty()) {
                a.facts.push_back(Fact{Fact::From::Dns, Fact::Says::Taken, QString(), QStringLiteral("NS ") + ns});
                ApplyVerdict(a);
            }
            deliver(item, a);
        });
        return;
    }
    deliver(item, a);
}

void CheckEngine::reportReady()
{
    while (!m_ready.empty() && !m_finished) {
        auto [item, answer] = std::move(m_ready.front());
        m_ready.pop_front();
        report(item, answer); // may stop the run, which empties m_ready
    }
}

void CheckEngine::deliver(const RunItem& item, const CheckAnswer& a)
{
    if (m_answered)
        m_answered(item.tag, item.name, a);
}

void CheckEngine::Stop()
{
    if (m_finished || m_stopping)
        return;
    m_stopping = true;
    m_incoming.clear();
    m_ready.clear();
    for (auto it = m_pacer.hosts().begin(); it != m_pacer.hosts().end(); ++it) {
        it->queue.clear();
        releaseSilent(*it, false, it.key()); // answered already: they go out as they are
    }
    m_dns->Stop();
    m_wake->stop();
    if (!m_inFlight.empty())
        m_grace->start(m_s.stopGraceMs);
    abandonTests();
    m_started = true; // a run stopped before it started is over at once
    QTimer::singleShot(0, this, &CheckEngine::finishIfDone);
}

void CheckEngine::Abort()
{
    if (m_finished)
        return;
    Stop();
    m_grace->stop();
    // Whatever has not answered by now is dropped, never applied.
    m_inFlight.clear();
    m_probeKeys.clear();
    for (Host& h : m_pacer.hosts())
        h.busy = false;
    abandonTests();
    finishIfDone();
}

void CheckEngine::finishIfDone()
{
    if (!m_started || m_finished || m_scheduling)
        return;
    if (!m_incoming.empty() || !m_ready.empty() || !m_inFlight.empty() || !m_dns->idle() || !m_pacer.Idle() || m_tests->Waiting())
        return;
    if (m_tests->ReleaseUntestable()) {
        QTimer::singleShot(0, this, &CheckEngine::schedule);
        return;
    }
    m_finished = true;
    m_wake->stop();
    m_grace->stop();
    m_dns->Cancel();
    emit finished();
}

qint64 CheckEngine::leastMsLeft() const
{
    const qint64 now = m_clock.elapsed();
    qint64 most = 0;
    for (const Host& h : m_pacer.hosts()) {
        if (h.down || h.queue.empty())
            continue;
        most = std::max(most, std::max<qint64>(0, h.nextAt - now) + qint64(h.queue.size()) * h.gapMs);
    }
    return most;
}
