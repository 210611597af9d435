#pragma once
// Run-time binding to the SQLite library (SQLCipher). Only the access layer touches the
// function table; everything else goes through TSQLiteDatabase and TSQLiteTable.

#include <QString>
#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlitelib {

enum : int {
    SQLITE_OK = 0,
    SQLITE_ERROR = 1,
    SQLITE_BUSY = 5,
    SQLITE_ROW = 100,
    SQLITE_DONE = 101,
    SQLITE_INTEGER = 1,
    SQLITE_FLOAT = 2,
    SQLITE_TEXT = 3,
    SQLITE_BLOB = 4,
    SQLITE_NULL = 5,
};

using Destructor = void (*)(void*);
inline const Destructor SQLITE_TRANSIENT = reinterpret_cast<Destructor>(-1);

struct Api {
    // Required.
    int (*open)(const char*, sqlite3**) = nullptr;
    int (*close)(sqlite3*) = nullptr;
    int (*errcode)(sqlite3*) = nullptr;
    const char* (*errmsg)(sqlite3*) = nullptr;
    int (*prepare16_v2)(sqlite3*, const void*, int, sqlite3_stmt**, const void**) = nullptr;
    int (*step)(sqlite3_stmt*) = nullptr;
    int (*reset)(sqlite3_stmt*) = nullptr;
    int (*finalize)(sqlite3_stmt*) = nullptr;
    int (*column_count)(sqlite3_stmt*) = nullptr;
    const void* (*column_name16)(sqlite3_stmt*, int) = nullptr;
    const void* (*column_decltype16)(sqlite3_stmt*, int) = nullptr;
    int (*column_type)(sqlite3_stmt*, int) = nullptr;
    int64_t (*column_int64)(sqlite3_stmt*, int) = nullptr;
    double (*column_double)(sqlite3_stmt*, int) = nullptr;
    int (*column_bytes)(sqlite3_stmt*, int) = nullptr;
    int (*column_bytes16)(sqlite3_stmt*, int) = nullptr;
    const void* (*column_blob)(sqlite3_stmt*, int) = nullptr;
    const void* (*column_text16)(sqlite3_stmt*, int) = nullptr;
    int (*bind_text16)(sqlite3_stmt*, int, const void*, int, Destructor) = nullptr;
    int (*clear_bindings)(sqlite3_stmt*) = nullptr;
    int (*get_autocommit)(sqlite3*) = nullptr;
    int (*changes)(sqlite3*) = nullptr;
    const char* (*libversion)() = nullptr;
    // Optional: absent from builds without encryption or extensions.
    int (*key)(sqlite3*, const void*, int) = nullptr;
    int (*rekey)(sqlite3*, const void*, int) = nullptr;
    int (*load_extension)(sqlite3*, const char*, const char*, char**) = nullptr;
    int (*enable_load_extension)(sqlite3*, int) = nullptr;
    int (*table_column_metadata)(sqlite3*, const char*, const char*, const char*, const char**,
                                 const char**, int*, int*, int*) = nullptr;
    int (*bind_int64)(sqlite3_stmt*, int, int64_t) = nullptr;
};

// The library file for this platform.
QString DefaultLibraryName();

// Loads the library once; a second call while it is loaded does nothing. A library that cannot
// be loaded leaves the layer unloaded (every open then fails with LoadError()). A library that
// lacks a required entry point throws ESQLiteException "Cannot get procedure "x" address.".
void Load(const QString& libraryName = DefaultLibraryName());
void Unload();
bool IsLoaded();
QString LoadError();
const Api& api();

} // namespace sqlitelib
