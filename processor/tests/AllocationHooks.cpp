/*
 * Routes the replaced global new forms through one Allocate, which counts each request in a
 * thread-local and returns null while a failure scope is open on that thread. The throwing forms
 * turn that null into std::bad_alloc, the nothrow forms pass it on, and the delete forms use
 * std::free to match std::malloc.
 */
#include "AllocationHooks.h"

#include <cstdlib>
#include <new>

namespace
{

thread_local long tAllocationCount = 0;
// A depth rather than a flag, so nested scopes keep failing until the outermost one ends.
thread_local int tFailureDepth = 0;

void* Allocate(std::size_t size) noexcept
{
    // Counted before the failure test, so refused requests count as well.
    ++tAllocationCount;
    if (tFailureDepth > 0)
    {
        return nullptr;
    }
    // malloc(0) may return null, which AllocateOrThrow would take for a failure.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size)
{
    void* p = Allocate(size);
    if (p == nullptr)
    {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

namespace Kestavo::Processor::Testing
{

long AllocationCount()
{
    return tAllocationCount;
}

ScopedAllocationFailure::ScopedAllocationFailure()
{
    ++tFailureDepth;
}

ScopedAllocationFailure::~ScopedAllocationFailure()
{
    --tFailureDepth;
}

} // namespace Kestavo::Processor::Testing

void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
