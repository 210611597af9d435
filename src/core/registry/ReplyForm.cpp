#include "core/registry/ReplyForm.h"

#include "core/registry/WhoisReply.h"

#include <QHash>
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
        if (const QRegularExpressionMatch m = field.match(reduced); m.hasMatch() && !m.captured(2).isEmpty()) {
            const QString key = m.captured(1);
            const bool status = key.contains(QLatin1String("status")) || key.contains(QLatin1String("state"));
            reduced = status ? key + QLatin1Char(' ') + m.captured(2) : key;
        }
        const quint32 h = quint32(qHash(reduced));
        (lines.noticeAt[size_t(i)] ? shape->comments : shape->own).push_back(h);
        if (shape->firstLine.isEmpty() && !lines.noticeAt[size_t(i)])
            shape->firstLine = all.mid(from, std::min<qsizetype>(120, end - from));
    }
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
