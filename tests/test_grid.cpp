/*
 * Checks StringGrid's rules for rows, columns, the current row and column widths, and that its
 * model stays in step with the view. Each parameterised case runs its steps on a fresh two-column
 * grid, then compares the cells as c0|c1 rows and the fixed-row count. The model's row count is
 * compared only after events are processed, since the grid batches its changes. Further tests
 * cover out-of-range errors, a model checker under many interleaved updates, and frozen columns
 * that share the grid's model and selection.
 */
#include "support/TestSupport.h"
#include "gui/widgets/StringGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// One table-driven case: a test name, the steps applied to the grid, the expected rows and the
// expected fixed-row count.
struct GridCase {
    const char* name;
    std::function<void(StringGrid&)> steps;
    QStringList rows; // expected cells, "c0|c1" per row
    int fixedRows;
};

// Sets the row count, then writes r<i> and x<i> into each row's two cells; fill(g, 2) gives r0|x0
// and r1|x1.
void fill(StringGrid& g, int rows)
{
    g.SetRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        g.SetCell(0, r, QStringLiteral("r%1").arg(r));
        g.SetCell(1, r, QStringLiteral("x%1").arg(r));
    }
}

class GridContract : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridContract, KeepsTheRules)
{
    StringGrid g;
    g.SetColCount(2);
    GetParam().steps(g);
    EXPECT_EQ(GridRows(&g), GetParam().rows);
    EXPECT_EQ(g.FixedRows(), GetParam().fixedRows);
    QApplication::processEvents(); // the view catches up with the batched changes
    EXPECT_EQ(g.model()->rowCount(), g.RowCount());
}

// The cases cover four rules. Rows dropped by a shrink come back empty, and writes past the row or
// column count are lost. A count of zero or below keeps one row, and a fixed row is lost only when
// the count falls to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridContract,
    ::testing::Values(
        GridCase{"ShrinkThenGrowGivesEmptyRows", [](StringGrid& g) { fill(g, 5); g.SetRowCount(1); g.SetRowCount(3); },
                 Q({"r0|x0", "|", "|"}), 0},
        GridCase{"WriteBeyondRowCountStoresNothing",
                 [](StringGrid& g) { fill(g, 2); g.SetCell(0, 4, QStringLiteral("lost")); g.SetRowCount(5); },
                 Q({"r0|x0", "r1|x1", "|", "|", "|"}), 0},
        GridCase{"WriteBeyondColumnCountStoresNothing",
                 [](StringGrid& g) { g.SetCell(2, 0, QStringLiteral("lost")); g.SetColCount(3); },
                 Q({"||"}), 0},
        GridCase{"RowCountNeverBelowOne", [](StringGrid& g) { fill(g, 3); g.SetRowCount(0); }, Q({"r0|x0"}), 0},
        GridCase{"NegativeRowCountCountsAsOne", [](StringGrid& g) { fill(g, 3); g.SetRowCount(-7); }, Q({"r0|x0"}), 0},
        GridCase{"FixedRowDropsWhenCountFallsToIt",
                 [](StringGrid& g) { fill(g, 3); g.SetFixedRows(1); g.SetRowCount(0); }, Q({"r0|x0"}), 0},
        GridCase{"FixedRowStaysWhileRowsRemainAboveIt",
                 [](StringGrid& g) { fill(g, 3); g.SetFixedRows(1); g.SetRowCount(2); }, Q({"r0|x0", "r1|x1"}), 1},
        GridCase{"AddedColumnsAreEmpty", [](StringGrid& g) { fill(g, 2); g.SetColCount(3); g.SetColCount(2); },
                 Q({"r0|x0", "r1|x1"}), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Grid, CurrentRowRulesAndOutOfRange)
{
    StringGrid g;
    g.SetColCount(2);
    // A new grid has one row, the header, so row 1 does not exist.
    try {
        g.SetRow(1);
        FAIL() << "row 1 of a header-only grid must fail";
    } catch (const GridError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Grid index out of range"));
    }
    // A failed SetRow leaves the current row where it was.
    EXPECT_EQ(g.Row(), 0);
    fill(g, 10);
    g.SetRow(7);
    EXPECT_EQ(g.Row(), 7);
    QApplication::processEvents();
    EXPECT_EQ(g.currentIndex().row(), 7); // the view shows it selected
    // Both -1 and 10 fall outside rows 0 to 9.
    EXPECT_THROW(g.SetRow(-1), GridError);
    EXPECT_THROW(g.SetRow(10), GridError);
    EXPECT_EQ(g.Row(), 7);
    g.SetRowCount(4); // the current row no longer exists: it moves to the last row
    EXPECT_EQ(g.Row(), 3);
    QApplication::processEvents();
    EXPECT_EQ(g.currentIndex().row(), 3);
}

TEST(Grid, ColumnWidthsAndName)
{
    StringGrid g;
    g.setObjectName(QStringLiteral("sgAll"));
    g.SetColCount(4);
    g.SetColWidth(1, 320);
    EXPECT_EQ(g.ColWidth(1), 320);
    // An unset column reads the default width, and so does a column past the count, though setting
    // a width past it throws.
    EXPECT_EQ(g.ColWidth(0), StringGrid::DefaultColWidth);
    EXPECT_EQ(g.ColWidth(9), StringGrid::DefaultColWidth);
    EXPECT_THROW(g.SetColWidth(4, 10), GridError);
    EXPECT_EQ(g.Name(), QStringLiteral("sgAll"));
    QApplication::processEvents();
    // columnWidth is the view's own width, applied once events have run.
    EXPECT_EQ(g.columnWidth(1), 320);
}

TEST(Grid, BatchedUpdatesKeepTheModelConsistent)
{
    StringGrid g;
    // Fatal mode makes the checker abort on the first inconsistent model signal.
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    g.SetColCount(3);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 500; ++i) {
            // Rows grow one at a time, with events processed every 97 rows, so flushes fall
            // between pending batches.
            g.SetRowCount(g.RowCount() + 1);
            g.SetCell(1, g.RowCount() - 1, QString::number(i));
            if (i % 97 == 0)
                QApplication::processEvents();
        }
        g.SetCell(0, 0, QStringLiteral("head"));
        // Shrinks to round + 2 rows, that is 2, then 3, then 4, while row 0 keeps head.
        g.SetRowCount(round + 2);
        QApplication::processEvents();
        EXPECT_EQ(g.model()->rowCount(), round + 2);
        EXPECT_EQ(g.model()->index(0, 0).data().toString(), QStringLiteral("head"));
    }
}

} // namespace

