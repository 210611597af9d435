#include "gui/widgets/GoToRecord.h"
#include <QCoreApplication>

#include "gui/widgets/Dialogs.h"
#include "gui/widgets/StringGrid.h"

#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace ui {

void GoToFirst(StringGrid* grid)
{
    grid->SetRow(1);
}

void GoToLast(StringGrid* grid)
{
    grid->SetRow(grid->RowCount() - 1);
}

void GoToN(QWidget* window, StringGrid* grid)
{
    const bool suspended = IsStayOnTop(window);
    if (suspended)
        SetStayOnTop(window, false);
    try {
        const QString answer = InputBox(QCoreApplication::translate("GoToRecord", "前往第 n 条记录"),
                                        QCoreApplication::translate("GoToRecord", "输入 1-%1 范围的数字：").arg(grid->RowCount() - 1),
                                        QStringLiteral("1"));
        if (answer != QLatin1String("0")) {
            bool ok = false;
            const int r = answer.trimmed().toInt(&ok);
            if (ok)
                grid->SetRow(r);
        }
    } catch (...) {
        // a bad number or a row out of range: nothing to say
    }
    if (suspended)
        SetStayOnTop(window, true);
}

QMenu* AttachGoToMenu(QWidget* window, StringGrid* grid, QAction* goToN, QAction* goToFirst, QAction* goToLast)
{
    auto* menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("popGoTo"));
    menu->addActions({goToN, goToFirst, goToLast});
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [menu, grid](const QPoint& p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
    return menu;
}

namespace {
// Puts the stay-on-top style back once the window, having been left, is active again.
class OnTopWhenBack final : public QObject {
public:
    explicit OnTopWhenBack(QWidget* window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_window && e->type() == QEvent::WindowDeactivate)
            m_left = true;
        if (o == m_window && e->type() == QEvent::WindowActivate && m_left) {
            m_window->removeEventFilter(this);
            m_window->setProperty("qmOnTopWhenBack", false);
            SetStayOnTop(m_window, true);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_left = false;
};
} // namespace

void SuspendStayOnTopWhileAway(QWidget* window)
{
    if (!window || !IsStayOnTop(window) || window->property("qmOnTopWhenBack").toBool())
        return;
    SetStayOnTop(window, false);
    window->setProperty("qmOnTopWhenBack", true);
    new OnTopWhenBack(window);
}

bool IsStayOnTop(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool IsRestyling(const QWidget* window)
{
    return window->property("qmRestyling").toBool();
}

void SetStayOnTop(QWidget* window, bool on)
{
    if (IsStayOnTop(window) == on)
        return;
    const bool visible = window->isVisible();
    window->setProperty("qmRestyling", true);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        window->show();
    window->setProperty("qmRestyling", false);
}

} // namespace ui
