/*
 * Runs the catalogue's SQL over one main SQLite connection plus optional connections of single
 * threads, chosen by the calling thread's id. Plain text goes through sqlite3_exec, while an
 * SqlQuery is prepared, bound and stepped here; both paths retry while the database is busy, stop
 * when a callback throws, and log failures. Query failures come back as result codes, whereas
 * failing to open a connection throws DatabaseError. When the constructor's checks fail, the
 * object stays unloaded and its operations return early. The remaining methods build on execute or
 * query the connection directly.
 */
#include "Catalogue/Database.h"

#include "CLog.h"
#include "Catalogue/CaseFolding.h"
#include "Catalogue/ScopedTransaction.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "StringTools.h"

#include <chrono>
#include <climits>
#include <exception>
#include <filesystem>
#include <type_traits>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** fold_case(text): the SQL side of FoldCase; NULL stays NULL. */
void FoldCaseSqlFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (count != 1 || sqlite3_value_type(values[0]) == SQLITE_NULL)
    {
        sqlite3_result_null(context);
        return;
    }
    // The text must be fetched before the byte count: fetching may convert the value to UTF-8, and
    // the count then refers to the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const int bytes = sqlite3_value_bytes(values[0]);
    try
    {
        const std::string folded =
            FoldCase(std::string_view(text != nullptr ? text : "", static_cast<size_t>(bytes)));
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because folded is
        // destroyed at the end of this block.
        sqlite3_result_text64(context, folded.data(), folded.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    catch (const std::exception&)
    {
        // The caller is C code, so an exception is turned into an SQL error here and must not
        // leave the function.
        sqlite3_result_error_nomem(context);
    }
}

constexpr const char* kUnknownError = "Unknown sqlite error";

/** Message of the exception being handled, without letting a second one out. */
std::string CurrentExceptionText() noexcept
{
    try
    {
        // Rethrows the exception in flight to learn its type. This works only while a catch block
        // is active; called elsewhere it would terminate the process.
        throw;
    }
    catch (const std::exception& exception)
    {
        // Copying the message into a string can itself run out of memory; the fixed text below is
        // then used.
        try
        {
            return exception.what();
        }
        catch (...)
        {
        }
    }
    catch (...)
    {
    }
    return "unknown exception";
}

/** Carries the caller's callback through sqlite3_exec: an exception never unwinds through
    SQLite's frames (it would leave the connection's mutex held); it ends the statement instead. */
struct GuardedCallback
{
    SqlRowCallback callback = nullptr;
    void* data = nullptr;
    bool threw = false;
    std::string exceptionText;

    // Has the signature sqlite3_exec expects and receives the GuardedCallback itself as its data
    // pointer. It forwards the row to the real callback, which must not be null.
    static int Run(void* self, int columnCount, char** texts, char** names) noexcept
    {
        auto& guarded = *static_cast<GuardedCallback*>(self);
        try
        {
            return guarded.callback(guarded.data, columnCount, texts, names);
        }
        catch (...)
        {
            guarded.threw = true;
            try
            {
                guarded.exceptionText = CurrentExceptionText();
            }
            catch (...)
            {
            }
            // A non-zero return makes sqlite3_exec stop with SQLITE_ABORT. The threw flag lets
            // RunText tell this from a callback that asked to stop.
            return 1;
        }
    }
};

/** Whether only blanks and empty statements follow the first statement of a text. */
bool IsEmptyTail(const char* tail)
{
    // Comments count as content: "SELECT 1; " has an empty tail, but "SELECT 1; -- x" does not.
    if (tail == nullptr)
        return true;
    for (; *tail != '\0'; ++tail)
    {
        const char c = *tail;
        if (c != ';' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
            return false;
    }
    return true;
}

/** Finalizes its statement when it goes, whatever leaves the run. */
struct Statement
{
    explicit Statement(const SqliteApi& sqlite)
        : api(sqlite)
    {
    }

    const SqliteApi& api;
    // Stays null until a prepare succeeds; finalizing a null statement does nothing.
    sqlite3_stmt* handle = nullptr;

    // A copy would finalize the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    ~Statement() { api.finalize(handle); }
};

void PauseBeforeRetry()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(Database::kBusyRetryPauseMs));
}
} // namespace

