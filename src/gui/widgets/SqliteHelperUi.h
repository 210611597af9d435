#pragma once
// The dictionary helpers that report their own failures in boxes or fill widgets.

#include "core/dictionary/SqliteHelper.h"

class QComboBox;
class CheckListBox;

// Shows a failure of the statement in a plain message box and returns false.
bool ExecSQL(const QString& sql);
bool ExecSQLFrom(const QString& fileName, const QString& sql);
// Appends one category item text per row, selects item 0, returns the row count; on failure
// shows "异常类名：…\r异常信息：…" and returns 0.
int FillComboBox(QComboBox* box, const QString& sql, const QString& textField, const QString& bracketField);
int FillComboBoxFrom(QComboBox* box, const QString& fileName, const QString& sql, const QString& textField,
                     const QString& bracketField);
int FillCheckListBox(CheckListBox* list, const QString& sql, const QString& textField, const QString& bracketField);
int FillCheckListBoxFrom(CheckListBox* list, const QString& fileName, const QString& sql, const QString& textField,
                         const QString& bracketField);
