#include "gui/widgets/CheckListBox.h"

#include <QResizeEvent>
#include <algorithm>

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent)
{
    // Row by row, as many columns as the widest item allows: every item is in view or one
    // vertical scroll away, never behind a sideways one.
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CheckListBox::AddItem(const QString& text)
{
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setToolTip(text); // the whole label with its description, however narrow the column
    updateGrid();
}

QString CheckListBox::ItemText(int i) const
{
    const QListWidgetItem* it = item(i);
    return it ? it->text() : QString();
}

bool CheckListBox::Checked(int i) const
{
    const QListWidgetItem* it = item(i);
    return it && it->checkState() == Qt::Checked;
}

void CheckListBox::SetChecked(int i, bool on)
{
    if (QListWidgetItem* it = item(i))
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void CheckListBox::SetColumns(int n)
{
    m_columns = std::max(1, n);
    updateGrid();
}

void CheckListBox::resizeEvent(QResizeEvent* e)
{
    QListWidget::resizeEvent(e);
    updateGrid();
}

void CheckListBox::updateGrid()
{
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(item(i)->text()));
    const int needed = widest + 40; // the tick box, its spacing and some room
    const int room = std::max(20, viewport()->width() - 2);
    // As many columns as fit whole items (the width asked for is only the starting layout).
    const int columns = std::max(1, room / needed);
    const QSize cell(std::max(needed, room / columns), fontMetrics().height() + 4);
    setGridSize(cell);
    // Each item as wide as its cell: a size measured before the skin's tick box would cut labels.
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(cell);
}
