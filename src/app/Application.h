#pragma once
// Start-up shared by the program and the tests that start it: the three windows.

#include <memory>

class TFrmMain;
class TFrmDictionary;
class TFrmCollect;

struct AppWindows {
    std::unique_ptr<TFrmMain> main;
    TFrmDictionary* dictionary = nullptr; // owned by main
    TFrmCollect* collect = nullptr;       // owned by main
};

// Creates FrmMain, FrmDictionary and FrmCollect in that order.
AppWindows CreateWindows();

// Qt's own texts (dialog buttons, file dialogs, --help) in Chinese, from Debian's Qt
// translations; without them installed the program still runs, in Qt's English.
void InstallQtTranslation();
