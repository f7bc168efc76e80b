#include "Catalogue/ScopedTransaction.h"

#include "CLog.h"
#include "Catalogue/Database.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Takes the write lock at once: a transaction that read first and wrote later would meet a
    snapshot made stale by another connection's commit (SQLITE_BUSY that no wait can cure) and
    lose its writes. The busy timeout and the statement retries cover the wait for the lock. */
constexpr const char* kBegin = "BEGIN IMMEDIATE";
} // namespace

ScopedTransaction::ScopedTransaction(Database& database)
    : mDatabase(database)
{
    mBegan = Begin();
}

ScopedTransaction::~ScopedTransaction()
{
    if (!mBegan || mCommitted)
        return;
    mDatabase.execute("ROLLBACK");
    Forget();
}

bool ScopedTransaction::Begin()
{
    sqlite3* connection = mDatabase.GetConnection();
    {
        std::lock_guard lock(mDatabase.mTransactionsMutex);
        if (mDatabase.mOpenTransactions.contains(connection))
        {
            CLog::Log("database", LogLevel::Error,
                      "ScopedTransaction: could not begin a transaction on this connection.");
            return false;
        }
        mDatabase.mOpenTransactions.emplace(connection, true);
    }
    // The wait for another connection's write lock runs without the registry's mutex, so that
    // connection's own commit is never held up behind it.
    if (mDatabase.execute(kBegin) == 0 || !mDatabase.IsLoaded())
        return true;
    CLog::Log("database", LogLevel::Error,
              "ScopedTransaction: the catalogue stayed locked; the statements run one by one.");
    Forget();
    return false;
}

bool ScopedTransaction::Commit()
{
    if (!mBegan)
        return false;
    if (mCommitted)
        return true;
    const int result = mDatabase.execute("COMMIT");
    Forget();
    mCommitted = result == 0;
    return mCommitted;
}

void ScopedTransaction::CommitAndRestart()
{
    if (!mBegan)
        return;
    if (!mCommitted)
        mDatabase.execute("COMMIT");
    // After an earlier Commit the registry no longer holds the connection: the new transaction
    // is this guard's again.
    {
        std::lock_guard lock(mDatabase.mTransactionsMutex);
        mDatabase.mOpenTransactions.emplace(mDatabase.GetConnection(), true);
    }
    mCommitted = false;
    if (mDatabase.execute(kBegin) == 0 || !mDatabase.IsLoaded())
        return;
    CLog::Log("database", LogLevel::Error,
              "ScopedTransaction: the catalogue stayed locked; the statements run one by one.");
    Forget();
    mBegan = false;
}

void ScopedTransaction::Forget()
{
    std::lock_guard lock(mDatabase.mTransactionsMutex);
    mDatabase.mOpenTransactions.erase(mDatabase.GetConnection());
}
} // namespace Kestavo::JuceKestavoLib
