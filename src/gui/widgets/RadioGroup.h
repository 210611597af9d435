#pragma once
// A captioned group of radio items in a fixed number of columns; it scrolls rather than
// squeezing its items when they do not fit.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QScrollArea;

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    void AddItem(const QString& text);
    const QStringList& Items() const { return m_items; }
    int ItemIndex() const { return m_index; }
    void SetItemIndex(int i);
    int Columns() const { return m_columns; }
    void SetColumns(int n);

signals:
    // The user picked an item (also a click on the item already picked).
    void Clicked();

private:
    void relayout();

    QStringList m_items;
    int m_index = -1;
    int m_columns = 1;
    QScrollArea* m_scroll;
    QWidget* m_inner;
    QGridLayout* m_grid;
    QButtonGroup* m_buttons;
};
