#include "core/sqlite/SQLiteTable3.h"

#include "core/sqlite/SQLiteLib.h"

#include <QLocale>

using namespace sqlitelib;

QString SQLiteErrorText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("Successful result");
    case 1: return QStringLiteral("SQL error or missing database");
    case 2: return QStringLiteral("An internal logic error in SQLite");
    case 3: return QStringLiteral("Access permission denied");
    case 4: return QStringLiteral("Callback routine requested an abort");
    case 5: return QStringLiteral("The database file is locked");
    case 6: return QStringLiteral("A table in the database is locked");
    case 7: return QStringLiteral("A malloc() failed");
    case 8: return QStringLiteral("Attempt to write a readonly database");
    case 9: return QStringLiteral("Operation terminated by sqlite3_interrupt()");
    case 10: return QStringLiteral("Some kind of disk I/O error occurred");
    case 11: return QStringLiteral("The database disk image is malformed");
    case 12: return QStringLiteral("(Internal Only) Table or record not found");
    case 13: return QStringLiteral("Insertion failed because database is full");
    case 14: return QStringLiteral("Unable to open the database file");
    case 15: return QStringLiteral("Database lock protocol error");
    case 16: return QStringLiteral("Database is empty");
    case 17: return QStringLiteral("The database schema changed");
    case 18: return QStringLiteral("Too much data for one row of a table");
    case 19: return QStringLiteral("Abort due to contraint violation");
    case 20: return QStringLiteral("Data type mismatch");
    case 21: return QStringLiteral("Library used incorrectly");
    case 22: return QStringLiteral("Uses OS features not supported on host");
    case 23: return QStringLiteral("Authorization denied");
    case 24: return QStringLiteral("Auxiliary database format error");
    case 25: return QStringLiteral("2nd parameter to sqlite3_bind out of range");
    case 26: return QStringLiteral("File opened that is not a database file");
    case 100: return QStringLiteral("sqlite3_step() has another row ready");
    case 101: return QStringLiteral("sqlite3_step() has finished executing");
    default: return QStringLiteral("Unknown SQLite Error Code \"%1\"").arg(code);
    }
}

// --- connection --------------------------------------------------------------------------------

TSQLiteDatabase::TSQLiteDatabase(const QString& fileName, const QByteArray& key) : m_fileName(fileName)
{
    if (!IsLoaded())
        throw ESQLiteException(LoadError());
    const Api& a = api();
    sqlite3* db = nullptr;
    const int rc = a.open(fileName.toUtf8().constData(), &db);
    if (rc != SQLITE_OK) {
        QString msg = QStringLiteral("Failed to open database \"%1\" : ").arg(fileName);
        if (db) {
            msg += QString::fromUtf8(a.errmsg(db));
            a.close(db);
        } else {
            msg += QStringLiteral("unknown error");
        }
        throw ESQLiteException(msg);
    }
    m_db = db;
    if (!key.isEmpty()) {
        if (!a.key) {
            Close();
            throw ESQLiteException(QStringLiteral("Loaded SQLite library does not support database encryption"));
        }
        if (a.key(m_db, key.constData(), int(key.size())) != SQLITE_OK) {
            try {
                RaiseError(QStringLiteral("Cannot encrypt database"), QString());
            } catch (...) {
                Close();
                throw;
            }
        }
    }
}

TSQLiteDatabase::~TSQLiteDatabase()
{
    Close();
}

void TSQLiteDatabase::Close()
{
    if (!m_db)
        return;
    const Api& a = api();
    if (a.get_autocommit && a.get_autocommit(m_db) == 0) {
        sqlite3_stmt* st = nullptr;
        const QString rollback = QStringLiteral("ROLLBACK");
        if (a.prepare16_v2(m_db, rollback.utf16(), -1, &st, nullptr) == SQLITE_OK && st) {
            a.step(st);
            a.finalize(st);
        }
    }
    a.close(m_db);
    m_db = nullptr;
}

bool TSQLiteDatabase::InTransaction() const
{
    return m_db && api().get_autocommit(m_db) == 0;
}

int TSQLiteDatabase::Changes() const
{
    return m_db ? api().changes(m_db) : 0;
}

void TSQLiteDatabase::RaiseError(const QString& op, const QString& sql) const
{
    const Api& a = api();
    const int code = m_db ? a.errcode(m_db) : 0;
    const char* raw = m_db ? a.errmsg(m_db) : nullptr;
    const QString sqliteMsg = raw ? QString::fromUtf8(raw) : QString();
    if (code != 0 && !sqliteMsg.isEmpty()) {
        throw ESQLiteException(op + QStringLiteral(".\r") + QStringLiteral("Error [%1]: %2.").arg(code).arg(SQLiteErrorText(code))
                               + QStringLiteral("\r\"") + sql + QStringLiteral("\": ") + sqliteMsg,
                               code & 0xff);
    }
    throw ESQLiteException(op);
}

