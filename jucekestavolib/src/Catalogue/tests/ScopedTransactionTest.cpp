/*
 * Checks when ScopedTransaction begins, commits, restarts and rolls back, on one connection and
 * between two threads. Writes go through the model's database, while rows are counted over a
 * second connection that sees committed rows only, so a count of 0 after an insert means the
 * transaction is still open or was undone. Captured log lines show which BEGIN, COMMIT and
 * ROLLBACK statements ran.
 */
#include "Catalogue/ScopedTransaction.h"

#include "Catalogue/Database.h"
#include "CatalogueFixture.h"
#include "LogCapture.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::LogCapture;

namespace
{
constexpr const char* kBeginFailure =
    "ScopedTransaction: could not begin a transaction on this connection.";

/** A catalogue with a table t(v), written through the model's database and read back through the
    fixture's second connection. */
class ScopedTransactionTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(Db().execute("CREATE TABLE t(v)"), SQLITE_OK); }

    Database& Db() { return mCatalogue.Model().mCatalogue; }

    // Writes on the connection the calling thread currently has, so the worker threads below use
    // it too.
    int Insert(int value)
    {
        return Db().execute(SqlQuery("INSERT INTO t VALUES (").Bind(value).Append(")"));
    }

    std::int64_t Committed() { return mCatalogue.Count("t"); }

    CatalogueFixture mCatalogue;
};
} // namespace

TEST_F(ScopedTransactionTest, ASecondGuardOnTheConnectionJoinsTheFirst)
{
    LogCapture capture;
    ScopedTransaction outer(Db());
    EXPECT_TRUE(outer.HasBegun());
    Insert(1);
    {
        // This guard begins nothing, so its insert belongs to the outer transaction, and its end
        // must leave that transaction open.
        ScopedTransaction inner(Db());
        EXPECT_FALSE(inner.HasBegun());
        EXPECT_TRUE(capture.Contains("database", LogLevel::Error, kBeginFailure));
        Insert(2);
        EXPECT_FALSE(inner.Commit());
    }
    EXPECT_EQ(Committed(), 0) << "the inner guard neither committed nor rolled back";
    EXPECT_TRUE(outer.Commit());
    EXPECT_EQ(Committed(), 2);
    EXPECT_EQ(capture.Count("[execute] BEGIN"), 1u);
    EXPECT_EQ(capture.Count("[execute] COMMIT"), 1u);
    EXPECT_EQ(capture.Count("[execute] ROLLBACK"), 0u);
}

TEST_F(ScopedTransactionTest, AGuardRollsBackUnlessItCommitted)
{
    {
        ScopedTransaction transaction(Db());
        Insert(1);
    }
    EXPECT_EQ(Committed(), 0);

    // Created after the first block, so that block's rollback is not counted below.
    LogCapture capture;
    {
        ScopedTransaction transaction(Db());
        Insert(2);
        EXPECT_TRUE(transaction.Commit());
        EXPECT_TRUE(transaction.Commit()) << "a second commit runs nothing";
    }
    EXPECT_EQ(Committed(), 1);
    EXPECT_EQ(capture.Count("[execute] ROLLBACK"), 0u);
    EXPECT_EQ(capture.Count("[execute] COMMIT"), 1u);
}

TEST_F(ScopedTransactionTest, AFailedCommitIsRolledBackWhenTheGuardGoes)
{
    ASSERT_EQ(Db().execute("PRAGMA foreign_keys=ON; CREATE TABLE parent(id INTEGER PRIMARY KEY);"
                           "CREATE TABLE child(p INTEGER REFERENCES parent(id) DEFERRABLE "
                           "INITIALLY DEFERRED)"),
              SQLITE_OK);
    LogCapture capture;
    {
        ScopedTransaction transaction(Db());
        Insert(1);
        Db().execute("INSERT INTO child VALUES (5)");
        // SQLite keeps the transaction open after this failure (19 is its constraint error), so a
        // rollback is still owed; it runs when the guard goes out of scope.
        EXPECT_FALSE(transaction.Commit());
        EXPECT_TRUE(capture.Contains("database", LogLevel::Error,
                                     "[execute] query failed with error code 19"));
        EXPECT_EQ(capture.Count("[execute] ROLLBACK"), 0u);
    }
    EXPECT_EQ(capture.Count("[execute] ROLLBACK"), 1u);
    EXPECT_EQ(Committed(), 0);
    EXPECT_EQ(mCatalogue.Count("child"), 0);

    // The connection is free for the next guard.
    capture.Clear();
    ScopedTransaction next(Db());
    Insert(3);
    EXPECT_TRUE(next.Commit());
    EXPECT_FALSE(capture.Contains(kBeginFailure));
    EXPECT_EQ(Committed(), 1);
}

