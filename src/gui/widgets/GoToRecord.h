#pragma once
// Go-to-record commands shared by the windows that show a grid.

class QAction;
class QMenu;
class QWidget;
class StringGrid;

namespace ui {
// Row 1 becomes current (fails with "Grid index out of range" on a header-only grid).
void GoToFirst(StringGrid* grid);
// Row count - 1 becomes current.
void GoToLast(StringGrid* grid);
// Prompts for a record number; bad answers change nothing and show nothing. A stay-on-top
// window is put to normal while the prompt is open.
void GoToN(QWidget* window, StringGrid* grid);

// The pop-up "popGoTo" of a grid with the three go-to items, opened by a right click on it.
QMenu* AttachGoToMenu(QWidget* window, StringGrid* grid, QAction* goToN, QAction* goToFirst, QAction* goToLast);

// Switches a window's stay-on-top style, keeping it shown.
void SetStayOnTop(QWidget* window, bool on);
bool IsStayOnTop(const QWidget* window);
// A file the program opened for the user (a saved workbook) must not sit under the window:
// the stay-on-top style is off until the user comes back to the window.
void SuspendStayOnTopWhileAway(QWidget* window);
// True while SetStayOnTop re-shows a window (a window ignores that show).
bool IsRestyling(const QWidget* window);
} // namespace ui
