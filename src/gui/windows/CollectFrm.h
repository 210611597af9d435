#pragma once
// The maintainer's collection window: extracts or generates words, lists them, and saves
// them into a word table without duplicates.

#include <QWidget>
#include <memory>

namespace Ui {
class FrmCollect;
}
class QLabel;
class QMenu;
class TFrmDictionary;

class TFrmCollect : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCollect(QWidget* parent = nullptr);
    ~TFrmCollect() override;
    Ui::FrmCollect* form() const { return m_ui.get(); }
    void setDictionaryWindow(TFrmDictionary* w) { m_dictionary = w; }
    bool IsRunning() const { return m_running; }

    void FormShow();
    void FormResize();
    void btnShowDictionaryClick();
    void btnStopClick();
    void btnCleanClick();
    void GoToNClick();
    void GoToFirstClick();
    void GoToLastClick();

    void btnAreaCodeClick();
    void btnZipClick();
    void btnCityClick();
    void btnChazidianClick();
    void btnQuiyumiClick();
    void btnLetterClick();
    void btnNumClick();
    void btnShuangPinClick();
    void btnSanPinClick();
    void RecountCategories(const QString& table);

    void SaveToTable(const QString& table);
    // The listing halves of the two alphabet generators; false when stopped.
    bool ListLetters();
    bool ListNumbers();

    bool isStopCollect = false;
    // How long a busy dictionary may hold up a save (tests shorten it); -1: the default.
    void setBusyLimitMs(int ms) { m_busyLimitMs = ms; }

signals:
    // After each commit of the save: how many list rows have been handled so far.
    void committed(int rowsDone);
    // A save changed how many words some dictionary categories hold.
    void categoriesCounted();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    // The list's column headers, in the language now in use.
    void SetHeaders();
    void resizeEvent(QResizeEvent* e) override;

private:
    enum class LineRule { AreaCode, Zip, City };
    // Runs one collection run unless another is going (runs never nest).
    void RunCollection(void (TFrmCollect::*run)());
    void ExtractLines(LineRule rule, const QString& table);
    void ExtractMarkup(const QString& pattern, const QString& table);
    void LoadSourceGrid(const QString& table, class StringGrid* grid);
    void RunLetters();
    void RunNumbers();
    void RunShuangPin();
    void RunSanPin();
    void RunAreaCode() { ExtractLines(LineRule::AreaCode, QStringLiteral("tb_AreaCode")); }
    void RunZip() { ExtractLines(LineRule::Zip, QStringLiteral("tb_Zip")); }
    void RunCity() { ExtractLines(LineRule::City, QStringLiteral("tb_City")); }
    void RunChazidian();
    void RunQuiyumi();

    // Lists one word: event pass, stop test, then a new last row. False when stopped.
    bool WordStep(const QString& word);
    void AddListRow(int row, int number, const QString& word);
    // Handles events when due; labels are brought up to date first.
    void Pump();
    void SetCount(QLabel* label, int value);
    void ShowCounts();

    std::unique_ptr<Ui::FrmCollect> m_ui;
    QMenu* popGoTo = nullptr;
    TFrmDictionary* m_dictionary = nullptr;
    bool m_running = false;
    int m_n = 0;
    int m_row = 0;
    int m_busyLimitMs = -1;
    int m_all = -1, m_save = -1, m_repeat = -1; // pending label figures (-1: unchanged)
};
