#include "core/registry/ReplyForm.h"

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

