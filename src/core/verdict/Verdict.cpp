#include "core/verdict/Verdict.h"
#include <QCoreApplication>

namespace {
using From = Fact::From;
using Says = Fact::Says;

const Fact* find(const std::vector<Fact>& facts, From from, Says says)
{
    for (const Fact& f : facts)
        if (f.from == from && f.says == says)
            return &f;
    return nullptr;
}

bool isAuthority(From f)
{
    return f == From::Rdap || f == From::Whois || f == From::Service;
}

// The first of the authority's own facts that says `says`.
const Fact* authority(const std::vector<Fact>& facts, Says says)
{
    for (const Fact& f : facts)
        if (isAuthority(f.from) && f.says == says)
            return &f;
    return nullptr;
}

EvidenceSource sourceOf(From f)
{
    switch (f) {
    case From::Service: return EvidenceSource::Service;
    case From::Dns: return EvidenceSource::Dns;
    case From::Zone: return EvidenceSource::Zone;
    case From::Whois:
    case From::Form: return EvidenceSource::Whois;
    case From::Rdap:
    case From::Input:
    case From::SelfTest:
    case From::Reserved: return EvidenceSource::Rdap;
    }
    return EvidenceSource::Rdap;
}

Evidence evidenceOf(const Fact& f)
{
    // Said without asking anyone ("不是有效的域名"): no server to name.
    return Evidence{sourceOf(f.from), f.from == From::Input ? QString() : f.server, f.text};
}

Verdict with(DomainStatus s, const Fact& f, const QString& detail = {})
{
    Verdict v;
    v.status = s;
    v.evidence = evidenceOf(f);
    if (!detail.isEmpty())
        v.evidence.detail = detail;
    return v;
}

// "404 读作未注册", "表读作未注册（No match）" …
QString freeSaid(const Fact& f)
{
    switch (f.from) {
    case From::Whois: return QCoreApplication::translate("Verdict", "表读作未注册（%1）").arg(f.text);
    case From::Form: return QCoreApplication::translate("Verdict", "对照读作未注册（%1）").arg(f.text);
    default: return f.text + QCoreApplication::translate("Verdict", " 读作未注册");
    }
}

QString againstSaid(const Fact& f)
{
    switch (f.from) {
    case From::Dns: return QCoreApplication::translate("Verdict", "DNS 有 NS 记录（%1）").arg(f.text);
    case From::Zone: return QCoreApplication::translate("Verdict", "区域文件有委派（%1）").arg(f.text);
    default: return f.text;
    }
}

QString withNote(QString detail, const std::vector<Fact>& facts)
{
    if (const Fact* maybe = find(facts, From::Reserved, Says::MaybeReserved))
        detail += QCoreApplication::translate("Verdict", "；可能为保留名称（%1）").arg(maybe->text);
    return detail;
}
} // namespace

