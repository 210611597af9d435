#pragma once
// A list of items with tick boxes, laid out in a fixed number of columns.

#include <QListWidget>

class CheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CheckListBox(QWidget* parent = nullptr);

    int Count() const { return count(); }
    void AddItem(const QString& text);
    QString ItemText(int i) const;
    bool Checked(int i) const;
    void SetChecked(int i, bool on);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int i) { setCurrentRow(i); }
    int Columns() const { return m_columns; }
    void SetColumns(int n);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateGrid();
    int m_columns = 1;
};
