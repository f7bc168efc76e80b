/*
 * Evaluates a power curve flipped in both axes: with an exponent above 1 it rises fastest at the
 * start and flattens towards 1. Unmap has the same form with the reciprocal exponent. The block
 * form works on whole groups of four through FourLaneMath::Pow.
 */
#include "math/mapping/InvPolynomialPotardMapping.h"

#include "math/mapping/BlockForms.h"
#include "math/mapping/FourLaneMath.h"

#include <cmath>

namespace Kestavo::MappingTools
{
InvPolynomialPotardMapping::InvPolynomialPotardMapping(float order)
    : mOrder(order)
{
}

float InvPolynomialPotardMapping::Map(float x) const
{
    // With order 2, x = 0.25 gives 1 - 0.5625 = 0.4375. Keep x at or below 1, since a negative
    // base with a fractional exponent gives not-a-number.
    return 1.0f - std::pow(1.0f - x, mOrder);
}

float InvPolynomialPotardMapping::Unmap(float y) const
{
    return 1.0f - std::pow(1.0f - y, 1.0f / mOrder);
}

float InvPolynomialPotardMapping::GetOrder() const
{
    return mOrder;
}

float InvPolynomialPotardMapping::GetCenter() const
{
    return 0.0f;
}

void InvPolynomialPotardMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::ForEachGroupOfFour(values, count,
                                   [this](float* v)
                                   {
                                       float rest[4];
                                       for (int lane = 0; lane < 4; ++lane)
                                       {
                                           rest[lane] = 1.0f - v[lane];
                                       }
                                       // Pow works in place on the complements. At x = 1 the
                                       // complement is 0, which Pow keeps at 0, so the end of the
                                       // curve is exactly 1.
                                       FourLaneMath::Pow(rest, mOrder);
                                       for (int lane = 0; lane < 4; ++lane)
                                       {
                                           v[lane] = 1.0f - rest[lane];
                                       }
                                   });
}

bool InvPolynomialPotardMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
