/*
 * Shows one results model in three grids, one for every row and one each for free and timed-out
 * names, each grid reading its list through its own ListSource. Grid row 0 holds the column names,
 * so grid row r shows the list's position r - 1. The model's signals mark the grids stale, and
 * each grid's flush refreshes the tab captions. The filter bar, the "即将释放" action and the per-grid
 * sort all feed applyViews, which gives each grid a row filter and a comparator, or clears them
 * when nothing narrows or orders it. Saving, exporting and copying read the model through the same
 * list positions.
 */
#include "gui/windows/ResultLists.h"
#include "gui/widgets/Retranslate.h"
#include <QCoreApplication>

#include "ui_MainFrm.h"

#include "core/sources/CheckClient.h"
#include "core/settings/IniHelper.h"
#include "core/text/TextRules.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/SGridHelper.h"
#include "gui/widgets/StringGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <climits>

namespace {
// Adapts one list of the model to a grid: row counts, texts and hints are asked of the model for
// that list alone. It holds the model without owning it, and m_sources owns it.
class ListSource final : public GridSource {
public:
    ListSource(const ResultsModel* m, ResultList l) : m_model(m), m_list(l) {}
    int sourceRows() const override { return m_model->listSize(m_list); }
    QString sourceText(int c, int row) const override { return m_model->listText(m_list, row, c); }
    QString sourceHint(int c, int row) const override { return m_model->listHint(m_list, row, c); }

private:
    const ResultsModel* m_model;
    ResultList m_list;
};

// The order matters twice: m_sources is indexed by the enum's value, and saveResults maps the
// chosen entry of its three names straight into this array.
constexpr ResultList Lists[] = {ResultList::All, ResultList::Free, ResultList::TimedOut};

// Combo entries 1 to 5 carry these statuses as int data; entry 0 carries none, so an invalid
// currentData means no status filter.
const DomainStatus FilterStatuses[] = {DomainStatus::Free, DomainStatus::Taken, DomainStatus::TimedOut, DomainStatus::Failed,
                                       DomainStatus::BadParameter};

void setTabCaption(QTabWidget* pages, QWidget* tab, const QString& text)
{
    const int i = pages->indexOf(tab);
    if (pages->tabText(i) != text) // re-laying out the tab bar per row would dominate a build
        pages->setTabText(i, text);
}
} // namespace

ResultLists::ResultLists(Ui::FrmMain* ui, QWidget* window) : QObject(window), m_ui(ui), m_model(new ResultsModel(this))
{
    const QStringList headers = ResultsModel::ColumnNames();
    for (ResultList l : Lists) {
        StringGrid* g = grid(l);
        // The two narrower lists show only the first four columns, so their header loop reads only
        // headers[0..3].
        g->SetColCount(l == ResultList::All ? ResultsModel::ColumnCount : 4);
        g->SetRowCount(1);
        g->SetFixedRows(0);
        g->SetHeaderRow(true); // the column names stay in view
        for (int c = 0; c < g->ColCount(); ++c)
            g->SetCell(c, 0, headers[c]);
        // Each source is set before its styler and flush connection, so the grid never draws
        // without a source.
        m_sources[size_t(l)] = std::make_unique<ListSource>(m_model, l);
        g->gridModel()->setSource(m_sources[size_t(l)].get());
        g->gridModel()->setStyler([this, l](int c, int r, int role) { return style(l, c, r, role); });
        connect(g->gridModel(), &StringGridModel::flushed, this, &ResultLists::updateCaptions);
    }
    // 序号 and 域名 stay in view when the full list scrolls to its details.
    grid(ResultList::All)->SetFrozenColumns(2);
    StringGridModel* all = grid(ResultList::All)->gridModel();
    // Captions follow at the grids' next flush: once per event pass, not once per row.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [all] { all->sourceResized(); });
    // Model rows are shifted by one for the header row: a change to model rows 4..6 repaints grid
    // rows 5..7.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [all](const QModelIndex& tl, const QModelIndex& br) { all->sourceChanged(tl.row() + 1, br.row() + 1); });
    // A reset can change every list at once, so every grid re-reads its size and all rows, with
    // INT_MAX as an open end.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (ResultList l : Lists) {
            grid(l)->gridModel()->sourceResized();
            grid(l)->gridModel()->sourceChanged(1, INT_MAX);
        }
        updateCaptions();
    });
    connect(m_model, &ResultsModel::listChanged, this, [this](ResultList l, int first) {
        StringGridModel* g = grid(l)->gridModel();
        g->sourceResized();
        g->sourceChanged(first + 1, INT_MAX); // the rows after a leaver moved up
    });

    // Checking it also brings the full list to the front, since only that list applies the "即将释放"
    // view.
    m_soonFree = ui::Tr(new QAction(window), "ResultLists", QT_TRANSLATE_NOOP("ResultLists", "即将释放"));
    m_soonFree->setObjectName(QStringLiteral("mSoonFree"));
    m_soonFree->setCheckable(true);
    connect(m_soonFree, &QAction::toggled, this, [this](bool on) {
        ui::Guard([&] {
            if (on)
                m_ui->pageDomain->setCurrentWidget(m_ui->tabAllDomain);
            applyViews();
        });
    });
    // The bar must exist before Retranslate, which writes the bar's labels, placeholder and item
    // texts; the labels are created without text.
    buildFilterBar(window);
    Retranslate();
}

