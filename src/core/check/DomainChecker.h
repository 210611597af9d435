#pragma once
// One way of asking whether a name is free: the registrar's service, RDAP or WHOIS. A checker
// starts one request per name; every request owns its connection, deadline and byte budget,
// and reports once through its own callback, so no answer can reach another name.

#include "core/check/DomainDetails.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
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

// What an answer rests on: who said it and the code or phrase that decided.
struct Evidence {
    EvidenceSource source = EvidenceSource::Service;
    QString server; // host, empty for the service and DNS
    QString detail; // "404", "No matching record.", "NS ns1.example.net", "210"
};

// A reply reduced to its form: the asked name replaced, digits blanked, field values dropped,
// each line hashed; comment lines apart. Two replies of one server about two free names have
// the same shape; a free and a registered one do not.
struct ReplyShape {
    std::vector<quint32> own;      // sorted, each once
    std::vector<quint32> comments; // sorted, each once
    QString firstLine;             // the reply's first own line, for evidence
};
// 0 (nothing alike) to 1 (the same form): the share of lines the two have in common, of their
// own lines where either has any, else of their comments.
double ShapeSimilarity(const ReplyShape& a, const ReplyShape& b);

struct CheckAnswer {
    DomainStatus status = DomainStatus::Failed;
    // Which result lists the name joins. A registry's answer joins at most the one its status
    // names; the service can say free and timed out at once.
    bool listFree = false;
    bool listTimedOut = false;
    Evidence evidence;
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
    std::shared_ptr<const ReplyShape> shape; // a WHOIS reply's form, for comparing with the probes

    static CheckAnswer Of(DomainStatus status, Evidence evidence);
};

// The server a URL names, as requests are paced: "host:port" with the scheme's default port.
class QUrl;
QString ServerKeyOf(const QUrl& url);

// "尚未注册" …; empty for NoCode (the status cell is left as it is).
QString StatusText(DomainStatus status);
// "free", "taken", "bad", "timeout", "failed", "none".
QString StatusKey(DomainStatus status);
// "RDAP rdap.verisign.com: 404", "WHOIS whois.cnnic.cn: No matching record.",
// "DNS: NS ns1.example.net", "服务: 210".
QString EvidenceText(const Evidence& e);

// Hard limits on one request, curl's --max-time, --max-filesize and --max-redirs.
struct RequestLimits {
    int deadlineMs = 30000; // from the first byte sent to the last byte read, every hop
    qint64 maxBytes = 1024 * 1024;
    int maxRedirects = 5;
};

// One request under way. Destroying it aborts it; an aborted request never reports.
class CheckRequest : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CheckRequest() override = default;
};

class DomainChecker {
public:
    using Done = std::function<void(const CheckAnswer&)>;
    virtual ~DomainChecker() = default;

    // An answer that needs no request (a malformed name, a TLD without a server).
    virtual std::optional<CheckAnswer> Immediate(const QString& name) const = 0;
    // The server the request for `name` goes to: "host:port". Requests are paced per server.
    virtual QString ServerOf(const QString& name) const = 0;
    // Starts the request; `done` is called once, later, unless the request is destroyed first.
    virtual std::unique_ptr<CheckRequest> Start(const QString& name, const RequestLimits& limits, Done done) = 0;

    // A name that must be registered, asked of the same server as `name`, so that the server's
    // "free" can be trusted only once it still reads a registered name as registered. `key`
    // is what the verdict is kept under in a run (the RDAP base or the WHOIS host); an empty
    // `name` means the server is not tested.
    // The test is kept per server and domain type: one RDAP base serves hundreds of TLDs, and
    // each must prove its own. `suffix` is the domain type, for the run's surely free probe.
    // A `key` with an empty `name` means the domain type has no known test name: its "free"
    // cannot be trusted.
    struct SelfTest {
        QString key;
        QString name;
        QString suffix;
    };
    virtual SelfTest SelfTestFor(const QString& name) const
    {
        (void)name;
        return {};
    }
    // What the checker's self-tests rest on (its tables), so that a proof kept from an earlier
    // run counts only under the same tables; empty: proofs are not kept.
    virtual QString ProofTag() const { return {}; }
    // An answer read against the same server's answers in this run for its registered test
    // name and for a surely free name: the final answer.
    virtual CheckAnswer Judge(const CheckAnswer& answer, const CheckAnswer& registered, const CheckAnswer& freeProbe) const
    {
        (void)registered;
        (void)freeProbe;
        return answer;
    }
};
