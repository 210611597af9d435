#include "gui/widgets/SGridHelper.h"
#include <QCoreApplication>
#include "gui/widgets/GoToRecord.h"
#include <QFileInfo>
#include "core/settings/IniHelper.h"

#include "core/sqlite/SQLiteTable3.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Pump.h"
#include "gui/widgets/StringGrid.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QUrl>
#include <xlsxwriter.h>

void ShowError(const QString& text)
{
    ui::ShowError(text);
}

void FillGridFromTable(StringGrid* grid, TSQLiteTable* table, int startCol, int startRow)
{
    try {
        if (table->RowCount() == 0) {
            grid->SetRowCount(2);
            for (int c = 0; c < grid->ColCount(); ++c) {
                ui::ProcessMessages();
                grid->SetCell(c, 1, QString());
            }
            return;
        }
        grid->SetRowCount(int(table->RowCount()) + startRow);
        grid->SetColCount(table->ColumnCount() + startCol);
        int r = startRow;
        while (!table->AtEnd()) {
            for (int c = startCol; c < grid->ColCount(); ++c) {
                ui::ProcessMessages();
                grid->SetCell(c, r, table->Fields(c - startCol));
            }
            table->NextRow();
            ++r;
        }
    } catch (const QmError& e) {
        ShowError(e.message());
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

namespace {
class ExportError : public QmError {
public:
    using QmError::QmError;
};

QString freshWorkbookPath(const QString& stem)
{
    QTemporaryFile f(QDir::tempPath() + QStringLiteral("/quillmere-%1-%2-XXXXXX.xlsx")
                                            .arg(stem, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    f.setAutoRemove(false);
    if (!f.open())
        throw ExportError(QCoreApplication::translate("SGridHelper", "无法在临时文件夹中创建导出文件：%1").arg(f.errorString()));
    return f.fileName();
}

void check(lxw_error err)
{
    if (err != LXW_NO_ERROR)
        throw ExportError(QCoreApplication::translate("SGridHelper", "写入工作簿失败：%1").arg(QString::fromUtf8(lxw_strerror(err))));
}
} // namespace

QString WriteGridsWorkbook(const QList<StringGrid*>& grids, const QString& target)
{
    const QString path = !target.isEmpty() ? target : freshWorkbookPath(grids.isEmpty() ? QStringLiteral("export") : grids.front()->Name());
    const QByteArray nativePath = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows are written in order; keeps memory flat
    lxw_workbook* wb = workbook_new_opt(nativePath.constData(), &options);
    if (!wb)
        throw ExportError(QCoreApplication::translate("SGridHelper", "无法创建工作簿：%1").arg(path));
    try {
        lxw_format* text = workbook_add_format(wb);
        format_set_num_format(text, "@");
        for (StringGrid* grid : grids) {
            ui::ProcessMessages();
            const QByteArray name = grid->Name().toUtf8();
            lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
            if (!ws)
                throw ExportError(QCoreApplication::translate("SGridHelper", "无法添加工作表：%1").arg(grid->Name()));
            // The grid is read as it stands at each moment: its rows once, in the order the
            // list shows them (its sort), columns per row.
            const QList<int> order = grid->RowsInViewOrder();
            const int rows = int(order.size());
            for (int r = 0; r < rows; ++r) {
                ui::ProcessMessages();
                const int cols = grid->ColCount();
                for (int c = 0; c < cols; ++c) {
                    const QString v = grid->Cell(c, order[r]);
                    if (v.isEmpty()) {
                        check(worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), text));
                    } else {
                        const QByteArray bytes = v.toUtf8();
                        check(worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), bytes.constData(), text));
                    }
                }
            }
        }
    } catch (...) {
        workbook_close(wb);
        QFile::remove(path);
        throw;
    }
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        QFile::remove(path);
        check(err);
    }
    return path;
}

QString SuggestedFileName(const QString& what, const QString& extension)
{
    const QString dir = ReadIniString(QStringLiteral("Main"), QStringLiteral("LastSaveDir"), QDir::homePath());
    return QDir(dir).filePath(what + QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm")) + extension);
}

bool ExportGridsToExcel(const QList<StringGrid*>& grids, const QString& what)
{
    const QString file = ui::SaveFileName(QCoreApplication::translate("SGridHelper", "导出") + what, SuggestedFileName(what, QStringLiteral(".xlsx")),
                                          {QCoreApplication::translate("SGridHelper", "工作簿 (*.xlsx)")});
    if (file.isEmpty())
        return false;
    const QString path = WriteGridsWorkbook(grids, file);
    WriteIniString(QStringLiteral("Main"), QStringLiteral("LastSaveDir"), QFileInfo(path).absolutePath());
    const QString shown = QDir::toNativeSeparators(path);
    if (ui::Ask(QCoreApplication::translate("SGridHelper", "已导出到 %1。现在打开吗？").arg(shown), QCoreApplication::translate("SGridHelper", "打开"), QCoreApplication::translate("SGridHelper", "不打开"))) {
        if (!ui::OpenUrl(QUrl::fromLocalFile(path)))
            ui::ShowMessage(QCoreApplication::translate("SGridHelper", "没有找到能打开 .xlsx 文件的程序。文件在：\n%1").arg(shown));
        else if (!grids.isEmpty())
            ui::SuspendStayOnTopWhileAway(grids.first()->window());
    }
    return true;
}
