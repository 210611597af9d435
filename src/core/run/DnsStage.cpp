#include "core/run/DnsStage.h"
#include <QCoreApplication>

#include "core/run/EngineSettings.h"
#include "core/sources/DnsPrecheck.h"

#include <QRandomGenerator>

DnsStage::DnsStage(const EngineSettings& s, Hooks hooks)
    : m_precheck(s.dnsPrecheck), m_confirm(s.dnsConfirmFree), m_parallel(s.dnsParallel), m_hooks(std::move(hooks))
{
    if (!m_precheck && !m_confirm)
        return;
    m_dns = std::make_unique<DnsResolver>(s.dnsServer, s.timeoutMs);
    if (!m_dns->isValid()) {
        m_error = m_dns->errorText();
        m_dns.reset();
    }
}

DnsStage::~DnsStage() = default;

bool DnsStage::prechecks() const
{
    return m_dns && m_precheck && !m_off && !m_stopped;
}

bool DnsStage::confirms() const
{
    return m_dns && m_confirm && !m_stopped;
}

void DnsStage::Add(RunItem item, const QString& type)
{
    auto it = m_types.find(type);
    if (it == m_types.end()) {
        // Once per type and run a random label is looked up: NS records for it mean a wildcard,
        // and then an NS answer proves nothing there. The probe waits for a place like any lookup.
        it = m_types.insert(type, Type{});
        m_probes.push_back(type);
    }
    if (it->state == Wildcard::Yes)
        m_hooks.onward(std::move(item));
    else
        m_queue.emplace_back(std::move(item), type);
}

void DnsStage::Pump()
{
    while (prechecks() && m_inFlight < m_parallel && !m_probes.empty()) {
        const QString type = m_probes.front();
        m_probes.pop_front();
        startProbe(type);
    }
    while (prechecks() && m_inFlight < m_parallel && !m_queue.empty()) {
        auto [item, type] = std::move(m_queue.front());
        m_queue.pop_front();
        startLookup(std::move(item), type);
    }
}

void DnsStage::startProbe(const QString& type)
{
    ++m_inFlight;
    QString label;
    for (int i = 0; i < 20; ++i)
        label += QLatin1Char(char('a' + QRandomGenerator::global()->bounded(26)));
    m_dns->LookupNs(label + QLatin1Char('.') + type, [this, type](const NsAnswer& a) {
        if (m_stopped)
            return; // an answer already on its way when the run stopped
        --m_inFlight;
        count(a);
        Type& t = m_types[type];
        // Only a clear "no such name" proves there is no wildcard; a probe that failed or timed
        // out leaves the type unproven, and its NS answers go to the registry.
        t.state = a.kind == NsAnswer::Kind::NoNs ? Wildcard::No : Wildcard::Yes;
        auto parked = std::move(t.parked);
        t.parked.clear();
        for (auto& [item, answer] : parked) {
            if (t.state == Wildcard::No)
                m_hooks.taken(std::move(item), answer);
            else
                m_hooks.onward(std::move(item));
        }
        m_hooks.settled();
    });
}

void DnsStage::count(const NsAnswer& a)
{
    // A DnsServer that answers nothing would cost a deadline for every name: if the first
    // lookups all time out, the pre-check is off for the run.
    if (m_off || m_answers >= Trial)
        return;
    ++m_answers;
    if (a.timedOut)
        ++m_timeouts;
    if (m_answers < Trial || m_timeouts < Trial)
        return;
    m_off = true;
    // Lookups under way still answer; nothing waits for a new one.
    auto waiting = std::move(m_queue);
    m_queue.clear();
    for (auto& [item, type] : waiting)
        m_hooks.onward(std::move(item));
    m_probes.clear();
    for (Type& t : m_types) {
        if (t.state == Wildcard::Probing) {
            t.state = Wildcard::Yes; // unproven
            for (auto& [item, answer] : t.parked)
                m_hooks.onward(std::move(item));
            t.parked.clear();
        }
    }
    m_hooks.off(QCoreApplication::translate("DnsStage", "DNS 服务器无响应（前 %1 次查询都超时），本次不做 DNS 预查").arg(Trial));
}

void DnsStage::startLookup(RunItem item, const QString& type)
{
    ++m_inFlight;
    const QString name = item.name;
    m_dns->LookupNs(name, [this, type, item = std::move(item)](const NsAnswer& a) mutable {
        // After a stop nothing may be parked behind a probe that will never answer.
        if (m_stopped)
            return;
        --m_inFlight;
        count(a);
        if (a.kind == NsAnswer::Kind::Ns) {
            CheckAnswer taken = CheckAnswer::Saw({Fact::From::Dns, Fact::Says::Taken, QString(), QStringLiteral("NS ") + a.ns});
            Type& t = m_types[type];
            if (t.state == Wildcard::No)
                m_hooks.taken(std::move(item), std::move(taken));
            else if (t.state == Wildcard::Probing)
                t.parked.emplace_back(std::move(item), std::move(taken));
            else
                m_hooks.onward(std::move(item));
        } else {
            m_hooks.onward(std::move(item)); // no NS, SERVFAIL or silence: the registry decides
        }
        m_hooks.settled();
    });
}

void DnsStage::ConfirmFree(const QString& name, std::function<void(const QString& ns)> done)
{
    ++m_inFlight;
    m_dns->LookupNs(name, [this, done = std::move(done)](const NsAnswer& ns) {
        if (m_stopped)
            return; // the count was cleared with the stop
        --m_inFlight;
        done(ns.kind == NsAnswer::Kind::Ns ? ns.ns : QString());
        m_hooks.settled();
    });
}

bool DnsStage::idle() const
{
    if (m_inFlight > 0 || !m_queue.empty() || !m_probes.empty())
        return false;
    for (const Type& t : m_types)
        if (!t.parked.empty())
            return false;
    return true;
}

void DnsStage::Stop()
{
    m_stopped = true;
    m_queue.clear();
    m_probes.clear();
    for (Type& t : m_types)
        t.parked.clear();
    if (m_dns)
        m_dns->CancelAll();
    m_inFlight = 0;
}

void DnsStage::Cancel()
{
    if (m_dns)
        m_dns->CancelAll();
}
