/*
 * Converts a position to a frequency by base * 2^(x (b - 1) / 12) and back by the logarithm, with
 * the reciprocals computed once at construction.
 */
#include "math/mapping/SemiToneToFreqMapping.h"

#include "math/mapping/BlockForms.h"

#include <cmath>

namespace Kestavo::MappingTools
{
// Unmap needs a base other than 0 and a b other than 1, as it multiplies by both reciprocals.
SemiToneToFreqMapping::SemiToneToFreqMapping(float base, float b)
    : mBase(base)
    , mStepCount(b - 1.0f)
    , mOneTwelfth(0.083333336f)
    , mInvBase(1.0f / base)
    , mInvStepCount(1.0f / (b - 1.0f))
{
}

float SemiToneToFreqMapping::Map(float x) const
{
    // With base 440 and b 13, x = 1 is 12 semitones up: 440 * 2^1, about 880.
    return mBase * std::exp2(x * mStepCount * mOneTwelfth);
}

float SemiToneToFreqMapping::Unmap(float y) const
{
    return 12.0f * std::log2(y * mInvBase) * mInvStepCount;
}

float SemiToneToFreqMapping::GetOrder() const
{
    return mBase;
}

float SemiToneToFreqMapping::GetCenter() const
{
    return mStepCount + 1.0f;
}

void SemiToneToFreqMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::MapEachValue(*this, values, count);
}

bool SemiToneToFreqMapping::IsAbsolute() const
{
    return true;
}
} // namespace Kestavo::MappingTools
