#include "gui/widgets/CheckListBox.h"

#include <QResizeEvent>
#include <algorithm>

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent)
{
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CheckListBox::AddItem(const QString& text)
{
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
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
    if (m_columns <= 1) {
        setGridSize({});
        return;
    }
    const int w = std::max(20, (viewport()->width() - 2) / m_columns);
    const int h = fontMetrics().height() + 4;
    setGridSize(QSize(w, h));
}
