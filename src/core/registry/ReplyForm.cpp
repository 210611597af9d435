#include "core/registry/ReplyForm.h"
#include <QCoreApplication>

#include "core/registry/WhoisReply.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <iterator>

namespace {
double jaccard(const std::vector<quint32>& a, const std::vector<quint32>& b)
{
    if (a.empty() && b.empty())
        return 1.0;
    std::vector<quint32> both;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    const size_t all = a.size() + b.size() - both.size();
    return double(both.size()) / double(all);
}
} // namespace

double ShapeSimilarity(const ReplyShape& a, const ReplyShape& b)
{
    if (!a.own.empty() || !b.own.empty())
        return jaccard(a.own, b.own);
    return jaccard(a.comments, b.comments);
}

bool SameForm(const ReplyShape& reply, const ReplyShape& form)
{
    return reply.sequence == form.sequence;
}

QString FirstDifference(const ReplyShape& reply, const ReplyShape& form)
{
    const size_t n = std::min(reply.sequence.size(), form.sequence.size());
    for (size_t i = 0; i < n; ++i)
        if (reply.sequence[i] != form.sequence[i])
            return i < reply.heads.size() ? reply.heads[i] : QCoreApplication::translate("ReplyForm", "第 %1 行").arg(i + 1);
    if (reply.sequence.size() > n)
        return n < reply.heads.size() ? reply.heads[n] : QCoreApplication::translate("ReplyForm", "第 %1 行").arg(n + 1);
    if (form.sequence.size() > n)
        return QCoreApplication::translate("ReplyForm", "（回答较短）");
    return {};
}

namespace {
// Digits blanked: a time, a counter or a query id is no part of a form.
QString blankDigits(const QString& line)
{
    QString reduced;
    reduced.reserve(line.size());
    for (qsizetype k = 0; k < line.size(); ++k) {
        if (line.at(k).isDigit()) {
            while (k + 1 < line.size() && line.at(k + 1).isDigit())
                ++k;
            reduced += QLatin1Char('#');
        } else {
            reduced += line.at(k);
        }
    }
    return reduced;
}
} // namespace

std::shared_ptr<const ReplyShape> RdapErrorFormOf(const QByteArray& body, const QString& asciiName)
{
    auto shape = std::make_shared<ReplyShape>();
    if (body.trimmed().isEmpty())
        return shape;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return nullptr;
    const QJsonObject o = doc.object();
    const QString ace = whois::nameForm(asciiName);
    const QString unicode = ace.isEmpty() ? QString() : whois::nameForm(QUrl::fromAce(ace.toLatin1()));
    auto add = [&](const QString& key, const QString& value) {
        QString line = value.simplified().toLower();
        if (!ace.isEmpty()) {
            shape->echoesName = shape->echoesName || line.contains(ace) || (!unicode.isEmpty() && line.contains(unicode));
            line.replace(ace, QStringLiteral("{n}"));
            if (!unicode.isEmpty() && unicode != ace)
                line.replace(unicode, QStringLiteral("{n}"));
        }
        shape->sequence.push_back(quint32(qHash(key + QLatin1Char(':') + blankDigits(line.left(200)))));
        shape->heads.push_back(key + QStringLiteral(": ") + value.simplified().left(120));
        shape->own.push_back(shape->sequence.back());
        ++shape->lines;
        if (shape->firstLine.isEmpty())
            shape->firstLine = shape->heads.back();
    };
    // The error itself, never the notices: terms of use say nothing of the name.
    if (o.contains(QLatin1String("errorCode")))
        add(QStringLiteral("errorCode"), QString::number(o.value(QLatin1String("errorCode")).toInteger()));
    if (o.contains(QLatin1String("title")))
        add(QStringLiteral("title"), o.value(QLatin1String("title")).toString());
    for (const QJsonValue& d : o.value(QLatin1String("description")).toArray())
        add(QStringLiteral("description"), d.toString());
    std::sort(shape->own.begin(), shape->own.end());
    shape->own.erase(std::unique(shape->own.begin(), shape->own.end()), shape->own.end());
    return shape;
}