namespace {
// Frozen columns stay in view sideways, move with the rows, and a click on them is a click on
// the grid.
TEST(GridFrozenColumns, StayInViewAndFollowTheRows)
{
    StringGrid g;
    g.SetColCount(8);
    g.SetHeaderRow(true);
    // 201 rows: a header in row 0 and data rows 1 to 200.
    g.SetRowCount(201);
    for (int r = 0; r <= 200; ++r)
        for (int c = 0; c < 8; ++c)
            g.SetCell(c, r, QStringLiteral("%1-%2").arg(r).arg(c));
    for (int c = 0; c < 8; ++c)
        g.SetColWidth(c, 150);
    g.SetFrozenColumns(2);
    g.resize(500, 300);
    g.show();
    QApplication::processEvents();
    QTableView* frozen = g.FrozenView();
    ASSERT_TRUE(frozen);
    EXPECT_TRUE(frozen->isVisible());
    // Two frozen columns of 150 each give the frozen view 300 pixels.
    EXPECT_EQ(frozen->width(), 300);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(frozen->isColumnHidden(c), c >= 2) << c;

    g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
    g.verticalScrollBar()->setValue(50);
    QApplication::processEvents();
    EXPECT_EQ(frozen->verticalScrollBar()->value(), 50);
    // The same row lies under the same point in both views, so they scrolled alike.
    EXPECT_EQ(frozen->indexAt(QPoint(10, 5)).row(), g.indexAt(QPoint(10, 5)).row()) << "the same rows as the grid";

    QSignalSpy down(&g, &StringGrid::MouseDown);
    // Row 52 of the frozen view: the click must reach the grid as one MouseDown and make 52 its
    // current row.
    const QModelIndex cell = frozen->model()->index(52, 1);
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(cell).center());
    EXPECT_EQ(down.size(), 1);
    EXPECT_EQ(g.Row(), 52);

    // A filter gives both views the same rows.
    g.SetRowFilter([](int r) { return r % 2 == 0; }, nullptr);
    QApplication::processEvents();
    // Both views share one model and one selection model, so the filter applies to both.
    EXPECT_EQ(frozen->model(), g.model());
    EXPECT_EQ(frozen->selectionModel(), g.selectionModel());
}
} // namespace
