#pragma once
// The one rule that turns what the sources saw of a name into its status. "尚未注册" needs a
// free statement from the authority (an RDAP 404 from the TLD's base, a free reading by the
// server table, the service's 210, or a reply in the server's proven free form) and a passed
// self-test for that server and domain type, and nothing against it: no NS records, no zone
// delegation, no record, no reservation. Sources that disagree give "接口失败" with both sides.
// No I/O: the same facts always give the same verdict.

#include "core/verdict/Evidence.h"

#include <vector>

struct Verdict {
    DomainStatus status = DomainStatus::Failed;
    Evidence evidence;
    bool conflict = false; // sources disagree
};

Verdict Decide(const std::vector<Fact>& facts);

// ApplyVerdict (declared with CheckAnswer) sets an answer's status, evidence and conflict from
// its facts by this rule.
