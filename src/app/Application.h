#pragma once
// Start-up shared by the program and the tests that start it: the three windows.

#include <memory>
#include <optional>

class AppService;
class TFrmMain;
class TFrmDictionary;
class TFrmCollect;

struct AppWindows {
    AppWindows();
    AppWindows(AppWindows&&) noexcept;
    AppWindows& operator=(AppWindows&&) noexcept;
    ~AppWindows();
    std::unique_ptr<TFrmMain> main;
    TFrmDictionary* dictionary = nullptr; // owned by main
    TFrmCollect* collect = nullptr;       // owned by main
    std::unique_ptr<AppService> service;  // gone before the windows
};

// Creates FrmMain, FrmDictionary and FrmCollect in that order.
AppWindows CreateWindows();

// The window's start, as main makes it: the program's name on the session bus (the desktop's
// activation, a notification's click and a second start reach the window through it), the
// three windows, the main window shown. Nothing when the program runs already: that one has
// been asked to come forward.
std::optional<AppWindows> StartWindows();

// The program's texts in the language chosen (Config.ini Language, else the locale: zh* is
// Chinese, anything else English), with Qt's own (dialog buttons, file dialogs, --help) from
// Debian's Qt translations; without those the program still runs, in Qt's English.
void InstallTranslations();
