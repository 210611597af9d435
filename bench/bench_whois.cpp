// Reading a 1 MiB WHOIS reply with the shipped reply table, for every entry of it: no phrase may
// make the reading slow down on long or odd replies. Reading the details of an RDAP answer at
// its 64 KiB cap, however the body is shaped.
#include "Bench.h"
#include "core/verdict/DomainDetails.h"
#include "core/registry/WhoisTable.h"

#include <QCoreApplication>
#include <algorithm>

void BenchWhois()
{
    WhoisTable table;
    if (!table.Load(QCoreApplication::applicationDirPath() + QStringLiteral("/whois-servers.json")))
        qFatal("no whois-servers.json beside the benchmark");
    const int MiB = 1024 * 1024;
    // A registered record's lines over and over; one line of a megabyte; near-misses of the
    // phrases that print a name, which make a careless pattern retry at every position.
    QString records;
    while (records.size() < MiB)
        records += QStringLiteral("Domain Name: EXAMPLE.COM\r\nRegistrar: Example Registrar, Inc.\r\n"
                                  "% Terms of use: lookups are rate limited; no match for abuse.\r\n");
    const QString oneLine = QString(MiB, QLatin1Char('a'));
    QString nearMiss;
    while (nearMiss.size() < MiB)
        nearMiss += QStringLiteral("No match for \"xxxxxxxxxxxxxxxx Domain  is free  is available for purchase ");
    QStringList hosts = table.Hosts();
    hosts << QStringLiteral("whois.nic.academy"); // read by the generic reading
    // The reading is compared with the server's replies for its two test names, as a run does.
    const ReplyShape registered = *table.Read(QStringLiteral("whois.nic.academy"), QStringLiteral("nic.example"),
                                              QStringLiteral("Domain Name: NIC.EXAMPLE\nRegistrar: R\nCreation Date: 2001-01-01\n")).shape;
    const ReplyShape freeProbe = *table.Read(QStringLiteral("whois.nic.academy"), QStringLiteral("qwertyuiopas.example"),
                                             QStringLiteral("Domain not found.\n")).shape;
    double worst = 0;
    for (const QString* reply : std::initializer_list<const QString*>{&records, &oneLine, &nearMiss}) {
        for (const QString& host : std::as_const(hosts)) {
            // Best of three per case, so that a busy machine does not decide; worst over cases.
            double s = 1e9;
            for (int i = 0; i < 3; ++i)
                s = std::min(s, SecondsOf([&] {
                    const WhoisReading r = table.Read(host, QStringLiteral("quill.example"), *reply);
                    volatile double alike = ShapeSimilarity(*r.shape, registered) + ShapeSimilarity(*r.shape, freeProbe);
                    (void)alike;
                }));
            worst = std::max(worst, s);
        }
    }
    Report("whois_read_1mib_ms", worst * 1000.0, "ms");
}

void BenchRdapDetails()
{
    const int cap = 64 * 1024;
    const QByteArray event = R"({"eventAction":"expiration","eventDate":"2027-01-15T04:00:00Z"},)";
    const QByteArray entity = R"({"roles":["technical"],"vcardArray":["vcard",[["fn",{},"text","x"]]]},)";
    auto fill = [&](const QByteArray& head, const QByteArray& item, const QByteArray& tail) {
        QByteArray b = head;
        while (b.size() + item.size() + tail.size() < cap)
            b += item;
        b.chop(1);
        return b + tail;
    };
    const QByteArray bodies[] = {
        fill(R"({"events":[)", event, "]}"),
        fill(R"({"status":[)", R"("client transfer prohibited",)", "]}"),
        fill(R"({"entities":[)", entity, "]}"),
        QByteArray(cap / 2, '[') + QByteArray(cap / 2, ']'),
        "{\"events\":" + QByteArray(cap / 2 - 8, '{') + QByteArray(cap / 2 - 8, '}'),
    };
    double worst = 0;
    for (const QByteArray& body : bodies) {
        double s = 1e9;
        for (int i = 0; i < 5; ++i)
            s = std::min(s, SecondsOf([&] { RdapDetails(body); }));
        worst = std::max(worst, s);
    }
    Report("rdap_details_64kib_ms", worst * 1000.0, "ms");
}
