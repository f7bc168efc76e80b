#pragma once

namespace Kestavo::JuceKestavoLib
{
class Database;

/**
 * A unit of work in "BEGIN IMMEDIATE" and "COMMIT" on the calling thread's connection, rolled back
 * when the guard goes without a commit. The write lock is taken when the guard begins (waiting
 * for another connection's transaction through the busy timeout), so a write after a read never
 * meets a snapshot another connection made stale. A begin that still finds the catalogue locked
 * is logged and leaves the guard unbegun: its statements then run one by one. At most one guard is
 * open per connection: a second guard on the same connection (the same thread, or any thread
 * sharing the main connection) logs "ScopedTransaction: could not begin a transaction on this
 * connection.", changes nothing, and its statements join the transaction already open. Neither
 * copied nor moved.
 * @thread the thread that made it
 */
class ScopedTransaction
{
public:
    explicit ScopedTransaction(Database& database);
    ~ScopedTransaction();

    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    /** Runs "COMMIT"; true when it succeeded. False, running nothing, when the guard never began.
        A failed commit leaves the transaction to the destructor's "ROLLBACK". */
    bool Commit();

    /** Commits what is done so far and begins again (long imports cut their batches with it);
        nothing when the guard never began. */
    void CommitAndRestart();

    /** Whether this guard opened the connection's transaction. */
    bool HasBegun() const { return mBegan; }

private:
    bool Begin();
    /** Takes the connection out of the registry of open transactions. */
    void Forget();

    Database& mDatabase;
    bool mCommitted = false;
    bool mBegan = false;
};
} // namespace Kestavo::JuceKestavoLib
