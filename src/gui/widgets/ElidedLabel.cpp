#include "gui/widgets/ElidedLabel.h"

#include <QResizeEvent>

void ElidedLabel::setText(const QString& text)
{
    m_full = text;
    fit();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int w = fontMetrics().horizontalAdvance(m_full) + m.left() + m.right() + 2 * margin() + 4;
    return {std::max(w, minimumWidth()), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {minimumWidth(), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    fit();
}

void ElidedLabel::fit()
{
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideMiddle, std::max(0, contentsRect().width() - 2 * margin() - 4));
    QLabel::setText(shown);
    // Cut: the tooltip has it whole (a tooltip the caller set for a whole text stays).
    if (shown != m_full)
        setToolTip(m_full);
}
