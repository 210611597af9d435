/*
 * Lists the dictionary's categories as radio items and, when one is picked, fills the grid below
 * with that category's words, numbered and with their lengths. The constructor builds a grid whose
 * row 0 is a fixed header and loads the categories once. The headers, the column widths and the
 * export button's visibility are set again on each show the program makes. Because a fill handles
 * pending events before every row, a new click can start a second fill while one is running; the
 * shared generation counter makes the older fill stop.
 */
#include "gui/windows/DictionaryFrm.h"
#include <QEvent>
#include <QCoreApplication>

#include "ui_DictionaryFrm.h"

#include "core/settings/IniHelper.h"
#include "gui/widgets/SGridHelper.h"
#include "core/dictionary/DictionaryQueries.h"
#include "core/dictionary/SqliteHelper.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Fonts.h"
#include "gui/widgets/GoToRecord.h"
#include "gui/widgets/Pump.h"

#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>

TFrmDictionary::TFrmDictionary(QWidget* parent) : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::FrmDictionary>())
{
    m_ui->setupUi(this);
    setFont(ui::TahomaFont(11));
    m_ui->rg->SetColumns(5);
    StringGrid* sg = m_ui->sg;
    // Three columns: number, word and length. Row 0 is the header, so a grid with no words still
    // has one blank data row.
    sg->SetColCount(3);
    sg->SetRowCount(2);
    sg->SetFixedRows(1);
    m_ui->btnExport->raise(); // lies over the grid's top right corner
    m_ui->btnExport->setVisible(false);

    popGoTo = ui::AttachGoToMenu(this, sg, m_ui->GoToN, m_ui->GoToFirst, m_ui->GoToLast);

    connect(m_ui->GoToN, &QAction::triggered, this, ui::Guarded(this, &TFrmDictionary::GoToNClick));
    connect(m_ui->GoToFirst, &QAction::triggered, this, ui::Guarded(this, &TFrmDictionary::GoToFirstClick));
    connect(m_ui->GoToLast, &QAction::triggered, this, ui::Guarded(this, &TFrmDictionary::GoToLastClick));
    connect(m_ui->rg, &RadioGroup::Clicked, this, ui::Guarded(this, &TFrmDictionary::rgClick));
    connect(m_ui->btnExport, &QPushButton::clicked, this, ui::Guarded(this, &TFrmDictionary::btnExportClick));

    // Categories are loaded only here, not at each show, so the radio group is filled once per
    // window.
    ui::Guard([this] { FormCreate(); });
}

TFrmDictionary::~TFrmDictionary() = default;

void TFrmDictionary::FormCreate()
{
    LoadCategories();
}

void TFrmDictionary::LoadCategories()
{
    auto table = GetTable(DictionaryQueries::CategoriesUnorderedSql());
    while (!table->AtEnd()) {
        // Each item's text is built from the integer first column, Title and Counter.
        // ShowCategoryWords later passes that text to CategoryKey.
        m_ui->rg->AddItem(CategoryItemText(table->IntegerField(0), table->FieldValByNameAsString(QStringLiteral("Title")),
                                           table->FieldValByNameAsString(QStringLiteral("Counter"))));
        table->NextRow();
    }
}

void TFrmDictionary::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shows that come from the window system, such as restoring a minimised window, do not reset
    // the headers and widths.
    if (!e->spontaneous())
        ui::Guard([this] { FormShow(); });
}

void TFrmDictionary::SetHeaders()
{
    StringGrid* sg = m_ui->sg;
    sg->SetCell(0, 0, QCoreApplication::translate("DictionaryFrm", "序号"));
    sg->SetCell(1, 0, QCoreApplication::translate("DictionaryFrm", "内容"));
    sg->SetCell(2, 0, QCoreApplication::translate("DictionaryFrm", "长度"));
    sg->viewport()->update();
}

void TFrmDictionary::FormShow()
{
    SetHeaders();
    StringGrid* sg = m_ui->sg;
    sg->SetColWidth(0, 100);
    sg->SetColWidth(1, 485);
    sg->SetColWidth(2, 100);
    // keyPressEvent also uses this visibility to decide whether Enter triggers export.
    m_ui->btnExport->setVisible(IsMaintainerMode());
}

void TFrmDictionary::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The radio group runs along the top; the grid fills the rest.
    m_ui->rg->setGeometry(0, 0, width(), 137);
    // std::max keeps the grid's height at zero or above when the window is shorter than the
    // 137-pixel radio strip.
    m_ui->sg->setGeometry(0, 137, width(), std::max(0, height() - 137));
    ui::Guard([this] { FormResize(); });
}

void TFrmDictionary::keyPressEvent(QKeyEvent* e)
{
    // The export button is the window's default button while it is shown.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_ui->btnExport->isVisible()) {
        e->accept();
        m_ui->btnExport->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFrmDictionary::FormResize()
{
    // Columns 0 and 2 keep 100 pixels each, and the word column takes the rest less 230. For
    // example, a 715-pixel grid gives 485, the width FormShow sets.
    m_ui->sg->SetColWidth(1, m_ui->sg->width() - 230);
}

void TFrmDictionary::rgClick()
{
    ShowCategoryWords();
}

void TFrmDictionary::ShowCategoryWords()
{
    const int index = m_ui->rg->ItemIndex();
    if (index == 0)
        return; // the placeholder
    if (index < 0 || index >= m_ui->rg->Items().size())
        return;
    const QString key = CategoryKey(m_ui->rg->Items().at(index));
    auto words = DictionaryQueries::CategoryWords(key);

    // This fill takes over the grid; a fill still running beneath it stops at its next row.
    const quint64 generation = ++m_fillGeneration;
    StringGrid* sg = m_ui->sg;
    // The extra row is the header, so 40 words make 41 rows.
    sg->SetRowCount(int(words->RowCount()) + 1);
    int i = 0;
    while (!words->AtEnd()) {
        // A click on another category made here re-enters this method and bumps m_fillGeneration.
        // The check below then makes this older fill return and leave the grid to the newer one.
        ui::ProcessMessages();
        if (generation != m_fillGeneration)
            return;
        ++i;
        sg->SetCell(0, i, QString::number(i));
        sg->SetCell(1, i, words->FieldValByNameAsString(QStringLiteral("Word")));
        sg->SetCell(2, i, words->FieldValByNameAsString(QStringLiteral("WSize")));
        words->NextRow();
    }
    // Only a fill that ran to its end moves the cursor to the last row.
    sg->SetRow(sg->RowCount() - 1);
}

void TFrmDictionary::btnExportClick()
{
    ExportGridsToExcel({m_ui->sg}, QCoreApplication::translate("DictionaryFrm", "字典"));
}

void TFrmDictionary::GoToNClick()
{
    ui::GoToN(this, m_ui->sg);
}

void TFrmDictionary::GoToFirstClick()
{
    ui::GoToFirst(m_ui->sg);
}

void TFrmDictionary::GoToLastClick()
{
    ui::GoToLast(m_ui->sg);
}

void TFrmDictionary::changeEvent(QEvent* e)
{
    // The .ui file's texts follow a change of language; what the window shows stays.
    if (e->type() == QEvent::LanguageChange) {
        // retranslateUi resets only the texts in the .ui file. The grid headers are set in code,
        // so SetHeaders has to run after it.
        m_ui->retranslateUi(this);
        SetHeaders();
    }
    QWidget::changeEvent(e);
}
