#include "core/results/ResultsModel.h"
#include <QCoreApplication>

#include "core/sources/CheckClient.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int PoolLimit = 65536; // beyond this many distinct evidence texts, each keeps its own copy

int dotLength(const QString& name)
{
    return int(name.indexOf(QLatin1Char('.')));
}
} // namespace

ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

QStringList ResultsModel::ColumnNames()
{
    const QStringList names = {QCoreApplication::translate("ResultsModel", "序号"),   QCoreApplication::translate("ResultsModel", "域名"),     QCoreApplication::translate("ResultsModel", "长度"),     QCoreApplication::translate("ResultsModel", "状态"),
            QCoreApplication::translate("ResultsModel", "注册商"), QCoreApplication::translate("ResultsModel", "注册日期"), QCoreApplication::translate("ResultsModel", "到期日期"), QCoreApplication::translate("ResultsModel", "状态说明")};
    return names;
}

int ResultsModel::listSize(ResultList l) const
{
    return l == ResultList::All ? size() : int(m_order[size_t(l) - 1].size());
}

int ResultsModel::listRow(ResultList l, int pos) const
{
    if (l == ResultList::All)
        return pos >= 0 && pos < size() ? pos : -1;
    const auto& order = m_order[size_t(l) - 1];
    return pos >= 0 && size_t(pos) < order.size() ? order[size_t(pos)].second : -1;
}

void ResultsModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    for (auto& o : m_order) {
        o.clear();
        o.shrink_to_fit();
    }
    m_counts.fill(0);
    m_answered = 0;
    m_pool.clear();
    endResetModel();
}

ResultsModel::Saved ResultsModel::take()
{
    beginResetModel();
    Saved s{std::move(m_rows), std::move(m_order), m_nextSeq, m_counts, m_answered};
    m_rows = {};
    m_order = {};
    m_counts.fill(0);
    m_answered = 0;
    endResetModel();
    return s;
}

void ResultsModel::restore(Saved saved)
{
    beginResetModel();
    m_rows = std::move(saved.rows);
    m_order = std::move(saved.order);
    m_nextSeq = saved.nextSeq;
    m_counts = saved.counts;
    m_answered = saved.answered;
    endResetModel();
}

int ResultsModel::append(const QString& name, int number, int length, int journalRow)
{
    const int i = size();
    beginInsertRows({}, i, i);
    ResultEntry e;
    e.name = name;
    e.number = number;
    e.length = length < 0 ? std::max(0, dotLength(name)) : length;
    e.journalRow = journalRow > 0 ? journalRow : i + 1;
    m_rows.push_back(std::move(e));
    endInsertRows();
    return i;
}

void ResultsModel::ensureRows(int count)
{
    if (count <= size())
        return;
    beginInsertRows({}, size(), count - 1);
    while (size() < count) {
        ResultEntry e;
        e.number = size() + 1;
        e.journalRow = size() + 1;
        m_rows.push_back(std::move(e));
    }
    endInsertRows();
}

void ResultsModel::setRow(int i, const QString& name, int number, int length, int journalRow)
{
    ResultEntry& e = m_rows[size_t(i)];
    e.name = name;
    e.number = number;
    e.length = length;
    e.journalRow = journalRow;
    emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
}

QString ResultsModel::intern(const QString& s)
{
    if (const auto it = m_pool.constFind(s); it != m_pool.cend())
        return it.value();
    if (m_pool.size() < PoolLimit)
        m_pool.insert(s, s);
    return s;
}

void ResultsModel::setStatus(ResultEntry& e, DomainStatus s, bool answered)
{
    if (e.answered) {
        --m_counts[size_t(e.status)];
        --m_answered;
    }
    e.status = s;
    e.answered = answered;
    if (answered) {
        ++m_counts[size_t(s)];
        ++m_answered;
    }
}

void ResultsModel::join(int i, ResultList l)
{
    ResultEntry& e = m_rows[size_t(i)];
    const size_t k = size_t(l) - 1;
    if (e.seq[k] != 0)
        return; // already listed: it keeps its place
    e.seq[k] = m_nextSeq++;
    m_order[k].emplace_back(e.seq[k], i);
    listMoved(l, int(m_order[k].size()) - 1);
}

void ResultsModel::leave(int i, ResultList l)
{
    ResultEntry& e = m_rows[size_t(i)];
    const size_t k = size_t(l) - 1;
    if (e.seq[k] == 0)
        return;
    auto& order = m_order[k];
    // Seqs grow as rows join, so the list is ordered by them.
    const auto it = std::lower_bound(order.begin(), order.end(), std::make_pair(e.seq[k], INT_MIN));
    e.seq[k] = 0;
    if (it == order.end() || it->second != i)
        return;
    const int pos = int(it - order.begin());
    order.erase(it);
    listMoved(l, pos);
}

void ResultsModel::apply(int i, const CheckAnswer& a, Answer how, const QDate& today)
{
    if (i < 0 || i >= size())
        return;
    ResultEntry& e = m_rows[size_t(i)];
    // A contradiction (free by the registry, taken by DNS) is a verdict too: the row must not
    // keep a status the sources no longer agree on.
    const bool verdict = a.status() == DomainStatus::Taken || a.status() == DomainStatus::Free || a.conflict();
    if (how == Answer::Details && !verdict) {
        // No verdict: the row keeps the one it has, and says what the details query got.
        e.detailsNote = EvidenceText(a.evidence());
        changed(i, i, {Qt::ToolTipRole});
        return;
    }
    if (how != Answer::Run) {
        leave(i, ResultList::Free);
        leave(i, ResultList::TimedOut);
    }
    if (a.status() != DomainStatus::NoCode)
        setStatus(e, a.status(), true);
    e.evidence = intern(EvidenceText(a.evidence()));
    e.detailsNote.clear();
    e.details = a.details.isEmpty() ? nullptr : std::make_shared<const DomainDetails>(a.details);
    e.lifecycle = LifecycleOf(a.details, today);
    changed(i, i);
    if (how == Answer::Details && a.status() == DomainStatus::Taken)
        return;
    // Only a row that reads "尚未注册" is in the free list, whatever an older answer said.
    if (a.listFree() && e.status == DomainStatus::Free)
        join(i, ResultList::Free);
    if (a.listTimedOut())
        join(i, ResultList::TimedOut);
}

