#pragma once

#include "reverb/GrowableBlock.h"

#include <atomic>
#include <cstdint>

namespace Kestavo::Processor
{

/**
 * Lock-free single-producer single-consumer ring of stereo float frames between the audio thread
 * and the reverb's worker. Positions are absolute frame counts since Allocate, so either side can
 * name a frame by its index. Allocate before both threads use it; no call allocates afterwards.
 */
class SpscFrameRing
{
public:
    /** @thread set-up, while neither side uses the ring */
    bool Allocate(int frames);

    /** @thread producer */
    int Free() const noexcept;

    /** Appends n frames (silence for null pointers) or nothing when there is no room.
        @thread producer */
    bool Push(const float* left, const float* right, int n) noexcept;

    /** Absolute index one past the newest frame. @thread any */
    std::uint64_t WriteIndex() const noexcept { return mWrite.load(std::memory_order_acquire); }

    /** Absolute index of the oldest unread frame. @thread any */
    std::uint64_t ReadIndex() const noexcept { return mRead.load(std::memory_order_acquire); }

    /** Frames readable now. @thread consumer */
    int Available() const noexcept;

    /** Copies n <= Available() frames out (into null pointers: drops them). @thread consumer */
    void Pop(float* left, float* right, int n) noexcept;

    /** Adds n <= Available() frames into left/right and removes them. @thread consumer */
    void PopAdd(float* left, float* right, int n) noexcept;

    /** Frame `index` (< Available()) counted from the oldest, left unread. @thread consumer */
    void Peek(int index, float& left, float& right) const noexcept
    {
        const float* l = mStorage.As<float>();
        const std::uint64_t at =
            (mRead.load(std::memory_order_relaxed) + static_cast<unsigned>(index)) &
            static_cast<std::uint64_t>(mCapacity - 1);
        left = l[at];
        right = l[static_cast<std::uint64_t>(mCapacity) + at];
    }

    /** Drops every frame before absolute index `index` (<= WriteIndex()). @thread consumer */
    void SkipTo(std::uint64_t index) noexcept;

private:
    GrowableBlock mStorage{4096};
    int mCapacity = 0;
    alignas(64) std::atomic<std::uint64_t> mWrite{0};
    alignas(64) std::atomic<std::uint64_t> mRead{0};
};

} // namespace Kestavo::Processor