DatabaseError::DatabaseError(std::int32_t resultCode, const std::string& message)
    : std::runtime_error(message)
    , mResultCode(resultCode)
{
}

// The checks run from the most basic up: the library's functions must exist before threadsafe can
// be asked. Each failed check returns with mIsLoaded still false, so the object exists but runs
// nothing.
Database::Database(std::string path)
    : mApi(SqliteApi::Current())
    , mDatabasePath(std::move(path))
{
    if (!mApi.IsComplete())
    {
        CLog::Log(kDatabaseCategory, LogLevel::Error, "Failed to load sqlite functions");
        return;
    }
    // The main connection serves every thread without a connection of its own, with no lock of
    // ours: only a serialized build makes that safe.
    if (mApi.threadsafe() == 0)
    {
        CLog::Log(kDatabaseCategory, LogLevel::Error,
                  "The sqlite library is built without thread safety; the catalogue stays closed");
        return;
    }
    // The path is opened again for every thread connection. A relative one would depend on the
    // current folder at that moment and could lead to a different file.
    if (!std::filesystem::path(mDatabasePath).is_absolute())
    {
        CLog::Log(
            kDatabaseCategory, LogLevel::Error,
            "The catalogue path is not absolute; the catalogue stays closed: ", mDatabasePath);
        return;
    }
    mIsLoaded = true;
    openDatabase(mDatabasePath);
}

Database::~Database()
{
    // An unloaded object has opened no connection, and its close function may be missing.
    if (!mIsLoaded)
        return;
    mApi.close(mMainConnection);
    for (auto& [thread, connection] : mThreadConnections)
        mApi.close(connection);
}

void Database::openDatabase(const std::string& path)
{
    CLog::Log(kDatabaseCategory, LogLevel::Notice, "openDatabase");
    // An exception from here leaves through the constructor, so no Database object comes into
    // being. The statements below need the main connection to be in place.
    OpenConnection(path, mMainConnection, kBusyTimeoutMs);
    // The journal mode is stored in the file: connections opened later use it too. A file that
    // cannot be read keeps its mode (and its bytes).
    std::string mode;
    if (execute("PRAGMA journal_mode", &SqlStringCallback, &mode) == 0 && mode != "wal" &&
        mode != "WAL")
        execute("PRAGMA journal_mode=WAL");
    // A negative size is counted in KiB, so this allows about 20 MB. The setting belongs to the
    // connection and not to the file, so thread connections do not inherit it.
    execute("PRAGMA cache_size=-20000");
}

