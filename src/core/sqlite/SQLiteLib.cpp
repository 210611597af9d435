#include "core/sqlite/SQLiteLib.h"
#include <QCoreApplication>

#include "core/sqlite/SQLiteTable3.h"

#include <QLibrary>
#include <memory>

namespace sqlitelib {

namespace {
struct State {
    std::unique_ptr<QLibrary> lib;
    Api api;
    bool loaded = false;
    QString error = QCoreApplication::translate("SQLiteLib", "SQLite 库尚未加载");
};

State& state()
{
    static State s;
    return s;
}

template <class Fn>
void resolve(QLibrary& lib, Fn& slot, const char* name, bool required)
{
    slot = reinterpret_cast<Fn>(lib.resolve(name));
    if (!slot && required)
        throw ESQLiteException(QStringLiteral("Cannot get procedure \"%1\" address.").arg(QLatin1String(name)));
}
} // namespace

QString DefaultLibraryName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("sqlite3.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libsqlcipher.0.dylib");
#else
    return QStringLiteral("libsqlcipher.so.0");
#endif
}

void Load(const QString& libraryName)
{
    State& s = state();
    if (s.loaded)
        return;
    auto lib = std::make_unique<QLibrary>(libraryName);
    if (!lib->load()) {
        s.error = QCoreApplication::translate("SQLiteLib", "无法加载 SQLite 库“%1”：%2").arg(libraryName, lib->errorString());
        return;
    }
    Api a;
    resolve(*lib, a.open, "sqlite3_open", true);
    resolve(*lib, a.close, "sqlite3_close", true);
    resolve(*lib, a.errcode, "sqlite3_errcode", true);
    resolve(*lib, a.errmsg, "sqlite3_errmsg", true);
    resolve(*lib, a.prepare16_v2, "sqlite3_prepare16_v2", true);
    resolve(*lib, a.step, "sqlite3_step", true);
    resolve(*lib, a.reset, "sqlite3_reset", true);
    resolve(*lib, a.finalize, "sqlite3_finalize", true);
    resolve(*lib, a.column_count, "sqlite3_column_count", true);
    resolve(*lib, a.column_name16, "sqlite3_column_name16", true);
    resolve(*lib, a.column_decltype16, "sqlite3_column_decltype16", true);
    resolve(*lib, a.column_type, "sqlite3_column_type", true);
    resolve(*lib, a.column_int64, "sqlite3_column_int64", true);
    resolve(*lib, a.column_double, "sqlite3_column_double", true);
    resolve(*lib, a.column_bytes, "sqlite3_column_bytes", true);
    resolve(*lib, a.column_bytes16, "sqlite3_column_bytes16", true);
    resolve(*lib, a.column_blob, "sqlite3_column_blob", true);
    resolve(*lib, a.column_text16, "sqlite3_column_text16", true);
    resolve(*lib, a.bind_text16, "sqlite3_bind_text16", true);
    resolve(*lib, a.clear_bindings, "sqlite3_clear_bindings", true);
    resolve(*lib, a.get_autocommit, "sqlite3_get_autocommit", true);
    resolve(*lib, a.changes, "sqlite3_changes", true);
    resolve(*lib, a.libversion, "sqlite3_libversion", true);
    resolve(*lib, a.key, "sqlite3_key", false);
    resolve(*lib, a.rekey, "sqlite3_rekey", false);
    resolve(*lib, a.load_extension, "sqlite3_load_extension", false);
    resolve(*lib, a.enable_load_extension, "sqlite3_enable_load_extension", false);
    resolve(*lib, a.table_column_metadata, "sqlite3_table_column_metadata", false);
    resolve(*lib, a.bind_int64, "sqlite3_bind_int64", false);
    s.api = a;
    s.lib = std::move(lib);
    s.loaded = true;
    s.error.clear();
}

void Unload()
{
    State& s = state();
    s.api = Api{};
    if (s.lib)
        s.lib->unload();
    s.lib.reset();
    s.loaded = false;
    s.error = QCoreApplication::translate("SQLiteLib", "SQLite 库尚未加载");
}

bool IsLoaded()
{
    return state().loaded;
}

QString LoadError()
{
    return state().error;
}

const Api& api()
{
    return state().api;
}

} // namespace sqlitelib
