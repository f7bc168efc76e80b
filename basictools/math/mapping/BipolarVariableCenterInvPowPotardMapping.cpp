/*
 * Bends the travel around a centre that stays fixed, with a power curve below it and a flipped one
 * above. Map and Unmap share one helper and differ only in the exponent. The block form repeats
 * the same formula on groups of four lanes, with FourLaneMath in place of std::pow.
 */
#include "math/mapping/BipolarVariableCenterInvPowPotardMapping.h"

#include "math/mapping/BlockForms.h"
#include "math/mapping/FourLaneMath.h"

#include <cmath>

namespace Kestavo::MappingTools
{
namespace
{
float BendAroundCenter(float x, float exponent, float center)
{
    if (x > center)
    {
        const float rest = 1.0f - center;
        // With centre 0.5 and exponent 2, x = 0.75 gives (1 - 0.25) * 0.5 + 0.5 = 0.875, while x =
        // 0.25 below gives 0.125.
        return (1.0f - std::pow(1.0f - (x - center) / rest, exponent)) * rest + center;
    }
    return std::pow(x / center, exponent) * center;
}
} // namespace

BipolarVariableCenterInvPowPotardMapping::BipolarVariableCenterInvPowPotardMapping(float order,
                                                                                   float center)
    : InvPolynomialPotardMapping(order)
    , mCenter(center)
{
}

float BipolarVariableCenterInvPowPotardMapping::Map(float x) const
{
    return BendAroundCenter(x, mOrder, mCenter);
}

float BipolarVariableCenterInvPowPotardMapping::Unmap(float y) const
{
    // Each side of the centre maps onto itself, so y selects the same branch that x did and the
    // reciprocal exponent undoes it.
    return BendAroundCenter(y, 1.0f / mOrder, mCenter);
}

float BipolarVariableCenterInvPowPotardMapping::GetOrder() const
{
    return mOrder;
}

float BipolarVariableCenterInvPowPotardMapping::GetCenter() const
{
    return mCenter;
}

void BipolarVariableCenterInvPowPotardMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::ForEachGroupOfFour(
        values, count,
        [this](float* v)
        {
            const float rest = 1.0f - mCenter;
            // The side is remembered per lane because Pow overwrites base, and the second loop
            // must pick the matching way back.
            bool upper[4];
            float base[4];
            for (int lane = 0; lane < 4; ++lane)
            {
                upper[lane] = v[lane] > mCenter;
                base[lane] = upper[lane] ? 1.0f - (v[lane] - mCenter) / rest : v[lane] / mCenter;
            }
            FourLaneMath::Pow(base, mOrder);
            for (int lane = 0; lane < 4; ++lane)
            {
                v[lane] = upper[lane] ? (1.0f - base[lane]) * rest + mCenter : base[lane] * mCenter;
            }
        });
}

bool BipolarVariableCenterInvPowPotardMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