Verdict Decide(const std::vector<Fact>& facts)
{
    // A name that cannot be asked about is said so first: nothing else was asked.
    if (const Fact* bad = find(facts, From::Input, Says::BadName))
        return with(DomainStatus::BadParameter, *bad);

    // The statements that the name is free: the authority's own, or its reply in the server's
    // proven free form.
    const Fact* free = authority(facts, Says::Free);
    const Fact* formFree = find(facts, From::Form, Says::Free);
    const Fact* anyFree = free ? free : formFree;

    // NS records and zone delegations prove a name taken, never free.
    const Fact* against = find(facts, From::Zone, Says::Taken);
    if (!against)
        against = find(facts, From::Dns, Says::Taken);
    if (against) {
        if (anyFree) {
            Verdict v = with(DomainStatus::Failed, *anyFree, freeSaid(*anyFree) + QCoreApplication::translate("Verdict", "，") + againstSaid(*against));
            v.conflict = true;
            return v;
        }
        if (const Fact* taken = authority(facts, Says::Taken))
            return with(DomainStatus::Taken, *taken);
        return with(DomainStatus::Taken, *against);
    }

    // The service's codes in its own order of weight: 213, then 212.
    for (Says s : {Says::TimedOut, Says::Throttled})
        if (const Fact* t = authority(facts, s))
            return with(DomainStatus::TimedOut, *t);
    if (const Fact* bad = authority(facts, Says::BadName))
        return with(DomainStatus::BadParameter, *bad);

    const Fact* taken = authority(facts, Says::Taken);
    if (!taken)
        taken = authority(facts, Says::Reserved);
    const Fact* formTaken = find(facts, From::Form, Says::Taken);
    if (taken || formTaken) {
        if (anyFree) {
            const Fact& t = taken ? *taken : *formTaken;
            if (anyFree->from == From::Service && t.from == From::Service) {
                Verdict v = with(DomainStatus::Failed, t, QCoreApplication::translate("Verdict", "回答同时含 %1（未注册）和 %2（已注册）").arg(anyFree->text, t.text));
                v.conflict = true;
                return v;
            }
            Verdict v = with(DomainStatus::Failed, *anyFree, freeSaid(*anyFree) + QCoreApplication::translate("Verdict", "，又读作已注册（%1）").arg(t.text));
            v.conflict = true;
            return v;
        }
        if (taken && taken->says == Says::Reserved)
            return with(DomainStatus::Taken, *taken, QCoreApplication::translate("Verdict", "保留: ") + taken->text);
        if (taken)
            return with(DomainStatus::Taken, *taken, withNote(taken->text, facts));
        return with(DomainStatus::Taken, *formTaken, QCoreApplication::translate("Verdict", "对照: ") + formTaken->text);
    }

    if (anyFree) {
        if (const Fact* unlike = find(facts, From::Form, Says::Unlike)) {
            Verdict v = with(DomainStatus::Failed, *anyFree, unlike->text);
            v.conflict = true;
            return v;
        }
        if (const Fact* r = find(facts, From::Reserved, Says::Reserved))
            return with(DomainStatus::Taken, *anyFree, r->text);
        QString said = free ? free->text : QCoreApplication::translate("Verdict", "对照: ") + formFree->text;
        if (free && formFree)
            said = QCoreApplication::translate("Verdict", "表+对照: ") + free->text;
        // The service speaks for its registrar and is not tested; a registry's "free" counts
        // only once the same server read a registered name of the type as registered.
        if (anyFree->from == From::Service)
            return with(DomainStatus::Free, *anyFree, withNote(said, facts));
        // The worst of what the tests say counts: one that passed never hides one that did not.
        const Fact* test = nullptr;
        for (Says s : {Says::Misread, Says::Incomplete, Says::Untestable, Says::Off, Says::Passed})
            if (!test)
                test = find(facts, From::SelfTest, s);
        if (!test)
            return with(DomainStatus::Failed, *anyFree, QCoreApplication::translate("Verdict", "未能自检: ") + said);
        switch (test->says) {
        case Says::Passed:
            if (!test->text.isEmpty())
                said += QCoreApplication::translate("Verdict", "（%1）").arg(test->text);
            return with(DomainStatus::Free, *anyFree, withNote(said, facts));
        case Says::Off:
            // The user's choice: said, so that an untested free never looks like a tested one.
            return with(DomainStatus::Free, *anyFree, withNote(said + QCoreApplication::translate("Verdict", "（未经服务器自检）"), facts));
        case Says::Misread: return with(DomainStatus::Failed, *anyFree, QCoreApplication::translate("Verdict", "服务器自检未通过: ") + test->text);
        case Says::Incomplete: return with(DomainStatus::TimedOut, *anyFree, test->text);
        default: return with(DomainStatus::Failed, *anyFree, QCoreApplication::translate("Verdict", "未能自检: ") + said);
        }
    }

    // A reply neither the free form nor a record: what sets it apart is the evidence.
    if (authority(facts, Says::Unreadable))
        if (const Fact* unlike = find(facts, From::Form, Says::Unlike))
            return with(DomainStatus::Failed, *unlike);
    if (const Fact* unread = authority(facts, Says::Unreadable)) {
        Verdict v = with(unread->from == From::Service ? DomainStatus::NoCode : DomainStatus::Failed, *unread);
        return v;
    }
    if (const Fact* failed = authority(facts, Says::Failed))
        return with(DomainStatus::Failed, *failed);
    if (!facts.empty())
        return with(DomainStatus::Failed, facts.front());
    Verdict v;
    v.evidence.detail = QCoreApplication::translate("Verdict", "没有回答");
    return v;
}

void ApplyVerdict(CheckAnswer& a)
{
    const Verdict v = Decide(a.facts);
    a.m_status = v.status;
    a.m_evidence = v.evidence;
    a.m_conflict = v.conflict;
    a.m_decided = true;
}
