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
 * replaces the global operator new and delete (and, outside sanitizer builds, malloc, calloc,
 * realloc and aligned_alloc) of that binary. A replaced operator new must exist once per binary, so
 * the replacements live in that object library and nowhere else. Other threads are never counted;
 * counters do not nest (the newest one restarts the count). @thread any (counts the thread that
 * made it)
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

    /** Whether malloc, calloc, realloc and aligned_alloc are counted too (false in sanitizer
       builds, which keep their own allocator). */
    static bool CountsMalloc();
};

/**
 * Makes the current thread's allocations fail while it lives, after the first `allowed` ones:
 *
 *     Kestavo::TestSupport::AllocationFailure failure(3); // the fourth allocation on fails
 *     EXPECT_NO_THROW(CodeUnderTest());
 *
 * A failing operator new throws std::bad_alloc and its nothrow form returns null. With
 * `includeMalloc`, malloc, calloc, realloc and aligned_alloc return null too where they are
 * replaced (see AllocationCounter::CountsMalloc); leave it off when C libraries run in the scope
 * that do not survive a null from malloc. Same binary rule and thread scope as
 * AllocationCounter; failures do not nest. @thread any (fails the thread that made it)
 */
class AllocationFailure
{
public:
    explicit AllocationFailure(long allowed = 0, bool includeMalloc = true);
    ~AllocationFailure();

    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    /** Allocations refused so far. */
    long Refused() const;
};
} // namespace Kestavo::TestSupport
