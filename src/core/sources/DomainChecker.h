#pragma once
// One way of asking whether a name is free: the registrar's service, RDAP or WHOIS. A checker
// starts one request per name; every request owns its connection, deadline and byte budget,
// and reports once through its own callback, so no answer can reach another name.

#include "core/verdict/Evidence.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The server a URL names, as requests are paced: "host:port" with the scheme's default port.
class QUrl;
QString ServerKeyOf(const QUrl& url);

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
    // Adds what comparing an answer with the same server's answers in this run for its
    // registered test name and for surely free names shows (a Form fact), if anything.
    virtual void Judge(CheckAnswer& answer, const CheckAnswer& registered, const std::vector<CheckAnswer>& freeProbes) const
    {
        (void)answer;
        (void)registered;
        (void)freeProbes;
    }
    // Whether a suffix that the Public Suffix List names only in its private section is a
    // domain type this checker's servers sell ("uk.com" in a user's own server table).
    virtual bool ServesSuffix(const QString& suffix) const
    {
        (void)suffix;
        return false;
    }
};
