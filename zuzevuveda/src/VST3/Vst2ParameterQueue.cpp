#include "VST3/Vst2ParameterQueue.h"

#include <algorithm>
#include <bit>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Tags hold 16 bits of a change's lap of the ring: a write that stalled while the ring went round
// 65536 times could pass for the newer one in its cell. (The low bits of a position would repeat
// what the cell already says and tell apart only 65536 / capacity laps.)
constexpr std::size_t kLargestCapacity = 32768;
} // namespace

Vst2ParameterQueue::Vst2ParameterQueue(std::size_t capacity)
    : mCapacity(std::bit_ceil(std::clamp<std::size_t>(capacity, 2, kLargestCapacity)))
    , mMask(mCapacity - 1)
    , mLapShift(std::countr_zero(mCapacity))
    , mCells(std::make_unique<Cell[]>(mCapacity))
{
}

void Vst2ParameterQueue::Push(std::int32_t index, float value) noexcept
{
    if (index < 0 || index > kMaxIndex)
    {
        Lose(1);
        return;
    }
    const std::uint64_t position = mClaimed.fetch_add(1, std::memory_order_acq_rel);
    Cell& cell = mCells[position & mMask];
    const std::uint64_t packed = TagOf(position) << 48 | static_cast<std::uint64_t>(index) << 32 |
                                 std::bit_cast<std::uint32_t>(value);
    cell.mPacked.store(packed, std::memory_order_release);
    // A writer a whole ring later may have been quicker: the stamp keeps the newer position.
    std::uint64_t stamp = cell.mStamp.load(std::memory_order_relaxed);
    while (stamp < position + 1 &&
           !cell.mStamp.compare_exchange_weak(stamp, position + 1, std::memory_order_release,
                                              std::memory_order_relaxed))
    {
    }
}

Vst2ParameterQueue::Change Vst2ParameterQueue::Unpack(std::uint64_t packed) noexcept
{
    return {static_cast<std::int32_t>(packed >> 32 & 0xFFFF),
            std::bit_cast<float>(static_cast<std::uint32_t>(packed))};
}
} // namespace Kestavo::ZuzevuvEda
