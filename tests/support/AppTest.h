#pragma once
// Tests that start the program's three windows on a small dictionary in their own folder.

#include "gui/windows/MainFrm.h"
#include "app/Application.h"
#include "support/TestSupport.h"

#include <functional>

namespace Ui {
class FrmMain;
}

class QAction;
class QPushButton;

// Does `act`; when that starts a run (the window leaves Idle), waits for the window to say
// Idle again. A click that stops a run under way returns at once.
void SettleRun(TFrmMain* w, const std::function<void()>& act);
// A button clicked, or an action triggered, as a user would, waited for as above.
void ClickAndSettle(TFrmMain* w, QPushButton* b);
void TriggerAndSettle(TFrmMain* w, QAction* a);

class AppWindowTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the windows in start-up order and shows the main window.
    TFrmMain* start();
    Ui::FrmMain* f() const { return windows.main->form(); }

    AppWindows windows;
};
