#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Kestavo::ZuzevuvEda
{
/** Whether a ring writes its cells when it is made. */
enum class RingCells
{
    // Zero-filled at construction: the cells' pages are in memory before the first push, for a
    // producer that must not take page faults (the audio thread).
    Touched,
    // Left as the allocation gave them: the producer's first pass through the cells brings their
    // pages in, so a ring that is never filled costs no memory. Only for producers that may take
    // page faults (the message thread, a loader); the consumer reads only cells pushed before.
    Untouched,
    // Left unwritten until the owner calls WriteCells, which it does before a producer that must
    // not take page faults may push: for rings that serve a part that may never run.
    Deferred,
};

/**
 * A bounded single-producer single-consumer ring of `Capacity` entries, stored as Capacity + 1
 * cells inline (so a zero-filled block can hold many). The producer writes a cell, then publishes
 * the write index (release); the consumer reads the write index (acquire), copies the cell out,
 * then publishes the read index (release). Push fails on a full ring, pop on an empty one;
 * neither locks nor allocates. Exactly one producing and one consuming thread at a time.
 */
template <typename Entry, std::size_t Capacity, RingCells Cells = RingCells::Touched> class SpscRing
{
public:
    static_assert(Cells == RingCells::Touched || std::is_trivially_default_constructible_v<Entry>,
                  "untouched cells must need no construction");

    // User-provided, so that a value-initialized ring (or an owner's) is not zero-filled whole
    // before its members are initialized: the cells are written only as `Cells` says.
    SpscRing() noexcept {}

    static constexpr std::size_t kCapacity = Capacity;
    static constexpr std::size_t kCells = Capacity + 1;

    /** @thread producer */
    bool Push(const Entry& entry) noexcept
    {
        const std::uint64_t write = mWrite.load(std::memory_order_relaxed);
        const std::uint64_t next = Next(write);
        if (next == mRead.load(std::memory_order_acquire))
        {
            return false;
        }
        mCells.mEntries[write] = entry;
        mWrite.store(next, std::memory_order_release);
        return true;
    }

    /**
     * Zero-fills every cell, so that the producer's pushes take no page faults; once is enough.
     * Only while neither end uses the ring. @thread message
     */
    void WriteCells() noexcept { mCells.mEntries.fill(Entry{}); }

    /** @thread consumer */
    bool Pop(Entry& entry) noexcept
    {
        const std::uint64_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
        {
            return false;
        }
        entry = mCells.mEntries[read];
        mRead.store(Next(read), std::memory_order_release);
        return true;
    }

    /** Drops every entry. @thread consumer */
    void ConsumeAll() noexcept
    {
        mRead.store(mWrite.load(std::memory_order_acquire), std::memory_order_release);
    }

    /** @thread any (a snapshot) */
    bool IsEmpty() const noexcept
    {
        return mRead.load(std::memory_order_acquire) == mWrite.load(std::memory_order_acquire);
    }

    /** Entries a push could add now. @thread producer */
    std::size_t GetFreeRoom() const noexcept { return Capacity - GetSize(); }

    /** @thread any (a snapshot) */
    std::size_t GetSize() const noexcept
    {
        const std::uint64_t write = mWrite.load(std::memory_order_acquire);
        const std::uint64_t read = mRead.load(std::memory_order_acquire);
        return static_cast<std::size_t>(write >= read ? write - read : write + kCells - read);
    }

private:
    static constexpr std::uint64_t Next(std::uint64_t index)
    {
        return index + 1 == kCells ? 0 : index + 1;
    }

    alignas(64) std::atomic<std::uint64_t> mWrite{0};
    alignas(64) std::atomic<std::uint64_t> mRead{0};

    struct ZeroedCells
    {
        std::array<Entry, kCells> mEntries{};
    };

    struct LeftCells
    {
        std::array<Entry, kCells> mEntries;
    };

    alignas(64) std::conditional_t<Cells == RingCells::Touched, ZeroedCells, LeftCells> mCells;
};
} // namespace Kestavo::ZuzevuvEda