ResultLists::~ResultLists()
{
    // The grids may outlive this object by a moment; they must not ask a source that is gone.
    for (ResultList l : Lists) {
        grid(l)->gridModel()->setSource(nullptr);
        grid(l)->gridModel()->setStyler(nullptr);
    }
}

// Any list but Free and TimedOut maps to sgAll, matching listOf's fallback.
StringGrid* ResultLists::grid(ResultList l) const
{
    return l == ResultList::Free ? m_ui->sgUReg : l == ResultList::TimedOut ? m_ui->sgBusy : m_ui->sgAll;
}

ResultList ResultLists::listOf(const StringGrid* g) const
{
    return g == m_ui->sgUReg ? ResultList::Free : g == m_ui->sgBusy ? ResultList::TimedOut : ResultList::All;
}

// Any tab other than the free and timed-out ones counts as the full list.
StringGrid* ResultLists::shownGrid() const
{
    QWidget* tab = m_ui->pageDomain->currentWidget();
    return tab == m_ui->tabUnRegDomain ? m_ui->sgUReg : tab == m_ui->tabBusy ? m_ui->sgBusy : m_ui->sgAll;
}

void ResultLists::buildFilterBar(QWidget* window)
{
    // The bar goes into the central layout just above the tab pages.
    auto* bar = new QWidget(window);
    bar->setObjectName(QStringLiteral("filterBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    m_filterText = new QLineEdit(bar);
    m_filterText->setObjectName(QStringLiteral("edFilter"));
    m_filterText->setPlaceholderText(QCoreApplication::translate("ResultLists", "筛选域名（Ctrl+F）"));
    m_filterText->setClearButtonEnabled(true);
    m_statusFilter = new QComboBox(bar);
    m_statusFilter->setObjectName(QStringLiteral("cbStatusFilter"));
    m_statusFilter->addItem(QCoreApplication::translate("ResultLists", "全部状态"));
    for (DomainStatus s : FilterStatuses)
        m_statusFilter->addItem(StatusText(s), int(s));
    // Room for the longest status and the arrow, in every skin's padding.
    m_statusFilter->setMinimumWidth(m_statusFilter->fontMetrics().horizontalAdvance(QCoreApplication::translate("ResultLists", "全部状态")) + 48);
    m_lenMin = new QSpinBox(bar);
    m_lenMin->setObjectName(QStringLiteral("spLenMin"));
    m_lenMax = new QSpinBox(bar);
    m_lenMax->setObjectName(QStringLiteral("spLenMax"));
    for (QSpinBox* b : {m_lenMin, m_lenMax}) {
        // A value of 0 shows "不限", and applyViews reads 0 as no bound on that side.
        b->setRange(0, 63);
        b->setSpecialValueText(QCoreApplication::translate("ResultLists", "不限"));
    }
    m_follow = new QCheckBox(QCoreApplication::translate("ResultLists", "跟随最新结果"), bar);
    m_follow->setObjectName(QStringLiteral("chkFollow"));
    m_follow->setChecked(true);
    row->addWidget(m_filterText, 3);
    m_statusLabel = new QLabel(bar);
    row->addWidget(m_statusLabel);
    row->addWidget(m_statusFilter);
    m_lengthLabel = new QLabel(bar);
    row->addWidget(m_lengthLabel);
    row->addWidget(m_lenMin);
    m_toLabel = new QLabel(bar);
    row->addWidget(m_toLabel);
    row->addWidget(m_lenMax);
    row->addStretch(1);
    row->addWidget(m_follow);
    m_ui->centralLayout->insertWidget(m_ui->centralLayout->indexOf(m_ui->pageDomain), bar);
    // Every change to the bar rebuilds all three views at once, under ui::Guard.
    auto apply = [this] { ui::Guard([this] { applyViews(); }); };
    connect(m_filterText, &QLineEdit::textChanged, this, apply);
    connect(m_statusFilter, &QComboBox::currentIndexChanged, this, apply);
    connect(m_lenMin, &QSpinBox::valueChanged, this, apply);
    connect(m_lenMax, &QSpinBox::valueChanged, this, apply);
}

// A first click on a column sorts it ascending, and a second click on the same column flips it.
// Clicking column 2 gives ascending, again gives descending, then column 3 gives ascending; m_sort
// starts each grid at column -1, unsorted.
void ResultLists::sortBy(StringGrid* grid, int column)
{
    Sort& s = m_sort[grid];
    if (s.column == column) {
        s.ascending = !s.ascending;
    } else {
        s.column = column;
        s.ascending = true;
    }
    grid->horizontalHeader()->setSortIndicatorShown(true);
    // Qt draws its "ascending" indicator pointing down (▼); people read ▲ as ascending, so the
    // header is told the other order: ▲ over rows that grow, ▼ over rows that shrink.
    grid->horizontalHeader()->setSortIndicator(column, s.ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
    applyViews();
}

// The free and timed-out lists imply their status without reading the row. In the full list an
// unanswered row has none, so a status filter hides it and style dims it.
std::optional<DomainStatus> ResultLists::shownStatus(ResultList l, int i) const
{
    if (l == ResultList::Free)
        return DomainStatus::Free;
    if (l == ResultList::TimedOut)
        return DomainStatus::TimedOut;
    const ResultEntry& e = m_model->at(i);
    if (!e.answered)
        return std::nullopt;
    return e.status;
}

// The bar is read once here and its values are copied into the lambdas, so a later change to the
// bar only takes effect through another call.
void ResultLists::applyViews()
{
    const QString text = m_filterText->text().trimmed();
    const QVariant statusData = m_statusFilter->currentData();
    const std::optional<DomainStatus> status =
        statusData.isValid() ? std::optional<DomainStatus>(DomainStatus(statusData.toInt())) : std::nullopt;
    const int lenMin = m_lenMin->value(), lenMax = m_lenMax->value();
    // Kept for updateCaptions and saveResults: a sort alone also installs a row filter, but
    // narrows nothing.
    m_viewFiltered = !text.isEmpty() || status || lenMin > 0 || lenMax > 0;
    const ResultsModel* m = m_model;
    for (ResultList l : Lists) {
        StringGrid* g = grid(l);
        const bool soon = l == ResultList::All && m_soonFree->isChecked();
        const Sort sort = m_sort.value(g);
        // Nothing narrows or orders this grid: its own order comes back.
        if (!m_viewFiltered && !soon && sort.column < 0) {
            g->ClearRowFilter();
            continue;
        }
        // Grid row r shows the list's position r - 1; everything below reads the typed rows.
        auto rowOf = [m, l](int r) { return m->listRow(l, r - 1); };
        // The full list keeps a stored length; the other lists use the characters before the first
        // dot.
        auto lengthOf = [m, l](int i) {
            const ResultEntry& e = m->at(i);
            return l == ResultList::All ? e.length : int(e.name.indexOf(QLatin1Char('.')));
        };
        auto rank = [m](int i) { return LifecycleRank(m->at(i).lifecycle); };
        // A row without details gives an invalid date, which the comparator puts after every real
        // date.
        auto expires = [m](int i) { return m->at(i).details ? m->at(i).details->expires : QDate(); };
        const int column = sort.column;
        const bool ascending = sort.ascending;
        // By name, most comparisons are decided by the label's first four characters: those
        // are packed once per row into one number (a shorter label sorts first), with the
        // dot's place for the rest. Rows that come later are packed as they are compared.
        struct NameKey {
            quint64 prefix;
            int dot;
        };
        // Packs the first four label characters into 16 bits each, zero past the label's end.
        // "ab.net" packs as a, b, 0, 0 and "abc.com" as a, b, c, 0, so the shorter label sorts
        // first. Labels that share four characters tie here and fall through to a full comparison.
        auto nameKey = [m](int i) {
            const QString& n = m->at(i).name;
            const qsizetype dot = n.indexOf(QLatin1Char('.'));
            const qsizetype label = dot < 0 ? n.size() : dot;
            quint64 prefix = 0;
            for (qsizetype k = 0; k < 4; ++k)
                prefix = (prefix << 16) | (k < label ? n[k].unicode() : 0);
            return NameKey{prefix, int(label)};
        };
        // Only filled for a name sort. It is shared, so each copy of the comparator carries a
        // pointer, not the vector, and rows added after this call fall outside it and are keyed as
        // they are compared.
        auto keys = std::make_shared<std::vector<NameKey>>();
        if (column == ResultsModel::ColName) {
            keys->resize(size_t(m->size()));
            for (int i = 0; i < m->size(); ++i)
                (*keys)[size_t(i)] = nameKey(i);
        }
        g->SetRowFilter(
            [=, this](int r) {
                // A grid row that maps to no model row is hidden.
                const int i = rowOf(r);
                if (i < 0)
                    return false;
                const ResultEntry& e = m->at(i);
                if (!text.isEmpty() && !e.name.contains(text, Qt::CaseInsensitive))
                    return false;
                // An unanswered row in the full list has no status, so it never matches a chosen
                // status.
                if (status && shownStatus(l, i) != status)
                    return false;
                if (lenMin > 0 || lenMax > 0) {
                    const int len = lengthOf(i);
                    // With a minimum of 3 and no maximum, a length of 2 is hidden and a length of
                    // 10 is shown.
                    if ((lenMin > 0 && len < lenMin) || (lenMax > 0 && len > lenMax))
                        return false;
                }
                // With "即将释放" on, only rows whose lifecycle ranks before Lifecycle::None stay.
                return !soon || rank(i) < LifecycleRank(Lifecycle::None);
            },
            [=](int ra, int rb) {
                const int a = rowOf(ra), b = rowOf(rb);
                // Rows without a model row keep their grid order.
                if (a < 0 || b < 0)
                    return ra < rb;
                if (soon) {
                    // Pending delete, then redemption, then expiring; the earliest expiry first.
                    const int ka = rank(a), kb = rank(b);
                    if (ka != kb)
                        return ka < kb;
                    const QDate ea = expires(a), eb = expires(b);
                    if (ea != eb)
                        return !eb.isValid() || (ea.isValid() && ea < eb);
                }
                if (column >= 0) {
                    int c = 0;
                    if (column == ResultsModel::ColNumber) {
                        // The full list sorts by each row's stored number; the other lists use the
                        // grid row, their order of arrival.
                        const int x = l == ResultList::All ? m->at(a).number : ra, y = l == ResultList::All ? m->at(b).number : rb;
                        c = x < y ? -1 : x > y ? 1 : 0;
                    } else if (column == ResultsModel::ColLength) {
                        const int x = lengthOf(a), y = lengthOf(b);
                        c = x < y ? -1 : x > y ? 1 : 0;
                    } else if (column == ResultsModel::ColName) {
                        // By the name, then the domain type: "ab.net" before "abc.com".
                        const NameKey ka = size_t(a) < keys->size() ? (*keys)[size_t(a)] : nameKey(a);
                        const NameKey kb = size_t(b) < keys->size() ? (*keys)[size_t(b)] : nameKey(b);
                        if (ka.prefix != kb.prefix) {
                            c = ka.prefix < kb.prefix ? -1 : 1;
                        } else {
                            const QStringView x = m->at(a).name, y = m->at(b).name;
                            c = x.left(ka.dot).compare(y.left(kb.dot));
                            if (c == 0)
                                c = x.mid(ka.dot).compare(y.mid(kb.dot));
                        }
                    } else {
                        // Any other column compares the texts the grid shows, character by
                        // character.
                        c = m->listText(l, ra - 1, column).compare(m->listText(l, rb - 1, column));
                    }
                    if (c != 0)
                        return ascending ? c < 0 : c > 0;
                }
                return ra < rb;
            });
    }
    updateCaptions();
}

void ResultLists::Retranslate()
{
    // Every text this object set itself, in the language now in use; the rows keep theirs.
    const QStringList headers = ResultsModel::ColumnNames();
    for (ResultList l : Lists) {
        StringGrid* g = grid(l);
        for (int c = 0; c < g->ColCount(); ++c)
            g->SetCell(c, 0, headers[c]);
        g->viewport()->update();
    }
    m_filterText->setPlaceholderText(QCoreApplication::translate("ResultLists", "筛选域名（Ctrl+F）"));
    m_statusFilter->setItemText(0, QCoreApplication::translate("ResultLists", "全部状态"));
    // Entries from 1 on are renamed from the status each one carries, so their order needs no list
    // of its own.
    for (int i = 1; i < m_statusFilter->count(); ++i)
        m_statusFilter->setItemText(i, StatusText(DomainStatus(m_statusFilter->itemData(i).toInt())));
    // The longest entry's width changes with the language, so the minimum is measured again.
    m_statusFilter->setMinimumWidth(m_statusFilter->fontMetrics().horizontalAdvance(QCoreApplication::translate("ResultLists", "全部状态")) + 48);
    for (QSpinBox* b : {m_lenMin, m_lenMax})
        b->setSpecialValueText(QCoreApplication::translate("ResultLists", "不限"));
    m_statusLabel->setText(QCoreApplication::translate("ResultLists", "状态："));
    m_lengthLabel->setText(QCoreApplication::translate("ResultLists", "长度："));
    m_toLabel->setText(QCoreApplication::translate("ResultLists", "至"));
    m_follow->setText(QCoreApplication::translate("ResultLists", "跟随最新结果"));
    updateCaptions();
}

// Tab captions count each list's rows and, when a view narrows the list, what the grid now shows.
void ResultLists::updateCaptions()
{
    const struct {
        ResultList list;
        QWidget* tab;
        const char* name;
    } lists[] = {{ResultList::All, m_ui->tabAllDomain, QT_TRANSLATE_NOOP("ResultLists", "全部域名")},
                 {ResultList::Free, m_ui->tabUnRegDomain, QT_TRANSLATE_NOOP("ResultLists", "未注册域名")},
                 {ResultList::TimedOut, m_ui->tabBusy, QT_TRANSLATE_NOOP("ResultLists", "查询超时")}};
    for (const auto& l : lists) {
        StringGrid* g = grid(l.list);
        const int total = m_model->listSize(l.list);
        // A sort alone installs a row filter but hides nothing, so it keeps the plain count.
        const bool filtered = g->IsFiltered() && (m_viewFiltered || (l.list == ResultList::All && m_soonFree->isChecked()));
        const QString name = QCoreApplication::translate("ResultLists", l.name);
        // With 120 rows of which a filter shows 7, the full list's tab reads "全部域名(显示 7 / 共 120)".
        const QString caption = filtered ? QCoreApplication::translate("ResultLists", "%1(显示 %2 / 共 %3)").arg(name).arg(g->model()->rowCount()).arg(total)
                                         : QStringLiteral("%1(%2)").arg(name).arg(total);
        setTabCaption(m_ui->pageDomain, l.tab, caption);
    }
}

QColor ResultLists::statusColour(DomainStatus s)
{
    // The grids keep their colours in every skin, so each status keeps its meaning.
    switch (s) {
    case DomainStatus::Free: return QColor(0x7c, 0xfc, 0x00);
    case DomainStatus::TimedOut: return QColor(0xff, 0xa0, 0x40);
    case DomainStatus::Failed: return QColor(0xff, 0xa0, 0xa0);
    case DomainStatus::BadParameter: return QColor(0xd0, 0xb8, 0xff); // a light violet: grey would read as disabled
    // Taken and any other status not listed get yellow.
    default: return QColor(0xff, 0xff, 0x00);
    }
}

QVariant ResultLists::style(ResultList l, int c, int r, int role) const
{
    const int i = m_model->listRow(l, r - 1);
    // The header row and rows with no model row keep the grid's defaults.
    if (r == 0 || i < 0)
        return {};
    const std::optional<DomainStatus> s = shownStatus(l, i);
    if (!s) // not answered yet: dimmed, so it is not taken for a registered name
        return role == Qt::ForegroundRole ? QVariant(QBrush(QColor(0xa8, 0xc8, 0xc8))) : QVariant();
    // Registered and NoCode rows are drawn in the grid's own colours.
    if (*s == DomainStatus::Taken || *s == DomainStatus::NoCode)
        return {};
    if (role == Qt::ForegroundRole)
        return QBrush(statusColour(*s));
    // Free rows are bold only in columns 1 and 3; every other style role is left to the grid.
    if (role == Qt::FontRole && *s == DomainStatus::Free && (c == 1 || c == 3)) {
        QFont f = grid(l)->font();
        f.setBold(true);
        return f;
    }
    return {};
}

// Unanswered rows never count. The rows are zero-based model rows, so callers that need grid rows
// add 1.
QList<int> ResultLists::rowsWith(DomainStatus s) const
{
    QList<int> rows;
    for (int i = 0; i < m_model->size(); ++i)
        if (m_model->at(i).answered && m_model->at(i).status == s)
            rows << i;
    return rows;
}

QList<int> ResultLists::selectedRows() const
{
    QList<int> rows;
    StringGrid* all = m_ui->sgAll;
    // Only the full list's selection counts, and rows with an empty name are skipped.
    if (all->selectionModel() && all->selectionModel()->hasSelection())
        for (int r : all->SelectedRows())
            if (const int i = modelRowOf(r); i >= 0 && i < m_model->size() && !m_model->at(i).name.isEmpty())
                rows << i;
    return rows;
}

QList<int> ResultLists::shownRows() const
{
    const StringGrid* g = shownGrid();
    const ResultList l = listOf(g);
    QList<int> rows;
    // VisibleRows already applies the filter and order, so the result follows the screen.
    for (int r : g->VisibleRows())
        if (const int i = m_model->listRow(l, r - 1); i >= 0)
            rows << i;
    return rows;
}

QString ResultLists::shownNames() const
{
    const StringGrid* g = shownGrid();
    const ResultList l = listOf(g);
    QStringList names;
    for (int r : g->VisibleRows())
        if (const int i = m_model->listRow(l, r - 1); i >= 0)
            names << FormulaSafe(m_model->at(i).name);
    // Each name ends in a newline, and no names give an empty string, not a lone newline.
    return names.join(QLatin1Char('\n')) + (names.isEmpty() ? QString() : QStringLiteral("\n"));
}

bool ResultLists::exportFree()
{
    // An empty free list is refused with a message before any file is asked for.
    if (m_model->listSize(ResultList::Free) == 0) {
        ui::ShowMessage(QCoreApplication::translate("ResultLists", "没有未注册域名，请先查询！"));
        return false;
    }
    return ExportGridsToExcel({m_ui->sgUReg}, QCoreApplication::translate("ResultLists", "未注册域名"));
}

QString ResultLists::saveResults()
{
    // These names must stay in the order of Lists, since the chosen index picks the list.
    const QStringList lists = {QCoreApplication::translate("ResultLists", "全部域名"), QCoreApplication::translate("ResultLists", "未注册域名"), QCoreApplication::translate("ResultLists", "查询超时")};
    const std::optional<int> which = ui::ChooseItem(QCoreApplication::translate("ResultLists", "保存结果"), QCoreApplication::translate("ResultLists", "保存哪一个列表："), lists);
    // Every cancel or failure below returns an empty string, which the header gives as nothing
    // written.
    if (!which)
        return {};
    const ResultList list = Lists[*which];
    if (m_model->listSize(list) == 0) {
        ui::ShowMessage(QCoreApplication::translate("ResultLists", "这个列表是空的，没有可保存的结果。"));
        return {};
    }
    // The list's positions to write: every row, or what the filter shows when the user says so.
    std::vector<int> positions;
    StringGrid* g = grid(list);
    const bool filtered = g->IsFiltered() && (m_viewFiltered || (list == ResultList::All && m_soonFree->isChecked()));
    if (filtered) {
        // Entry 0 keeps the shown rows, entry 1 falls through to every row, and entry 2 cancels.
        const int choice = ui::AskChoice(QCoreApplication::translate("ResultLists", "列表已筛选（显示 %1 / 共 %2）。保存哪些？").arg(g->model()->rowCount()).arg(m_model->listSize(list)),
                                         {QCoreApplication::translate("ResultLists", "显示的行"), QCoreApplication::translate("ResultLists", "全部"), QCoreApplication::translate("ResultLists", "取消")});
        if (choice == 2)
            return {};
        if (choice == 0) {
            for (int r : g->VisibleRows())
                positions.push_back(r - 1);
            if (positions.empty()) {
                ui::ShowMessage(QCoreApplication::translate("ResultLists", "筛选后没有可保存的行。"));
                return {};
            }
        }
    }
    // Still empty here means no filter, or "全部" was chosen: every position is written.
    if (positions.empty())
        for (int p = 0; p < m_model->listSize(list); ++p)
            positions.push_back(p);
    const QString suggested = SuggestedFileName(lists[*which], QStringLiteral(".xlsx"));
    const QString file = ui::SaveFileName(QCoreApplication::translate("ResultLists", "保存结果"), suggested,
                                          {QCoreApplication::translate("ResultLists", "工作簿 (*.xlsx)"), QCoreApplication::translate("ResultLists", "CSV 文件 (*.csv)")});
    if (file.isEmpty())
        return {};
    QString error;
    std::unique_ptr<ResultWriter> writer = ResultWriter::Open(file, true, &error, ResultWriter::Style::Window, lists[*which]);
    if (!writer) {
        ui::ShowMessage(error);
        return {};
    }
    // Writing stops at the first failed row; the writer's error text then reports it below.
    for (int pos : positions)
        if (!writer->Write(m_model->saveRow(list, pos)))
            break;
    // A failed close or any recorded error counts as a failed save, and the user is told which
    // file.
    if (!writer->Close() || !writer->errorText().isEmpty()) {
        ui::ShowMessage(QCoreApplication::translate("ResultLists", "保存失败：%1\n%2").arg(file, writer->errorText()));
        return {};
    }
    // The folder is remembered only after a save that succeeded.
    WriteIniString(QStringLiteral("Main"), QStringLiteral("LastSaveDir"), QFileInfo(file).absolutePath());
    return file;
}
