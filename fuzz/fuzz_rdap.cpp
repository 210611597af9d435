// An RDAP response from a TLD's own base: the first byte picks the HTTP status, the rest is
// the body. Its verdict, and a record's details (registrar, dates, lifecycle).
#include "FuzzSupport.h"
#include "core/registry/RegistryCheck.h"
#include "core/sources/HttpFetch.h"
#include "core/verdict/DomainDetails.h"
#include "core/verdict/Verdict.h"

#include <QDate>
#include <QUrl>

void fuzz::Prepare() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int statuses[] = {200, 404, 429, 500, 403, 301, 400, 503};
    const QUrl base(QStringLiteral("https://rdap.example.com/v1/"));
    HttpResult r;
    r.status = statuses[data[0] % 8];
    r.body = fuzz::Bytes(data + 1, size - 1);
    r.contentType = (data[0] & 8) ? QByteArray("application/rdap+json") : QByteArray("application/json");
    r.url = QUrl(QStringLiteral("https://rdap.example.com/v1/domain/example.com"));
    if (data[0] & 16)
        r.retryAfterMs = 1000;

    CheckAnswer a = RegistryChecker::ClassifyRdap(base, r);
    ApplyVerdict(a);
    CheckAnswer again = RegistryChecker::ClassifyRdap(base, r);
    ApplyVerdict(again);
    FUZZ_CHECK(a.status() == again.status() && EvidenceText(a.evidence()) == EvidenceText(again.evidence()), "an answer reads the same twice");
    if (r.status != 404)
        FUZZ_CHECK(a.status() != DomainStatus::Free, "only a not-found makes a name free");
    if (a.status() == DomainStatus::Free)
        FUZZ_CHECK(!a.listTimedOut() && a.listFree(), "a free name is listed as free only");

    const DomainDetails d = RdapDetails(r.body);
    const DomainDetails d2 = RdapDetails(r.body);
    FUZZ_CHECK(d.registrar == d2.registrar && d.created == d2.created && d.expires == d2.expires && d.statuses == d2.statuses,
               "details read the same twice");
    const QDate today(2026, 12, 13);
    const Lifecycle l = LifecycleOf(d, today);
    FUZZ_CHECK(LifecycleOf(d, today) == l, "a lifecycle is decided once");
    DetailsText(d);
    LifecycleText(l);
    return 0;
}
