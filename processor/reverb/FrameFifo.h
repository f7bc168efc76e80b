#pragma once

#include "reverb/GrowableBlock.h"

#include <cstdint>

namespace Kestavo::Processor
{

/**
 * Fixed-capacity first-in first-out queue of stereo float frames for one thread. Storage is
 * allocated by Allocate and never grows afterwards, so Push and Pop are real-time safe.
 */
class FrameFifo
{
public:
    /** Room for at least `frames` frames (rounded up to a power of two). @thread set-up */
    bool Allocate(int frames);

    void Clear() noexcept { mRead = mWrite = 0; }

    int Available() const noexcept { return static_cast<int>(mWrite - mRead); }

    int Free() const noexcept { return mCapacity - Available(); }

    /** Appends n frames (silence when a pointer is null); false, with nothing written, when the
        queue has no room. */
    bool Push(const float* left, const float* right, int n) noexcept;

    bool PushSilence(int n) noexcept { return Push(nullptr, nullptr, n); }

    /** Adds the oldest n frames to left/right (accumulate) and removes them. n <= Available(). */
    void PopAdd(float* left, float* right, int n) noexcept;

    /** Frame `index` (< Available()) counted from the oldest, left unread. */
    void Peek(int index, float& left, float& right) const noexcept
    {
        const float* l = mStorage.As<float>();
        const auto at = static_cast<int>((mRead + static_cast<unsigned>(index)) & (mCapacity - 1));
        left = l[at];
        right = l[mCapacity + at];
    }

    /** Copies the oldest n frames to left/right and removes them. n <= Available(). */
    void Pop(float* left, float* right, int n) noexcept;

private:
    GrowableBlock mStorage{4096};
    int mCapacity = 0;
    std::uint64_t mRead = 0;
    std::uint64_t mWrite = 0;
};

} // namespace Kestavo::Processor
