#include "gui/widgets/Dialogs.h"

#include "core/QmError.h"

#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>
#include <deque>

namespace ui {

namespace {
struct TestState {
    bool on = false;
    std::deque<std::optional<QString>> inputs;
    bool openUrlResult = true;
    std::function<void()> promptHook;
    QList<testing::Shown> shown;
};

TestState& state()
{
    static TestState s;
    return s;
}

void record(const QString& kind, const QString& caption, const QString& text)
{
    state().shown.append({kind, caption, text});
}

QWidget* owner()
{
    return QApplication::activeWindow();
}
} // namespace

void ShowMessage(const QString& text)
{
    const QString caption = QCoreApplication::applicationName();
    if (state().on)
        return record(QStringLiteral("message"), caption, text);
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner());
    box.exec();
}

void ShowError(const QString& text)
{
    const QString caption = QStringLiteral("错误");
    if (state().on)
        return record(QStringLiteral("error"), caption, text);
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner());
    box.exec();
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText)
{
    if (state().on) {
        record(QStringLiteral("prompt"), caption, prompt);
        if (state().promptHook)
            state().promptHook();
        std::optional<QString> answer;
        if (!state().inputs.empty()) {
            answer = state().inputs.front();
            state().inputs.pop_front();
        }
        return answer ? *answer : defaultText;
    }
    bool ok = false;
    const QString answer = QInputDialog::getText(owner(), caption, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? answer : defaultText;
}

bool OpenUrl(const QUrl& url)
{
    if (state().on) {
        record(QStringLiteral("url"), {}, url.toString());
        return state().openUrlResult;
    }
    return QDesktopServices::openUrl(url);
}

void ReportError(const std::exception& e)
{
    const auto* own = dynamic_cast<const QmError*>(&e);
    const QString text = own ? own->message() : QString::fromUtf8(e.what());
    const QString caption = QCoreApplication::applicationName();
    if (state().on)
        return record(QStringLiteral("report"), caption, text);
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner());
    box.exec();
}

namespace testing {
void setTestMode(bool on)
{
    state().on = on;
}
bool testMode()
{
    return state().on;
}
void queueInput(std::optional<QString> answer)
{
    state().inputs.push_back(std::move(answer));
}
void onPrompt(std::function<void()> hook)
{
    state().promptHook = std::move(hook);
}
void setOpenUrlResult(bool ok)
{
    state().openUrlResult = ok;
}
const QList<Shown>& shown()
{
    return state().shown;
}
QStringList shownTexts(const QString& kind)
{
    QStringList out;
    for (const Shown& s : state().shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}
void clear()
{
    state().shown.clear();
    state().inputs.clear();
    state().openUrlResult = true;
    state().promptHook = nullptr;
}
} // namespace testing

} // namespace ui
