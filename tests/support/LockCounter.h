#pragma once

namespace Kestavo::TestSupport
{
/**
 * Counts how often the current thread takes or waits on a lock while it lives:
 *
 *     Kestavo::TestSupport::LockCounter counter;
 *     CodeThatMustNotLock();
 *     EXPECT_EQ(counter.Count(), 0);
 *
 * Counted: pthread mutexes (lock, timed and clock locks), read-write locks, condition variable
 * waits and semaphore waits, which std::mutex, std::condition_variable and JUCE's critical
 * sections all come down to; a successful try-lock is not a wait and is not counted. Works only
 * in a test binary that links the object library testsupport_locks, which replaces those
 * functions of that binary (and of the modules it opens, when the binary exports its symbols),
 * and not in sanitizer builds, whose runtimes own these functions (CountsLocks() is false there).
 * Other threads are never counted; counters do not nest. @thread any (counts the thread that
 * made it)
 */
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();

    LockCounter(const LockCounter&) = delete;
    LockCounter& operator=(const LockCounter&) = delete;

    /** Lock and wait calls since construction. */
    long Count() const;

    /** Whether this build counts at all. */
    static bool CountsLocks();
};
} // namespace Kestavo::TestSupport
