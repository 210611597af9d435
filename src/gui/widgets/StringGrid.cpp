#include "gui/widgets/StringGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QCoreApplication>
#include <QApplication>
#include "core/text/TextRules.h"

#include <QClipboard>
#include <QTextDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTimer>
#include <algorithm>

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_cells.resize(size_t(m_rows) * size_t(m_cols));
}

void StringGridModel::setGridRows(int n)
{
    if (m_source)
        return; // the source has the rows
    n = std::max(n, 1);
    if (n == m_rows)
        return;
    m_cells.resize(size_t(n) * size_t(m_cols));
    if (n < m_rows) {
        // Shrink the vector's spare room only when it became far too large.
        if (m_cells.capacity() > 4 * m_cells.size() + 4096)
            m_cells.shrink_to_fit();
        for (auto it = m_hints.begin(); it != m_hints.end();)
            it = int(it.key() >> 32) >= n ? m_hints.erase(it) : std::next(it);
    }
    resizeRows(n);
}

void StringGridModel::resizeRows(int n)
{
    // Rows cut off are removed from the view at the next flush, and are no longer dirty.
    if (n < m_rows) {
        m_minRowsSinceFlush = std::min(m_minRowsSinceFlush, n);
        if (m_dirtyLast >= n)
            m_dirtyLast = n - 1;
        if (m_dirtyFirst > m_dirtyLast)
            m_dirtyFirst = m_dirtyLast = -1;
    }
    m_rows = n;
    scheduleFlush();
}

void StringGridModel::setGridCols(int n)
{
    n = std::max(n, 1);
    if (n == m_cols)
        return;
    const int stored = m_source ? 1 : m_rows; // a source's grid keeps its header row only
    std::vector<QString> cells(size_t(stored) * size_t(n));
    const int keep = std::min(n, m_cols);
    for (int r = 0; r < stored; ++r)
        for (int c = 0; c < keep; ++c)
            cells[size_t(r) * n + c] = std::move(m_cells[size_t(r) * m_cols + c]);
    m_cells.swap(cells);
    m_cols = n;
    scheduleFlush();
}

QString StringGridModel::cell(int c, int r) const
{
    if (c < 0 || r < 0 || c >= m_cols || r >= m_rows)
        return {};
    if (m_source && r > 0)
        return m_source->sourceText(c, r - 1);
    return m_cells[size_t(r) * m_cols + c];
}

void StringGridModel::setCell(int c, int r, const QString& text)
{
    if (c < 0 || r < 0 || c >= m_cols || r >= m_rows || (m_source && r > 0))
        return; // beyond the grid, or shown from a source: stored nowhere
    m_cells[size_t(r) * m_cols + c] = text;
    markDirty(r);
}

void StringGridModel::setSource(const GridSource* source)
{
    m_source = source;
    m_cells.resize(size_t(m_cols)); // the header row; the rest is the source's
    m_cells.shrink_to_fit();
    m_hints.clear();
    m_rows = 1;
    m_minRowsSinceFlush = 1;
    m_dirtyFirst = m_dirtyLast = -1;
    if (m_source)
        sourceResized();
    scheduleFlush();
}

void StringGridModel::sourceResized()
{
    if (!m_source)
        return;
    if (const int n = m_source->sourceRows() + 1; n != m_rows)
        resizeRows(n);
}

void StringGridModel::sourceChanged(int firstGridRow, int lastGridRow)
{
    firstGridRow = std::max(firstGridRow, 1);
    lastGridRow = std::min(lastGridRow, std::min(m_rows, m_minRowsSinceFlush) - 1);
    if (firstGridRow > lastGridRow)
        return scheduleFlush();
    if (m_dirtyFirst < 0) {
        m_dirtyFirst = firstGridRow;
        m_dirtyLast = lastGridRow;
    } else {
        m_dirtyFirst = std::min(m_dirtyFirst, firstGridRow);
        m_dirtyLast = std::max(m_dirtyLast, lastGridRow);
    }
    scheduleFlush();
}

void StringGridModel::markDirty(int r)
{
    // Rows the view does not know yet are announced whole by the next insert.
    if (r >= m_minRowsSinceFlush)
        return scheduleFlush();
    if (m_dirtyFirst < 0) {
        m_dirtyFirst = m_dirtyLast = r;
    } else {
        m_dirtyFirst = std::min(m_dirtyFirst, r);
        m_dirtyLast = std::max(m_dirtyLast, r);
    }
    scheduleFlush();
}

void StringGridModel::scheduleFlush()
{
    if (m_flushPending)
        return;
    m_flushPending = true;
    QTimer::singleShot(0, this, &StringGridModel::flush);
}

