/*
 * Runs the Database class on SQLite files in a temporary folder and checks its return codes, its
 * log lines and what ends up stored. Tests that need a failing or counted entry point install a
 * changed SqliteApi table through ApiOverride before they construct the Database; the replacement
 * functions share the counters gCalls and gBusyAnswers. RawConnection prepares a file or holds a
 * lock beside the class, and LogCapture gathers the log lines a test looks at. Where a count
 * matters, the counters are reset or the capture is created after the setup statements, so that
 * these stay out of it. The two parameterised suites send one scenario through both the plain text
 * and the bound form of execute.
 */
#include "Catalogue/Database.h"

#include "Catalogue/SqlRowCallbacks.h"
#include "CatalogueFixture.h"
#include "LogCapture.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::RawConnection;
using Kestavo::TestSupport::TempFolder;

namespace
{
/** Calls of the counting and failing entry points below (tests run one at a time). */
std::atomic<int> gCalls{0};
/** How many of the first calls answer SQLITE_BUSY without running. */
std::atomic<int> gBusyAnswers{0};

int CountingExec(sqlite3* connection, const char* sql, int (*callback)(void*, int, char**, char**),
                 void* data, char** error)
{
    // The post-increment compares the number of calls before this one. With gBusyAnswers at 1 the
    // first call sees 0 < 1 and answers busy, the second sees 1 < 1 and runs. Busy answers are
    // counted too.
    if (gCalls++ < gBusyAnswers)
        return SQLITE_BUSY;
    return sqlite3_exec(connection, sql, callback, data, error);
}

// Counts preparations but never fakes a result, so a busy answer seen with it comes from a real
// lock. It measures attempts because a retried bound query is prepared afresh each time.
int CountingPrepare(sqlite3* connection, const char* sql, int bytes, sqlite3_stmt** statement,
                    const char** tail)
{
    ++gCalls;
    return sqlite3_prepare_v2(connection, sql, bytes, statement, tail);
}

int BusyFirstStep(sqlite3_stmt* statement)
{
    // A busy answer leaves the statement unstepped, so no row reaches the callback until the
    // retry.
    if (gCalls++ < gBusyAnswers)
        return SQLITE_BUSY;
    return sqlite3_step(statement);
}

// SQLite itself reports 0 here when it was built without its mutexes.
int NotThreadSafe()
{
    return 0;
}

/** Installs a table derived from the linked one for one test. */
class ApiOverride
{
public:
    explicit ApiOverride(void (*change)(SqliteApi&))
        : mApi(MakeApi(change))
        , mInstalled(mApi)
    {
        // The counters are globals and outlive a test, so each override starts them from zero.
        gCalls = 0;
        gBusyAnswers = 0;
    }

private:
    static SqliteApi MakeApi(void (*change)(SqliteApi&))
    {
        // Starting from the linked table keeps the real function in every entry that the change
        // does not touch.
        SqliteApi api = SqliteApi::Linked();
        change(api);
        return api;
    }

