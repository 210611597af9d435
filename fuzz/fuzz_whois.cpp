// A WHOIS reply read by the server table: the entry is picked by the input's first two bytes
// (every server's own entry, every family, the generic reading), the third picks the name
// asked. "@@" in the reply stands for that name, written in one of its spellings.
#include "FuzzSupport.h"
#include "core/registry/ReplyForm.h"
#include "core/registry/WhoisTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <utility>
#include <vector>

namespace {
// This is built once and shared by every input: the loaded table, every way of reaching an entry,
// and two fixed reply forms.
struct Setup {
    WhoisTable table;
    // An empty RDAP host means the entry is picked by the WHOIS host alone.
    std::vector<std::pair<QString, QString>> readers; // (host, RDAP host) reaching each entry
    // The first is a no-match reply and the second is a record. Each fuzzed reply's likeness to
    // both is checked.
    std::shared_ptr<const ReplyShape> probes[2];
};

const Setup& setup()
{
    // The static is built on the first call. Prepare makes that call, so the loading precedes the
    // first input.
    static const Setup s = [] {
        Setup s;
        const QString file = fuzz::SourceFile("data/whois-servers.json");
        QString error;
        FUZZ_CHECK(s.table.Load(file, &error), "the shipped table loads");
        // Each listed host reaches its own entry.
        for (const QString& h : s.table.Hosts())
            s.readers.emplace_back(h, QString());
        // The same file is parsed again as plain JSON to find its "families" object.
        const QJsonObject families = QJsonDocument::fromJson(fuzz::ReadFile(file)).object().value(QLatin1String("families")).toObject();
        for (auto it = families.begin(); it != families.end(); ++it) {
            const QJsonObject f = it.value().toObject();
            // "hosts" and "rdap" may be an array or a string, and this takes the first element or
            // the string. A missing key gives an empty string, and that family is then skipped.
            auto firstOf = [&](const char* key) {
                const QJsonValue v = f.value(QLatin1String(key));
                return v.isArray() ? v.toArray().at(0).toString() : v.toString();
            };
            if (const QString h = firstOf("hosts"); !h.isEmpty())
                s.readers.emplace_back(h, QString());
            // An unlisted WHOIS host is paired with the family's RDAP host, so only the RDAP host
            // can select that family.
            if (const QString r = firstOf("rdap"); !r.isEmpty())
                s.readers.emplace_back(QStringLiteral("whois.unlisted.invalid"), r);
        }
        // An unlisted host with no RDAP host has no entry to reach.
        s.readers.emplace_back(QStringLiteral("whois.unlisted.invalid"), QString()); // the generic reading
        s.probes[0] = ReplyFormOf(QStringLiteral("No match for \"FREE1PROBE.COM\".\n>>> Last update of whois database: 2026-12-13 <<<\n"),
                                  QStringLiteral("free1probe.com"));
        s.probes[1] = ReplyFormOf(QStringLiteral("Domain Name: TAKEN.COM\nRegistrar: Example\nCreation Date: 2001-02-03\n"),
                                  QStringLiteral("taken.com"));
        return s;
    }();
    return s;
}

bool sameShape(const ReplyShape& a, const ReplyShape& b)
{
    // The five fields are compared one by one; two forms are the same only when all five match.
    return a.own == b.own && a.comments == b.comments && a.sequence == b.sequence && a.echoesName == b.echoesName && a.lines == b.lines;
}
} // namespace