sqlite3_stmt* TSQLiteDatabase::Prepare(const QString& sql)
{
    if (!m_db)
        throw ESQLiteException(QStringLiteral("Database is not open"));
    sqlite3_stmt* st = nullptr;
    const int rc = api().prepare16_v2(m_db, sql.utf16(), -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        if (st)
            api().finalize(st);
        RaiseError(QStringLiteral("Error executing SQL"), sql);
    }
    if (!st)
        RaiseError(QStringLiteral("Could not prepare SQL statement"), sql);
    return st;
}

void TSQLiteDatabase::ExecSQL(const QString& sql)
{
    const Api& a = api();
    sqlite3_stmt* st = Prepare(sql);
    if (a.step(st) != SQLITE_DONE) {
        a.reset(st);
        try {
            RaiseError(QStringLiteral("Error executing SQL statement"), sql);
        } catch (...) {
            a.finalize(st);
            throw;
        }
    }
    a.finalize(st);
}

std::unique_ptr<TSQLiteTable> TSQLiteDatabase::GetTable(const QString& sql)
{
    return std::make_unique<TSQLiteTable>(*this, sql);
}

// --- prepared statement ------------------------------------------------------------------------

TSQLiteStatement::TSQLiteStatement(TSQLiteDatabase& db, const QString& sql) : m_db(db), m_stmt(db.Prepare(sql)), m_sql(sql) {}

TSQLiteStatement::~TSQLiteStatement()
{
    api().finalize(m_stmt);
}

void TSQLiteStatement::BindText(int index, const QString& value)
{
    if (api().bind_text16(m_stmt, index, value.utf16(), int(value.size() * 2), SQLITE_TRANSIENT) != SQLITE_OK)
        m_db.RaiseError(QStringLiteral("Error binding SQL parameter"), m_sql);
}

void TSQLiteStatement::BindInt(int index, qint64 value)
{
    if (!api().bind_int64)
        return BindText(index, QString::number(value));
    if (api().bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_db.RaiseError(QStringLiteral("Error binding SQL parameter"), m_sql);
}

bool TSQLiteStatement::Step()
{
    const int rc = api().step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    api().reset(m_stmt);
    m_db.RaiseError(QStringLiteral("Error executing SQL statement"), m_sql);
}

void TSQLiteStatement::Reset()
{
    api().reset(m_stmt);
    api().clear_bindings(m_stmt);
}

qint64 TSQLiteStatement::ColumnInt(int i) const
{
    return api().column_int64(m_stmt, i);
}

QString TSQLiteStatement::ColumnText(int i) const
{
    const void* p = api().column_text16(m_stmt, i);
    return p ? QString(reinterpret_cast<const QChar*>(p), api().column_bytes16(m_stmt, i) / 2) : QString();
}

QString TSQLiteStatement::ColumnText(int i, QString& last) const
{
    const void* p = api().column_text16(m_stmt, i);
    if (!p)
        return QString();
    const qsizetype n = api().column_bytes16(m_stmt, i) / 2;
    if (last.size() != n || QStringView(static_cast<const char16_t*>(p), n) != QStringView(last))
        last = QString(reinterpret_cast<const QChar*>(p), n);
    return last;
}

// --- result table ------------------------------------------------------------------------------

namespace {
QString fromUtf16(const void* p)
{
    return p ? QString::fromUtf16(static_cast<const char16_t*>(p)) : QString();
}

TSQLiteTable::Kind kindOfDeclared(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t == QLatin1String("INTEGER") || t == QLatin1String("BOOLEAN"))
        return TSQLiteTable::Kind::Integer;
    if (t == QLatin1String("NUMERIC") || t == QLatin1String("FLOAT") || t == QLatin1String("DOUBLE")
        || t == QLatin1String("REAL"))
        return TSQLiteTable::Kind::Float;
    if (t == QLatin1String("BLOB"))
        return TSQLiteTable::Kind::Blob;
    if (t == QLatin1String("DATE"))
        return TSQLiteTable::Kind::Date;
    if (t == QLatin1String("DATETIME"))
        return TSQLiteTable::Kind::DateTime;
    return TSQLiteTable::Kind::Text;
}

TSQLiteTable::Kind kindOfStorage(int type)
{
    switch (type) {
    case SQLITE_INTEGER: return TSQLiteTable::Kind::Integer;
    case SQLITE_FLOAT: return TSQLiteTable::Kind::Float;
    case SQLITE_BLOB: return TSQLiteTable::Kind::Blob;
    case SQLITE_NULL: return TSQLiteTable::Kind::Null;
    default: return TSQLiteTable::Kind::Text;
    }
}
} // namespace