void StringGridModel::flush()
{
    m_flushPending = false;
    if (m_cols != m_shownCols) {
        beginResetModel();
        m_shownCols = m_cols;
        m_shownRows = m_rows;
        endResetModel();
    } else {
        if (m_minRowsSinceFlush < m_shownRows) {
            beginRemoveRows({}, m_minRowsSinceFlush, m_shownRows - 1);
            m_shownRows = m_minRowsSinceFlush;
            endRemoveRows();
        }
        if (m_rows > m_shownRows) {
            beginInsertRows({}, m_shownRows, m_rows - 1);
            m_shownRows = m_rows;
            endInsertRows();
        }
        if (m_dirtyFirst >= 0) {
            emit dataChanged(index(m_dirtyFirst, 0), index(m_dirtyLast, m_cols - 1), {Qt::DisplayRole});
            if (m_dirtyFirst == 0)
                emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
        }
    }
    m_minRowsSinceFlush = m_shownRows;
    m_dirtyFirst = m_dirtyLast = -1;
    emit flushed();
}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shownRows;
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shownCols;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.column(), index.row());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role == Qt::ToolTipRole) {
        // Hints hold server text: shown as plain text, never as markup.
        const QString hint = cellHint(index.column(), index.row());
        if (hint.isEmpty())
            return {};
        if (!Qt::mightBeRichText(hint))
            return hint;
        return QString(QStringLiteral("<p style='white-space:pre-wrap'>") + hint.toHtmlEscaped() + QStringLiteral("</p>"));
    }
    if (m_styler && (role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::FontRole))
        return m_styler(index.column(), index.row(), role);
    return {};
}

QString StringGridModel::cellHint(int c, int r) const
{
    if (m_source && r > 0)
        return c >= 0 && c < m_cols && r < m_rows ? m_source->sourceHint(c, r - 1) : QString();
    return m_hints.value(hintKey(c, r));
}

void StringGridModel::setCellHint(int c, int r, const QString& text)
{
    if (c < 0 || r < 0 || c >= m_cols || r >= m_rows || (m_source && r > 0))
        return; // like a cell write past the end: dropped
    if (text.isEmpty())
        m_hints.remove(hintKey(c, r));
    else
        m_hints.insert(hintKey(c, r), text);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    // A fixed header row is drawn by the horizontal header from the cells of row 0.
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return cell(section, 0);
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

// ---------------------------------------------------------------------------------------------

class RowFilterProxy final : public QSortFilterProxyModel {
public:
    RowFilterProxy(StringGridModel* source, StringGrid::RowTest accept, StringGrid::RowOrder less, QObject* parent)
        : QSortFilterProxyModel(parent), m_source(source), m_accept(std::move(accept)), m_less(std::move(less))
    {
        setSourceModel(source);
        setDynamicSortFilter(true);
        sort(0);
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        // Row 0 names the columns: drawn by the header when fixed, else kept on top.
        if (m_source->isHeader(row))
            return false;
        if (row == 0)
            return true;
        return !m_accept || m_accept(row);
    }
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override
    {
        if (a.row() == 0 || b.row() == 0)
            return a.row() == 0 && b.row() != 0;
        return m_less ? m_less(a.row(), b.row()) : a.row() < b.row();
    }

private:
    StringGridModel* m_source;
    StringGrid::RowTest m_accept;
    StringGrid::RowOrder m_less;
};

StringGrid::StringGrid(QWidget* parent) : QTableView(parent), m_model(new StringGridModel(this))
{
    setModel(m_model);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    verticalHeader()->setMinimumSectionSize(4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(DefaultColWidth);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_widths.assign(size_t(ColCount()), DefaultColWidth);

    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("WenQuanYi Micro Hei"),
                   QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Sans Serif")});
    f.setPixelSize(15);
    setFont(f);
    horizontalHeader()->setFont(f);
    // The grids keep their own colours whatever skin the application wears.
    setStyleSheet(QStringLiteral(
        "QTableView { background-color: %1; color: #ffff00; gridline-color: #007070;"
        " selection-background-color: #000080; selection-color: #ffffff; }"
        "QHeaderView::section { background-color: #ffff00; color: #000000;"
        " border: 0px; border-right: 1px solid #808000; border-bottom: 1px solid #808000; padding-left: 2px; }").arg(QLatin1String(GridBackground)));

    connect(m_model, &StringGridModel::flushed, this, &StringGrid::syncView);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &StringGrid::HeaderClicked);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { emit UserScrolled(); });
    applyFixedRows();
}

void StringGrid::SetRowCount(int n)
{
    n = std::max(n, 1);
    m_model->setGridRows(n);
    if (n <= FixedRows())
        SetFixedRows(n - 1);
    if (m_row >= n) {
        m_row = n - 1;
        m_selectPending = true;
    }
}

