#pragma once
// The ground every part of a check stands on: a name's status, what each source saw of it,
// and the answer a source hands back. Nothing here asks anyone.

#include "core/verdict/DomainDetails.h"

#include <QString>
#include <memory>
#include <vector>

enum class DomainStatus {
    Free,         // "尚未注册"
    Taken,        // "已经注册"
    BadParameter, // "参数错误"
    TimedOut,     // "查询超时"
    Failed,       // "接口失败"
    NoCode,       // the service answered without one of its result codes
};

enum class EvidenceSource { Service, Rdap, Whois, Dns, Zone }; // Zone: a registry's zone file the user gave

// What an answer rests on, as the user sees it: who said it and the code or phrase that decided.
struct Evidence {
    EvidenceSource source = EvidenceSource::Service;
    QString server; // host, empty for the service and DNS
    QString detail; // "404", "No matching record.", "NS ns1.example.net", "210"
};

// One thing one source saw of a name. A name gathers these; only the verdict rule turns them
// into a status (core/verdict/Verdict.h).
struct Fact {
    enum class From {
        Input,    // the name itself, checked before anything is sent
        Zone,     // a zone file delegates it
        Dns,      // NS records
        Rdap,     // the TLD's RDAP base
        Whois,    // a WHOIS reply, read by the server table
        Form,     // a WHOIS reply compared with the server's probes in this run
        Service,  // the registrar's availability service
        SelfTest, // the state of the server's self-test for the name's domain type
        Reserved, // a list of names no one can register
    };
    enum class Says {
        Free,
        Taken,
        Reserved,      // reserved by the registry or by contract: no one can register it
        MaybeReserved, // on a list whose names were often released: a note only
        Throttled,     // the server asked us to slow down, or refused the query
        TimedOut,
        Unreadable,    // an answer nobody could read
        Failed,        // a transport error, an error page
        BadName,       // not a name this source can be asked about
        Unlike,        // Form: unlike the server's free replies, though the table read free
        // SelfTest:
        Passed,
        Misread,    // the server read a registered name as free, or a free one as registered
        Incomplete, // the test could not be finished
        Untestable, // no registered name of this type is known
        Off,        // the user turned the test off
    };
    From from = From::Input;
    Says says = Says::Failed;
    QString server;
    QString text;
};

struct ReplyShape;
struct CheckAnswer;

// Sets the answer's verdict from its facts (core/verdict/Verdict.h). The one way a live answer
// gets a status.
void ApplyVerdict(CheckAnswer& a);

// What was learnt of one name: the facts the sources saw, and the verdict the rule drew from
// them. Sources add facts and never a status; the verdict is set only by ApplyVerdict (or read
// back from a file the rule's verdict was written to), so the two cannot drift apart.
struct CheckAnswer {
    // What the sources saw; the verdict rule's only input.
    std::vector<Fact> facts;
    DomainDetails details; // of a registered name, as far as the registry's answer told

    // Signs for the scheduler, not shown: the server asked us to slow down (with the wait it
    // named, in ms, or 0), or refused or reset the connection.
    bool rateLimited = false;
    int retryAfterMs = 0;
    bool connectionRefused = false;
    bool noAnswer = false; // nothing came back: a time-out, a refused or reset connection
    // The server's own reading of the name: an RDAP 200 or a proper 404, a WHOIS reply read,
    // whatever it said. Throttling, transport errors, error pages and time-outs are not.
    bool reading = false;
    std::shared_ptr<const ReplyShape> shape; // a reply's form, for comparing with the probes

    // The verdict: "尚未注册" …, what it rests on, and whether sources disagree (a free reading
    // against NS records: "接口失败" that a details query shows too).
    DomainStatus status() const { return m_status; }
    const Evidence& evidence() const { return m_evidence; }
    bool conflict() const { return m_conflict; }
    // Which result lists the name joins: the free list only for "尚未注册", the timed-out list
    // only for "查询超时".
    bool listFree() const { return m_status == DomainStatus::Free; }
    bool listTimedOut() const { return m_status == DomainStatus::TimedOut; }
    // Whether the rule has weighed the facts.
    bool decided() const { return m_decided; }

    // An answer of one fact: what one source saw.
    static CheckAnswer Saw(Fact fact);
    // What a source said itself: its first fact, the one its answer was made with.
    const Fact* said() const { return facts.empty() ? nullptr : &facts.front(); }
    bool says(Fact::Says what) const { return said() && said()->says == what; }
    // A verdict read back from a journal or a proof file that the rule's verdict was written to.
    static CheckAnswer Restored(DomainStatus status, Evidence evidence, bool conflict = false);

private:
    friend void ApplyVerdict(CheckAnswer& a);
    DomainStatus m_status = DomainStatus::Failed;
    Evidence m_evidence;
    bool m_conflict = false;
    bool m_decided = false;
};

// "尚未注册" …; empty for NoCode (the status cell is left as it is).
QString StatusText(DomainStatus status);
// Whether `text` is the status's text in either language (a file written in one language is
// read back in the other).
bool IsStatusText(const QString& text, DomainStatus status);
// "free", "taken", "bad", "timeout", "failed", "none".
QString StatusKey(DomainStatus status);
// And back; an unknown key is Failed.
DomainStatus StatusOfKey(const QString& key);
// "RDAP rdap.verisign.com: 404", "WHOIS whois.cnnic.cn: No matching record.",
// "DNS: NS ns1.example.net", "服务: 210".
QString EvidenceText(const Evidence& e);
