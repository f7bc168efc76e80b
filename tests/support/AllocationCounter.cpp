// The global allocation functions of a test binary that opts into counting. Compiled into each
// such binary as an object library, so every replacement is defined exactly once there.
#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{
// One set of these variables exists per thread, so another thread's allocations neither count nor
// fail. Their constant initial values need no code to run first, so malloc can read them however
// early it is called.
thread_local bool tCounting = false;
thread_local long tAllocations = 0;
thread_local std::size_t tLargest = 0;
thread_local bool tFailing = false;
thread_local bool tFailingMalloc = false;
thread_local long tAllowed = 0;
thread_local long tRefused = 0;

void Count(std::size_t size)
{
    if (tCounting)
    {
        ++tAllocations;
        if (size > tLargest)
        {
            tLargest = size;
        }
    }
}

// Counts the request and tells whether it must fail.
bool CountAndRefuse(std::size_t size, bool isMalloc = false)
{
    // Counting comes before the refusal, so a refused request still shows in Count() and
    // Largest().
    Count(size);
    // operator new passes isMalloc as false and so can fail whenever tFailing is set; a malloc
    // call also needs tFailingMalloc, and without it uses up none of the allowance.
    if (!tFailing || (isMalloc && !tFailingMalloc))
    {
        return false;
    }
    // With an allowance of 3, three calls take it to 2, 1 and 0 and pass; the fourth finds 0 and
    // is refused.
    if (tAllowed > 0)
    {
        --tAllowed;
        return false;
    }
    ++tRefused;
    return true;
}
} // namespace

// Sanitizer builds keep their own malloc; only operator new is replaced there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELTRANE_REPLACE_MALLOC 0
#else
#define VELTRANE_REPLACE_MALLOC 1
#endif

#if VELTRANE_REPLACE_MALLOC
// glibc lets a program replace malloc; the originals stay reachable under their __libc_ names.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* __libc_memalign(std::size_t, std::size_t);
extern "C" void __libc_free(void*);

extern "C" void* malloc(std::size_t size)
{
    if (CountAndRefuse(size, true))
    {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    if (CountAndRefuse(count * size, true))
    {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* memory, std::size_t size)
{
    // A refusal returns before __libc_realloc runs, so the caller's old block stays valid and
    // still has to be freed, as with any failed realloc.
    if (CountAndRefuse(size, true))
    {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(memory, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    if (CountAndRefuse(size, true))
    {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_memalign(alignment, size);
}

namespace
{
void* RawAllocate(std::size_t size)
{
    // Goes past the malloc replaced above: operator new has already counted its request, and
    // calling malloc would count it, and charge the allowance, a second time.
    return __libc_malloc(size);
}

void RawFree(void* memory)
{
    __libc_free(memory);
}
} // namespace
#else
namespace
{
void* RawAllocate(std::size_t size)
{
    return std::malloc(size);
}

void RawFree(void* memory)
{
    std::free(memory);
}
} // namespace
#endif

void* operator new(std::size_t size)
{
    if (!CountAndRefuse(size))
    {
        // operator new must give a non-null pointer even for size 0, while malloc(0) may return
        // null, which would end in the throw below; hence the 1 byte. The count keeps the size
        // asked for.
        if (void* memory = RawAllocate(size == 0 ? 1 : size))
        {
            return memory;
        }
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    // Forwards without counting, so an array request counts once.
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (CountAndRefuse(size))
    {
        return nullptr;
    }
    return RawAllocate(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* memory) noexcept
{
    RawFree(memory);
}

void operator delete[](void* memory) noexcept
{
    RawFree(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    RawFree(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    RawFree(memory);
}

namespace Kestavo::TestSupport
{
AllocationCounter::AllocationCounter()
{
    // The object holds no data of its own: the results live in the thread's variables, zeroed here
    // before counting starts.
    tAllocations = 0;
    tLargest = 0;
    tCounting = true;
}

AllocationCounter::~AllocationCounter()
{
    tCounting = false;
}

long AllocationCounter::Count() const
{
    return tAllocations;
}

std::size_t AllocationCounter::Largest() const
{
    return tLargest;
}

bool AllocationCounter::CountsMalloc()
{
    return VELTRANE_REPLACE_MALLOC != 0;
}

AllocationFailure::AllocationFailure(long allowed, bool includeMalloc)
{
    tAllowed = allowed;
    tRefused = 0;
    tFailingMalloc = includeMalloc;
    tFailing = true;
}

AllocationFailure::~AllocationFailure()
{
    tFailing = false;
}

long AllocationFailure::Refused() const
{
    return tRefused;
}
} // namespace Kestavo::TestSupport

#undef VELTRANE_REPLACE_MALLOC
