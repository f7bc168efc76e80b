#pragma once

#include <cstddef>

namespace Kestavo::TestSupport
{
/**
 * Counts the allocations the current thread makes while it lives:
 *
 *     Kestavo::TestSupport::AllocationCounter counter;
 *     CodeUnderTest();
 *     EXPECT_EQ(counter.Count(), 0);
 *
 * Works only in a test binary that links the object library testsupport_allocations, which
 * replaces the global operator new and delete (and, outside sanitizer builds, malloc, calloc and
 * realloc) of that binary. A replaced operator new must exist once per binary, so the replacements
 * live in that object library and nowhere else. Other threads are never counted; counters do not
 * nest (the newest one restarts the count). @thread any (counts the thread that made it)
 */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /** Allocation calls since construction. */
    long Count() const;

    /** The largest single request since construction, in bytes. */
    std::size_t Largest() const;

    /** Whether malloc, calloc and realloc are counted too (false in sanitizer builds, which keep
        their own allocator). */
    static bool CountsMalloc();
};
} // namespace Kestavo::TestSupport
