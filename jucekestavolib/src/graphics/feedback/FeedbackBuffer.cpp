/*
 * Moves float samples through a fixed ring with one writer and one reader. Push and Read each load
 * their own position relaxed and the other side's with acquire, copy in up to two pieces, and
 * publish the new position with a release store. Both positions stay below the capacity, and equal
 * positions mean empty, so one cell stays unused to tell full from empty.
 */
#include "graphics/feedback/FeedbackBuffer.h"

#include <algorithm>
#include <cstring>

namespace Kestavo::JuceKestavoLib
{
// A capacity of 0 becomes 1, which keeps the modulo by mCapacity valid; such a ring has no room
// for a sample.
FeedbackBuffer::FeedbackBuffer(std::size_t capacity)
    : mCapacity(std::max<std::size_t>(capacity, 1))
    , mData(new float[mCapacity]())
{
}

FeedbackBuffer::~FeedbackBuffer()
{
    float sink = 0.0f;
    while (Read(&sink, 1) == 1)
    {
    }
}

std::size_t FeedbackBuffer::GetAvailable() const noexcept
{
    const std::uint64_t w = mWrite.load(std::memory_order_acquire);
    const std::uint64_t r = mRead.load(std::memory_order_acquire);
    return static_cast<std::size_t>(w >= r ? w - r : w + mCapacity - r);
}

std::size_t FeedbackBuffer::GetFreeRoom() const noexcept
{
    return mCapacity - 1 - GetAvailable();
}

std::size_t FeedbackBuffer::Push(const float* samples, std::size_t n) noexcept
{
    const std::uint64_t w = mWrite.load(std::memory_order_relaxed);
    const std::uint64_t r = mRead.load(std::memory_order_acquire);
    const std::size_t used = static_cast<std::size_t>(w >= r ? w - r : w + mCapacity - r);
    const std::size_t count = std::min(n, mCapacity - 1 - used);
    if (count == 0 || samples == nullptr)
    {
        return 0;
    }
    // The first piece stops at the end of the array and the second continues at cell 0. With 21
    // cells, w = 15 and 12 samples, 6 go to the end, 6 to the start, and w becomes 27 % 21 = 6.
    const std::size_t first = std::min(count, mCapacity - static_cast<std::size_t>(w));
    std::memcpy(mData.get() + w, samples, first * sizeof(float));
    std::memcpy(mData.get(), samples + first, (count - first) * sizeof(float));
    // The release store comes after the copies, so a reader that sees the new position also sees
    // the samples.
    mWrite.store((w + count) % mCapacity, std::memory_order_release);
    return count;
}

std::size_t FeedbackBuffer::Read(float* destination, std::size_t n) noexcept
{
    const std::uint64_t r = mRead.load(std::memory_order_relaxed);
    const std::uint64_t w = mWrite.load(std::memory_order_acquire);
    const std::size_t available = static_cast<std::size_t>(w >= r ? w - r : w + mCapacity - r);
    const std::size_t count = std::min(n, available);
    if (count == 0 || destination == nullptr)
    {
        return 0;
    }
    const std::size_t first = std::min(count, mCapacity - static_cast<std::size_t>(r));
    std::memcpy(destination, mData.get() + r, first * sizeof(float));
    std::memcpy(destination + first, mData.get(), (count - first) * sizeof(float));
    mRead.store((r + count) % mCapacity, std::memory_order_release);
    return count;
}

std::size_t FeedbackBuffer::Discard() noexcept
{
    const std::uint64_t r = mRead.load(std::memory_order_relaxed);
    const std::uint64_t w = mWrite.load(std::memory_order_acquire);
    // Moving the read position to the loaded write position empties the ring without touching its
    // cells.
    mRead.store(w, std::memory_order_release);
    return static_cast<std::size_t>(w >= r ? w - r : w + mCapacity - r);
}
} // namespace Kestavo::JuceKestavoLib
