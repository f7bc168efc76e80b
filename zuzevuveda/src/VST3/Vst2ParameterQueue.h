#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Kestavo::ZuzevuvEda
{
/**
 * The parameter writes of a VST 2 host (and the editor's edits) on their way to the next block:
 * a bounded ring of {parameter index, value} that never locks, allocates or waits. Writers claim
 * a cell with one atomic increment, so any thread may push, the host's audio thread included.
 * When the reader falls behind by the whole capacity, the newest change overwrites the oldest;
 * the reader counts every change it never saw. One thread reads (the thread that processes).
 */
class Vst2ParameterQueue
{
public:
    struct Change
    {
        std::int32_t mIndex = 0;
        float mValue = 0.0f;
    };

    /** `capacity` is rounded up to a power of two (at least 2). @thread setup */
    explicit Vst2ParameterQueue(std::size_t capacity);

    Vst2ParameterQueue(const Vst2ParameterQueue&) = delete;
    Vst2ParameterQueue& operator=(const Vst2ParameterQueue&) = delete;

    /** The largest index a change may carry. */
    static constexpr std::int32_t kMaxIndex = 0xFFFF;

    /** An index outside 0 to kMaxIndex is dropped (and counted). @thread any */
    void Push(std::int32_t index, float value) noexcept;

    /**
     * Hands the changes in push order to `take` (a callable of Change giving whether it took the
     * change), at most `limit` of them; a change it declines and those after it wait for the next
     * call, as does a change whose writer has not finished yet. @thread the reader
     */
    template <typename Take> std::size_t Drain(Take&& take, std::size_t limit) noexcept
    {
        std::size_t taken = 0;
        const std::uint64_t claimed = mClaimed.load(std::memory_order_acquire);
        mRead = std::max(mRead, std::min(mDiscardBelow.load(std::memory_order_acquire), claimed));
        if (claimed - mRead > mCapacity)
        {
            Lose(claimed - mCapacity - mRead);
            mRead = claimed - mCapacity;
        }
        while (mRead < claimed && taken < limit)
        {
            Cell& cell = mCells[mRead & mMask];
            const std::uint64_t stamp = cell.mStamp.load(std::memory_order_acquire);
            if (stamp <= mRead)
            {
                break; // claimed, not written yet
            }
            const std::uint64_t packed = cell.mPacked.load(std::memory_order_acquire);
            if (stamp != mRead + 1 || !IsTaggedFor(packed, mRead))
            {
                Lose(1); // a later change took the cell over
                ++mRead;
                continue;
            }
            if (!take(Unpack(packed)))
            {
                break; // the reader has no room: the change waits
            }
            ++mRead;
            ++taken;
        }
        return taken;
    }

    /**
     * The changes pushed so far are not handed out any more (a newer state replaced them); they
     * are not counted as dropped. @thread any
     */
    void DiscardPending() noexcept
    {
        mDiscardBelow.store(mClaimed.load(std::memory_order_acquire), std::memory_order_release);
    }

    /** Changes pushed and never handed to a reader (overwritten). @thread any */
    std::uint64_t GetDroppedCount() const noexcept
    {
        return mDropped.load(std::memory_order_relaxed);
    }

    std::size_t GetCapacity() const noexcept { return mCapacity; }

private:
    struct Cell
    {
        // Position + 1 of the newest change written into the cell (0: none); it never goes back.
        std::atomic<std::uint64_t> mStamp{0};
        // From the high bits: the low 16 bits of the change's position, its index (16 bits), its
        // value's bits (32). One word, so a reader never sees half of two changes.
        std::atomic<std::uint64_t> mPacked{0};
    };

    /** The tag of a change: 16 bits of the lap of the ring its position is on (the cell already
        tells the position within a lap). */
    std::uint64_t TagOf(std::uint64_t position) const noexcept
    {
        return (position >> mLapShift) & 0xFFFF;
    }

    bool IsTaggedFor(std::uint64_t packed, std::uint64_t position) const noexcept
    {
        return (packed >> 48) == TagOf(position);
    }

    static Change Unpack(std::uint64_t packed) noexcept;

    void Lose(std::uint64_t count) noexcept
    {
        mDropped.fetch_add(count, std::memory_order_relaxed);
    }

    std::size_t mCapacity;
    std::uint64_t mMask;
    int mLapShift;
    std::unique_ptr<Cell[]> mCells;
    alignas(64) std::atomic<std::uint64_t> mClaimed{0};
    alignas(64) std::uint64_t mRead = 0; // the reader's own
    std::atomic<std::uint64_t> mDiscardBelow{0};
    std::atomic<std::uint64_t> mDropped{0};
};
} // namespace Kestavo::ZuzevuvEda
