/*
 * Builds CheckAnswer values outside the verdict rule and maps statuses and evidence to shown text
 * and stored keys. StatusText and IsStatusText share one table of source texts, so text that is
 * shown and text that is read back agree. StatusKey and StatusOfKey are inverse over all six
 * statuses.
 */
#include "core/verdict/Evidence.h"
#include "core/settings/Language.h"
#include <QCoreApplication>

// The answer stays undecided with status Failed until ApplyVerdict weighs its fact.
CheckAnswer CheckAnswer::Saw(Fact fact)
{
    CheckAnswer a;
    a.facts.push_back(std::move(fact));
    return a;
}

CheckAnswer CheckAnswer::Restored(DomainStatus status, Evidence evidence, bool conflict)
{
    CheckAnswer a;
    a.m_status = status;
    a.m_evidence = std::move(evidence);
    a.m_conflict = conflict;
    // A read-back answer counts as decided even though it holds no facts.
    a.m_decided = true;
    return a;
}

namespace {
// Chinese is the source language: these are the texts as the program was written.
const char* statusSource(DomainStatus status)
{
    switch (status) {
    case DomainStatus::Free: return QT_TRANSLATE_NOOP("Evidence", "尚未注册");
    case DomainStatus::Taken: return QT_TRANSLATE_NOOP("Evidence", "已经注册");
    case DomainStatus::BadParameter: return QT_TRANSLATE_NOOP("Evidence", "参数错误");
    case DomainStatus::TimedOut: return QT_TRANSLATE_NOOP("Evidence", "查询超时");
    case DomainStatus::Failed: return QT_TRANSLATE_NOOP("Evidence", "接口失败");
    case DomainStatus::NoCode: return nullptr;
    }
    return nullptr;
}
} // namespace

QString StatusText(DomainStatus status)
{
    const char* source = statusSource(status);
    return source ? QCoreApplication::translate("Evidence", source) : QString();
}

bool IsStatusText(const QString& text, DomainStatus status)
{
    // A file written in either language reads back in the other.
    const char* source = statusSource(status);
    // The text is compared three ways: with the current translation, with the Chinese source and
    // with the English text. NoCode has no source and never matches, and neither does empty text.
    return source && !text.isEmpty()
           && (text == StatusText(status) || text == QString::fromUtf8(source) || text == language::English("Evidence", source));
}

QString StatusKey(DomainStatus status)
{
    switch (status) {
    case DomainStatus::Free: return QStringLiteral("free");
    case DomainStatus::Taken: return QStringLiteral("taken");
    case DomainStatus::BadParameter: return QStringLiteral("bad");
    case DomainStatus::TimedOut: return QStringLiteral("timeout");
    case DomainStatus::Failed: return QStringLiteral("failed");
    case DomainStatus::NoCode: return QStringLiteral("none");
    }
    return {};
}

QString EvidenceText(const Evidence& e)
{
    switch (e.source) {
    case EvidenceSource::Service: return QCoreApplication::translate("Evidence", "服务: ") + e.detail;
    // DNS and zone evidence never show a server, even when one is set.
    case EvidenceSource::Dns: return QStringLiteral("DNS: ") + e.detail;
    case EvidenceSource::Zone: return e.detail; // "区域文件 com.zone.gz: 2026121300"
    case EvidenceSource::Rdap:
    case EvidenceSource::Whois:
        // Said without asking anyone ("不是有效的域名"): no server to name.
        if (e.server.isEmpty())
            return e.detail;
        return (e.source == EvidenceSource::Rdap ? QStringLiteral("RDAP ") : QStringLiteral("WHOIS ")) + e.server + QStringLiteral(": ") + e.detail;
    }
    return {};
}

DomainStatus StatusOfKey(const QString& key)
{
    for (DomainStatus s : {DomainStatus::Free, DomainStatus::Taken, DomainStatus::BadParameter, DomainStatus::TimedOut,
                           DomainStatus::Failed, DomainStatus::NoCode})
        if (StatusKey(s) == key)
            return s;
    // An unknown or empty key reads as Failed, never as Free.
    return DomainStatus::Failed;
}
