/*
 * Raises the position to a fixed exponent and inverts that with the reciprocal exponent. The
 * scalar methods use std::pow; the block form uses the four-lane approximation on whole groups of
 * four, so its results can differ slightly.
 */
#include "math/mapping/PolynomialPotardMapping.h"

#include "math/mapping/BlockForms.h"
#include "math/mapping/FourLaneMath.h"

#include <cmath>

namespace Kestavo::MappingTools
{
PolynomialPotardMapping::PolynomialPotardMapping(float order)
    : mOrder(order)
{
}

float PolynomialPotardMapping::Map(float x) const
{
    // With order 3, 0.5 gives 0.125, and Unmap takes the cube root.
    return std::pow(x, mOrder);
}

float PolynomialPotardMapping::Unmap(float y) const
{
    return std::pow(y, 1.0f / mOrder);
}

float PolynomialPotardMapping::GetOrder() const
{
    return mOrder;
}

float PolynomialPotardMapping::GetCenter() const
{
    return 0.0f;
}

void PolynomialPotardMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::ForEachGroupOfFour(values, count,
                                   [this](float* v) { FourLaneMath::Pow(v, mOrder); });
}

bool PolynomialPotardMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
