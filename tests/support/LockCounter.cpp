// The lock and wait functions of a test binary that opts into counting them: each counts the
// call, then runs the C library's own, found once with dlsym(RTLD_NEXT).
#include "LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>

namespace
{
// Both variables are per thread, so the counting needs no lock of its own and cannot re-enter the
// functions it counts.
thread_local bool tCounting = false;
thread_local long tLocks = 0;

// Runs at the head of each replacement function. On a thread with no live counter it changes
// nothing, and the call is simply passed on.
void Count()
{
    if (tCounting)
    {
        ++tLocks;
    }
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// With 0 the replacements are left out, while the class still compiles and its count stays 0. A
// test expecting zero locks would then pass without proving anything, so CountsLocks() tells the
// two cases apart.
#define VELTRANE_COUNT_LOCKS 0
#else
#define VELTRANE_COUNT_LOCKS 1
#endif

#if VELTRANE_COUNT_LOCKS
// Exported, so that modules the binary opens call them too.
#define VELTRANE_EXPORTED __attribute__((visibility("default")))

namespace
{
// RTLD_NEXT searches the objects after this one in the lookup order; a plain lookup could return
// the replacement itself, which would then call itself without end. The cast is unchecked, so the
// pointer type given must match the named function's signature.
template <typename Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using MutexCall = int (*)(pthread_mutex_t*);
using MutexTimedCall = int (*)(pthread_mutex_t*, const timespec*);
using MutexClockCall = int (*)(pthread_mutex_t*, clockid_t, const timespec*);
using RwCall = int (*)(pthread_rwlock_t*);
using RwTimedCall = int (*)(pthread_rwlock_t*, const timespec*);
using CondCall = int (*)(pthread_cond_t*, pthread_mutex_t*);
using CondTimedCall = int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*);
using CondClockCall = int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*);
using SemCall = int (*)(sem_t*);
using SemTimedCall = int (*)(sem_t*, const timespec*);

// The C library's own functions, found before main while the process has one thread (no
// function-local statics: their guard would lock through these very functions).
struct NextFunctions
{
    MutexCall mutexLock;
    MutexTimedCall mutexTimedLock;
    MutexClockCall mutexClockLock;
    RwCall rdLock;
    RwCall wrLock;
    RwTimedCall timedRdLock;
    RwTimedCall timedWrLock;
    CondCall condWait;
    CondTimedCall condTimedWait;
    CondClockCall condClockWait;
    SemCall semWait;
    SemTimedCall semTimedWait;
};

NextFunctions gStorage{};
// Null until the table is filled. The initializer is a constant, so the test in Functions() is
// valid even for a lock taken before any constructor has run.
NextFunctions* gNext = nullptr;

const NextFunctions& Functions()
{
    if (gNext == nullptr)
    {
        gStorage.mutexLock = Next<MutexCall>("pthread_mutex_lock");
        gStorage.mutexTimedLock = Next<MutexTimedCall>("pthread_mutex_timedlock");
        gStorage.mutexClockLock = Next<MutexClockCall>("pthread_mutex_clocklock");
        gStorage.rdLock = Next<RwCall>("pthread_rwlock_rdlock");
        gStorage.wrLock = Next<RwCall>("pthread_rwlock_wrlock");
        gStorage.timedRdLock = Next<RwTimedCall>("pthread_rwlock_timedrdlock");
        gStorage.timedWrLock = Next<RwTimedCall>("pthread_rwlock_timedwrlock");
        gStorage.condWait = Next<CondCall>("pthread_cond_wait");
        gStorage.condTimedWait = Next<CondTimedCall>("pthread_cond_timedwait");
        gStorage.condClockWait = Next<CondClockCall>("pthread_cond_clockwait");
        gStorage.semWait = Next<SemCall>("sem_wait");
        gStorage.semTimedWait = Next<SemTimedCall>("sem_timedwait");
        // Set last, so a non-null pointer means that every lookup above has been made.
        gNext = &gStorage;
    }
    return *gNext;
}

// Constructors with lower priority numbers run first, and those up to 100 are reserved for the
// implementation, so 101 comes ahead of ordinary static initializers. A lock taken even earlier
// still works, because each replacement goes through Functions() and fills the table itself.
__attribute__((constructor(101))) void ResolveEarly()
{
    Functions();
}
} // namespace

// The unmangled name and the exported symbol let the dynamic linker bind callers here instead of
// to the C library. The result is returned unchanged, so callers see the same error codes as
// without counting.
extern "C" VELTRANE_EXPORTED int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    Count();
    return Functions().mutexLock(mutex);
}

// Counted before the outcome is known: a call that times out adds one, just like a call that gets
// the mutex.
extern "C" VELTRANE_EXPORTED int pthread_mutex_timedlock(pthread_mutex_t* mutex,
                                                         const timespec* until)
{
    Count();
    return Functions().mutexTimedLock(mutex, until);
}

extern "C" VELTRANE_EXPORTED int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock,
                                                         const timespec* until)
{
    Count();
    return Functions().mutexClockLock(mutex, clock, until);
}

extern "C" VELTRANE_EXPORTED int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
{
    Count();
    return Functions().rdLock(lock);
}

extern "C" VELTRANE_EXPORTED int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
{
    Count();
    return Functions().wrLock(lock);
}

extern "C" VELTRANE_EXPORTED int pthread_rwlock_timedrdlock(pthread_rwlock_t* lock,
                                                            const timespec* until)
{
    Count();
    return Functions().timedRdLock(lock, until);
}

extern "C" VELTRANE_EXPORTED int pthread_rwlock_timedwrlock(pthread_rwlock_t* lock,
                                                            const timespec* until)
{
    Count();
    return Functions().timedWrLock(lock, until);
}

// A wait counts on top of the lock that precedes it: locking a mutex and then waiting once on a
// condition gives 2.
extern "C" VELTRANE_EXPORTED int pthread_cond_wait(pthread_cond_t* condition,
                                                   pthread_mutex_t* mutex)
{
    Count();
    return Functions().condWait(condition, mutex);
}

extern "C" VELTRANE_EXPORTED int
pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until)
{
    Count();
    return Functions().condTimedWait(condition, mutex, until);
}

extern "C" VELTRANE_EXPORTED int pthread_cond_clockwait(pthread_cond_t* condition,
                                                        pthread_mutex_t* mutex, clockid_t clock,
                                                        const timespec* until)
{
    Count();
    return Functions().condClockWait(condition, mutex, clock, until);
}

extern "C" VELTRANE_EXPORTED int sem_wait(sem_t* semaphore)
{
    Count();
    return Functions().semWait(semaphore);
}

extern "C" VELTRANE_EXPORTED int sem_timedwait(sem_t* semaphore, const timespec* until)
{
    Count();
    return Functions().semTimedWait(semaphore, until);
}
#endif

namespace Kestavo::TestSupport
{
// The tally is cleared before counting starts. It belongs to the thread and not to the object, so
// calls counted by an earlier counter on this thread do not carry over.
LockCounter::LockCounter()
{
    tLocks = 0;
    tCounting = true;
}

LockCounter::~LockCounter()
{
    tCounting = false;
}

// Reads the tally of the calling thread, so it must be called on the thread that made the counter;
// another thread would get its own number.
long LockCounter::Count() const
{
    return tLocks;
}

bool LockCounter::CountsLocks()
{
    return VELTRANE_COUNT_LOCKS != 0;
}
} // namespace Kestavo::TestSupport

#undef VELTRANE_EXPORTED
#undef VELTRANE_COUNT_LOCKS
