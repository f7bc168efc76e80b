#include "reverb/FrameFifo.h"

#include <cstring>

namespace Kestavo::Processor
{

bool FrameFifo::Allocate(int frames)
{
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
    float* l = mStorage.As<float>();
    float* r = l + mCapacity;
    const int mask = mCapacity - 1;
    for (int i = 0; i < n; ++i)
    {
        const int at = static_cast<int>((mWrite + static_cast<unsigned>(i)) & mask);
        l[at] = left != nullptr ? left[i] : 0.0f;
        r[at] = right != nullptr ? right[i] : 0.0f;
    }
    mWrite += static_cast<unsigned>(n);
    return true;
}

void FrameFifo::PopAdd(float* left, float* right, int n) noexcept
{
    const float* l = mStorage.As<float>();
    const float* r = l + mCapacity;
    const int mask = mCapacity - 1;
    for (int i = 0; i < n; ++i)
    {
        const int at = static_cast<int>((mRead + static_cast<unsigned>(i)) & mask);
        left[i] += l[at];
        right[i] += r[at];
    }
    mRead += static_cast<unsigned>(n);
}

void FrameFifo::Pop(float* left, float* right, int n) noexcept
{
    const float* l = mStorage.As<float>();
    const float* r = l + mCapacity;
    const int mask = mCapacity - 1;
    for (int i = 0; i < n; ++i)
    {
        const int at = static_cast<int>((mRead + static_cast<unsigned>(i)) & mask);
        left[i] = l[at];
        right[i] = r[at];
    }
    mRead += static_cast<unsigned>(n);
}

} // namespace Kestavo::Processor