void StringGrid::SetColCount(int n)
{
    m_model->setGridCols(n);
    m_widths.resize(size_t(ColCount()), DefaultColWidth);
}

void StringGrid::SetFixedRows(int n)
{
    m_model->setFixedRows(std::max(0, n));
    applyFixedRows();
}

void StringGrid::SetRow(int r)
{
    if (r < 0 || r >= RowCount())
        throw GridError();
    if (r == m_row && !m_selectPending)
        return;
    m_row = r;
    // The view selects and scrolls at the next event pass, after it knows the row.
    m_selectPending = true;
    m_model->requestFlush();
}

void StringGrid::SetRowFilter(RowTest accept, RowOrder less)
{
    m_model->flush(); // the proxy starts from what the grid holds now
    auto* proxy = new RowFilterProxy(m_model, std::move(accept), std::move(less), this);
    setModel(proxy);
    delete m_proxy;
    m_proxy = proxy;
    syncView();
}

void StringGrid::ClearRowFilter()
{
    if (!m_proxy)
        return;
    setModel(m_model);
    delete m_proxy;
    m_proxy = nullptr;
    syncView();
    m_selectPending = true;
    m_model->requestFlush();
}

int StringGrid::gridRowOf(const QModelIndex& viewIndex) const
{
    if (!viewIndex.isValid())
        return -1;
    return m_proxy ? m_proxy->mapToSource(viewIndex).row() : viewIndex.row();
}

QList<int> StringGrid::SelectedRows() const
{
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex& i : selectionModel()->selectedRows())
            if (const int r = gridRowOf(i); r >= FixedRows())
                rows << r;
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && m_row >= FixedRows())
        rows << m_row;
    return rows;
}

void StringGrid::selectRowInView(int r)
{
    m_selectPending = false;
    QModelIndex idx = m_model->index(r, 0);
    if (m_proxy)
        idx = m_proxy->mapFromSource(idx);
    if (!idx.isValid())
        return;
    const int keep = m_row;
    setCurrentIndex(idx); // with whole-row selection this selects the row alone
    m_row = keep;
    scrollTo(idx);
}

int StringGrid::ColWidth(int c) const
{
    if (c < 0 || c >= ColCount())
        return DefaultColWidth;
    return m_widths[size_t(c)];
}

void StringGrid::SetColWidth(int c, int w)
{
    if (c < 0 || c >= ColCount())
        throw GridError();
    m_widths[size_t(c)] = w;
    if (c < m_model->columnCount())
        setColumnWidth(c, std::max(0, w));
    syncFrozen();
}

void StringGrid::SetFrozenColumns(int n)
{
    m_frozenCount = std::max(0, n);
    if (m_frozenCount > 0 && !m_frozen) {
        // A second view over the same model and selection, laid over the left columns: they
        // stay put while the rest scrolls under them. Keys stay with the grid.
        m_frozen = new QTableView(this);
        m_frozen->setObjectName(QStringLiteral("frozenColumns"));
        m_frozen->setFocusPolicy(Qt::NoFocus);
        m_frozen->verticalHeader()->hide();
        m_frozen->verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
        m_frozen->verticalHeader()->setMinimumSectionSize(4);
        m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_frozen->horizontalHeader()->setHighlightSections(false);
        m_frozen->horizontalHeader()->setFont(horizontalHeader()->font());
        m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_frozen->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_frozen->setWordWrap(false);
        m_frozen->setFrameShape(QFrame::NoFrame);
        m_frozen->setFont(font());
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(), &QAbstractSlider::setValue);
        connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
        connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, &StringGrid::HeaderClicked);
        connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, m_frozen->horizontalHeader(), [this](int c, Qt::SortOrder o) {
            m_frozen->horizontalHeader()->setSortIndicatorShown(horizontalHeader()->isSortIndicatorShown());
            m_frozen->horizontalHeader()->setSortIndicator(c, o);
        });
        // A click on a frozen cell is a click on the grid (links, the current row).
        connect(m_frozen, &QAbstractItemView::pressed, this, [this] { emit MouseDown(Qt::LeftButton); });
        connect(m_frozen, &QAbstractItemView::doubleClicked, this, [this] { emit DblClick(); });
        m_frozen->viewport()->installEventFilter(this);
    }
    syncFrozen();
}

