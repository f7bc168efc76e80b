#pragma once

#include "Catalogue/SqlQuery.h"
#include "Catalogue/SqliteApi.h"

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** The row callback of `Database::execute`: (callback data, column count, column texts with null
    for SQL NULL, column names) -> 0 to go on. May throw: `execute` catches it. */
using SqlRowCallback = int (*)(void* data, int columnCount, char** texts, char** names);

/** The failure to open or create the catalogue file. */
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(std::int32_t resultCode, const std::string& message);

    std::int32_t mResultCode;
};

/**
 * The only gateway between the preset catalogue and SQLite. Keeps one main connection for every
 * thread without a connection of its own; a long-running worker opens its own with
 * OpenThreadConnection. Every connection waits up to 1000 ms for a lock, reads "..." tokens only
 * as identifiers and does not trust the file's schema (the file lives in a user folder).
 *
 * Unloaded (SQLite's table incomplete or not thread-safe, or a relative path): every execute
 * returns kNotLoaded and nothing touches the file. Log lines go to the category "database".
 *
 * Neither copied nor moved. @thread any (statements of threads without their own connection
 * share the main one, serialized by SQLite)
 */
class Database
{
public:
    /** Result of every statement while SQLite is not loaded. */
    static constexpr int kNotLoaded = 57005;
    /** The busy timeout of every connection, in milliseconds. */
    static constexpr int kBusyTimeoutMs = 1000;
    /** Retries of a statement that met SQLITE_BUSY, and the pause before each. */
    static constexpr int kBusyRetries = 3;
    static constexpr int kBusyRetryPauseMs = 50;

    /** Opens (creating when missing) the catalogue file at the absolute UTF-8 path with the
        installed SQLite table (SqliteApi::Current()). Throws DatabaseError when the file cannot
        be opened; stays unloaded (logged) when SQLite is incomplete or the path is relative. */
    explicit Database(std::string path);
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /** Runs a fixed program text (several statements allowed) on the calling thread's connection
        and returns SQLite's result code: 0 success, 5 still busy after the retries, 1 when the
        callback threw on the first try (5 on a retry), kNotLoaded when unloaded. Logs the text at
        notice and a failure at error. Never throws. */
    int execute(const std::string& sql, SqlRowCallback callback = nullptr, void* data = nullptr);

    /** Runs one statement with its bound values (a second statement in the text is refused with
        SQLITE_MISUSE); results, retries and log lines as above, the logged text with the values
        written in. Never throws. */
    int execute(const SqlQuery& query, SqlRowCallback callback = nullptr, void* data = nullptr);

    /** The single column of the last row read as atoi reads it; 0 without rows. */
    int executeInt(const std::string& sql);
    int executeInt(const SqlQuery& query);

    /** The single column of the last row (NULL as the empty text); empty without rows. */
    std::string executeText(const SqlQuery& query);

    /**
     * A multi-row statement: `head` followed by the tuples joined with ", ", run in as few
     * statements as keep each within the connection's bound-variable limit (every tuple whole in
     * one statement). Nothing runs for no tuples. Returns the first failing result, else 0; the
     * caller's transaction keeps the chunks together.
     */
    int executeInChunks(const SqlQuery& head, const std::vector<SqlQuery>& tuples);

    /** The calling thread's connection's limit of bound variables per statement; 0 unloaded. */
    int GetVariableLimit();

    /** Runs sqlite3_wal_checkpoint_v2 (mode SQLITE_CHECKPOINT_*) on the calling thread's
        connection; kNotLoaded when unloaded. */
    int Checkpoint(int mode);

    /** Gives the calling thread a connection of its own (kept until CloseThreadConnection).
        Throws DatabaseError when it cannot be opened. */
    void OpenThreadConnection();

    /** Closes the calling thread's own connection; its statements go to the main one again. */
    void CloseThreadConnection();

    /** The calling thread's own connection, else the main one (null while unloaded). */
    sqlite3* GetConnection();

    /** Drops every index and table of the file, each by its quoted name, in one transaction,
        then runs "VACUUM"; returns whether the transaction committed (false unloaded). */
    bool EmptyDatabase();

    bool IsLoaded() const { return mIsLoaded; }

    /** How many statements of the calling thread failed because the catalogue could not be
        written or read (busy or locked by another writer, read-only, full disk, I/O error,
        corruption, no memory) since the Database was made. A long task compares two counts to
        tell whether all it wrote reached the file. */
    std::uint64_t GetStorageFailureCount();

    const std::string& GetPath() const { return mDatabasePath; }

private:
    friend class ScopedTransaction;

    void openDatabase(const std::string& path);
    void OpenConnection(const std::string& path, sqlite3*& slot, int busyTimeoutMs);
    int RunText(const std::string& sql, SqlRowCallback callback, void* data);
    int RunQuery(const SqlQuery& query, SqlRowCallback callback, void* data);
    /** Prepares the one statement of the query and binds its values; SQLite's result. */
    int PrepareBound(sqlite3* connection, const SqlQuery& query, sqlite3_stmt*& statement,
                     std::string& error);
    /** Steps through the rows, handing each to the callback; `threw` when it threw. */
    int StepRows(sqlite3* connection, sqlite3_stmt* statement, SqlRowCallback callback, void* data,
                 std::string& error, bool& threw);
    void LogFailure(int result, const std::string& error, const std::string& sql);

    /** Copied at construction: the override that installed it may go first. */
    SqliteApi mApi;
    sqlite3* mMainConnection = nullptr;
    std::mutex mConnectionsMutex;
    std::unordered_map<std::thread::id, sqlite3*> mThreadConnections;
    /** Storage failures per thread (GetStorageFailureCount); guarded by mConnectionsMutex. */
    std::unordered_map<std::thread::id, std::uint64_t> mStorageFailures;
    std::string mDatabasePath;
    int mBusyTimeoutMs = kBusyTimeoutMs;
    bool mIsLoaded = false;
    /** Guards mOpenTransactions only (never held while a statement runs); taken before
        mConnectionsMutex. */
    std::mutex mTransactionsMutex;
    /** A connection is here exactly while a ScopedTransaction that began on it is open. */
    std::unordered_map<sqlite3*, bool> mOpenTransactions;
};
} // namespace Kestavo::JuceKestavoLib
