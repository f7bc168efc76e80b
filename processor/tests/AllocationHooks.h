#pragma once

// Test-binary replacements of the global operator new and delete: they count the allocations
// made on the calling thread and can be told to fail, to prove that audio code never allocates
// and that set-up code survives a failed allocation.

namespace Kestavo::Processor::Testing
{

// Allocations made on this thread since the program started.
long AllocationCount();

// While alive, every allocation on this thread fails (nothrow forms return null, the others
// throw std::bad_alloc).
class ScopedAllocationFailure
{
public:
    ScopedAllocationFailure();
    ~ScopedAllocationFailure();
    ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
    ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;
};

} // namespace Kestavo::Processor::Testing