void StringGrid::syncFrozen()
{
    if (!m_frozen)
        return;
    if (m_frozen->model() != model())
        m_frozen->setModel(model());
    if (QItemSelectionModel* own = m_frozen->selectionModel(); own != selectionModel()) {
        m_frozen->setSelectionModel(selectionModel());
        if (own && own->parent() == m_frozen)
            own->deleteLater(); // the one setModel made
    }
    const int columns = model()->columnCount();
    int width = 0;
    for (int c = 0; c < columns; ++c) {
        const bool frozen = c < m_frozenCount;
        m_frozen->setColumnHidden(c, !frozen);
        if (frozen) {
            m_frozen->setColumnWidth(c, columnWidth(c));
            width += columnWidth(c);
        }
    }
    if (model()->rowCount() > 0)
        m_frozen->setRowHidden(0, isRowHidden(0));
    m_frozen->horizontalHeader()->setVisible(horizontalHeader()->isVisible());
    m_frozen->horizontalHeader()->setSectionsClickable(horizontalHeader()->sectionsClickable());
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    const int top = frameWidth();
    m_frozen->setGeometry(frameWidth(), top, std::min(width, viewport()->width()),
                          viewport()->height() + (horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0));
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_frozen->setVisible(m_frozenCount > 0 && width > 0);
}

void StringGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    syncFrozen();
}

bool StringGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (m_frozen && watched == m_frozen->viewport() && e->type() == QEvent::Wheel) {
        // The wheel over the frozen columns scrolls the grid, as over any other cell.
        QCoreApplication::sendEvent(viewport(), e);
        return true;
    }
    return QTableView::eventFilter(watched, e);
}

void StringGrid::syncView()
{
    for (int c = 0; c < m_model->columnCount() && c < int(m_widths.size()); ++c)
        if (columnWidth(c) != std::max(0, m_widths[size_t(c)]))
            setColumnWidth(c, std::max(0, m_widths[size_t(c)]));
    applyFixedRows();
    if (m_selectPending)
        selectRowInView(m_row);
    syncFrozen();
}

void StringGrid::SetHeaderRow(bool on)
{
    m_model->setHeaderRow(on);
    horizontalHeader()->setSectionsClickable(on);
    horizontalHeader()->setSortIndicatorShown(false);
    applyFixedRows();
}

QList<int> StringGrid::RowsInViewOrder() const
{
    QList<int> rows;
    const QAbstractItemModel* m = model();
    const int count = RowCount();
    rows.reserve(count);
    for (int r = 0; r < count; ++r)
        if (m_model->isHeader(r))
            rows << r;
    for (int i = 0; i < m->rowCount(); ++i)
        if (const int r = gridRowOf(m->index(i, 0)); r >= 0 && !m_model->isHeader(r))
            rows << r;
    if (rows.size() != count) {
        rows.clear();
        for (int r = 0; r < count; ++r)
            rows << r;
    }
    return rows;
}

QList<int> StringGrid::VisibleRows() const
{
    QList<int> rows;
    const QAbstractItemModel* m = model();
    rows.reserve(m->rowCount());
    for (int i = 0; i < m->rowCount(); ++i) {
        const int r = gridRowOf(m->index(i, 0));
        if (r >= 0 && !isRowHidden(i) && !m_model->isHeader(r))
            rows << r;
    }
    return rows;
}

QString StringGrid::SelectionText() const
{
    QList<int> rows;
    if (selectionModel()) {
        QList<QModelIndex> picked = selectionModel()->selectedRows();
        std::sort(picked.begin(), picked.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        for (const QModelIndex& i : picked)
            if (const int r = gridRowOf(i); r >= 0 && !m_model->isHeader(r))
                rows << r;
    }
    QStringList lines;
    auto line = [&](int r) {
        QStringList cells;
        for (int c = 0; c < ColCount(); ++c)
            cells << FormulaSafe(Cell(c, r)); // pasted into a spreadsheet, server text stays text
        return cells.join(QLatin1Char('\t'));
    };
    lines << line(0);
    for (int r : rows)
        lines << line(r);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void StringGrid::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(SelectionText());
        e->accept();
        return;
    }
    // Tab moves between cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid, as in Qt's own
    // widgets that keep Tab for themselves.
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && (e->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier)); // not the view's own: it moves the cell
        e->accept();
        return;
    }
    const int before = verticalScrollBar()->value();
    QTableView::keyPressEvent(e);
    if (verticalScrollBar()->value() != before)
        emit UserScrolled();
}

void StringGrid::wheelEvent(QWheelEvent* e)
{
    QTableView::wheelEvent(e);
    emit UserScrolled();
}

void StringGrid::applyFixedRows()
{
    const int fixed = FixedRows() > 0 || m_model->headerRow() ? 1 : 0;
    horizontalHeader()->setVisible(fixed == 1);
    // The proxy leaves the header row out itself; the view keeps hidden rows by position, so
    // the first row it shows must not stay hidden from before.
    if (model()->rowCount() > 0)
        setRowHidden(0, !m_proxy && fixed == 1);
}

void StringGrid::mousePressEvent(QMouseEvent* e)
{
    QTableView::mousePressEvent(e);
    emit MouseDown(e->button());
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    emit DblClick();
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        m_row = gridRowOf(current);
}
