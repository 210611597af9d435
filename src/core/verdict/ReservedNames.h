#pragma once
// Names no one can register whatever a registry's lookup says: the labels every new gTLD
// withholds by contract ("example", "nic", "whois", "www", "rdds"), the Olympic, Red Cross and
// intergovernmental organisations' identifiers that ICANN's consensus policy protects in every
// gTLD, and the special-use names no registry can delegate. Country names and two-letter labels were withheld too but released
// in many gTLDs: for them there is only a note. Read from reserved-names.json, with sources.

#include "core/verdict/Evidence.h"
#include <QCoreApplication>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

class ReservedNames {
public:
    bool LoadJson(const QByteArray& json, QString* error = nullptr);
    bool Load(const QString& file, QString* error = nullptr);
    // reserved-names.json where AppPaths finds it; loaded once per process.
    static std::shared_ptr<const ReservedNames> Default();

    // What the lists say of `name` (Unicode or ASCII), as facts for the verdict rule.
    void AddFacts(const QString& name, std::vector<Fact>& facts) const;

    bool isEmpty() const { return m_contract.isEmpty() && m_specialUse.isEmpty() && m_protected.isEmpty(); }

    static QString ContractText() { return QCoreApplication::translate("ReservedNames", "注册局保留（ICANN 注册局协议附件 5）"); }

private:
    QSet<QString> m_contract;
    QSet<QString> m_specialUse;
    QSet<QString> m_countries;
    // Protected by ICANN consensus policy in every generic TLD, by A-label: what each one is,
    // said in the language of the moment.
    struct Protected {
        const char* kind; // the list's name, to translate
        QString note;     // "Red Cross", "International Monetary Fund", "IMF"
        QString text() const;
    };
    QHash<QString, Protected> m_protected;
    QHash<QString, Protected> m_temporary; // protection interim or disputed: a note
};
