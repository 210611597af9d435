#pragma once
// Modal boxes, the text prompt and the URL opener go through here, so that tests can preset
// the next answer and read what would have been shown instead of a box blocking the test.

#include <QList>
#include <QStringList>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace ui {

void ShowMessage(const QString& text);
// Error box: caption "错误", error icon, one OK button.
void ShowError(const QString& text);
// A question with two buttons; true for `yes`. Closing the box is `no`. (Tests answer with
// the button's text.)
bool Ask(const QString& text, const QString& yes, const QString& no);
// A question with several buttons, the last one cancelling; the index of the one chosen
// (closing the box is the last). Tests answer with the button's text.
int AskChoice(const QString& text, const QStringList& buttons);
// Text prompt; cancelling gives back the default text.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText);
// Picks one of `items`; nullopt when cancelled.
std::optional<int> ChooseItem(const QString& caption, const QString& prompt, const QStringList& items);
// A file to save to, starting in `dir`; empty when cancelled. `filters` as QFileDialog takes
// them ("工作簿 (*.xlsx)"); a name without an extension gets the chosen filter's.
QString SaveFileName(const QString& caption, const QString& dir, const QStringList& filters);
// Hands a URL to the desktop's opener; false when nothing could open it.
bool OpenUrl(const QUrl& url);
// False when `e` was already reported and says nothing new (a missing dictionary); the
// list fills then stay quiet.
bool FirstReportOf(const std::exception& e);
// The program's default error report for an error that ended a handler.
void ReportError(const std::exception& e);

// Runs a handler body; an error ends the body and goes to the default error report.
template <class F>
void Guard(F&& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        ReportError(e);
    }
}

// A slot that runs `handler` of `self` under Guard.
template <class T>
auto Guarded(T* self, void (T::*handler)())
{
    return [self, handler] { Guard([&] { (self->*handler)(); }); };
}

// A text to read and copy in a window of its own ("消息记录"), as plain text.
void ShowLog(const QString& caption, const QString& text);
// Shows a window of the program, in front of the others and active.
void BringForward(QWidget* window);

// A tooltip of text from a server or a file: shown as the text it is, never as markup.
QString PlainTip(const QString& text);

namespace testing {
struct Shown {
    QString kind; // "message", "error", "report", "prompt", "url", "ask", "log"
    QString caption;
    QString text;
};
// In test mode nothing is shown on screen; everything is recorded instead.
void setTestMode(bool on);
bool testMode();
// Answers for the next prompts, choices and file dialogs, in order; std::nullopt means
// Cancel. Empty queue = Cancel. A choice is answered with the item's text.
void queueInput(std::optional<QString> answer);
void setOpenUrlResult(bool ok);
// Called while a prompt is "open", so a test can look at the windows meanwhile.
void onPrompt(std::function<void()> hook);
const QList<Shown>& shown();
QStringList shownTexts(const QString& kind);
void clear();
} // namespace testing

} // namespace ui