void fuzz::Prepare()
{
    setup();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The three bytes are two to pick the reader and one to pick the name.
    if (size < 3)
        return 0;
    const Setup& s = setup();
    // The two bytes form a little-endian number, so 0x05 then 0x01 gives 5 | 256 = 261, taken
    // modulo the number of readers.
    const auto& [host, rdapHost] = s.readers[size_t(data[0] | data[1] << 8) % s.readers.size()];
    // ASCII and IDN names, one with digits and hyphens.
    static const char* const names[] = {"example.com", "xn--fiqs8s.cn", "xn--mnchen-3ya.de", "a-1b2.co.uk"};
    const QString ace = QString::fromLatin1(names[data[2] % 4]);
    // For an ASCII name such as "example.com", the Unicode spelling equals the ACE one.
    const QString unicode = QUrl::fromAce(ace.toLatin1());
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    // The four spellings are ACE, upper-case ACE, Unicode and upper-case Unicode.
    const QStringList spellings = {ace, ace.toUpper(), unicode, unicode.toUpper()};

    std::optional<WhoisReading> first;
    for (const QString& spelling : spellings) {
        QString reply = text;
        // The name is padded with spaces so it cannot fuse with the fuzzed text around "@@".
        reply.replace(QLatin1String("@@"), QLatin1Char(' ') + spelling + QLatin1Char(' '));
        // The name asked is always the ACE form, and only the reply's spelling varies, so the
        // verdict and the form must stay the same across the four passes.
        const WhoisReading r = s.table.Read(host, ace, reply, rdapHost);
        const WhoisReading again = s.table.Read(host, ace, reply, rdapHost);
        FUZZ_CHECK(r.verdict == again.verdict && r.line == again.line, "a reply reads the same twice");
        FUZZ_CHECK(r.details.registrar == again.details.registrar && r.details.created == again.details.created
                       && r.details.expires == again.details.expires,
                   "a record's details read the same twice");
        // A non-null shape is required here before the dereferences below.
        FUZZ_CHECK(r.shape && again.shape && sameShape(*r.shape, *again.shape), "a reply has one form");
        if (!first) {
            first = r;
        } else {
            // The differing counts are printed before the check fails, so a failing input shows
            // which part of the form moved.
            if (!sameShape(*first->shape, *r.shape))
                std::fprintf(stderr, "spelling %s: lines %d/%d, own %zu/%zu, comments %zu/%zu, echoes %d/%d\n", qPrintable(spelling),
                             first->shape->lines, r.shape->lines, first->shape->own.size(), r.shape->own.size(),
                             first->shape->comments.size(), r.shape->comments.size(), first->shape->echoesName, r.shape->echoesName);
            FUZZ_CHECK(sameShape(*first->shape, *r.shape), "the form does not depend on how the name is spelled");
            if (first->verdict != r.verdict)
                std::fprintf(stderr, "spelling %s: verdict %d (%s) against %d (%s)\n", qPrintable(spelling), int(r.verdict), qPrintable(r.line),
                             int(first->verdict), qPrintable(first->line));
            FUZZ_CHECK(first->verdict == r.verdict, "the verdict does not depend on how the name is spelled");
        }
        for (const auto& probe : s.probes) {
            // Likeness is taken in both orders and must lie in [0, 1] and be equal.
            const double ab = ShapeSimilarity(*r.shape, *probe), ba = ShapeSimilarity(*probe, *r.shape);
            FUZZ_CHECK(ab >= 0.0 && ab <= 1.0 && ab == ba, "form likeness is a symmetric share");
        }
        // Only a form with lines is required to be wholly like itself; an empty form is not held
        // to this.
        if (r.shape->lines > 0)
            FUZZ_CHECK(ShapeSimilarity(*r.shape, *r.shape) == 1.0, "a form is like itself");
        // Sameness and an empty first difference are required of every form, including an empty
        // one.
        FUZZ_CHECK(SameForm(*r.shape, *r.shape) && FirstDifference(*r.shape, *r.shape).isEmpty(), "a form is its own form");
    }

    // Whatever else the reply says, a registered name's record in it is never read free.
    QString withRecord = QStringLiteral("Domain Name: %1\nRegistrar: Example Registrar, Inc.\nCreation Date: 2001-02-03T04:05:06Z\n"
                                        "Name Server: ns1.example.net\n")
                             .arg(ace)
                         + text;
    // The record comes before the fuzzed text, so any free line the text adds follows a registered
    // name's record.
    withRecord.replace(QLatin1String("@@"), QLatin1Char(' ') + ace + QLatin1Char(' '));
    FUZZ_CHECK(s.table.Read(host, ace, withRecord, rdapHost).verdict != WhoisVerdict::Free, "a record is never free");
    // The result is unused; the call is made on the raw text with no name substituted.
    s.table.Details(host, text, rdapHost);
    return 0;
}
