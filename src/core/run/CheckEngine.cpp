#include "core/run/CheckEngine.h"
#include "core/registry/ReplyForm.h"

#include "core/sources/CheckClient.h"
#include "core/sources/DnsPrecheck.h"
#include "core/registry/ProofCache.h"
#include "core/sources/Registrable.h"
#include "core/registry/RegistryCheck.h"
#include "core/settings/AppPaths.h"
#include "core/settings/IniHelper.h"
#include "core/verdict/ReservedNames.h"
#include "core/verdict/Verdict.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

namespace {
int readInt(const QString& key, int def)
{
    bool ok = false;
    const int v = ReadIniString(QStringLiteral("Main"), key, QString()).trimmed().toInt(&ok);
    return ok ? v : def;
}

constexpr int MaxGapMs = 120000; // the widest a rate limit makes a server's gap
} // namespace

std::unique_ptr<DomainChecker> MakeDomainChecker(const QString& serviceUrl, QString* warning)
{
    if (serviceUrl.trimmed().isEmpty()) {
        ServerTable table = ServerTable::Default(warning);
        if (table.size() == 0)
            return nullptr; // nobody to ask: `warning` says where the table was looked for
        return std::make_unique<RegistryChecker>(std::move(table));
    }
    const QUrl base = CheckClient::ParseBase(serviceUrl);
    if (!base.isValid())
        return nullptr;
    // The root zone's TLDs as the server table knows them: a name under none is never sent.
    QSet<QString> tlds;
    for (const QString& tld : ServerTable::Default().All().keys())
        if (!tld.contains(QLatin1Char('.')))
            tlds.insert(tld);
    return std::make_unique<ServiceChecker>(base, std::move(tlds));
}

EngineSettings EngineSettings::FromConfig()
{
    EngineSettings s;
    s.serverGapMs = std::clamp(readInt(QStringLiteral("ServerGapMs"), 600), 100, MaxServerGapMs);
    s.maxParallel = std::clamp(readInt(QStringLiteral("MaxParallel"), 16), 1, 64);
    s.dnsPrecheck = readInt(QStringLiteral("DnsPrecheck"), 1) != 0;
    s.dnsParallel = std::clamp(readInt(QStringLiteral("DnsParallel"), 32), 1, 256);
    s.dnsServer = ReadIniString(QStringLiteral("Main"), QStringLiteral("DnsServer"), QString()).trimmed();
    s.timeoutMs = CheckClient::ConfiguredTimeoutSeconds() * 1000;
    s.selfTest = readInt(QStringLiteral("ServerSelfTest"), 1) != 0;
    if (!AppPaths::UserDataDir().isEmpty())
        s.proofFile = QDir(AppPaths::UserDataDir()).filePath(QStringLiteral("selftest-proofs.json"));
    return s;
}

CheckEngine::CheckEngine(std::unique_ptr<DomainChecker> checker, const EngineSettings& settings, QObject* parent)
    : QObject(parent), m_checker(std::move(checker)), m_s(settings), m_wake(new QTimer(this)), m_grace(new QTimer(this))
{
    m_wake->setSingleShot(true);
    m_wake->setTimerType(Qt::PreciseTimer);
    connect(m_wake, &QTimer::timeout, this, &CheckEngine::schedule);
    m_grace->setSingleShot(true);
    connect(m_grace, &QTimer::timeout, this, &CheckEngine::Abort);
    if (m_s.dnsPrecheck || m_s.dnsConfirmFree) {
        m_dns = std::make_unique<DnsResolver>(m_s.dnsServer, m_s.timeoutMs);
        if (!m_dns->isValid()) {
            m_dnsError = m_dns->errorText();
            m_dns.reset();
        }
    }
    m_reserved = ReservedNames::Default();
    if (m_s.selfTest && !m_s.proofFile.isEmpty())
        if (const QString tag = m_checker->ProofTag(); !tag.isEmpty())
            m_proofs = std::make_unique<ProofCache>(m_s.proofFile, tag);
    m_clock.start();
}