// Opens and configures a connection and assigns slot as its last step. A failure throws with slot
// unchanged, so callers never see a half-configured connection.
void Database::OpenConnection(const std::string& path, sqlite3*& slot, int busyTimeoutMs)
{
    sqlite3* connection = nullptr;
    const int result =
        mApi.openV2(path.c_str(), &connection,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (result != SQLITE_OK)
    {
        // SQLite usually hands back a handle even when opening fails. It holds the error message,
        // so the text is built before the handle is closed.
        const std::string message =
            "Failed to open/create database : " + path + " : " +
            (connection != nullptr ? mApi.errmsg(connection) : kUnknownError);
        mApi.close(connection);
        CLog::Log(kDatabaseCategory, LogLevel::Error, message);
        throw DatabaseError(result, message);
    }
    mApi.busyTimeout(connection, busyTimeoutMs);
    // A "..." token names a column or fails; it never falls back to being a text.
    mApi.dbConfig(connection, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    mApi.dbConfig(connection, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // The file lives in a user folder: its schema may not call functions with side effects.
    mApi.dbConfig(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Searches compare names folded over the whole of Unicode, not by SQLite's ASCII LOWER.
    mApi.createFunctionV2(connection, kFoldCaseFunction, 1,
                          SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                          &FoldCaseSqlFunction, nullptr, nullptr, nullptr);
    slot = connection;
}

void Database::OpenThreadConnection()
{
    std::lock_guard lock(mConnectionsMutex);
    // Inserts a null entry on first use, and the reference then serves as the slot to fill. A
    // second call on the same thread finds the open connection and does nothing.
    sqlite3*& connection = mThreadConnections[std::this_thread::get_id()];
    if (connection == nullptr && mIsLoaded)
    {
        try
        {
            OpenConnection(mDatabasePath, connection, mBusyTimeoutMs);
        }
        catch (...)
        {
            // Removes the null entry again, so after a failed open the thread is recorded as
            // having no connection and goes on using the main one.
            mThreadConnections.erase(std::this_thread::get_id());
            throw;
        }
    }
}

// Acts on the calling thread's own entry, so the thread that opened a connection must also be the
// one to close it. Without an entry the call does nothing; afterwards the thread falls back to the
// main connection.
void Database::CloseThreadConnection()
{
    std::lock_guard lock(mConnectionsMutex);
    const auto found = mThreadConnections.find(std::this_thread::get_id());
    if (found == mThreadConnections.end())
        return;
    if (found->second != nullptr)
        mApi.close(found->second);
    mThreadConnections.erase(found);
}

sqlite3* Database::GetConnection()
{
    std::lock_guard lock(mConnectionsMutex);
    const auto found = mThreadConnections.find(std::this_thread::get_id());
    // A missing entry and a null one both lead to the main connection.
    return found != mThreadConnections.end() && found->second != nullptr ? found->second
                                                                         : mMainConnection;
}

// The text may hold several statements separated by semicolons. No exception leaves this method:
// whatever is thrown below becomes SQLITE_ERROR.
int Database::execute(const std::string& sql, SqlRowCallback callback, void* data)
{
    if (!mIsLoaded)
        return kNotLoaded;
    try
    {
        CLog::Log(kDatabaseCategory, LogLevel::Notice, "[execute] ", sql);
        return RunText(sql, callback, data);
    }
    catch (...)
    {
        CLog::Log(kDatabaseCategory, LogLevel::Notice, "[execute] PREVIOUS CMD THROW");
        return SQLITE_ERROR;
    }
}

int Database::execute(const SqlQuery& query, SqlRowCallback callback, void* data)
{
    if (!mIsLoaded)
        return kNotLoaded;
    try
    {
        return RunQuery(query, callback, data);
    }
    catch (...)
    {
        CLog::Log(kDatabaseCategory, LogLevel::Notice, "[execute] PREVIOUS CMD THROW");
        return SQLITE_ERROR;
    }
}

// Each try runs the whole text from its first statement. With kBusyRetries at 3, for example,
// there would be up to four tries with a pause before each of the last three.
int Database::RunText(const std::string& sql, SqlRowCallback callback, void* data)
{
    int result = SQLITE_OK;
    std::string error;
    for (int attempt = 0;; ++attempt)
    {
        if (attempt > 0)
            PauseBeforeRetry();
        // Built anew for each try, so the flag and text of one run do not carry over to the next.
        GuardedCallback guarded{callback, data, false, {}};
        char* errorText = nullptr;
        // Without a callback SQLite gets null and discards the rows; Run would otherwise call a
        // null pointer.
        const int tried =
            mApi.exec(GetConnection(), sql.c_str(),
                      callback != nullptr ? &GuardedCallback::Run : nullptr, &guarded, &errorText);
        // SQLite allocates the message, so it is copied before being freed. After a success it is
        // null and the placeholder text goes unused.
        error = errorText != nullptr ? errorText : kUnknownError;
        mApi.free(errorText);
        if (guarded.threw)
        {
            CLog::Log(kDatabaseCategory, LogLevel::Notice, "[execute] PREVIOUS CMD THROW");
            // The last result known: that of the try before this one.
            result = attempt == 0 ? SQLITE_ERROR : SQLITE_BUSY;
            error = guarded.exceptionText;
            break;
        }
        result = tried;
        if (result != SQLITE_BUSY || attempt == kBusyRetries)
            break;
    }
    if (result != SQLITE_OK)
        LogFailure(result, error, sql);
    return result;
}

// The bound counterpart of RunText: PrepareBound compiles the text and attaches the values, then
// StepRows delivers the rows. A failure in either step reaches the same retry and logging code.
int Database::RunQuery(const SqlQuery& query, SqlRowCallback callback, void* data)
{
    std::string loggedText = query.GetText();
    int result = SQLITE_OK;
    std::string error;
    for (int attempt = 0;; ++attempt)
    {
        if (attempt > 0)
            PauseBeforeRetry();
        sqlite3* connection = GetConnection();
        // Lives for one try only. It is finalized before the next pause, so a busy statement does
        // not sit on its resources while waiting.
        Statement statement(mApi);
        result = PrepareBound(connection, query, statement.handle, error);
        if (attempt == 0)
        {
            // Expanding the bound values into the text costs an allocation, so it is done only
            // when the line will be logged. Where there is no expanded form, the text with its
            // placeholders is logged.
            if (statement.handle != nullptr && CLog::IsEnabled(kDatabaseCategory, LogLevel::Notice))
            {
                if (char* expanded = mApi.expandedSql(statement.handle))
                {
                    loggedText = expanded;
                    mApi.free(expanded);
                }
            }
            CLog::Log(kDatabaseCategory, LogLevel::Notice, "[execute] ", loggedText);
        }
        bool threw = false;
        // A text without any statement prepares successfully to a null handle; there is nothing to
        // step and the result stays SQLITE_OK.
        if (result == SQLITE_OK && statement.handle != nullptr)
            result = StepRows(connection, statement.handle, callback, data, error, threw);
        if (threw)
        {
            CLog::Log(kDatabaseCategory, LogLevel::Notice, "[execute] PREVIOUS CMD THROW");
            // The last result known: that of the try before this one.
            result = attempt == 0 ? SQLITE_ERROR : SQLITE_BUSY;
            break;
        }
        if (result != SQLITE_BUSY || attempt == kBusyRetries)
            break;
    }
    if (result != SQLITE_OK)
        LogFailure(result, error, loggedText);
    return result;
}

// Leaves the statement to the caller even on failure, since the handle may already exist when a
// later check fails. RunQuery's Statement object finalizes it.
int Database::PrepareBound(sqlite3* connection, const SqlQuery& query, sqlite3_stmt*& statement,
                           std::string& error)
{
    const std::string& text = query.GetText();
    const std::vector<SqlValue>& values = query.GetValues();
    // The prepare function takes the length as an int, so a longer text could not be passed on
    // correctly.
    if (text.size() >= static_cast<std::size_t>(INT_MAX))
    {
        error = "statement too long";
        return SQLITE_TOOBIG;
    }
    const char* tail = nullptr;
    int result =
        mApi.prepareV2(connection, text.c_str(), static_cast<int>(text.size()), &statement, &tail);
    if (result != SQLITE_OK)
    {
        error = mApi.errmsg(connection);
        return result;
    }
    // Preparing compiles only the first statement. Without this check "DELETE FROM a; DELETE FROM
    // b" would run its first half and report success.
    if (!IsEmptyTail(tail))
    {
        error = "a bound statement holds one statement only";
        return SQLITE_MISUSE;
    }
    if (statement == nullptr)
        return SQLITE_OK;
    // SQLite treats an unbound placeholder as NULL without complaint, so a wrong number of values
    // is refused before anything runs.
    const int placeholders = mApi.bindParameterCount(statement);
    if (placeholders != static_cast<int>(values.size()))
    {
        error = "the statement has " + std::to_string(placeholders) + " placeholders for " +
                std::to_string(values.size()) + " values";
        return SQLITE_RANGE;
    }
    for (std::size_t index = 0; index < values.size(); ++index)
    {
        // SQLite numbers its placeholders from 1, the vector from 0.
        const int position = static_cast<int>(index) + 1;
        // The values outlive the statement's run: SQLite need not copy them.
        result = std::visit(
            [&](const auto& value)
            {
                using Value = std::decay_t<decltype(value)>;
                // Selects the bind function by the type the variant holds: monostate becomes NULL,
                // and whatever is neither an integer nor a double is bound as text.
                if constexpr (std::is_same_v<Value, std::monostate>)
                    return mApi.bindNull(statement, position);
                else if constexpr (std::is_same_v<Value, std::int64_t>)
                    return mApi.bindInt64(statement, position, value);
                else if constexpr (std::is_same_v<Value, double>)
                    return mApi.bindDouble(statement, position, value);
                else
                    return mApi.bindText64(statement, position, value.data(), value.size(),
                                           SQLITE_STATIC, SQLITE_UTF8);
            },
            values[index]);
        if (result != SQLITE_OK)
        {
            error = mApi.errmsg(connection);
            return result;
        }
    }
    return SQLITE_OK;
}

// Gives callbacks the same row shape as sqlite3_exec, so one callback serves both execute
// overloads. An exception is caught here and reported through threw.
int Database::StepRows(sqlite3* connection, sqlite3_stmt* statement, SqlRowCallback callback,
                       void* data, std::string& error, bool& threw)
{
    const auto columnCount = static_cast<std::size_t>(mApi.columnCount(statement));
    std::vector<char*> names(columnCount);
    // One array is reused for all rows, so a callback must copy any text it wants to keep.
    std::vector<char*> texts(columnCount);
    for (std::size_t column = 0; column < columnCount; ++column)
        names[column] = const_cast<char*>(mApi.columnName(statement, static_cast<int>(column)));
    int stepped = SQLITE_OK;
    while ((stepped = mApi.step(statement)) == SQLITE_ROW)
    {
        // The statement is still stepped to its end without a callback, because stepping is what
        // does its work.
        if (callback == nullptr)
            continue;
        // The sqlite3_exec row shape: texts with null for NULL, valid until the next step.
        for (std::size_t column = 0; column < columnCount; ++column)
            texts[column] = reinterpret_cast<char*>(
                const_cast<unsigned char*>(mApi.columnText(statement, static_cast<int>(column))));
        try
        {
            if (callback(data, static_cast<int>(columnCount), texts.data(), names.data()) != 0)
            {
                error = "query aborted";
                // The same code sqlite3_exec gives when a callback returns non-zero; the remaining
                // rows are not read.
                return SQLITE_ABORT;
            }
        }
        catch (...)
        {
            threw = true;
            error = CurrentExceptionText();
            return SQLITE_ERROR;
        }
    }
    // SQLITE_DONE is the normal end and becomes SQLITE_OK. Other codes pass through, so RunQuery
    // can recognise SQLITE_BUSY and try again.
    if (stepped == SQLITE_DONE)
        return SQLITE_OK;
    error = mApi.errmsg(connection);
    return stepped;
}

void Database::LogFailure(int result, const std::string& error, const std::string& sql)
{
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff gives 10, SQLITE_IOERR.
    switch (result & 0xff)
    {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_CORRUPT:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB:
        {
            // These codes concern the file, its locks or memory rather than the SQL, and are
            // counted for the calling thread. The lock ends with this block, before the log call.
            std::lock_guard lock(mConnectionsMutex);
            ++mStorageFailures[std::this_thread::get_id()];
            break;
        }
        default:
            break;
    }
    CLog::Log(kDatabaseCategory, LogLevel::Error, "[execute] query failed with error code ", result,
              " (", error, "): ", sql);
}

// The count is not reset here, so a caller compares two readings taken on the same thread to learn
// whether storage failed in between. A thread without failures reads 0.
std::uint64_t Database::GetStorageFailureCount()
{
    std::lock_guard lock(mConnectionsMutex);
    const auto found = mStorageFailures.find(std::this_thread::get_id());
    return found != mStorageFailures.end() ? found->second : 0;
}

int Database::executeInt(const std::string& sql)
{
    std::string text;
    // The result code is dropped: a statement that fails before its first row leaves the text
    // empty, just as one without rows does.
    execute(sql, &SqlStringCallback, &text);
    return ParseLeadingInt(text);
}

int Database::executeInt(const SqlQuery& query)
{
    std::string text;
    execute(query, &SqlStringCallback, &text);
    return ParseLeadingInt(text);
}

// An empty result may mean no row, an empty value or a failed statement; a caller who must tell
// them apart uses execute.
std::string Database::executeText(const SqlQuery& query)
{
    std::string text;
    execute(query, &SqlStringCallback, &text);
    return text;
}

// Joins the tuples to the head with commas, as many per statement as the variable limit allows.
// With a limit of 999, an empty head and four values per tuple, a chunk takes 249 tuples (996
// values). No transaction is opened here: when a chunk fails, the earlier ones stay unless the
// caller wraps the call in one.
int Database::executeInChunks(const SqlQuery& head, const std::vector<SqlQuery>& tuples)
{
    if (tuples.empty())
        return SQLITE_OK;
    if (!mIsLoaded)
        return kNotLoaded;
    const std::size_t limit = static_cast<std::size_t>(std::max(GetVariableLimit(), 1));
    std::size_t next = 0;
    while (next < tuples.size())
    {
        // Each chunk starts from a fresh copy of the head, whose own values count towards the
        // limit as well.
        SqlQuery statement = head;
        std::size_t variables = head.GetValues().size();
        const std::size_t first = next;
        // Every chunk takes at least one tuple; one that alone exceeds the limit fails loudly.
        while (next < tuples.size() &&
               (next == first || variables + tuples[next].GetValues().size() <= limit))
        {
            if (next != first)
                statement.Append(", ");
            statement.Append(tuples[next]);
            variables += tuples[next].GetValues().size();
            ++next;
        }
        const int result = execute(statement);
        if (result != SQLITE_OK)
            return result;
    }
    return SQLITE_OK;
}

int Database::GetVariableLimit()
{
    if (!mIsLoaded)
        return 0;
    // A limit of -1 asks for the current value without changing it.
    return mApi.limit(GetConnection(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
}

int Database::Checkpoint(int mode)
{
    if (!mIsLoaded)
        return kNotLoaded;
    // The null name covers all databases attached to the connection. The code is returned as it
    // comes, without the retries and failure logging of execute.
    return mApi.walCheckpointV2(GetConnection(), nullptr, mode, nullptr, nullptr);
}

bool Database::EmptyDatabase()
{
    if (!mIsLoaded)
        return false;
    CLog::Log(kDatabaseCategory, LogLevel::Notice, "EmptyDatabase");
    bool committed = false;
    {
        // The inner block ends the transaction before VACUUM, which SQLite refuses to run inside
        // one.
        ScopedTransaction transaction(*this);
        // Names come from the file itself: each is dropped by its quoted identifier, one
        // statement per name. A listing or a drop that fails leaves the file as it was (rolled
        // back): a file that cannot be read is never reported as emptied.
        bool cleaned = true;
        const std::pair<const char*, const char*> kinds[] = {
            {"SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' "
             "ORDER BY rootpage DESC",
             "DROP INDEX "},
            {"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
             "ORDER BY rootpage DESC",
             "DROP TABLE "}};
        for (const auto& [listing, drop] : kinds)
        {
            // The names are collected in full before the first drop, since SQLite will not drop a
            // table while a SELECT is still being read on the same connection.
            std::vector<std::string> names;
            // execute stands on the left of && so that it runs even after an earlier failure.
            cleaned = execute(listing, &SqlFirstColumnListCallback, &names) == SQLITE_OK && cleaned;
            for (const std::string& name : names)
            {
                const std::string statement = drop + QuoteSqlIdentifier(name);
                CLog::Log(kDatabaseCategory, LogLevel::Debug, statement);
                cleaned = execute(SqlQuery(statement)) == SQLITE_OK && cleaned;
            }
        }
        // Commit is attempted only when every listing and drop succeeded.
        committed = cleaned && transaction.Commit();
        if (!committed)
            CLog::Log(kDatabaseCategory, LogLevel::Warning, "Database was not cleaned correctly.");
    }
    // Gives the freed pages back to the file system. It runs in either case, and its own failure
    // does not change the returned value.
    execute("VACUUM");
    return committed;
}
} // namespace Kestavo::JuceKestavoLib
