/*
 * Hands stereo frames from a producer to a consumer through two frame counters over one ring.
 * After Allocate each side stores only its own counter, Push the write count and Pop, PopAdd and
 * SkipTo the read count, and their difference is the number of unread frames. With capacity 8,
 * write 10 and read 4, six frames wait and two more fit.
 */
#include "reverb/SpscFrameRing.h"

#include <cstring>

namespace Kestavo::Processor
{

bool SpscFrameRing::Allocate(int frames)
{
    mCapacity = AllocateStereoFrames(mStorage, frames);
    if (mCapacity == 0)
    {
        return false;
    }
    mWrite.store(0, std::memory_order_relaxed);
    mRead.store(0, std::memory_order_relaxed);
    return true;
}

int SpscFrameRing::Free() const noexcept
{
    // The acquire pairs with the consumer's release store, so its copies are finished before Push
    // overwrites those frames.
    const std::uint64_t used =
        mWrite.load(std::memory_order_relaxed) - mRead.load(std::memory_order_acquire);
    return mCapacity - static_cast<int>(used);
}

int SpscFrameRing::Available() const noexcept
{
    return static_cast<int>(mWrite.load(std::memory_order_acquire) -
                            mRead.load(std::memory_order_relaxed));
}

bool SpscFrameRing::Push(const float* left, const float* right, int n) noexcept
{
    if (n > Free())
    {
        return false;
    }
    const std::uint64_t write = mWrite.load(std::memory_order_relaxed);
    StereoRing::Write(mStorage.As<float>(), mCapacity, write, left, right, n);
    // Stored after the samples are written: a consumer that sees the new count also sees the
    // frames.
    mWrite.store(write + static_cast<unsigned>(n), std::memory_order_release);
    return true;
}

void SpscFrameRing::Pop(float* left, float* right, int n) noexcept
{
    const std::uint64_t read = mRead.load(std::memory_order_relaxed);
    if (left != nullptr && right != nullptr)
    {
        StereoRing::Read(mStorage.As<float>(), mCapacity, read, left, right, n);
    }
    mRead.store(read + static_cast<unsigned>(n), std::memory_order_release);
}

void SpscFrameRing::PopAdd(float* left, float* right, int n) noexcept
{
    const std::uint64_t read = mRead.load(std::memory_order_relaxed);
    StereoRing::ReadAdd(mStorage.As<float>(), mCapacity, read, left, right, n);
    mRead.store(read + static_cast<unsigned>(n), std::memory_order_release);
}

void SpscFrameRing::SkipTo(std::uint64_t index) noexcept
{
    // An older index is ignored, since going back would expose frames already given up for
    // overwriting.
    if (index > mRead.load(std::memory_order_relaxed))
    {
        mRead.store(index, std::memory_order_release);
    }
}

} // namespace Kestavo::Processor