CheckEngine::~CheckEngine()
{
    m_finished = true;
    m_inFlight.clear();
    m_dns.reset();
}

void CheckEngine::Add(int tag, const QString& name)
{
    if (m_stopping || m_finished)
        return;
    m_incoming.push_back(Item{tag, name, 0, std::nullopt, QString()});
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

QString CheckEngine::tldOf(const QString& name)
{
    const QString ace = QString::fromLatin1(QUrl::toAce(name.trimmed())).toLower();
    const qsizetype dot = ace.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : ace.mid(dot + 1);
}

void CheckEngine::toDnsOrQueue(Item item)
{
    // A registry holds registrable names only: it has no object for "blog.example.com" or
    // "com.cn", and its "not found" for one would read as free. A name longer than any domain
    // name is asked of no one either.
    QString refused;
    if (item.name.size() > 253) {
        refused = QStringLiteral("名称超过 253 个字符");
    } else if (const RegistrableName reg = RegistrableOf(item.name);
               reg.kind == RegistrableName::Kind::Below
               || (reg.kind == RegistrableName::Kind::PublicSuffix && item.name.contains(QLatin1Char('.')))) {
        refused = NotRegistrableReason(reg);
    } else if (reg.kind == RegistrableName::Kind::UnderPrivate) {
        // Registrable under a private suffix only where the server table sells that suffix.
        if (!m_checker->ServesSuffix(reg.privateSuffix))
            refused = NotRegistrableReason(reg);
        else if (QString::fromLatin1(QUrl::toAce(item.name.trimmed())).toLower() != reg.registrable)
            refused = QStringLiteral("不是可注册的域名：属于 ") + QUrl::fromAce(reg.registrable.toLatin1());
    }
    if (!refused.isEmpty()) {
        m_ready.emplace_back(std::move(item), CheckAnswer::Of(DomainStatus::BadParameter, {EvidenceSource::Rdap, QString(), refused}));
        return;
    }
    std::optional<CheckAnswer> now = m_checker->Immediate(item.name);
    if (now && now->status == DomainStatus::BadParameter) {
        m_ready.emplace_back(std::move(item), *now);
        return;
    }
    item.fallback = std::move(now);
    const QString tld = m_dns && m_s.dnsPrecheck && !m_dnsOff ? tldOf(item.name) : QString();
    if (tld.isEmpty() || tld.endsWith(QLatin1Char('.'))) {
        afterDns(std::move(item));
        return;
    }
    auto it = m_tlds.find(tld);
    if (it == m_tlds.end()) {
        // Once per TLD and run a random label is looked up: NS records for it mean a wildcard,
        // and then an NS answer proves nothing there. The probe waits for a place like any lookup.
        it = m_tlds.insert(tld, Tld{});
        m_probeQueue.push_back(tld);
    }
    if (it->state == Wildcard::Yes)
        afterDns(std::move(item));
    else
        m_dnsQueue.push_back(std::move(item));
}

void CheckEngine::startProbe(const QString& tld)
{
    ++m_dnsInFlight;
    QString label;
    for (int i = 0; i < 20; ++i)
        label += QLatin1Char(char('a' + QRandomGenerator::global()->bounded(26)));
    m_dns->LookupNs(label + QLatin1Char('.') + tld, [this, tld](const NsAnswer& a) {
        if (m_stopping)
            return; // an answer already on its way when the run stopped
        --m_dnsInFlight;
        countDnsAnswer(a);
        Tld& t = m_tlds[tld];
        // Only a clear "no such name" proves there is no wildcard; a probe that failed or timed
        // out leaves the TLD unproven, and its NS answers go to the registry.
        t.state = a.kind == NsAnswer::Kind::NoNs ? Wildcard::No : Wildcard::Yes;
        auto parked = std::move(t.parked);
        t.parked.clear();
        for (auto& [item, answer] : parked) {
            if (t.state == Wildcard::No)
                m_ready.emplace_back(std::move(item), answer);
            else
                afterDns(std::move(item));
        }
        schedule();
    });
}

void CheckEngine::countDnsAnswer(const NsAnswer& a)
{
    // A DnsServer that answers nothing would cost a deadline for every name: if the first
    // lookups all time out, the pre-check is off for the run.
    if (m_dnsOff || m_dnsAnswers >= DnsTrial)
        return;
    ++m_dnsAnswers;
    if (a.timedOut)
        ++m_dnsTimeouts;
    if (m_dnsAnswers < DnsTrial || m_dnsTimeouts < DnsTrial)
        return;
    m_dnsOff = true;
    // Lookups under way still answer; nothing waits for a new one.
    auto waiting = std::move(m_dnsQueue);
    m_dnsQueue.clear();
    for (Item& item : waiting)
        afterDns(std::move(item));
    m_probeQueue.clear();
    for (Tld& t : m_tlds) {
        if (t.state == Wildcard::Probing) {
            t.state = Wildcard::Yes; // unproven
            for (auto& [item, answer] : t.parked)
                afterDns(std::move(item));
            t.parked.clear();
        }
    }
    emit dnsOff(QStringLiteral("DNS 服务器无响应（前 %1 次查询都超时），本次不做 DNS 预查").arg(DnsTrial));
}

void CheckEngine::startDns(Item item)
{
    ++m_dnsInFlight;
    const QString name = item.name;
    m_dns->LookupNs(name, [this, item = std::move(item)](const NsAnswer& a) mutable {
        // After a stop nothing may be parked behind a probe that will never answer, and the
        // count of lookups under way was already cleared.
        if (m_stopping)
            return;
        --m_dnsInFlight;
        countDnsAnswer(a);
        if (a.kind == NsAnswer::Kind::Ns) {
            const CheckAnswer taken =
                CheckAnswer::Of(DomainStatus::Taken, {EvidenceSource::Dns, QString(), QStringLiteral("NS ") + a.ns});
            Tld& t = m_tlds[tldOf(item.name)];
            if (t.state == Wildcard::No)
                m_ready.emplace_back(std::move(item), taken);
            else if (t.state == Wildcard::Probing)
                t.parked.emplace_back(std::move(item), taken);
            else
                afterDns(std::move(item));
        } else {
            afterDns(std::move(item)); // no NS, SERVFAIL or silence: the registry decides
        }
        schedule();
    });
}

void CheckEngine::afterDns(Item item)
{
    if (item.fallback) {
        const CheckAnswer a = *item.fallback;
        m_ready.emplace_back(std::move(item), a);
        return;
    }
    enqueue(std::move(item));
}

void CheckEngine::enqueue(Item item)
{
    const QString key = m_checker->ServerOf(item.name);
    auto it = m_hosts.find(key);
    if (it == m_hosts.end()) {
        it = m_hosts.insert(key, Host{});
        it->gapMs = m_s.serverGapMs;
        m_hostOrder << key;
    }
    if (it->down) {
        giveUp(key, *it, std::move(item));
        return;
    }
    it->queue.push_back(std::move(item));
}

namespace {
// A server as people know it: its host, with the port only where it is not the usual one.
QString shownHost(const QString& hostKey)
{
    const QString port = hostKey.section(QLatin1Char(':'), -1);
    if (port == QLatin1String("443") || port == QLatin1String("80") || port == QLatin1String("43"))
        return hostKey.left(hostKey.size() - port.size() - 1);
    return hostKey;
}
} // namespace

CheckAnswer CheckEngine::unanswered(const QString& hostKey, const Host& host) const
{
    const QString name = shownHost(hostKey);
    return CheckAnswer::Of(DomainStatus::TimedOut, {host.source, name, QStringLiteral("服务器无响应: ") + name});
}

void CheckEngine::giveUp(const QString& hostKey, const Host& host, Item item)
{
    // Timed out at once, into the timed-out list, where a later re-check can try again.
    const CheckAnswer a = unanswered(hostKey, host);
    if (!item.testKey.isEmpty())
        onSelfTest(item, a);
    else
        m_ready.emplace_back(std::move(item), a);
}

void CheckEngine::releaseSilent(Host& host, const std::optional<CheckAnswer>& as)
{
    // Given up: timed out like the server's later names, so that a re-check asks them all.
    // Otherwise each keeps its own answer.
    auto held = std::move(host.silentHeld);
    host.silentHeld.clear();
    for (auto& [item, answer] : held)
        m_ready.emplace_back(std::move(item), as ? *as : answer);
}

void CheckEngine::markDown(const QString& hostKey, Host& host)
{
    host.down = true;
    const QString name = shownHost(hostKey);
    m_downHosts << name;
    releaseSilent(host, unanswered(hostKey, host));
    auto waiting = std::move(host.queue);
    host.queue.clear();
    for (Item& item : waiting)
        giveUp(hostKey, host, std::move(item));
    emit hostDown(name);
}

void CheckEngine::schedule()
{
    if (m_scheduling || m_finished || !m_started)
        return;
    m_scheduling = true;
    while (!m_incoming.empty()) {
        Item item = std::move(m_incoming.front());
        m_incoming.pop_front();
        if (!m_stopping)
            toDnsOrQueue(std::move(item));
    }
    if (!m_stopping) {
        while (m_dns && !m_dnsOff && m_dnsInFlight < m_s.dnsParallel && !m_probeQueue.empty()) {
            const QString tld = m_probeQueue.front();
            m_probeQueue.pop_front();
            startProbe(tld);
        }
        while (m_dns && !m_dnsOff && m_dnsInFlight < m_s.dnsParallel && !m_dnsQueue.empty()) {
            Item item = std::move(m_dnsQueue.front());
            m_dnsQueue.pop_front();
            startDns(std::move(item));
        }
        const qint64 now = m_clock.elapsed();
        qint64 wakeAt = -1;
        const int n = int(m_hostOrder.size());
        for (int i = 0; i < n && int(m_inFlight.size()) < m_s.maxParallel; ++i) {
            const QString& key = m_hostOrder[(m_rr + i) % n];
            Host& h = m_hosts[key];
            if (h.busy || h.queue.empty())
                continue;
            if (h.nextAt <= now)
                startRequest(key, h);
            else if (wakeAt < 0 || h.nextAt < wakeAt)
                wakeAt = h.nextAt;
        }
        if (n > 0)
            m_rr = (m_rr + 1) % n;
        if (wakeAt >= 0)
            armWake(wakeAt);
    }
    // Answers that needed no request go out last, so a callback that stops the run sees
    // every request of this pass already started.
    while (!m_ready.empty()) {
        auto [item, answer] = std::move(m_ready.front());
        m_ready.pop_front();
        report(item, answer);
        if (m_finished)
            break;
    }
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
    Item item = std::move(host.queue.front());
    host.queue.pop_front();
    host.busy = true;
    ++item.attempts;
    const quint64 id = m_nextId++;
    RequestLimits limits;
    limits.deadlineMs = m_s.timeoutMs;
    const QString name = item.name;
    if (!item.testKey.isEmpty())
        m_tests[item.testKey].requestIds.push_back(id);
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

void CheckEngine::onAnswer(quint64 id, const QString& hostKey, Item item, const CheckAnswer& said)
{
    // What the server said is the answer's first fact; everything the run learns joins it.
    CheckAnswer a = said;
    if (a.facts.empty())
        a.facts.push_back(FactOf(a));
    // The request is inside its own callback: let it unwind before it goes.
    if (auto it = m_inFlight.find(id); it != m_inFlight.end()) {
        if (it->second)
            it->second.release()->deleteLater();
        m_inFlight.erase(it);
    } else {
        return; // dropped after a stop
    }
    Host& h = m_hosts[hostKey];
    h.busy = false;
    h.source = a.evidence.source;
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
        releaseSilent(h, std::nullopt); // the server lives: those were passing failures
    if (!limited && a.noAnswer && item.testKey.isEmpty() && !m_stopping) {
        // Whether the server is gone shows only after a few more: until then the name waits.
        h.silentHeld.emplace_back(std::move(item), a);
        h.nextAt = now + h.gapMs;
        if (h.queue.empty())
            releaseSilent(h, std::nullopt);
        schedule();
        return;
    }
    if (!a.connectionRefused)
        h.answered = true;
    CheckAnswer answer = a;
    if (limited) {
        widenGap(h, a.retryAfterMs);
        if (item.attempts < m_s.maxAttempts && !m_stopping) {
            h.queue.push_front(std::move(item));
            schedule();
            return;
        }
        answer = CheckAnswer::Of(DomainStatus::TimedOut, a.evidence);
    } else {
        // The widened gap has passed calmly: each calm answer halves it, back to ServerGapMs
        // within a few answers (120 s to 600 ms in eight).
        if (h.gapMs > m_s.serverGapMs)
            h.gapMs = std::max(m_s.serverGapMs, h.gapMs / 2);
        h.nextAt = now + h.gapMs;
    }
    if (!item.testKey.isEmpty())
        onSelfTest(item, answer);
    else
        holdOrReport(item, answer);
    schedule();
}

namespace {
// Replies the table could not read may still be read against the server's probes.
bool waitsForTest(const CheckAnswer& a)
{
    return a.status == DomainStatus::Free || (a.reading && a.status == DomainStatus::Failed);
}

QString freeProbeLabel()
{
    QString label;
    for (int i = 0; i < 12; ++i)
        label += QLatin1Char(char('a' + QRandomGenerator::global()->bounded(26)));
    return label;
}
} // namespace

CheckAnswer CheckEngine::afterTest(const SelfTestState& st, const CheckAnswer& in)
{
    // The test's state and the comparison with its probes join the answer as facts; the
    // verdict rule weighs them when the answer is reported.
    CheckAnswer a = in;
    if (a.facts.empty())
        a.facts.push_back(FactOf(a));
    auto test = [&](Fact::Says says, const QString& text) {
        a.facts.push_back(Fact{Fact::From::SelfTest, says, a.evidence.server, text});
    };
    switch (st.trust) {
    case Trust::Passed: {
        m_checker->Judge(a, *st.registered, st.frees);
        test(Fact::Says::Passed, st.borrowed ? QStringLiteral("自检借用本次查询中已注册的 %1").arg(st.testName) : QString());
        // The table and the forms disagree: what was proved of this server no longer holds.
        const bool unlike = std::any_of(a.facts.begin(), a.facts.end(), [](const Fact& f) { return f.says == Fact::Says::Unlike; });
        if (unlike && m_proofs)
            m_proofs->Fail(st.key);
        return a;
    }
    case Trust::Failed: test(Fact::Says::Misread, st.failure.detail); return a;
    case Trust::Incomplete: test(Fact::Says::Incomplete, st.why); return a;
    case Trust::Untested:
    case Trust::AwaitingRecord:
    case Trust::Testing: break;
    }
    return a;
}

void CheckEngine::widenGap(Host& h, int retryAfterMs)
{
    // Doubled (or as long as the server asked), at most MaxGapMs, never below the gap the
    // user set.
    const qint64 widened = std::max<qint64>(qint64(h.gapMs) * 2, retryAfterMs);
    h.gapMs = int(std::max<qint64>(m_s.serverGapMs, std::min<qint64>(MaxGapMs, widened)));
    h.nextAt = m_clock.elapsed() + h.gapMs;
}

void CheckEngine::holdOrReport(const Item& item, const CheckAnswer& a)
{
    if (m_s.selfTest)
        offerRecord(item, a);
    if (!waitsForTest(a)) {
        report(item, a);
        return;
    }
    if (!m_s.selfTest) {
        // The user turned the test off: the server's word stands alone.
        CheckAnswer off = a;
        off.facts.push_back(Fact{Fact::From::SelfTest, Fact::Says::Passed, a.evidence.server, QString()});
        report(item, off);
        return;
    }
    const DomainChecker::SelfTest t = m_checker->SelfTestFor(item.name);
    if (t.key.isEmpty()) {
        report(item, a);
        return;
    }
    SelfTestState& st = m_tests[t.key];
    if (t.name.isEmpty() && (st.trust == Trust::Untested || st.trust == Trust::AwaitingRecord)) {
        // No registered name of this domain type is known: its "free" waits for a name of the
        // run that reads as a record, and cannot be trusted without one.
        st.key = t.key;
        st.trust = Trust::AwaitingRecord;
        st.held.emplace_back(item, a);
        return;
    }
    switch (st.trust) {
    case Trust::Passed:
    case Trust::Failed:
    case Trust::Incomplete: report(item, afterTest(st, a)); return;
    case Trust::Testing:
    case Trust::AwaitingRecord: st.held.emplace_back(item, a); return;
    case Trust::Untested:
        st.held.emplace_back(item, a);
        st.key = t.key;
        if (m_stopping) {
            abandonTests();
            return;
        }
        // Proved within the day under the same tables: no need to ask again.
        if (const auto proof = m_proofs ? m_proofs->Find(t.key) : std::nullopt) {
            st.registered = proof->registered;
            st.frees = proof->frees;
            endTest(st, Trust::Passed, QString());
            return;
        }
        startProbes(t.key, t);
        return;
    }
}

void CheckEngine::offerRecord(const Item& item, const CheckAnswer& a)
{
    // Only a full record from the registry itself: a registrar and a creation date.
    if (a.status != DomainStatus::Taken || !a.reading || a.details.registrar.isEmpty() || !a.details.created.isValid() || m_stopping)
        return;
    const DomainChecker::SelfTest t = m_checker->SelfTestFor(item.name);
    if (t.key.isEmpty() || !t.name.isEmpty())
        return;
    SelfTestState& st = m_tests[t.key];
    if (st.trust != Trust::Untested && st.trust != Trust::AwaitingRecord)
        return;
    st.key = t.key;
    st.trust = Trust::Testing;
    st.registered = a;
    st.testName = item.name;
    st.borrowed = true;
    st.frees.clear();
    // Only the surely free names are asked: the registered one has answered already.
    DomainChecker::SelfTest borrowed = t;
    borrowed.name.clear();
    startProbes(t.key, borrowed);
}

bool CheckEngine::releaseUntestable()
{
    // Nothing else is under way: no name of the run read as a record for these types.
    bool any = false;
    for (SelfTestState& st : m_tests) {
        if (st.trust != Trust::AwaitingRecord || st.held.empty())
            continue;
        any = true;
        releaseHeld(st, [](const CheckAnswer& held) {
            CheckAnswer u = held;
            if (u.facts.empty())
                u.facts.push_back(FactOf(u));
            u.facts.push_back(Fact{Fact::From::SelfTest, Fact::Says::Untestable, held.evidence.server, QString()});
            return u;
        });
    }
    return any;
}

void CheckEngine::startProbes(const QString& key, const DomainChecker::SelfTest& t)
{
    SelfTestState& st = m_tests[key];
    st.trust = Trust::Testing;
    if (!st.borrowed)
        st.registered.reset();
    st.frees.clear();
    // All go first in their server's queue and are paced like any other request: the
    // registered name first, then two names fresh for this run that nobody holds (two, so
    // that a server's free form is proved by two replies alike, never by one).
    const QString freeName = freeProbeLabel() + QLatin1Char('.') + t.suffix;
    QString freeName2 = freeProbeLabel() + QLatin1Char('.') + t.suffix;
    for (const auto& [name, probe] : {std::pair{freeName2, 2}, std::pair{freeName, 2}, std::pair{t.name, 1}}) {
        if (name.isEmpty())
            continue; // a borrowed test: the registered name has answered
        Item test{0, name, 0, std::nullopt, key, probe};
        const QString hostKey = m_checker->ServerOf(name);
        enqueue(test);
        Host& h = m_hosts[hostKey];
        if (h.queue.empty())
            continue; // the server was given up: the test ended already
        h.queue.push_front(std::move(h.queue.back()));
        h.queue.pop_back();
    }
}

void CheckEngine::endTest(SelfTestState& st, Trust how, const QString& why)
{
    st.trust = how;
    st.why = why;
    if (how == Trust::Failed && m_proofs)
        m_proofs->Fail(st.key); // what was proved of this server no longer holds
    auto held = std::move(st.held);
    st.held.clear();
    for (auto& [item, answer] : held)
        m_ready.emplace_back(std::move(item), afterTest(st, answer));
}

void CheckEngine::onSelfTest(const Item& test, const CheckAnswer& a)
{
    SelfTestState& st = m_tests[test.testKey];
    if (st.trust != Trust::Testing)
        return; // the other probe already ended the test
    const QString hostKey = m_checker->ServerOf(test.name);
    Host& h = m_hosts[hostKey];
    if (!a.reading) {
        // Throttled, a transport error, an error page or silence: no verdict on the server.
        // Asked again after a pause, a few times; then its free names wait for a re-check.
        if (test.attempts < m_s.maxAttempts && !m_stopping && !h.down) {
            widenGap(h, a.retryAfterMs);
            h.queue.push_front(test);
            return;
        }
        endTest(st, Trust::Incomplete, QStringLiteral("服务器自检未完成: ") + test.name + QStringLiteral(": ") + a.evidence.detail);
        return;
    }
    auto fail = [&](const QString& name, const Evidence& said) {
        st.failure = said;
        st.failure.detail = name + QStringLiteral(": ") + said.detail;
        endTest(st, Trust::Failed, QString());
    };
    if (test.probe == 1) {
        // The registered name must read as registered; a reply the table cannot read may still
        // do, when it is about the name and plainly unlike the free names' (checked below).
        if (a.status == DomainStatus::Free || (a.status != DomainStatus::Taken && !(a.shape && a.shape->echoesName))) {
            fail(test.name, a.evidence);
            return;
        }
        st.registered = a;
        st.testName = test.name;
    } else {
        // A name nobody holds must not read as registered, and a reply about something else
        // proves no form.
        if (a.status == DomainStatus::Taken || (a.status != DomainStatus::Free && !(a.shape && a.shape->echoesName))) {
            fail(test.name, a.evidence);
            return;
        }
        st.frees.push_back(a);
    }
    if (!st.registered || st.frees.size() < 2)
        return;
    if (!provesFree(st))
        return;
    if (m_proofs && !st.borrowed)
        m_proofs->Keep(test.testKey, ProofCache::Proof{*st.registered, st.frees});
    endTest(st, Trust::Passed, QString());
}

bool CheckEngine::provesFree(SelfTestState& st)
{
    auto fail = [&](const QString& why) {
        st.failure = st.registered->evidence;
        st.failure.detail = why;
        endTest(st, Trust::Failed, QString());
        return false;
    };
    const CheckAnswer& reg = *st.registered;
    const bool freesRead = std::all_of(st.frees.begin(), st.frees.end(), [](const CheckAnswer& f) { return f.status == DomainStatus::Free; });
    if (!freesRead) {
        // The table did not read the free names: their replies prove a free form only when
        // both have the same form.
        const CheckAnswer& f1 = st.frees[0];
        const CheckAnswer& f2 = st.frees[1];
        if (!f1.shape || !f2.shape || ShapeSimilarity(*f1.shape, *f2.shape) < FormSame)
            return fail(QStringLiteral("两个未注册名称的回答形式不同（%1 / %2）").arg(f1.evidence.detail, f2.evidence.detail));
    }
    if (reg.status != DomainStatus::Taken || !freesRead) {
        // Unread on either side, the registered name's reply proves something only when it is
        // plainly unlike the free ones.
        for (const CheckAnswer& f : st.frees)
            if (!reg.shape || !f.shape || ShapeSimilarity(*reg.shape, *f.shape) > FormApart)
                return fail(st.testName + QStringLiteral(": 已注册名称的回答与未注册名称的回答相似（%1）").arg(reg.evidence.detail));
    }
    return true;
}

void CheckEngine::releaseHeld(SelfTestState& st, const std::function<CheckAnswer(const CheckAnswer&)>& as)
{
    auto held = std::move(st.held);
    st.held.clear();
    for (auto& [item, answer] : held)
        m_ready.emplace_back(std::move(item), as(answer));
}

void CheckEngine::abandonTests()
{
    // A stopped run cannot finish its tests: untested "free" names go to the timed-out list.
    for (SelfTestState& st : m_tests) {
        if (st.held.empty())
            continue;
        const bool underWay = std::any_of(st.requestIds.begin(), st.requestIds.end(), [&](quint64 id) { return m_inFlight.count(id) > 0; });
        if (st.trust == Trust::Testing && underWay && m_grace->isActive())
            continue; // the test is under way and may still land within the grace time
        releaseHeld(st, [](const CheckAnswer& held) {
            CheckAnswer t = held;
            if (t.facts.empty())
                t.facts.push_back(FactOf(t));
            t.facts.push_back(Fact{Fact::From::SelfTest, Fact::Says::Incomplete, held.evidence.server, QStringLiteral("服务器自检未完成")});
            return t;
        });
        st.trust = Trust::Untested;
    }
    QTimer::singleShot(0, this, &CheckEngine::schedule);
}

void CheckEngine::report(const Item& item, const CheckAnswer& in)
{
    // Every answer leaves through the verdict rule, with what the lists of reserved names say.
    CheckAnswer a = in;
    if (a.facts.empty())
        a.facts.push_back(FactOf(a));
    if (m_reserved)
        m_reserved->AddFacts(item.name, a.facts);
    ApplyVerdict(a);
    if (a.status == DomainStatus::Free && m_s.dnsConfirmFree && m_dns && !m_stopping) {
        // Asked again: a name DNS proved taken reads free only once its NS records are gone.
        ++m_dnsInFlight;
        m_dns->LookupNs(item.name, [this, item, a](const NsAnswer& ns) mutable {
            if (m_stopping)
                return; // the count was cleared with the stop
            --m_dnsInFlight;
            if (ns.kind == NsAnswer::Kind::Ns) {
                a.facts.push_back(Fact{Fact::From::Dns, Fact::Says::Taken, QString(), QStringLiteral("NS ") + ns.ns});
                ApplyVerdict(a);
            }
            deliver(item, a);
            schedule();
        });
        return;
    }
    deliver(item, a);
}

void CheckEngine::deliver(const Item& item, const CheckAnswer& a)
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
    m_dnsQueue.clear();
    m_probeQueue.clear();
    m_ready.clear();
    for (Host& h : m_hosts) {
        h.queue.clear();
        releaseSilent(h, std::nullopt); // answered already: they go out as they are
    }
    for (Tld& t : m_tlds)
        t.parked.clear();
    if (m_dns)
        m_dns->CancelAll();
    m_dnsInFlight = 0;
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
    for (Host& h : m_hosts)
        h.busy = false;
    abandonTests();
    finishIfDone();
}

void CheckEngine::finishIfDone()
{
    if (!m_started || m_finished || m_scheduling)
        return;
    if (!m_incoming.empty() || !m_dnsQueue.empty() || !m_probeQueue.empty() || !m_ready.empty() || !m_inFlight.empty()
        || m_dnsInFlight > 0)
        return;
    for (const Host& h : std::as_const(m_hosts))
        if (!h.queue.empty() || !h.silentHeld.empty())
            return;
    for (const Tld& t : std::as_const(m_tlds))
        if (!t.parked.empty())
            return;
    for (const SelfTestState& st : std::as_const(m_tests))
        if (!st.held.empty() && st.trust != Trust::AwaitingRecord)
            return;
    if (releaseUntestable()) {
        QTimer::singleShot(0, this, &CheckEngine::schedule);
        return;
    }
    m_finished = true;
    m_wake->stop();
    m_grace->stop();
    if (m_dns)
        m_dns->CancelAll();
    emit finished();
}
