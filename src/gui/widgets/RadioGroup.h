#pragma once
// A captioned group of radio items in up to a given number of columns: as many as fit whole
// items; the rest of the list scrolls down, never sideways.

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

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void relayout();
    int fittingColumns() const;

    QStringList m_items;
    int m_index = -1;
    int m_columns = 1;
    int m_shownColumns = 0;
    QScrollArea* m_scroll;
    QWidget* m_inner;
    QGridLayout* m_grid;
    QButtonGroup* m_buttons;
};
