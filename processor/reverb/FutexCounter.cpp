/*
 * Sleeps and wakes through raw futex calls whose results are dropped, so a wake, a timeout and a
 * changed count look alike to the caller.
 */
#include "reverb/FutexCounter.h"

#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Kestavo::Processor
{

namespace
{

std::uint32_t* Word(std::atomic<std::uint32_t>& count)
{
    return reinterpret_cast<std::uint32_t*>(&count);
}

} // namespace

void FutexCounter::WakeOne() noexcept
{
    // This leaves the count alone: without a Bump first, a waiter could go back to sleep.
    syscall(SYS_futex, Word(mCount), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void FutexCounter::WaitWhile(std::uint32_t seen, std::chrono::nanoseconds timeout) noexcept
{
    // The kernel wants the nanosecond part below one second: 1,500,000,000 ns becomes 1 s and
    // 500,000,000 ns.
    const timespec relative{static_cast<time_t>(timeout.count() / 1000000000),
                            static_cast<long>(timeout.count() % 1000000000)};
    syscall(SYS_futex, Word(mCount), FUTEX_WAIT_PRIVATE, seen, &relative, nullptr, 0);
}

void FutexCounter::WaitWhile(std::uint32_t seen) noexcept
{
    syscall(SYS_futex, Word(mCount), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

} // namespace Kestavo::Processor
