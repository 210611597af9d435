// The helpers that report their own failures in message boxes.
#include "gui/widgets/SqliteHelperUi.h"
#include <QCoreApplication>

#include "gui/widgets/CheckListBox.h"
#include "gui/widgets/Dialogs.h"

#include <QComboBox>

bool ExecSQLFrom(const QString& fileName, const QString& sql)
{
    auto db = OpenDatabase(fileName); // a failure to open passes to the caller
    try {
        db->ExecSQL(sql);
        return true;
    } catch (const QmError& e) {
        ui::ShowMessage(e.message());
    } catch (const std::exception& e) {
        ui::ShowMessage(QString::fromUtf8(e.what()));
    }
    return false;
}

bool ExecSQL(const QString& sql)
{
    return ExecSQLFrom(DBFileName, sql);
}

namespace {
template <class AddFn, class SelectFn>
int fillFrom(const QString& fileName, const QString& sql, const QString& textField, const QString& bracketField,
             AddFn add, SelectFn selectFirst)
{
    try {
        auto table = GetTableFrom(fileName, sql);
        while (!table->AtEnd()) {
            add(CategoryItemText(table->IntegerField(0), table->FieldValByNameAsString(textField),
                                 table->FieldValByNameAsString(bracketField)));
            table->NextRow();
        }
        selectFirst();
        return int(table->RowCount());
    } catch (const QmError& e) {
        if (!ui::FirstReportOf(e))
            return 0;
        ui::ShowMessage(QCoreApplication::translate("SqliteHelperUi", "异常类名：") + e.kindName() + QLatin1Char('\r') + QCoreApplication::translate("SqliteHelperUi", "异常信息：")
                        + e.message());
    } catch (const std::exception& e) {
        ui::ShowMessage(QCoreApplication::translate("SqliteHelperUi", "异常类名：Exception\r异常信息：") + QString::fromUtf8(e.what()));
    }
    return 0;
}
} // namespace

int FillComboBoxFrom(QComboBox* box, const QString& fileName, const QString& sql, const QString& textField,
                     const QString& bracketField)
{
    return fillFrom(
        fileName, sql, textField, bracketField, [box](const QString& t) { box->addItem(t); },
        [box] { box->setCurrentIndex(box->count() > 0 ? 0 : -1); });
}

int FillComboBox(QComboBox* box, const QString& sql, const QString& textField, const QString& bracketField)
{
    return FillComboBoxFrom(box, DBFileName, sql, textField, bracketField);
}

int FillCheckListBoxFrom(CheckListBox* list, const QString& fileName, const QString& sql, const QString& textField,
                         const QString& bracketField)
{
    return fillFrom(
        fileName, sql, textField, bracketField, [list](const QString& t) { list->AddItem(t); },
        [list] { list->SetItemIndex(list->Count() > 0 ? 0 : -1); });
}

int FillCheckListBox(CheckListBox* list, const QString& sql, const QString& textField, const QString& bracketField)
{
    return FillCheckListBoxFrom(list, DBFileName, sql, textField, bracketField);
}
