#pragma once
// How each registry's WHOIS server words its replies, read from whois-servers.json: what it
// prints for a free name, a registered record, a reserved name and "slow down". Servers with
// an entry of their own come first, then the entry of their back-end family, then a generic
// reading that knows the common wordings.

#include "core/sources/DomainChecker.h"
#include "core/verdict/DomainDetails.h"
#include "core/registry/ReplyForm.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

enum class WhoisVerdict { Free, Taken, Reserved, RateLimited, Unknown };

struct WhoisReading {
    WhoisVerdict verdict = WhoisVerdict::Unknown;
    QString line; // the line that decided, or the reply's first own line when none did
    DomainDetails details; // of a registered name: what its record says
    std::shared_ptr<const ReplyShape> shape; // the reply's form, to compare with the server's other replies
};

class WhoisTable {
public:
    enum class Coverage { Own, Family, Generic };

    // One server's or family's wording. Phrases are matched case-insensitively with white
    // space collapsed; "{name}" stands for the queried name.
    struct Entry {
        QString id; // host or family name
        QStringList free, taken, reserved, limited;
        QString query = QStringLiteral("{name}");
        QByteArray charset;
        QString canary;
        QString source;
        QStringList rdapHosts; // families: the RDAP back-ends whose TLDs' WHOIS hosts they read
        QStringList hosts;     // families: WHOIS hosts named outright
        // What a record says: labels that open the line of each field ("Expiry date:", where a
        // trailing colon may follow dots: "expires....:"), a value on the label's line or, when
        // that is empty, on the next line; status phrases anywhere in the record's own lines.
        QStringList created, expires, registrar, redemption, pendingDelete;
        DateOrder dateOrder = DateOrder::Unknown;
        QStringList noFields; // fields the server prints in another sense ("registrar": a handle)
    };

    WhoisTable();
    ~WhoisTable();
    WhoisTable(WhoisTable&&) noexcept;
    WhoisTable& operator=(WhoisTable&&) noexcept;

    // Reads the JSON table; false (with the reason) on a file that is missing or malformed, and
    // the table is then the generic reading alone.
    bool Load(const QString& file, QString* error = nullptr);
    bool LoadJson(const QByteArray& json, QString* error = nullptr);
    // whois-servers.json where AppPaths finds it; loaded once per process.
    static std::shared_ptr<const WhoisTable> Default();

    // Who reads `host`: its own entry, else the family its hosts list names, else the family
    // of `rdapHost` (the RDAP back-end of the TLD the host serves: WHOIS hosts move with it),
    // else the generic reading (nullptr).
    Coverage CoverageOf(const QString& host, const QString& rdapHost = {}) const;
    const Entry* EntryFor(const QString& host, const QString& rdapHost = {}) const;
    QStringList Hosts() const;
    // Which table this is: a hash of what was loaded.
    const QString& Fingerprint() const { return m_fingerprint; }

    // The text sent for `asciiName` ("{name}" by default) without the line end.
    QByteArray QueryFor(const QString& host, const QString& asciiName, const QString& rdapHost = {}) const;
    // Decodes with the entry's charset, else UTF-8 (Latin-1 when that is not valid).
    QString Decode(const QString& host, const QByteArray& raw, const QString& rdapHost = {}) const;
    // The canary the table names for `host`, empty when none.
    QString CanaryFor(const QString& host) const;
    // The test name the table names for a whole domain type (for TLDs whose registry's own
    // hosts live elsewhere): nullopt when it names none, an empty string when the domain type
    // has no known test name and is not tested.
    std::optional<QString> TldCanary(const QString& tld) const;

    // Reads a reply. `asciiName` is the name asked; free statements that print a name count
    // only when they print this one (in ASCII or Unicode form). Empty: any name.
    WhoisReading Read(const QString& host, const QString& asciiName, const QString& reply,
                      const QString& rdapHost = {}) const;

    // What a registered name's record says, by the same entry that reads the verdict.
    DomainDetails Details(const QString& host, const QString& reply, const QString& rdapHost = {}) const;

private:
    struct Compiled;
    const Compiled* compiledFor(const QString& host, const QString& rdapHost, Coverage* how = nullptr) const;
    std::vector<std::unique_ptr<Compiled>> m_compiled; // [0] is the generic reading
    QHash<QString, int> m_own;                         // host -> index into m_compiled
    QHash<QString, int> m_familyByHost;
    QHash<QString, int> m_familyByRdap;
    QHash<QString, QString> m_tldCanaries;
    QString m_fingerprint;
};
