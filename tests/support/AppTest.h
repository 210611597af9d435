#pragma once
// Tests that start the program's three windows on a small dictionary in their own folder.

#include "gui/windows/MainFrm.h"
#include "app/Application.h"
#include "support/TestSupport.h"

namespace Ui {
class FrmMain;
}

class AppWindowTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the windows in start-up order and shows the main window.
    TFrmMain* start();
    Ui::FrmMain* f() const { return windows.main->form(); }

    AppWindows windows;
};
