#pragma once

#include <sqlite3.h>

namespace Kestavo::JuceKestavoLib
{
/** The SQLite entry points the catalogue calls, filled from the linked library. A table missing
    an entry point leaves every `Database` made while it is installed unloaded; tests install such
    a table (or one that counts or fails calls) with ScopedOverride.
    @thread any (read-only once installed) */
struct SqliteApi
{
    int (*threadsafe)() = nullptr;
    int (*openV2)(const char* path, sqlite3** connection, int flags, const char* vfs) = nullptr;
    int (*close)(sqlite3* connection) = nullptr;
    int (*busyTimeout)(sqlite3* connection, int milliseconds) = nullptr;
    int (*dbConfig)(sqlite3* connection, int option, ...) = nullptr;
    int (*exec)(sqlite3* connection, const char* sql, int (*callback)(void*, int, char**, char**),
                void* data, char** error) = nullptr;
    void (*free)(void* memory) = nullptr;
    int (*walCheckpointV2)(sqlite3* connection, const char* database, int mode, int* logFrames,
                           int* checkpointedFrames) = nullptr;
    const char* (*errmsg)(sqlite3* connection) = nullptr;
    int (*prepareV2)(sqlite3* connection, const char* sql, int bytes, sqlite3_stmt** statement,
                     const char** tail) = nullptr;
    int (*bindParameterCount)(sqlite3_stmt* statement) = nullptr;
    int (*bindNull)(sqlite3_stmt* statement, int index) = nullptr;
    int (*bindInt64)(sqlite3_stmt* statement, int index, sqlite3_int64 value) = nullptr;
    int (*bindDouble)(sqlite3_stmt* statement, int index, double value) = nullptr;
    int (*bindText64)(sqlite3_stmt* statement, int index, const char* text, sqlite3_uint64 bytes,
                      void (*destructor)(void*), unsigned char encoding) = nullptr;
    int (*step)(sqlite3_stmt* statement) = nullptr;
    int (*columnCount)(sqlite3_stmt* statement) = nullptr;
    const unsigned char* (*columnText)(sqlite3_stmt* statement, int column) = nullptr;
    const char* (*columnName)(sqlite3_stmt* statement, int column) = nullptr;
    int (*finalize)(sqlite3_stmt* statement) = nullptr;
    char* (*expandedSql)(sqlite3_stmt* statement) = nullptr;
    int (*limit)(sqlite3* connection, int id, int newValue) = nullptr;
    int (*createFunctionV2)(sqlite3* connection, const char* name, int arguments, int flags,
                            void* data, void (*function)(sqlite3_context*, int, sqlite3_value**),
                            void (*step)(sqlite3_context*, int, sqlite3_value**),
                            void (*final)(sqlite3_context*), void (*destroy)(void*)) = nullptr;

    /** Whether every entry point is present. */
    bool IsComplete() const;

    /** The table of the SQLite library this program links. */
    static const SqliteApi& Linked();

    /** The table in use: Linked() unless a test installed another. */
    static const SqliteApi& Current();

    /** Installs a table for the lifetime of this object (tests only; install it before the
        `Database` objects that should use it are made). */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride(const SqliteApi& api);
        ~ScopedOverride();
        ScopedOverride(const ScopedOverride&) = delete;
        ScopedOverride& operator=(const ScopedOverride&) = delete;

    private:
        const SqliteApi* mPrevious;
    };
};
} // namespace Kestavo::JuceKestavoLib