namespace {
constexpr int ShapeLines = 400; // a reply's form shows in its head
} // namespace

// The reply's form: each line with the name asked as a placeholder, numbers blanked, and of a
// "field: value" line only the field (and the value of a status field), hashed.
std::shared_ptr<const ReplyShape> whois::shapeOf(const whois::Lines& lines, const QString& ace, const QString& unicode)
{
    auto shape = std::make_shared<ReplyShape>();
    const QString& all = lines.all;
    static const QRegularExpression field(QStringLiteral("^(\\[[^\\]]{1,40}\\]|[^:\\[\\]]{1,40}?:)\\s*(.*)$"));
    const QString unicodeLow = unicode.toLower();
    const qsizetype longest = std::max(ace.size(), unicodeLow.size());
    const qsizetype headChars = 200 + (200 / 3 + 1) * longest + longest;
    const int n = std::min(lines.count, ShapeLines);
    for (int i = 0; i < n; ++i) {
        const qsizetype from = lines.allStart[size_t(i)];
        const qsizetype end = size_t(i + 1) < lines.allStart.size() ? lines.allStart[size_t(i) + 1] - 1 : all.size() - 1;
        // Enough of the line that, with the name replaced, its head is whole however long the
        // name's spelling (each spelling of `longest` characters becomes three), not the whole
        // of a megabyte line.
        QString line = all.mid(from, std::min(end - from, headChars)).toLower();
        // Only the name asked is replaced, in its ASCII and Unicode spellings: its bare label
        // ("status" of status.de) is a word like any other elsewhere in the reply.
        if (!ace.isEmpty()) {
            const bool had = line.contains(ace) || (!unicodeLow.isEmpty() && line.contains(unicodeLow));
            line.replace(ace, QStringLiteral("{n}"));
            if (!unicodeLow.isEmpty() && unicodeLow != ace)
                line.replace(unicodeLow, QStringLiteral("{n}"));
            shape->echoesName = shape->echoesName || had;
        }
        // A line's form shows in its head; cut after the name is replaced, so the head is the
        // same however long the name's spelling is.
        line.truncate(200);
        if (!line.trimmed().isEmpty())
            ++shape->lines;
        QString reduced = blankDigits(line);
        if (const QRegularExpressionMatch m = field.match(reduced); m.hasMatch() && !m.captured(2).isEmpty()) {
            const QString key = m.captured(1);
            const bool status = key.contains(QLatin1String("status")) || key.contains(QLatin1String("state"));
            reduced = status ? key + QLatin1Char(' ') + m.captured(2) : key;
        }
        const quint32 h = quint32(qHash(reduced));
        (lines.noticeAt[size_t(i)] ? shape->comments : shape->own).push_back(h);
        if (!line.trimmed().isEmpty()) {
            shape->sequence.push_back(h);
            shape->heads.push_back(all.mid(from, std::min<qsizetype>(120, end - from)));
        }
        if (shape->firstLine.isEmpty() && !lines.noticeAt[size_t(i)])
            shape->firstLine = all.mid(from, std::min<qsizetype>(120, end - from));
    }
    // A reply longer than the head compared is the same form only with as many lines.
    if (lines.count > n)
        shape->sequence.push_back(quint32(qHash(QStringLiteral("#lines %1").arg(lines.count))));
    for (std::vector<quint32>* v : {&shape->own, &shape->comments}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    if (shape->firstLine.isEmpty() && lines.count > 0)
        shape->firstLine = all.left(std::min<qsizetype>(120, all.indexOf(QLatin1Char('\n'))));
    return shape;
}

std::shared_ptr<const ReplyShape> ReplyFormOf(const QString& reply, const QString& asciiName)
{
    // The text and the name as WhoisTable::Read takes them, so that both give the same form.
    const whois::Lines lines(reply.isValidUtf16() ? reply : QString::fromUtf8(reply.toUtf8()));
    const QString ace = whois::nameForm(asciiName);
    const QString unicode = ace.isEmpty() ? QString() : whois::nameForm(QUrl::fromAce(ace.toLatin1()));
    return whois::shapeOf(lines, ace, unicode);
}