void ResultsModel::changed(int first, int last, const QList<int>& roles)
{
    if (m_batch == 0) {
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1), roles);
        return;
    }
    m_batchFirst = m_batchFirst < 0 ? first : std::min(m_batchFirst, first);
    m_batchLast = std::max(m_batchLast, last);
}

void ResultsModel::listMoved(ResultList l, int first)
{
    if (m_batch == 0) {
        emit listChanged(l, first);
        return;
    }
    int& from = m_batchList[size_t(l) - 1];
    from = from < 0 ? first : std::min(from, first);
}

void ResultsModel::beginBatch()
{
    ++m_batch;
}

void ResultsModel::endBatch()
{
    if (m_batch == 0 || --m_batch > 0)
        return;
    if (m_batchFirst >= 0)
        emit dataChanged(index(m_batchFirst, 0), index(m_batchLast, ColumnCount - 1));
    for (ResultList l : {ResultList::Free, ResultList::TimedOut})
        if (const int first = std::exchange(m_batchList[size_t(l) - 1], -1); first >= 0)
            emit listChanged(l, first);
    m_batchFirst = m_batchLast = -1;
}

QString ResultsModel::statusHint(int i) const
{
    const ResultEntry& e = m_rows[size_t(i)];
    QString hint = e.evidence;
    if (!e.detailsNote.isEmpty())
        hint += QCoreApplication::translate("ResultsModel", "\n注册详情未查到：") + e.detailsNote;
    if (e.details)
        if (const QString d = DetailsText(*e.details); !d.isEmpty())
            hint += QLatin1Char('\n') + d;
    return hint;
}

QString ResultsModel::listText(ResultList l, int pos, int column) const
{
    const int i = listRow(l, pos);
    if (i < 0)
        return {};
    const ResultEntry& e = m_rows[size_t(i)];
    if (l != ResultList::All) {
        switch (column) {
        case ColNumber: return QString::number(pos + 1); // numbered without gaps
        case ColName: return e.name;
        case ColLength: return QString::number(dotLength(e.name));
        case ColStatus: return StatusText(e.status); // the row's own, never the list's name
        default: return {};
        }
    }
    switch (column) {
    case ColNumber: return QString::number(e.number);
    case ColName: return e.name;
    case ColLength: return QString::number(e.length);
    case ColStatus: return e.answered ? StatusText(e.status) : QString();
    case ColRegistrar: return e.details ? e.details->registrar : QString();
    case ColCreated: return e.details ? DateText(e.details->created) : QString();
    case ColExpires: return e.details ? DateText(e.details->expires) : QString();
    case ColLifecycle: return LifecycleText(e.lifecycle);
    default: return {};
    }
}

QString ResultsModel::listHint(ResultList l, int pos, int column) const
{
    const int i = listRow(l, pos);
    if (i < 0)
        return {};
    if (column == ColStatus)
        return l == ResultList::All ? statusHint(i) : m_rows[size_t(i)].evidence;
    // The details columns are narrow: their whole text on hover.
    if (l == ResultList::All && column >= ColRegistrar)
        return listText(l, pos, column);
    return {};
}

ResultRow ResultsModel::saveRow(ResultList l, int pos) const
{
    const int i = listRow(l, pos);
    if (i < 0)
        return {};
    const ResultEntry& e = m_rows[size_t(i)];
    ResultRow row;
    row.number = listText(l, pos, ColNumber);
    row.name = e.name;
    row.length = listText(l, pos, ColLength);
    row.status = listText(l, pos, ColStatus);
    row.key = l == ResultList::Free       ? StatusKey(DomainStatus::Free)
              : l == ResultList::TimedOut ? StatusKey(DomainStatus::TimedOut)
              : e.answered && e.status != DomainStatus::NoCode ? StatusKey(e.status)
                                                               : QString();
    row.evidence = e.evidence;
    if (l == ResultList::All) {
        row.registrar = listText(l, pos, ColRegistrar);
        row.created = listText(l, pos, ColCreated);
        row.expires = listText(l, pos, ColExpires);
        row.lifecycle = LifecycleKey(e.lifecycle);
    }
    return row;
}

int ResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : size();
}

int ResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int i = index.row();
    const ResultEntry& e = m_rows[size_t(i)];
    switch (role) {
    case Qt::DisplayRole: return listText(ResultList::All, i, index.column());
    case Qt::ToolTipRole:
        if (index.column() == ColStatus)
            if (const QString h = statusHint(i); !h.isEmpty())
                return h;
        return {};
    case StatusRole: return e.answered ? QVariant(int(e.status)) : QVariant();
    case LifecycleRole: return int(e.lifecycle);
    case ExpiresRole: return e.details ? QVariant(e.details->expires) : QVariant();
    case FreeRole: return e.inList(ResultList::Free);
    case TimedOutRole: return e.inList(ResultList::TimedOut);
    default: return {};
    }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return ColumnNames()[section];
    return QAbstractTableModel::headerData(section, o, role);
}
