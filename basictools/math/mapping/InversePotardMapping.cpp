/*
 * Follows a reciprocal between two bounds of the same sign and normalizes the result, so it falls
 * as x rises. The constructor rejects bad bounds and stores both reciprocals, which Map and Unmap
 * then share.
 */
#include "math/mapping/InversePotardMapping.h"

#include "CException.h"
#include "math/mapping/BlockForms.h"

namespace Kestavo::MappingTools
{
namespace
{
float CheckedMin(float min, float max)
{
    // Not-a-number counts as below 0, so it never passes as a positive bound.
    const bool bothPositive = min > 0.0f && max > 0.0f;
    const bool bothNegative = !(min >= 0.0f) && !(max >= 0.0f);
    if (!bothPositive && !bothNegative)
    {
        KESTAVO_THROW("Inverse Mapping range should not cross 0 value");
    }
    // Written as a negation so that a not-a-number bound, which can pass the sign test above as
    // negative, throws here.
    if (!(min < max))
    {
        KESTAVO_THROW("Max value must be bigger than min value");
    }
    return min;
}
} // namespace

// mMin is declared first, so the check runs before either reciprocal is taken.
InversePotardMapping::InversePotardMapping(float min, float max)
    : mMin(CheckedMin(min, max))
    , mMax(max)
    , mInvMax(1.0f / max)
    , mInvMin(1.0f / min)
{
}

float InversePotardMapping::Map(float x) const
{
    // For bounds 1 and 4, x = 0.5 gives 1 / 0.625 = 1.6, normalized to 0.6 / 3 = 0.2.
    return (1.0f / ((mInvMin - mInvMax) * x + mInvMax) - mMin) / (mMax - mMin);
}

float InversePotardMapping::Unmap(float y) const
{
    return (1.0f / ((mMax - mMin) * y + mMin) - mInvMax) / (mInvMin - mInvMax);
}

float InversePotardMapping::GetOrder() const
{
    return mMin;
}

float InversePotardMapping::GetCenter() const
{
    return mMax;
}

void InversePotardMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::MapEachValue(*this, values, count);
}

bool InversePotardMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
