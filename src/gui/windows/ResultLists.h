#pragma once
// The three result lists of the main window (全部域名, 未注册域名, 查询超时) as views of one
// results model: the grids show its rows, the filter bar and the sort narrow and order them,
// and what the lists save, export and copy is read from the model.

#include "core/results/ResultsModel.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <array>
#include <memory>

namespace Ui {
class FrmMain;
}
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class StringGrid;
class GridSource;

class ResultLists : public QObject {
    Q_OBJECT
public:
    ResultLists(Ui::FrmMain* ui, QWidget* window);
    ~ResultLists() override;

    ResultsModel* model() const { return m_model; }
    StringGrid* grid(ResultList l) const;
    // The list of a grid; All for a grid that is none of the three.
    ResultList listOf(const StringGrid* g) const;
    StringGrid* shownGrid() const;
    QCheckBox* follow() const { return m_follow; }
    QLineEdit* filterText() const { return m_filterText; }
    QAction* soonFree() const { return m_soonFree; }
    // The model row of a grid row of sgAll (-1 for the header or beyond the rows).
    static int modelRowOf(int gridRow) { return gridRow - 1; }

    void sortBy(StringGrid* grid, int column);
    void applyViews();
    void updateCaptions();
    // Sets its own texts again in the language now in use (QEvent::LanguageChange).
    void Retranslate();
    static QColor statusColour(DomainStatus s);
    // Rows (of the model) of a status, in their order.
    QList<int> rowsWith(DomainStatus s) const;
    // The rows selected in sgAll (of the model), in their order.
    QList<int> selectedRows() const;
    // The model rows the list in front shows now (filtered, "即将释放" applied), in its order.
    QList<int> shownRows() const;
    // The names the shown list shows, one a line, as the clipboard gets them.
    QString shownNames() const;
    // "保存结果…": the file written, empty when none was. "导出未注册域名": true when written.
    QString saveResults();
    bool exportFree();

private:
    void buildFilterBar(QWidget* window);
    QVariant style(ResultList l, int c, int r, int role) const;
    std::optional<DomainStatus> shownStatus(ResultList l, int modelRow) const;

    Ui::FrmMain* m_ui;
    ResultsModel* m_model;
    std::array<std::unique_ptr<GridSource>, 3> m_sources;
    QLineEdit* m_filterText = nullptr;
    QComboBox* m_statusFilter = nullptr;
    class QLabel* m_statusLabel = nullptr;
    class QLabel* m_lengthLabel = nullptr;
    class QLabel* m_toLabel = nullptr;
    QSpinBox* m_lenMin = nullptr;
    QSpinBox* m_lenMax = nullptr;
    QCheckBox* m_follow = nullptr;
    QAction* m_soonFree = nullptr;
    bool m_viewFiltered = false;
    struct Sort {
        int column = -1;
        bool ascending = true;
    };
    QHash<const StringGrid*, Sort> m_sort;
};