TSQLiteTable::TSQLiteTable(TSQLiteDatabase& db, const QString& sql)
{
    const Api& a = api();
    sqlite3_stmt* st = db.Prepare(sql);
    try {
        int cols = 0;
        for (;;) {
            const int rc = a.step(st);
            if (rc == SQLITE_DONE)
                break;
            if (rc == SQLITE_BUSY)
                throw ESQLiteException(QStringLiteral("Could not prepare SQL statement"));
            if (rc != SQLITE_ROW) {
                a.reset(st);
                db.RaiseError(QStringLiteral("Could not retrieve data"), sql);
            }
            if (m_rowCount == 0) {
                cols = a.column_count(st);
                m_kinds.reserve(size_t(cols));
                for (int i = 0; i < cols; ++i) {
                    m_names << fromUtf16(a.column_name16(st, i)).toUpper();
                    const void* decl = a.column_decltype16(st, i);
                    m_kinds.push_back(decl ? kindOfDeclared(fromUtf16(decl)) : kindOfStorage(a.column_type(st, i)));
                }
            }
            for (int i = 0; i < cols; ++i) {
                const int type = a.column_type(st, i);
                if (type == SQLITE_NULL) {
                    m_cells.emplace_back(std::monostate{});
                    continue;
                }
                switch (m_kinds[size_t(i)]) {
                case Kind::Integer:
                    m_cells.emplace_back(qint64(a.column_int64(st, i)));
                    break;
                case Kind::Float:
                    m_cells.emplace_back(a.column_double(st, i));
                    break;
                case Kind::Blob: {
                    const void* p = a.column_blob(st, i);
                    const int n = a.column_bytes(st, i);
                    m_cells.emplace_back(QByteArray(static_cast<const char*>(p), p ? n : 0));
                    break;
                }
                default: {
                    const void* p = a.column_text16(st, i);
                    const int n = a.column_bytes16(st, i) / 2;
                    m_cells.emplace_back(p ? QString::fromUtf16(static_cast<const char16_t*>(p), n) : QString());
                    break;
                }
                }
            }
            ++m_rowCount;
        }
    } catch (...) {
        a.finalize(st);
        throw;
    }
    a.finalize(st);
    m_row = 0;
}

bool TSQLiteTable::NextRow()
{
    if (AtEnd())
        return false;
    ++m_row;
    return true;
}

const TSQLiteTable::Cell& TSQLiteTable::cellAt(int i) const
{
    if (AtEnd())
        throw ESQLiteException(QStringLiteral("Table is at End of File"));
    if (i < 0 || i >= ColumnCount())
        throw ESQLiteException(QStringLiteral("Field index out of range: %1").arg(i));
    return m_cells[size_t(m_row) * size_t(ColumnCount()) + size_t(i)];
}

qint64 TSQLiteTable::IntegerField(int i) const
{
    const Cell& c = cellAt(i);
    if (std::holds_alternative<std::monostate>(c))
        return 0;
    switch (m_kinds[size_t(i)]) {
    case Kind::Integer: return std::get<qint64>(c);
    case Kind::Float: return qint64(std::get<double>(c));
    default: throw ESQLiteException(QStringLiteral("Not an integer or numeric field"));
    }
}

QString TSQLiteTable::Fields(int i) const
{
    const Cell& c = cellAt(i);
    const Kind k = m_kinds[size_t(i)];
    if (k == Kind::Date || k == Kind::DateTime || k == Kind::Null)
        return {};
    if (std::holds_alternative<std::monostate>(c))
        return (k == Kind::Integer || k == Kind::Float) ? QStringLiteral("0") : QString();
    switch (k) {
    case Kind::Integer: return QString::number(std::get<qint64>(c));
    case Kind::Float: {
        QLocale loc = QLocale::system();
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(std::get<double>(c), 'g', 15);
    }
    case Kind::Blob: return QString::fromUtf8(std::get<QByteArray>(c));
    default: return std::get<QString>(c);
    }
}

QString TSQLiteTable::FieldValByNameAsString(const QString& name) const
{
    if (ColumnCount() == 0)
        throw ESQLiteException(QStringLiteral("Field %1 Not found. Empty dataset").arg(name));
    const QString upper = name.toUpper();
    for (int i = 0; i < ColumnCount(); ++i)
        if (m_names[i] == upper)
            return Fields(i);
    throw ESQLiteException(QStringLiteral("Field not found in dataset: %1").arg(name));
}
