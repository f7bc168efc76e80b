/*
 * Joins two straight segments at three quarters of the travel, where the value equals the order.
 * Unmap limits its result to [0, 1], while Map does not. The order should lie strictly between 0
 * and 1, which keeps both of Unmap's divisors nonzero.
 */
#include "math/mapping/PiecewiseLinearPotardMapping.h"

#include "math/mapping/BlockForms.h"

#include <algorithm>

namespace Kestavo::MappingTools
{
PiecewiseLinearPotardMapping::PiecewiseLinearPotardMapping(float order)
    : mOrder(order)
{
}

float PiecewiseLinearPotardMapping::Map(float x) const
{
    if (x >= 0.75f)
    {
        // With order 0.2, x = 0.875 gives 0.5 * 0.8 + 0.2 = 0.6.
        return (x - 0.75f) * 4.0f * (1.0f - mOrder) + mOrder;
    }
    return x * 1.3333334f * mOrder;
}

float PiecewiseLinearPotardMapping::Unmap(float y) const
{
    const float x =
        y >= mOrder ? (y - mOrder) / (1.0f - mOrder) * 0.25f + 0.75f : y / mOrder * 0.75f;
    return std::clamp(x, 0.0f, 1.0f);
}

float PiecewiseLinearPotardMapping::GetOrder() const
{
    return mOrder;
}

float PiecewiseLinearPotardMapping::GetCenter() const
{
    return 0.0f;
}

void PiecewiseLinearPotardMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::MapEachValue(*this, values, count);
}

bool PiecewiseLinearPotardMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
