// The availability service's answer text, for a name the first byte picks: its codes and the
// status they make.
#include "FuzzSupport.h"
#include "core/sources/CheckClient.h"
#include "core/verdict/Verdict.h"

#include <QRegularExpression>

namespace {
// Whether the code stands in the answer as a whole number, outside the echoed name.
bool hasCode(QString answer, const QString& name, const char* code)
{
    // The echoed name is blanked out first, so a name with digits such as "210.com" cannot supply
    // a "210" by itself. It is replaced with a space so that digits on either side of it do not
    // join into one number.
    if (!name.isEmpty())
        answer.replace(name, QStringLiteral(" "), Qt::CaseInsensitive);
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    // Only whole digit runs are compared, so "2100" matches as "2100", which is not "210", and
    // "x210y" still yields "210".
    for (auto it = digits.globalMatch(answer); it.hasNext();)
        if (it.next().captured() == QLatin1String(code))
            return true;
    return false;
}
} // namespace

void fuzz::Prepare() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is needed to pick the name, so an empty input is skipped.
    if (size < 1)
        return 0;
    static const char* const names[] = {"", "example.com", "210.com", "xn--fiqs8s.cn"};
    // The byte modulo 4 picks the name, so byte 6 gives 6 % 4 = 2, "210.com". Index 0 is the empty
    // name, and hasCode then replaces nothing.
    const QString name = QString::fromLatin1(names[data[0] % 4]);
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const CheckOutcome o = CheckResult(answer, name);
    const CheckOutcome again = CheckResult(answer, name);
    FUZZ_CHECK(o.free == again.free && o.taken == again.taken && o.status == again.status, "an answer reads the same twice");

    CheckAnswer a = ServiceChecker::Classify(answer, name);
    ApplyVerdict(a);
    if (a.status() == DomainStatus::Free) {
        // A free status needs a standalone 210 outside the name and none of 211, 212 or 213, as
        // checked on the same text the service answered.
        FUZZ_CHECK(hasCode(answer, name, "210"), "free only on 210");
        FUZZ_CHECK(!hasCode(answer, name, "211") && !hasCode(answer, name, "212") && !hasCode(answer, name, "213"),
                   "210 beside another result is not free");
        FUZZ_CHECK(a.listFree() && !a.listTimedOut(), "a free name is listed as free only");
    }
    if (a.listFree())
        FUZZ_CHECK(a.status() == DomainStatus::Free, "the free list holds only free names");
    if (a.listTimedOut())
        FUZZ_CHECK(a.status() == DomainStatus::TimedOut, "the timed-out list holds only timed-out names");
    return 0;
}
