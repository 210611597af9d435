#include "gui/widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

RadioGroup::RadioGroup(QWidget* parent)
    : QGroupBox(parent), m_scroll(new QScrollArea(this)), m_inner(new QWidget), m_grid(new QGridLayout(m_inner)),
      m_buttons(new QButtonGroup(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 4);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // Fewer columns when narrow, so every item reads whole and only the list scrolls down.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_inner);
    m_scroll->viewport()->installEventFilter(this);
    outer->addWidget(m_scroll);
    m_grid->setContentsMargins(2, 0, 2, 0);
    m_grid->setVerticalSpacing(2);
    m_buttons->setExclusive(true);
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) {
        m_index = id;
        emit Clicked();
    });
}

void RadioGroup::AddItem(const QString& text)
{
    auto* b = new QRadioButton(text, m_inner);
    b->setObjectName(QStringLiteral("rgItem%1").arg(m_items.size()));
    m_buttons->addButton(b, int(m_items.size()));
    m_items << text;
    relayout();
}

void RadioGroup::SetItemIndex(int i)
{
    if (i < 0 || i >= m_items.size()) {
        m_buttons->setExclusive(false);
        if (QAbstractButton* b = m_buttons->checkedButton())
            b->setChecked(false);
        m_buttons->setExclusive(true);
        m_index = -1;
        return;
    }
    m_buttons->button(i)->setChecked(true);
    m_index = i;
}

void RadioGroup::SetColumns(int n)
{
    m_columns = std::max(1, n);
    relayout();
}

int RadioGroup::fittingColumns() const
{
    int widest = 1;
    for (int i = 0; i < int(m_items.size()); ++i)
        widest = std::max(widest, m_buttons->button(i)->sizeHint().width() + m_grid->horizontalSpacing() + 4);
    const int room = m_scroll->viewport()->width() - 4;
    return std::clamp(room / widest, 1, m_columns);
}

void RadioGroup::relayout()
{
    // Items run down each column first, then on to the next column.
    const int n = int(m_items.size());
    const int columns = fittingColumns();
    const int rows = std::max(1, (n + columns - 1) / columns);
    for (int i = 0; i < n; ++i) {
        QAbstractButton* b = m_buttons->button(i);
        m_grid->removeWidget(b);
        m_grid->addWidget(b, i % rows, i / rows);
    }
    for (int c = 0; c < m_columns; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    m_shownColumns = columns;
}

void RadioGroup::resizeEvent(QResizeEvent* e)
{
    QGroupBox::resizeEvent(e);
    if (fittingColumns() != m_shownColumns)
        relayout();
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* e)
{
    // The list's own width settles after the box's: count the columns again then.
    if (watched == m_scroll->viewport() && e->type() == QEvent::Resize && fittingColumns() != m_shownColumns)
        relayout();
    return QGroupBox::eventFilter(watched, e);
}
