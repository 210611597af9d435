/*
 * Every modal box, prompt and URL open goes through one process-wide TestState. In test mode each
 * call records a Shown entry of kind, caption and text, and takes its answer from a queue of
 * preset answers instead of showing anything. Outside test mode a real Qt dialog is built, owned
 * by the active window, and run modally. The testing functions switch the mode, queue answers, set
 * the URL result and hook, and clear resets the state between tests. Error reporting keeps one
 * flag in the same state so that a missing dictionary is reported once per run.
 */
#include "gui/widgets/Dialogs.h"
#include <QCoreApplication>

#include "core/dictionary/SqliteHelper.h"

#include "core/QmError.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QPlainTextEdit>
#include <QDialog>
#include <QTextDocument>
#include <QPushButton>
#include <QWidget>
#include <deque>

namespace ui {

void BringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {
struct TestState {
    bool on = false;
    std::deque<std::optional<QString>> inputs;
    bool openUrlResult = true;
    // Called before each queued answer is taken, while the prompt counts as open.
    std::function<void()> promptHook;
    QList<testing::Shown> shown;
    bool missingShown = false; // the missing dictionary was reported (once per run)
};

TestState& state()
{
    // Built on first use and shared by every function here and by the testing namespace.
    static TestState s;
    return s;
}

void record(const QString& kind, const QString& caption, const QString& text)
{
    state().shown.append({kind, caption, text});
}

QWidget* owner()
{
    // Null when no window of the program is active; the box then has no parent.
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
    const QString caption = QCoreApplication::translate("Dialogs", "错误");
    if (state().on)
        return record(QStringLiteral("error"), caption, text);
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner());
    box.exec();
}

namespace {
std::optional<QString> nextAnswer()
{
    // The hook runs first, so it sees the windows as they are while the prompt would be up.
    if (state().promptHook)
        state().promptHook();
    // An empty queue answers as Cancel.
    if (state().inputs.empty())
        return std::nullopt;
    std::optional<QString> a = state().inputs.front();
    state().inputs.pop_front();
    return a;
}
} // namespace

void ShowLog(const QString& caption, const QString& text)
{
    if (state().on) {
        record(QStringLiteral("log"), caption, text);
        return;
    }
    // Lives on the stack; the view, button and layout are owned by it and go with it.
    QDialog box(owner());
    box.setWindowTitle(caption);
    box.resize(640, 360);
    auto* view = new QPlainTextEdit(&box);
    view->setReadOnly(true);
    view->setPlainText(text);
    auto* close = new QPushButton(QCoreApplication::translate("Dialogs", "关闭"), &box);
    QObject::connect(close, &QPushButton::clicked, &box, &QDialog::accept);
    auto* column = new QVBoxLayout(&box);
    column->addWidget(view, 1);
    column->addWidget(close, 0, Qt::AlignRight);
    box.exec();
}

QString PlainTip(const QString& text)
{
    // Text that cannot be taken for markup is returned unchanged.
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaped and wrapped so tags show literally and line breaks and spaces are kept.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

bool Ask(const QString& text, const QString& yes, const QString& no)
{
    const QString caption = QCoreApplication::applicationName();
    if (state().on) {
        record(QStringLiteral("ask"), caption, text);
        // A nullopt answer or any text other than `yes` exactly gives false.
        return nextAnswer() == yes;
    }
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner());
    QPushButton* y = box.addButton(yes, QMessageBox::AcceptRole);
    box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(y);
    box.exec();
    return box.clickedButton() == y;
}

int AskChoice(const QString& text, const QStringList& buttons)
{
    const QString caption = QCoreApplication::applicationName();
    // With {"A","B","Cancel"}, cancel is 2: an answer "B" gives 1, an unknown text or an empty
    // queue gives 2. An empty list gives -1.
    const int cancel = int(buttons.size()) - 1;
    if (state().on) {
        record(QStringLiteral("ask"), caption, text);
        const std::optional<QString> a = nextAnswer();
        return a && buttons.contains(*a) ? int(buttons.indexOf(*a)) : cancel;
    }
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner());
    QList<QAbstractButton*> shown;
    for (int i = 0; i < buttons.size(); ++i)
        shown << box.addButton(buttons[i], i == cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    box.setDefaultButton(qobject_cast<QPushButton*>(shown.value(0)));
    box.exec();
    const int i = int(shown.indexOf(box.clickedButton()));
    // No button clicked, or one not in the list, gives the cancelling index.
    return i < 0 ? cancel : i;
}

std::optional<int> ChooseItem(const QString& caption, const QString& prompt, const QStringList& items)
{
    if (state().on) {
        record(QStringLiteral("choice"), caption, prompt);
        const std::optional<QString> a = nextAnswer();
        // The answer must match an item's text exactly.
        if (!a || !items.contains(*a))
            return std::nullopt;
        return int(items.indexOf(*a));
    }
    QInputDialog box(owner());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setComboBoxItems(items);
    box.setComboBoxEditable(false);
    box.setOkButtonText(QCoreApplication::translate("Dialogs", "确定"));
    box.setCancelButtonText(QCoreApplication::translate("Dialogs", "取消"));
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    // The combo box is not editable, so the text chosen is one of `items`.
    return int(items.indexOf(box.textValue()));
}

QString SaveFileName(const QString& caption, const QString& dir, const QStringList& filters)
{
    QString file;
    // In test mode the first filter supplies the extension; the real dialog replaces it with the
    // one chosen.
    QString filter = filters.value(0);
    if (state().on) {
        record(QStringLiteral("save"), caption, dir);
        file = nextAnswer().value_or(QString());
    } else {
        QFileDialog box(owner(), caption, dir);
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setNameFilters(filters);
        box.setLabelText(QFileDialog::LookIn, QCoreApplication::translate("Dialogs", "位置："));
        box.setLabelText(QFileDialog::FileName, QCoreApplication::translate("Dialogs", "文件名："));
        box.setLabelText(QFileDialog::FileType, QCoreApplication::translate("Dialogs", "类型："));
        box.setLabelText(QFileDialog::Accept, QCoreApplication::translate("Dialogs", "保存"));
        box.setLabelText(QFileDialog::Reject, QCoreApplication::translate("Dialogs", "取消"));
        if (box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty()) {
            file = box.selectedFiles().constFirst();
            filter = box.selectedNameFilter();
        }
    }
    if (file.isEmpty())
        return {};
    // With "(*.xlsx)": the text from the dot to just before ")" is ".xlsx", so "report" becomes
    // "report.xlsx"; a name that has a suffix is left alone.
    if (QFileInfo(file).suffix().isEmpty()) {
        // "工作簿 (*.xlsx)" → ".xlsx"
        const qsizetype star = filter.indexOf(QLatin1String("*."));
        if (star >= 0)
            file += filter.mid(star + 1, filter.indexOf(QLatin1Char(')'), star) - star - 1);
    }
    return file;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText)
{
    if (state().on) {
        record(QStringLiteral("prompt"), caption, prompt);
        // A queued Cancel or an empty queue gives the default text.
        return nextAnswer().value_or(defaultText);
    }
    bool ok = false;
    const QString answer = QInputDialog::getText(owner(), caption, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? answer : defaultText;
}

bool OpenUrl(const QUrl& url)
{
    if (state().on) {
        record(QStringLiteral("url"), {}, url.toString());
        // True unless a test set otherwise.
        return state().openUrlResult;
    }
    return QDesktopServices::openUrl(url);
}

bool FirstReportOf(const std::exception& e)
{
    // A missing dictionary fails every fill of the start-up the same way: say it once.
    if (!dynamic_cast<const EDictionaryMissing*>(&e))
        return true;
    // Every later missing-dictionary error in the run is reported as already told.
    if (state().missingShown)
        return false;
    state().missingShown = true;
    return true;
}

void ReportError(const std::exception& e)
{
    // An action the user starts always answers, even when the fills stayed quiet about it.
    FirstReportOf(e);
    const auto* own = dynamic_cast<const QmError*>(&e);
    // A QmError's own message is preferred over what().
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
    // Test mode itself is left as it is; everything else goes back to its starting value.
    state().shown.clear();
    state().inputs.clear();
    state().openUrlResult = true;
    state().promptHook = nullptr;
    state().missingShown = false;
}
} // namespace testing

} // namespace ui
