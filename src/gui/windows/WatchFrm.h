#pragma once
// "关注列表": the watched names as a sortable, filterable grid (域名, 状态, 生命周期, 到期日期,
// 预计释放, 上次查询, 下次查询, 间隔, 最近变化, 备注), a name's history on selection, names added by
// typing, pasting or from a file, and "立即查询" for the selected names. While the program is
// open the main window runs the due names between the user's own runs; the progress shows here.
// A date column sorts its blanks last either way; a release date already passed says so.

#include "core/watch/WatchList.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSortFilterProxyModel;
class QTableView;

class WatchModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColName, ColStatus, ColLifecycle, ColExpires, ColRelease, ColLast, ColNext, ColInterval, ColChanged, ColNote, ColumnCount };
    // What a column sorts by; none for a blank cell.
    static constexpr int SortRole = Qt::UserRole;
    explicit WatchModel(WatchList& list, QObject* parent = nullptr);
    void reload();
    const WatchEntry& at(int row) const { return m_rows[size_t(row)]; }
    int rowOf(const QString& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    WatchList& m_list;
    std::vector<WatchEntry> m_rows;
    QDate m_today;
};

class TFrmWatch : public QWidget {
    Q_OBJECT
public:
    // `askNow` runs the names given now (the main window's round); false when it cannot.
    TFrmWatch(WatchList& list, std::function<bool(const QStringList&)> askNow, QWidget* parent = nullptr);

    void Reload();
    // Shows the window with `name` selected.
    void ShowName(const QString& name);
    void ShowProgress(const QString& text);
    QStringList SelectedNames() const;
    WatchModel* model() const { return m_model; }

protected:
    void changeEvent(QEvent* e) override;

signals:
    // A note for the message line and 消息记录, whole (the window's own line shortens it).
    void noted(const QString& text);

private:
    void btnAddClick();
    void btnAddFileClick();
    void btnRemoveClick();
    void btnAskNowClick();
    void showHistory();
    void showInterval();
    void showCount();
    void AddLines(const QStringList& lines, const QString& from);
    void btnUndoClick();
    // The last removal, until the next change.
    void SetUndo(std::optional<WatchRemoveResult> removed);

    WatchList& m_list;
    std::function<bool(const QStringList&)> m_askNow;
    WatchModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QTableView* m_grid;
    QLineEdit* m_filter;
    QPlainTextEdit* m_add;
    QPlainTextEdit* m_history;
    QLabel* m_progress;
    QLabel* m_count;
    class QSpinBox* m_interval;
    class QPushButton* m_undo;
    std::optional<WatchRemoveResult> m_removed;
};
