#pragma once
// The SQLite access layer: a keyed connection, a result table held wholly in memory, and the
// error texts users see.

#include "core/QmError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class ESQLiteException : public QmError {
public:
    explicit ESQLiteException(QString message, int code = 0) : QmError(std::move(message)), m_code(code) {}
    QString kindName() const override { return QStringLiteral("ESQLiteException"); }
    // SQLite's primary result code (SQLITE_BUSY, SQLITE_READONLY, ...), 0 when the error is
    // the layer's own.
    int code() const noexcept { return m_code; }

private:
    int m_code = 0;
};

QString SQLiteErrorText(int code);

class TSQLiteTable;

class TSQLiteDatabase {
public:
    // Opens (creating a missing file) and, when `key` is not empty, keys the connection.
    TSQLiteDatabase(const QString& fileName, const QByteArray& key);
    ~TSQLiteDatabase();
    TSQLiteDatabase(const TSQLiteDatabase&) = delete;
    TSQLiteDatabase& operator=(const TSQLiteDatabase&) = delete;

    // Runs one statement that yields no rows.
    void ExecSQL(const QString& sql);
    // Runs one query and returns its whole result.
    std::unique_ptr<TSQLiteTable> GetTable(const QString& sql);

    void BeginTransaction() { ExecSQL(QStringLiteral("BEGIN")); }
    void Commit() { ExecSQL(QStringLiteral("COMMIT")); }
    void Rollback() { ExecSQL(QStringLiteral("ROLLBACK")); }
    bool InTransaction() const;
    int Changes() const;

    void Close();
    bool Connected() const { return m_db != nullptr; }
    const QString& FileName() const { return m_fileName; }
    sqlite3* Handle() const { return m_db; }

    // The error for operation text `op`, with SQLite's code and message when it has them.
    [[noreturn]] void RaiseError(const QString& op, const QString& sql) const;
    // Prepares the first statement of `sql` (throws the layer's preparing errors).
    sqlite3_stmt* Prepare(const QString& sql);

private:
    sqlite3* m_db = nullptr;
    QString m_fileName;
};

// A statement prepared once and run many times with bound text parameters (bulk work).
class TSQLiteStatement {
public:
    TSQLiteStatement(TSQLiteDatabase& db, const QString& sql);
    ~TSQLiteStatement();
    TSQLiteStatement(const TSQLiteStatement&) = delete;
    TSQLiteStatement& operator=(const TSQLiteStatement&) = delete;

    void BindText(int index, const QString& value);
    void BindInt(int index, qint64 value);
    // True when a row is ready; false when done. Errors raise "Error executing SQL statement".
    bool Step();
    void Reset();
    // The current row's columns, read as they stream (no copy of the whole result).
    qint64 ColumnInt(int i) const;
    QString ColumnText(int i) const;
    // The same, but `last` itself when the text is the same: values repeated row after row
    // share one string instead of one copy each.
    QString ColumnText(int i, QString& last) const;

private:
    TSQLiteDatabase& m_db;
    sqlite3_stmt* m_stmt;
    QString m_sql;
};

class TSQLiteTable {
public:
    enum class Kind { Integer, Float, Text, Blob, Date, DateTime, Null };
    using Cell = std::variant<std::monostate, qint64, double, QString, QByteArray>;

    // Builds the table from one query on an open connection.
    TSQLiteTable(TSQLiteDatabase& db, const QString& sql);

    bool AtEnd() const { return m_row >= m_rowCount; }
    bool NextRow();
    quint32 RowCount() const { return m_rowCount; }
    int ColumnCount() const { return int(m_names.size()); }
    const QStringList& ColumnNames() const { return m_names; }
    Kind ColumnKind(int i) const { return m_kinds.at(size_t(i)); }
    quint32 CurrentRow() const { return m_row; }

    qint64 IntegerField(int i) const;
    QString Fields(int i) const;
    QString FieldValByNameAsString(const QString& name) const;

private:
    const Cell& cellAt(int i) const;

    QStringList m_names;
    std::vector<Kind> m_kinds;
    std::vector<Cell> m_cells;
    quint32 m_rowCount = 0;
    quint32 m_row = 0;
};
