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

// Writes the grids into a new .xlsx workbook (one worksheet per grid, named after the grid,
// every cell as text) in the temporary folder and returns its path; throws on failure.
QString WriteGridsWorkbook(const QList<StringGrid*>& grids);
// Writes the workbook and opens it with the desktop's spreadsheet; when nothing can open it,
// tells the user where the file is.
void ExportGridsToExcel(const QList<StringGrid*>& grids);
