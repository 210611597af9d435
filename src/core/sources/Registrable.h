#pragma once
// Where a name can be registered, by the Public Suffix List (libpsl, its ICANN section): the
// registry holds "example.com", never "blog.example.com", so only registrable names are asked.

#include <QString>

struct RegistrableName {
    enum class Kind {
        Registrable,     // the name is itself a registrable domain
        Below,           // the name lies under `registrable`
        PublicSuffix,    // the name is a public suffix ("com.cn", "co.uk")
        Invalid,         // no domain name at all
        // Under a suffix the list names only in its private section ("brand.uk.com" under
        // "uk.com"): registrable there only where a registry of the server table sells it.
        UnderPrivate,
    };
    Kind kind = Kind::Invalid;
    QString registrable;   // ASCII form, lower case; empty for PublicSuffix and Invalid; for
                           // UnderPrivate, the name one label under the private suffix
    QString privateSuffix; // UnderPrivate: "uk.com"
};

// `name` in Unicode or ASCII form; case and a trailing dot do not matter.
RegistrableName RegistrableOf(const QString& name);

// The public suffix of `name` in ASCII form ("com.cn" for "a.com.cn"); empty when unknown.
QString PublicSuffixOf(const QString& name);

// Whether `tld` (ASCII or Unicode, one label) is a top-level domain the Public Suffix List's
// ICANN section names; the list's "*" rule does not count.
bool IsKnownTld(const QString& tld);

// Why a name is not asked, as its evidence says it; empty for a registrable name.
QString NotRegistrableReason(const RegistrableName& r);

// A typed or pasted name as the name a registry holds: "blog.example.com" -> "example.com",
// in the form it was written (Unicode stays Unicode). `shortened` tells whether it changed.
// Under a private suffix it is cut to one label under that suffix, never to the suffix itself.
// A name that is no domain name, or a public suffix, comes back as it is: its check says why.
QString RegistrableCandidate(const QString& name, bool* shortened = nullptr);
