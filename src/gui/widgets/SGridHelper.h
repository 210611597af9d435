#pragma once
#include <QList>
#include <QString>

class StringGrid;
class TSQLiteTable;

// Error box captioned "错误".
void ShowError(const QString& text);
// Copies the table from its current row on into the grid at (startCol, startRow); errors are
// shown with ShowError and do not reach the caller.
void FillGridFromTable(StringGrid* grid, TSQLiteTable* table, int startCol, int startRow);

// Writes the grids into an .xlsx workbook (one worksheet per grid, named after the grid,
// every cell as text) at `path`, or a new file in the temporary folder, and returns its path;
// throws on failure.
QString WriteGridsWorkbook(const QList<StringGrid*>& grids, const QString& path = {});
// Asks where to save (starting in the last folder saved to, with a name that says what the
// file holds and when: "未注册域名-20261213-0930.xlsx"), writes the workbook there, and offers
// to open it; when nothing can open it, says where the file is. False when cancelled.
bool ExportGridsToExcel(const QList<StringGrid*>& grids, const QString& what);
// "<what>-YYYYMMDD-HHMM.xlsx" in the last folder saved to.
QString SuggestedFileName(const QString& what, const QString& extension);
