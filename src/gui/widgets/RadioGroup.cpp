#include "gui/widgets/RadioGroup.h"

#include <QButtonGroup>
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
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(m_inner);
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

void RadioGroup::relayout()
{
    // Items run down each column first, then on to the next column.
    const int n = int(m_items.size());
    const int rows = std::max(1, (n + m_columns - 1) / m_columns);
    for (int i = 0; i < n; ++i) {
        QAbstractButton* b = m_buttons->button(i);
        m_grid->removeWidget(b);
        m_grid->addWidget(b, i % rows, i / rows);
    }
    for (int c = 0; c < m_columns; ++c)
        m_grid->setColumnStretch(c, 1);
}
