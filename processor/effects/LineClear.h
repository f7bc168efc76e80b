#pragma once

#include <algorithm>
#include <cstddef>

namespace Kestavo::Processor
{

// The part of an effect's delay line still to be zeroed after a reset on the audio thread. A
// line of megabytes cleared in one go would take a large share of one block's period; cleared
// in pieces over the following blocks it does not, and the effect keeps its line silent (passes
// its input dry) until the clear is complete. @thread audio
class LineClear
{
public:
    // The whole line of `size` floats is to be cleared.
    void Start(std::size_t size)
    {
        mNext = 0;
        mSize = size;
    }

    bool IsPending() const { return mNext < mSize; }

    // Zeroes up to `budget` floats of `line` where the last call stopped; returns how many.
    std::size_t Continue(float* line, std::size_t budget)
    {
        const std::size_t count = std::min(budget, mSize - mNext);
        std::fill(line + mNext, line + mNext + count, 0.0f);
        mNext += count;
        return count;
    }

private:
    std::size_t mNext = 0;
    std::size_t mSize = 0;
};

} // namespace Kestavo::Processor
