#pragma once
// A text grid with the semantics the windows are written against: a row count that never
// drops below 1, fixed header rows, a current row and per-column widths. Cells live in one
// contiguous vector; the view learns about changes in batches (at the next event pass), so
// growing the grid one row at a time stays cheap with hundreds of thousands of rows.

#include <QAbstractTableModel>
#include <QHash>
#include <QSortFilterProxyModel>
#include <functional>
#include <QTableView>
#include <QString>
#include <vector>

#include "core/QmError.h"

class GridError : public QmError {
public:
    GridError() : QmError(QStringLiteral("Grid index out of range")) {}
    QString kindName() const override { return QStringLiteral("EInvalidGridOperation"); }
};

// Rows a grid shows from elsewhere (a typed model): row 0 stays the grid's own header, grid row
// r >= 1 is the source's row r - 1. The grid keeps no copy; it asks when it draws.
class GridSource {
public:
    virtual ~GridSource() = default;
    virtual int sourceRows() const = 0;
    virtual QString sourceText(int c, int row) const = 0;
    virtual QString sourceHint(int c, int row) const = 0;
};

class StringGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject* parent = nullptr);

    // Grid-side state (what the program reads and writes).
    int gridRows() const { return m_rows; }
    int gridCols() const { return m_cols; }
    void setGridRows(int n);
    void setGridCols(int n);
    QString cell(int c, int r) const;
    void setCell(int c, int r, const QString& text);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int n) { m_fixedRows = n; }
    // A cell's tooltip; rows cut off by a smaller row count lose theirs.
    QString cellHint(int c, int r) const;
    void setCellHint(int c, int r, const QString& text);

    // Colours and fonts of cells, decided by the program (by status, say); no style by default.
    using Styler = std::function<QVariant(int c, int r, int role)>;
    void setStyler(Styler s) { m_styler = std::move(s); }
    // Row 0 names the columns and is drawn as the header, whatever the fixed rows are.
    bool headerRow() const { return m_headerRow; }
    void setHeaderRow(bool on) { m_headerRow = on; }
    bool isHeader(int r) const { return r < m_fixedRows || (m_headerRow && r == 0); }

    // Rows from `source` (null: the grid's own cells again). The source says when it changed.
    void setSource(const GridSource* source);
    const GridSource* source() const { return m_source; }
    void sourceResized();
    void sourceChanged(int firstGridRow, int lastGridRow);

    // Tell the view about everything changed since the last flush.
    void flush();
    void requestFlush() { scheduleFlush(); }

    // QAbstractTableModel (view-side state, which lags until flush()).
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void flushed();

private:
    void markDirty(int r);
    void resizeRows(int n);
    void scheduleFlush();

    static quint64 hintKey(int c, int r) { return (quint64(quint32(r)) << 32) | quint32(c); }

    const GridSource* m_source = nullptr;
    Styler m_styler;
    bool m_headerRow = false;
    std::vector<QString> m_cells; // row-major, m_rows * m_cols
    QHash<quint64, QString> m_hints; // few cells carry one
    int m_rows = 1;
    int m_cols = 5;
    int m_fixedRows = 0;

    int m_shownRows = 1;
    int m_shownCols = 5;
    int m_minRowsSinceFlush = 1; // smallest row count since the last flush
    int m_dirtyFirst = -1;       // dirty row range among rows the view already has
    int m_dirtyLast = -1;
    bool m_flushPending = false;
};

// The grids' own background, dark enough that every status colour and the dimmed text of
// names not yet answered read at 4.5:1 or better.
inline constexpr char GridBackground[] = "#004c4c";

class StringGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int DefaultColWidth = 64;
    static constexpr int DefaultRowHeight = 24;

    explicit StringGrid(QWidget* parent = nullptr);

    int RowCount() const { return m_model->gridRows(); }
    void SetRowCount(int n);
    int ColCount() const { return m_model->gridCols(); }
    void SetColCount(int n);
    int FixedRows() const { return m_model->fixedRows(); }
    void SetFixedRows(int n);

    QString Cell(int c, int r) const { return m_model->cell(c, r); }
    void SetCell(int c, int r, const QString& text) { m_model->setCell(c, r, text); }
    QString CellHint(int c, int r) const { return m_model->cellHint(c, r); }
    void SetCellHint(int c, int r, const QString& text) { m_model->setCellHint(c, r, text); }

    int Row() const { return m_row; }
    // Throws GridError("Grid index out of range") for a row outside 0..RowCount-1.
    void SetRow(int r);

    int ColWidth(int c) const;
    void SetColWidth(int c, int w);
    int GridWidth() const { return width(); }
    QString Name() const { return objectName(); }

    StringGridModel* gridModel() const { return m_model; }

    // Shows only the rows `accept` takes, in the order `less` gives (grid rows; the header row
    // stays the header). The grid itself keeps its rows and numbers. New rows are placed as
    // they arrive.
    using RowTest = std::function<bool(int row)>;
    using RowOrder = std::function<bool(int a, int b)>;
    void SetRowFilter(RowTest accept, RowOrder less);
    void ClearRowFilter();
    bool IsFiltered() const { return m_proxy != nullptr; }
    // The grid rows selected in the view, in grid order; the current row when none is.
    QList<int> SelectedRows() const;
    // The grid rows the view shows, in its order (the header row not counted).
    QList<int> VisibleRows() const;
    // Every row in the order the view shows them (its sort), header rows first; filtered rows
    // too. The grid's own order when the view does not show them all.
    QList<int> RowsInViewOrder() const;
    // Selected rows as tab-separated text, with the column names first (what Ctrl+C copies).
    QString SelectionText() const;
    // Row 0 as a fixed header that never scrolls, with clickable sections (see HeaderClicked).
    void SetHeaderRow(bool on);
    // The first `n` columns stay in view when the grid scrolls sideways (0: none).
    void SetFrozenColumns(int n);
    QTableView* FrozenView() const { return m_frozen; }

signals:
    // Mouse press on a cell (after the pressed row became current) and double click.
    void MouseDown(Qt::MouseButton button);
    void DblClick();
    void HeaderClicked(int column);
    // The user moved the view (scroll bar, wheel, keys), not the program.
    void UserScrolled();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void syncView();
    // The frozen columns' view on the grid's model, selection and place; called after each change.
    void syncFrozen();
    void applyFixedRows();
    void selectRowInView(int r);
    int gridRowOf(const QModelIndex& viewIndex) const;

    StringGridModel* m_model;
    class RowFilterProxy* m_proxy = nullptr;
    std::vector<int> m_widths;
    int m_row = 0;
    bool m_selectPending = false;
    QTableView* m_frozen = nullptr;
    int m_frozenCount = 0;
};
