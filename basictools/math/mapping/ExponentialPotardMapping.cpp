/*
 * Evaluates an exponential curve and its logarithmic inverse. The constructors fix the order, the
 * scale and a flag for the degenerate straight line; Map, Unmap and MapBlock test that flag first
 * and then act as the identity. MapBlock uses the four-lane exponential and handles whole groups
 * of four only.
 */
#include "math/mapping/ExponentialPotardMapping.h"

#include "math/mapping/BlockForms.h"
#include "math/mapping/FourLaneMath.h"

#include <cmath>

namespace Kestavo::MappingTools
{
namespace
{
// An order of 0 makes e^k - 1 vanish and the scale infinite: the curve's limit is the straight
// line, which is what the curve yields then (instead of not-a-number everywhere).
bool IsLinearLimitOf(float order, float scale)
{
    // The second test covers nonzero orders such as 1e-39, whose reciprocal is too large for a
    // float.
    return order == 0.0f || !std::isfinite(scale);
}
} // namespace

// The flag is computed from mOrder and mScale, so both must stay declared before it in the class.
// std::expm1 keeps the digits that e^k - 1 would lose for a small order.
ExponentialPotardMapping::ExponentialPotardMapping(float order)
    : mOrder(order)
    , mScale(1.0f / std::expm1(order))
    , mLinearLimit(IsLinearLimitOf(mOrder, mScale))
{
}

ExponentialPotardMapping::ExponentialPotardMapping(float order, float scale)
    : mOrder(order)
    , mScale(scale)
    , mLinearLimit(IsLinearLimitOf(mOrder, mScale))
{
}

float ExponentialPotardMapping::Map(float x) const
{
    if (mLinearLimit)
    {
        return x;
    }
    // With order 2 the computed scale is about 0.1565, so x = 0.5 gives 1.718 * 0.1565, about
    // 0.269.
    return std::expm1(mOrder * x) * mScale;
}

float ExponentialPotardMapping::Unmap(float y) const
{
    if (mLinearLimit)
    {
        return y;
    }
    // Dividing by the scale recovers e^(k x) - 1, which log1p turns into k x.
    return std::log1p(y / mScale) / mOrder;
}

float ExponentialPotardMapping::GetOrder() const
{
    return mOrder;
}

float ExponentialPotardMapping::GetCenter() const
{
    return 0.0f;
}

void ExponentialPotardMapping::MapBlock(float* values, unsigned count) const
{
    if (mLinearLimit)
    {
        return;
    }
    BlockForms::ForEachGroupOfFour(values, count,
                                   [this](float* v)
                                   {
                                       for (int lane = 0; lane < 4; ++lane)
                                       {
                                           v[lane] *= mOrder;
                                       }
                                       FourLaneMath::Exp(v);
                                       for (int lane = 0; lane < 4; ++lane)
                                       {
                                           // Subtracting 1 after Exp, where Map uses expm1, means
                                           // block results can differ slightly from Map.
                                           v[lane] = (v[lane] - 1.0f) * mScale;
                                       }
                                   });
}

bool ExponentialPotardMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
