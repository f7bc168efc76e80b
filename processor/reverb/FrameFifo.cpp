/*
 * Moves stereo frames through a ring with read and write counters that only grow between clears;
 * their difference is the fill level, so full and empty stay distinct.
 */
#include "reverb/FrameFifo.h"

#include <cstring>

namespace Kestavo::Processor
{

bool FrameFifo::Allocate(int frames)
{
    // A request for 100 frames gives a capacity of 128; failure leaves 0, so Push then refuses.
    mCapacity = AllocateStereoFrames(mStorage, frames);
    if (mCapacity == 0)
    {
        return false;
    }
    Clear();
    return true;
}

bool FrameFifo::Push(const float* left, const float* right, int n) noexcept
{
    if (n > Free())
    {
        return false;
    }
    StereoRing::Write(mStorage.As<float>(), mCapacity, mWrite, left, right, n);
    mWrite += static_cast<unsigned>(n);
    return true;
}

void FrameFifo::PopAdd(float* left, float* right, int n) noexcept
{
    StereoRing::ReadAdd(mStorage.As<float>(), mCapacity, mRead, left, right, n);
    mRead += static_cast<unsigned>(n);
}

void FrameFifo::Pop(float* left, float* right, int n) noexcept
{
    StereoRing::Read(mStorage.As<float>(), mCapacity, mRead, left, right, n);
    mRead += static_cast<unsigned>(n);
}

} // namespace Kestavo::Processor
