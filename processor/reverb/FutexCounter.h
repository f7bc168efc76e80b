#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Kestavo::Processor
{

// A 32-bit event counter that one thread can sleep on until another bumps it: the Linux futex,
// private to the process. The waiter reads the count, checks its condition, and sleeps only while
// the count still holds what it read; a bump in between makes the sleep return at once, so no
// wake-up is lost. Spurious returns happen: waiters check their condition again.
class FutexCounter
{
public:
    FutexCounter() = default;
    FutexCounter(const FutexCounter&) = delete;
    FutexCounter& operator=(const FutexCounter&) = delete;

    // @thread any
    std::uint32_t Load(std::memory_order order = std::memory_order_seq_cst) const noexcept
    {
        return mCount.load(order);
    }

    // Adds 1 (sequentially consistent, to pair with the waiter's flag). @thread any
    void Bump() noexcept { mCount.fetch_add(1, std::memory_order_seq_cst); }

    // Wakes one thread sleeping in WaitWhile. @thread any
    void WakeOne() noexcept;

    // Sleeps while the count equals seen, until woken, for at most timeout. @thread any
    void WaitWhile(std::uint32_t seen, std::chrono::nanoseconds timeout) noexcept;

    // Sleeps while the count equals seen, until woken. @thread any
    void WaitWhile(std::uint32_t seen) noexcept;

private:
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t),
                  "the kernel reads the count as a plain 32-bit word");

    std::atomic<std::uint32_t> mCount{0};
};

} // namespace Kestavo::Processor