TEST_F(ScopedTransactionTest, CommitAndRestartCommitsTheBatchOnlyOnAGuardThatBegan)
{
    LogCapture capture;
    ScopedTransaction outer(Db());
    Insert(1);
    {
        ScopedTransaction inner(Db());
        // Drops the lines logged so far, those of the inner guard's construction among them, so
        // that the count covers CommitAndRestart alone.
        capture.Clear();
        inner.CommitAndRestart();
        EXPECT_EQ(capture.Count("[execute]"), 0u);
    }
    EXPECT_EQ(Committed(), 0);

    // Row 1 becomes visible to the second connection, while row 2 falls into the newly begun
    // transaction.
    outer.CommitAndRestart();
    EXPECT_EQ(Committed(), 1);
    Insert(2);
    {
        ScopedTransaction third(Db());
        EXPECT_FALSE(third.HasBegun()) << "the restarted transaction is still this guard's";
    }
}

TEST_F(ScopedTransactionTest, AWorkerWithItsOwnConnectionWaitsForTheOpenTransaction)
{
    sqlite3* const mainConnection = Db().GetConnection();
    std::mutex mutex;
    std::condition_variable changed;
    bool workerStarted = false;

    ScopedTransaction mainTransaction(Db());
    // A failed ASSERT returns from the test, so this one stands before the thread starts:
    // destroying a joinable std::thread terminates the program.
    ASSERT_TRUE(mainTransaction.HasBegun());
    Insert(1);

    std::thread worker(
        [&]
        {
            // From here GetConnection gives this thread its own connection, until
            // CloseThreadConnection brings back the main one. The inner block ends the transaction
            // before that happens.
            Db().OpenThreadConnection();
            EXPECT_NE(Db().GetConnection(), mainConnection);
            {
                std::lock_guard lock(mutex);
                workerStarted = true;
                changed.notify_all();
            }
            {
                // Begins once the main transaction committed: the write lock is taken at once.
                ScopedTransaction workerTransaction(Db());
                EXPECT_TRUE(workerTransaction.HasBegun());
                // A count of 1 shows that the worker's transaction began after the main commit.
                EXPECT_EQ(Db().executeInt("SELECT COUNT(*) FROM t"), 1);
                EXPECT_EQ(Insert(2), SQLITE_OK);
                EXPECT_TRUE(workerTransaction.Commit());
            }
            Db().CloseThreadConnection();
            EXPECT_EQ(Db().GetConnection(), mainConnection);
        });

    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return workerStarted; });
    }
    // Gives the worker time to reach its BEGIN while the main transaction is open. A slower worker
    // does not fail the test; it just begins without waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Has to come before join, because the worker is waiting for the write lock that this commit
    // releases.
    EXPECT_TRUE(mainTransaction.Commit());
    worker.join();
    EXPECT_EQ(Committed(), 2);
}

/** Deferred transactions lost this: the worker read, the main connection committed a row, and
    every later write of the worker failed on its stale snapshot. */
TEST_F(ScopedTransactionTest, ACommitBetweenAnotherTransactionsReadAndWriteLosesNothing)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool workerRead = false;
    bool mainInserted = false;

    std::thread worker(
        [&]
        {
            Db().OpenThreadConnection();
            {
                ScopedTransaction workerTransaction(Db());
                EXPECT_TRUE(workerTransaction.HasBegun());
                EXPECT_EQ(Db().executeInt("SELECT COUNT(*) FROM t"), 0);
                std::unique_lock lock(mutex);
                workerRead = true;
                changed.notify_all();
                // The main connection's insert waits for this transaction, so it cannot end
                // first; a deferred transaction would see it end at once.
                changed.wait_for(lock, std::chrono::milliseconds(300),
                                 [&] { return mainInserted; });
                lock.unlock();
                for (int value = 10; value < 20; ++value)
                    EXPECT_EQ(Insert(value), SQLITE_OK);
                EXPECT_TRUE(workerTransaction.Commit());
            }
            Db().CloseThreadConnection();
        });

    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return workerRead; });
    }
    // Runs without a guard, as a transaction of its own, and returns once the worker has
    // committed.
    EXPECT_EQ(Insert(1), SQLITE_OK);
    {
        std::lock_guard lock(mutex);
        mainInserted = true;
        changed.notify_all();
    }
    worker.join();
    // Row 1 from the main thread plus rows 10 to 19 from the worker make 11.
    EXPECT_EQ(Committed(), 11);
}
