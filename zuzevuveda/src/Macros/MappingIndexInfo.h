#pragma once

#include "Macros/SlotMapping.h"

#include <array>
#include <cstddef>

namespace Kestavo::ZuzevuvEda
{
// One index of a mapping family as its driving parameter sees it: one contribution to a target.
struct MappingIndexInfo
{
    ParamId source = kNoTarget;
    float valueOverride = -1.0f; // -1: read the driving parameter's value
    ParamId baseValueId = kNoTarget;
    ParamId totalValueId = kNoTarget;
    ParamId minimumId = kNoTarget;
    ParamId maximumId = kNoTarget;
    ParamId amountId = kNoTarget;
    MappingCurve curve;
};

// The contributions to one target: a fixed-capacity list that never allocates, so that a target
// may be evaluated on the audio thread. @thread any
class ContributionList
{
public:
    static constexpr size_t kCapacity = 36;

    // False (nothing added) when the list is full.
    bool Add(const MappingIndexInfo& info) noexcept
    {
        if (mCount == kCapacity)
        {
            return false;
        }
        mItems[mCount++] = info;
        return true;
    }

    size_t size() const noexcept { return mCount; }

    bool empty() const noexcept { return mCount == 0; }

    const MappingIndexInfo& operator[](size_t i) const noexcept { return mItems[i]; }

    const MappingIndexInfo* begin() const noexcept { return mItems.data(); }

    const MappingIndexInfo* end() const noexcept { return mItems.data() + mCount; }

private:
    std::array<MappingIndexInfo, kCapacity> mItems{};
    size_t mCount = 0;
};
} // namespace Kestavo::ZuzevuvEda
