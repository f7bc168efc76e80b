#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/**
 * A single-producer, single-consumer ring of 513 slots, one of which always stays free: it holds
 * at most 512 entries. Each index sits on a cache line of its own. The writer stores the slot
 * before it publishes the new write index (release) and the reader reads the slot before it
 * advances the read index (release); each side reads the other's index with acquire. Neither
 * side locks, blocks or allocates. Push: @thread the one writer (the audio thread); Pop: @thread
 * the one reader (the output worker).
 */
template <typename Slot> class OutputRing
{
public:
    static constexpr uint64_t kSlotCount = 513;
    static constexpr uint64_t kCapacity = kSlotCount - 1;

    /** False, the slot dropped, when the ring is full. */
    bool Push(const Slot& slot) noexcept
    {
        const uint64_t write = mWrite.load(std::memory_order_relaxed);
        const uint64_t next = (write + 1) % kSlotCount;
        if (next == mRead.load(std::memory_order_acquire))
        {
            return false;
        }
        mSlots[write] = slot;
        mWrite.store(next, std::memory_order_release);
        return true;
    }

    /** False when the ring is empty. */
    bool Pop(Slot& slot) noexcept
    {
        const uint64_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
        {
            return false;
        }
        slot = mSlots[read];
        mRead.store((read + 1) % kSlotCount, std::memory_order_release);
        return true;
    }

    /** @thread any: a snapshot, exact only on the reader's thread. */
    bool IsEmpty() const noexcept
    {
        return mRead.load(std::memory_order_acquire) == mWrite.load(std::memory_order_acquire);
    }

private:
    alignas(64) std::atomic<uint64_t> mWrite{0};
    alignas(64) std::atomic<uint64_t> mRead{0};
    alignas(64) std::array<Slot, kSlotCount> mSlots{};
};
} // namespace Kestavo::ZuzevuvEda
