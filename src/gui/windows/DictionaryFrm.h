#pragma once
// Browses the dictionary one category at a time.

#include <QWidget>
#include <memory>

namespace Ui {
class FrmDictionary;
}
class QMenu;

class TFrmDictionary : public QWidget {
    Q_OBJECT
public:
    explicit TFrmDictionary(QWidget* parent = nullptr);
    ~TFrmDictionary() override;
    Ui::FrmDictionary* form() const { return m_ui.get(); }

    void FormCreate();
    void LoadCategories();
    void FormShow();
    void FormResize();
    void rgClick();
    void ShowCategoryWords();
    void btnExportClick();
    void GoToNClick();
    void GoToFirstClick();
    void GoToLastClick();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    // The list's column headers, in the language now in use.
    void SetHeaders();
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::unique_ptr<Ui::FrmDictionary> m_ui;
    QMenu* popGoTo = nullptr;
    // Changes whenever a fill starts; a running fill that sees it change gives way.
    quint64 m_fillGeneration = 0;
};
