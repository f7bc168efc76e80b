/*
 * Runs one SQL transaction on the calling database's connection for the lifetime of a guard
 * object. Construction begins it, Commit ends it, and destruction without a successful Commit
 * rolls it back. The database's registry of open transactions, changed under its mutex, lets one
 * guard at a time own a connection.
 */
#include "PresetBrowser/catalogue/ScopedTransaction.h"

#include "CLog.h"
#include "PresetBrowser/catalogue/Database.h"

namespace Kestavo::JuceKestavoLib
{
ScopedTransaction::ScopedTransaction(Database& database)
    : mDatabase(database)
{
    mBegan = Begin();
}

ScopedTransaction::~ScopedTransaction()
{
    // A guard that never began must not roll back: the open transaction on this connection belongs
    // to another guard.
    if (!mBegan || mCommitted)
        return;
    std::lock_guard lock(mDatabase.mTransactionsMutex);
    mDatabase.execute("ROLLBACK");
    mDatabase.mOpenTransactions.erase(mDatabase.GetConnection());
}

bool ScopedTransaction::Begin()
{
    sqlite3* connection = mDatabase.GetConnection();
    std::lock_guard lock(mDatabase.mTransactionsMutex);
    if (mDatabase.mOpenTransactions.contains(connection))
    {
        CLog::Log("database", LogLevel::Error,
                  "ScopedTransaction: could not begin a transaction on this connection.");
        return false;
    }
    // Registered after BEGIN, so an exception from it leaves no entry behind that would refuse
    // later guards.
    mDatabase.execute("BEGIN");
    mDatabase.mOpenTransactions.emplace(connection, true);
    return true;
}

bool ScopedTransaction::Commit()
{
    if (!mBegan)
        return false;
    if (mCommitted)
        return true;
    std::lock_guard lock(mDatabase.mTransactionsMutex);
    const int result = mDatabase.execute("COMMIT");
    // The entry goes whatever the result was.
    mDatabase.mOpenTransactions.erase(mDatabase.GetConnection());
    mCommitted = result == 0;
    return mCommitted;
}

void ScopedTransaction::CommitAndRestart()
{
    if (!mBegan)
        return;
    std::lock_guard lock(mDatabase.mTransactionsMutex);
    mDatabase.execute("COMMIT");
    mDatabase.execute("BEGIN");
    // After an earlier Commit the registry no longer holds the connection: the new transaction
    // is this guard's again.
    mDatabase.mOpenTransactions.emplace(mDatabase.GetConnection(), true);
    mCommitted = false;
}
} // namespace Kestavo::JuceKestavoLib
