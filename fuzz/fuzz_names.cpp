// A typed or pasted line as a name: cleaning, the domain-name rules, the ASCII form and the
// registrable domain by the Public Suffix List.
#include "FuzzSupport.h"
#include "core/registry/RegistryCheck.h"
#include "core/sources/Registrable.h"
#include "core/text/TextRules.h"

void fuzz::Prepare() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString clean = CleanDomainLine(line);
    FUZZ_CHECK(CleanDomainLine(clean) == clean, "a cleaned line stays as it is");
    const bool isName = IsDomainName(clean);

    const QString ace = RegistryChecker::AsciiName(clean);
    if (!ace.isEmpty()) {
        FUZZ_CHECK(RegistryChecker::AsciiName(ace) == ace, "the ASCII form of an ASCII form is itself");
        for (QChar c : ace)
            FUZZ_CHECK(c.unicode() < 128, "an ASCII form is ASCII");
    }

    const RegistrableName r = RegistrableOf(clean);
    if (r.kind == RegistrableName::Kind::Registrable)
        FUZZ_CHECK(isName || !ace.isEmpty(), "a registrable name is a domain name");
    if (r.kind == RegistrableName::Kind::Registrable || r.kind == RegistrableName::Kind::Below) {
        FUZZ_CHECK(!r.registrable.isEmpty(), "a registrable name names its domain");
        FUZZ_CHECK(RegistrableOf(r.registrable).kind == RegistrableName::Kind::Registrable, "a registrable domain is registrable");
        FUZZ_CHECK(RegistrableOf(r.registrable).registrable == r.registrable, "a registrable domain is its own");
    }
    NotRegistrableReason(r);
    bool shortened = false;
    const QString candidate = RegistrableCandidate(clean, &shortened);
    FUZZ_CHECK(shortened || candidate == clean, "a name comes back as it is unless it was shortened");
    bool twice = false;
    FUZZ_CHECK(RegistrableCandidate(candidate, &twice) == candidate && !twice, "a candidate is its own candidate");
    PublicSuffixOf(clean);
    return 0;
}