    // Members are initialised in the order of declaration, so mApi must stay above mInstalled: the
    // changed table has to be complete when it is installed, and it is destroyed only after the
    // override has ended.
    SqliteApi mApi;
    SqliteApi::ScopedOverride mInstalled;
};

int ThrowingCallback(void*, int, char**, char**)
{
    throw std::runtime_error("row reader failed");
}

/** Upper-case hexadecimal of the bytes, as SQLite's hex() writes them. */
std::string Hex(const std::string& bytes)
{
    static constexpr const char* kDigits = "0123456789ABCDEF";
    std::string hex;
    // The unsigned type matters for bytes from 0x80 up: a negative char would give a negative
    // index. Byte 0xC3 gives digit 12, "C", and then digit 3, "3".
    for (const unsigned char c : bytes)
    {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

/** A database on "<temp>/db.db3". */
class DatabaseTest : public ::testing::Test
{
protected:
    std::string Path() const { return mFolder.File("db.db3"); }

    // GoogleTest builds a new fixture object for each test, so no test sees the database file of
    // another.
    TempFolder mFolder;
};
} // namespace

TEST_F(DatabaseTest, WithoutAnEntryPointTheDatabaseStaysUnloadedAndNeverTouchesTheFile)
{
    // The override has to come before the Database, because the missing entry point is already
    // noticed during construction.
    ApiOverride withoutStep([](SqliteApi& api) { api.step = nullptr; });
    LogCapture capture;
    Database database(Path());

    EXPECT_FALSE(database.IsLoaded());
    EXPECT_TRUE(capture.Contains("database", LogLevel::Error, "Failed to load sqlite functions"));
    capture.Clear();
    EXPECT_EQ(database.execute("CREATE TABLE t(v)"), Database::kNotLoaded);
    EXPECT_EQ(database.execute(SqlQuery("SELECT ").Bind(1)), Database::kNotLoaded);
    // An unloaded database reads as 0 here, the same value as a query without rows; only execute
    // tells the two apart through kNotLoaded.
    EXPECT_EQ(database.executeInt("SELECT 1"), 0);
    EXPECT_EQ(capture.Count("[execute]"), 0u) << capture.Dump();
    EXPECT_FALSE(database.EmptyDatabase());
    EXPECT_EQ(database.GetConnection(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(DatabaseTest, ALibraryWithoutThreadSafetyOrARelativePathLeavesItUnloaded)
{
    {
        // The block ends this override before the second half, so the relative path is refused for
        // its own reason and not for the thread safety answer.
        ApiOverride single([](SqliteApi& api) { api.threadsafe = &NotThreadSafe; });
        LogCapture capture;
        Database database(Path());
        EXPECT_FALSE(database.IsLoaded());
        EXPECT_TRUE(capture.Contains("database", LogLevel::Error, "thread safety"));
        EXPECT_EQ(database.execute("SELECT 1"), Database::kNotLoaded);
    }
    // The name of the temporary folder makes the relative name distinct, so the check that nothing
    // was created does not trip over an existing folder in the working directory.
    const std::string relative =
        "veltrane-relative-catalogue-" + mFolder.Path().filename().string();
    LogCapture capture;
    Database database(relative + "/db.db3");
    EXPECT_FALSE(database.IsLoaded());
    EXPECT_TRUE(capture.Contains("database", LogLevel::Error, "not absolute"));
    EXPECT_FALSE(std::filesystem::exists(relative));
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(DatabaseTest, AFileThatCannotBeOpenedThrowsDatabaseError)
{
    LogCapture capture;
    try
    {
        // SQLite creates a missing file but not missing folders, so opening fails inside the
        // constructor and the FAIL below is reached only if no exception comes.
        Database database(mFolder.File("missing/folder/db.db3"));
        FAIL() << "no DatabaseError";
    }
    catch (const DatabaseError& error)
    {
        EXPECT_EQ(error.mResultCode, SQLITE_CANTOPEN);
        EXPECT_NE(std::string(error.what()).find("Failed to open/create database : "),
                  std::string::npos);
    }
}

TEST_F(DatabaseTest, AFileInDeleteModeOpensInWalModeAndOneInWalModeIsLeft)
{
    {
        RawConnection raw(Path());
        raw.Exec("PRAGMA journal_mode=DELETE; CREATE TABLE t(v);");
    }
    {
        LogCapture capture;
        Database database(Path());
        // The switch is itself a logged statement, so its presence here and its absence at the
        // second opening show whether it was issued.
        EXPECT_TRUE(capture.Contains("[execute] PRAGMA journal_mode=WAL"));
        EXPECT_TRUE(capture.Contains("[execute] PRAGMA cache_size=-20000"));
        std::string mode;
        database.execute("PRAGMA journal_mode", &SqlStringCallback, &mode);
        EXPECT_EQ(mode, "wal");
    }
    LogCapture capture;
    Database again(Path());
    // WAL mode is stored in the database file, unlike the cache size, which belongs to a
    // connection. The second opening finds the mode set and has nothing to switch.
    EXPECT_FALSE(capture.Contains("journal_mode=WAL")) << capture.Dump();
    std::string stored;
    again.execute("PRAGMA journal_mode", &SqlStringCallback, &stored);
    EXPECT_EQ(stored, "wal");
}

TEST_F(DatabaseTest, EveryConnectionRefusesDoubleQuotedTextsAndDistrustsTheSchema)
{
    Database database(Path());
    // The table must exist, so that the failures below come from the quoted text and not from a
    // missing table.
    EXPECT_EQ(database.execute("CREATE TABLE t(v)"), SQLITE_OK);
    LogCapture capture;
    // Double quotes mark identifiers in SQL. SQLite can be set to read an unknown one as a string,
    // and then this query would succeed and hide a misspelt column.
    EXPECT_NE(database.execute("SELECT \"not a column\" FROM t"), SQLITE_OK);
    EXPECT_NE(database.execute(SqlQuery("INSERT INTO t VALUES (\"text\")")), SQLITE_OK);
    EXPECT_TRUE(capture.Contains("database", LogLevel::Error, "no such column"));
    EXPECT_EQ(database.executeInt("PRAGMA trusted_schema"), 0);
    EXPECT_EQ(database.executeInt("PRAGMA main.trusted_schema"), 0);

    // These settings belong to a connection, so the one opened for another thread is checked
    // separately. The lambda holds the database by reference, which is why the thread is joined
    // before the test ends.
    std::thread worker(
        [&database]
        {
            database.OpenThreadConnection();
            EXPECT_EQ(database.executeInt("PRAGMA trusted_schema"), 0);
            EXPECT_NE(database.execute("SELECT \"v\" FROM t WHERE \"nothing\" = 1"), SQLITE_OK);
            database.CloseThreadConnection();
        });
    worker.join();
}

namespace
{
struct BusyCase
{
    const char* name;
    void (*change)(SqliteApi&);
    bool bound;
};

class DatabaseBusyTest : public DatabaseTest, public ::testing::WithParamInterface<BusyCase>
{
};

// Each form is counted at a function it calls once per attempt: the text form at exec, the bound
// form at prepareV2.
const BusyCase kBusyCases[] = {
    {"text", [](SqliteApi& api) { api.exec = &CountingExec; }, false},
    {"bound", [](SqliteApi& api) { api.prepareV2 = &CountingPrepare; }, true},
};
} // namespace

TEST_P(DatabaseBusyTest, AWriteWhileAnotherConnectionHoldsTheLockTriesFourTimes)
{
    ApiOverride counting(GetParam().change);
    Database database(Path());
    ASSERT_EQ(database.execute("CREATE TABLE t(v)"), SQLITE_OK);
    RawConnection other(Path());
    // The database is in WAL mode, where this transaction holds the write lock; the insert below
    // needs that lock and gets SQLITE_BUSY. gBusyAnswers stays 0, so no answer is faked.
    other.Exec("BEGIN EXCLUSIVE");

    LogCapture capture;
    // In the text case the CREATE TABLE above has already passed through CountingExec, so counting
    // starts again here.
    gCalls = 0;
    const int result =
        GetParam().bound ? database.execute(SqlQuery("INSERT INTO t VALUES (").Bind(1).Append(")"))
                         : database.execute("INSERT INTO t VALUES (1)");
    EXPECT_EQ(result, SQLITE_BUSY);
    // One first attempt plus the retries; four calls mean three retries.
    EXPECT_EQ(gCalls, 1 + Database::kBusyRetries);
    // Code 5 is SQLITE_BUSY. Failure and statement are logged once for the whole call, not once
    // per attempt.
    EXPECT_EQ(capture.Count("[execute] query failed with error code 5 ("), 1u) << capture.Dump();
    EXPECT_EQ(capture.Count("[execute] INSERT"), 1u);

    other.Exec("ROLLBACK");
    EXPECT_EQ(database.execute("INSERT INTO t VALUES (1)"), SQLITE_OK);
}

INSTANTIATE_TEST_SUITE_P(Forms, DatabaseBusyTest, ::testing::ValuesIn(kBusyCases),
                         [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(DatabaseTest, ExecuteIntReadsTheLastRowAsAtoiDoes)
{
    Database database(Path());
    database.execute("CREATE TABLE t(v TEXT)");
    // Without a row the result stays 0.
    EXPECT_EQ(database.executeInt("SELECT v FROM t"), 0);
    database.execute(SqlQuery("INSERT INTO t VALUES (").Bind("12abc").Append(")"));
    EXPECT_EQ(database.executeInt("SELECT v FROM t"), 12);
    EXPECT_EQ(database.executeInt(SqlQuery("SELECT v FROM t WHERE v = ").Bind("12abc")), 12);
    database.execute("INSERT INTO t VALUES ('3'), ('7')");
    // Each row overwrites the one before: 12, then 3, then 7. The ORDER BY fixes which row comes
    // last.
    EXPECT_EQ(database.executeInt("SELECT v FROM t ORDER BY rowid"), 7);
    EXPECT_EQ(database.executeInt("SELECT v, v FROM t"), 0) << "two columns are no single value";
    EXPECT_EQ(database.executeText(SqlQuery("SELECT v FROM t ORDER BY rowid")), "7");
}

namespace
{
struct ThrowCase
{
    const char* name;
    bool bound;
    int busyAnswers;
    int expected;
};

class DatabaseThrowTest : public DatabaseTest, public ::testing::WithParamInterface<ThrowCase>
{
};

// An exception on the first attempt is reported as SQLITE_ERROR. On a retry the code of the
// attempt before it stays, so one faked busy answer followed by a throwing run gives SQLITE_BUSY.
const ThrowCase kThrowCases[] = {
    {"text_first_try", false, 0, SQLITE_ERROR},
    {"text_retry", false, 1, SQLITE_BUSY},
    {"bound_first_try", true, 0, SQLITE_ERROR},
    {"bound_retry", true, 1, SQLITE_BUSY},
};
} // namespace

TEST_P(DatabaseThrowTest, ACallbackThatThrowsEndsTheStatementWithoutEscaping)
{
    const ThrowCase& param = GetParam();
    // The unary plus turns each captureless lambda into a plain function pointer, so both branches
    // have the same type.
    ApiOverride failing(param.bound ? +[](SqliteApi& api) { api.step = &BusyFirstStep; }
                                    : +[](SqliteApi& api) { api.exec = &CountingExec; });
    Database database(Path());
    database.execute("CREATE TABLE t(v)");
    database.execute("INSERT INTO t VALUES (1), (2)");

    LogCapture capture;
    // Both counters are set only after the setup. If gCalls kept its earlier count, it would
    // already have passed gBusyAnswers and no busy answer would come.
    gCalls = 0;
    gBusyAnswers = param.busyAnswers;
    int result = 0;
    EXPECT_NO_THROW(result = param.bound
                                 ? database.execute(SqlQuery("SELECT v FROM t WHERE v > ").Bind(0),
                                                    &ThrowingCallback)
                                 : database.execute("SELECT v FROM t", &ThrowingCallback));
    EXPECT_EQ(result, param.expected);
    EXPECT_TRUE(capture.Contains("database", LogLevel::Notice, "[execute] PREVIOUS CMD THROW"));
    EXPECT_TRUE(capture.Contains("database", LogLevel::Error, "row reader failed"));
    gBusyAnswers = 0;
    // The connection is free again: nothing was left running or locked.
    EXPECT_EQ(database.executeInt("SELECT COUNT(*) FROM t"), 2);
    EXPECT_EQ(database.execute("INSERT INTO t VALUES (3)"), SQLITE_OK);
}

INSTANTIATE_TEST_SUITE_P(Forms, DatabaseThrowTest, ::testing::ValuesIn(kThrowCases),
                         [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(DatabaseTest, ABoundQueryHoldsExactlyOneStatementWithOneValuePerPlaceholder)
{
    Database database(Path());
    database.execute("CREATE TABLE t(v)");
    LogCapture capture;
    // The second statement is refused before the first one runs: the checks below find the table
    // still there and without rows.
    EXPECT_EQ(
        database.execute(SqlQuery("INSERT INTO t VALUES (").Bind(1).Append("); DROP TABLE t")),
        SQLITE_MISUSE);
    // One placeholder and no bound value: a count that does not match is an error and does not
    // insert NULL.
    EXPECT_EQ(database.execute(SqlQuery("INSERT INTO t VALUES (?)")), SQLITE_RANGE);
    EXPECT_EQ(capture.Count("[execute] query failed with error code "), 2u);
    EXPECT_EQ(database.executeInt("SELECT COUNT(*) FROM sqlite_master WHERE name = 't'"), 1);
    EXPECT_EQ(database.executeInt("SELECT COUNT(*) FROM t"), 0);
    // A trailing semicolon is no second statement.
    EXPECT_EQ(database.execute(SqlQuery("INSERT INTO t VALUES (").Bind(1).Append(");  ")),
              SQLITE_OK);
    // The logged statement shows the values written in.
    EXPECT_TRUE(capture.Contains("[execute] INSERT INTO t VALUES (1);"));
}

TEST_F(DatabaseTest, RowCallbacks)
{
    Database database(Path());
    database.execute("CREATE TABLE t(a, b)");
    database.execute("INSERT INTO t VALUES ('x', NULL), (NULL, 'y'), ('z', 'w')");

    // The start value shows whether the callback wrote at all. The two-column rows of the first
    // query leave it alone.
    std::string text = "unchanged";
    database.execute("SELECT a, b FROM t", &SqlStringCallback, &text);
    EXPECT_EQ(text, "unchanged");
    database.execute("SELECT a FROM t WHERE b = 'y'", &SqlStringCallback, &text);
    EXPECT_EQ(text, "") << "NULL reads as the empty text";

    std::vector<std::string> firsts;
    // This callback keeps one entry per row, so the NULL in the second row becomes an empty text
    // and the positions still match the rows.
    database.execute("SELECT a, b FROM t ORDER BY rowid", &SqlFirstColumnListCallback, &firsts);
    EXPECT_EQ(firsts, (std::vector<std::string>{"x", "", "z"}));

    SqlStringList every;
    // This callback leaves NULL out instead: four texts come from six cells. A list that starts
    // with a column count of 1 reads just the first column, giving "x" and "z".
    database.execute("SELECT a, b FROM t ORDER BY rowid", &SqlStringListCallback, &every);
    EXPECT_EQ(every.texts, (std::vector<std::string>{"x", "y", "z", "w"}));
    EXPECT_EQ(every.columnCount, 2);
    SqlStringList first{{}, 1};
    database.execute("SELECT a, b FROM t ORDER BY rowid", &SqlStringListCallback, &first);
    EXPECT_EQ(first.texts, (std::vector<std::string>{"x", "z"}));

    std::uint64_t number = 9;
    EXPECT_EQ(database.execute("SELECT '42abc'", &SqlUnsignedCallback, &number), SQLITE_OK);
    EXPECT_EQ(number, 42u);
    EXPECT_EQ(database.execute("SELECT NULL", &SqlUnsignedCallback, &number), SQLITE_OK);
    EXPECT_EQ(number, 42u) << "NULL leaves the number as it was";
    LogCapture capture;
    EXPECT_EQ(database.execute("SELECT 'abc'", &SqlUnsignedCallback, &number), SQLITE_ERROR);
    // 4294967296 is 2 to the power of 32, one more than the callback accepts although its target
    // has 64 bits. A refused value fails the statement and leaves the number untouched.
    EXPECT_EQ(database.execute("SELECT 4294967296", &SqlUnsignedCallback, &number), SQLITE_ERROR);
    EXPECT_EQ(number, 42u);
    EXPECT_EQ(database.execute("SELECT 4294967295", &SqlUnsignedCallback, &number), SQLITE_OK);
    EXPECT_EQ(number, 4294967295u);
}

TEST_F(DatabaseTest, MultiRowInsertsStayWithinTheVariableLimit)
{
    Database database(Path());
    database.execute("CREATE TABLE t(a, b, c)");
    EXPECT_EQ(database.GetVariableLimit(), 250000);
    std::vector<SqlQuery> tuples;
    for (int row = 0; row < 12; ++row)
    {
        SqlQuery tuple("(");
        // Each tuple binds two values and writes the 7 as text, so it uses two variables although
        // it fills three columns.
        tuple.Bind(row).Append(", ").Bind("name " + std::to_string(row)).Append(", 7)");
        tuples.push_back(tuple);
    }
    SqlQuery head("INSERT INTO t (a, b, c) VALUES ");

    LogCapture capture;
    EXPECT_EQ(database.executeInChunks(head, tuples), SQLITE_OK);
    EXPECT_EQ(capture.Count("[execute] INSERT"), 1u);
    // Joins all rows in insertion order into one text, starting "0name 07|1name 17", so a lost,
    // repeated or reordered row would show in the comparison.
    const std::string whole =
        "SELECT group_concat(a || b || c, '|') FROM (SELECT * FROM t ORDER BY rowid)";
    std::string expected;
    database.execute(whole, &SqlStringCallback, &expected);
    database.execute("DELETE FROM t");

    // Five variables per statement: two tuples of two values each.
    sqlite3_limit(database.GetConnection(), SQLITE_LIMIT_VARIABLE_NUMBER, 5);
    capture.Clear();
    EXPECT_EQ(database.executeInChunks(head, tuples), SQLITE_OK);
    // Two tuples use four of the five variables and a third would need six, so twelve tuples take
    // six statements. The limit was lowered after opening, so the chunk size has to follow the
    // connection's present limit.
    EXPECT_EQ(capture.Count("[execute] INSERT"), 6u);
    std::string chunked;
    database.execute(whole, &SqlStringCallback, &chunked);
    EXPECT_EQ(chunked, expected);
    EXPECT_EQ(database.executeInt("SELECT COUNT(*) FROM t"), 12);

    // A head without tuples would be incomplete SQL, so an empty list succeeds without sending
    // anything.
    capture.Clear();
    EXPECT_EQ(database.executeInChunks(head, {}), SQLITE_OK);
    EXPECT_EQ(capture.Count("[execute]"), 0u);
}

TEST_F(DatabaseTest, EmptyDatabaseOnAnEmptyFileCommitsAndVacuums)
{
    Database database(Path());
    LogCapture capture;
    EXPECT_TRUE(database.EmptyDatabase());
    const auto lines = capture.Lines();
    std::vector<std::string> statements;
    // Leaves out the SELECT statements, so that the comparison covers the transaction and the
    // clean-up only.
    for (const auto& line : lines)
        if (line.mText.starts_with("[execute] ") && !line.mText.starts_with("[execute] SELECT"))
            statements.push_back(line.mText);
    // The order matters: SQLite refuses VACUUM inside a transaction, so it has to follow the
    // COMMIT.
    EXPECT_EQ(statements, (std::vector<std::string>{"[execute] BEGIN IMMEDIATE", "[execute] COMMIT",
                                                    "[execute] VACUUM"}));
}

TEST_F(DatabaseTest, EmptyDatabaseDropsEveryTableAndIndexByItsQuotedName)
{
    {
        RawConnection raw(Path());
        // Within a quoted identifier a doubled quote stands for one quote. The second table's name
        // therefore holds a quote, a semicolon and a whole statement, which would run if the name
        // were put into a DROP without doubling the quote again.
        raw.Exec("CREATE TABLE plain(a); CREATE INDEX plain_a ON plain(a);"
                 "CREATE TABLE \"x\"\"; CREATE TABLE injected(v); --\"(a);"
                 "CREATE INDEX \"i'; DROP TABLE plain;\" ON \"x\"\"; CREATE TABLE injected(v); "
                 "--\"(a);"
                 "CREATE TABLE \"semi;colon\"(a PRIMARY KEY, b UNIQUE);"
                 "INSERT INTO plain VALUES (1), (2);");
    }
    Database database(Path());
    LogCapture capture;
    EXPECT_TRUE(database.EmptyDatabase());
    EXPECT_EQ(database.executeInt("SELECT COUNT(*) FROM sqlite_master"), 0);
    EXPECT_TRUE(capture.Contains("database", LogLevel::Debug, "DROP TABLE \"semi;colon\""));
    // Three tables and the two named indexes. The PRIMARY KEY and UNIQUE columns also have
    // automatic indexes, which SQLite does not let anyone drop; they go with their table.
    EXPECT_EQ(capture.Count("[execute] DROP "), 5u) << capture.Dump();
    EXPECT_FALSE(capture.Contains("database", LogLevel::Error, "query failed"));
}

TEST_F(DatabaseTest, BoundValuesAreStoredAndFoundByteForByte)
{
    CatalogueFixture catalogue;
    auto& model = catalogue.Model();
    // Covers quotes, SQL text, LIKE wildcards, UTF-8, bytes that are not valid UTF-8, and the
    // empty text.
    const std::vector<std::string> texts = {
        "it's",
        "'); DROP TABLE Preset_Id; --",
        "%",
        "_",
        "100% _sure_",
        "\"double\"",
        "caf\xC3\xA9 \xE2\x99\xAF",
        "\xFF\xFE\xC3\x28 raw",
        "",
    };
    CatalogueFixture::Rows expected;
    for (const std::string& text : texts)
    {
        ASSERT_EQ(model.SetStatus(text, text), SQLITE_OK) << text;
        expected.push_back({Hex(text), Hex(text)});
    }
    // Comparing hexadecimal shows the stored bytes themselves: "it's" must read 69742773.
    EXPECT_EQ(catalogue.Query("SELECT hex(name), hex(value) FROM Status ORDER BY rowid"), expected);
    for (const std::string& text : texts)
    {
        // The start value proves that GetStatus writes its result, which matters most for the
        // empty text.
        std::string value = "stale";
        std::uint64_t timestamp = 0;
        EXPECT_EQ(model.GetStatus(text, value, timestamp), SQLITE_OK);
        EXPECT_EQ(value, text);
        EXPECT_GT(timestamp, 0u);
    }
    // "%" and "_" are no patterns: a name that only matches as a pattern finds nothing.
    std::string value;
    std::uint64_t timestamp = 0;
    model.GetStatus("1", value, timestamp);
    EXPECT_EQ(value, "");
    EXPECT_EQ(catalogue.Scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Preset_Id'"), "1");
}
