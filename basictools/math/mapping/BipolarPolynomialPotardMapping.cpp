/*
 * Bends the travel with a power curve mirrored about its centre, and undoes it. Both directions
 * stretch [0, 1] to [-1, 1], apply the signed power helper and scale back; the block form runs the
 * scalar Map on each value.
 */
#include "math/mapping/BipolarPolynomialPotardMapping.h"

#include "math/mapping/BlockForms.h"

#include <cmath>

namespace Kestavo::MappingTools
{
namespace
{
// The power is taken on the magnitude because std::pow gives not-a-number for a negative base with
// a fractional exponent.
float SignedPower(float t, float exponent)
{
    const float magnitude = std::pow(std::fabs(t), exponent);
    return t < 0.0f ? -magnitude : magnitude;
}
} // namespace

BipolarPolynomialPotardMapping::BipolarPolynomialPotardMapping(float order)
    : mOrder(order)
{
}

float BipolarPolynomialPotardMapping::Map(float x) const
{
    // With order 2, x = 0.25 becomes -0.5, then -0.25, and yields 0.375.
    return (SignedPower(2.0f * x - 1.0f, mOrder) + 1.0f) * 0.5f;
}

float BipolarPolynomialPotardMapping::Unmap(float y) const
{
    return (SignedPower(2.0f * y - 1.0f, 1.0f / mOrder) + 1.0f) * 0.5f;
}

float BipolarPolynomialPotardMapping::GetOrder() const
{
    return mOrder;
}

float BipolarPolynomialPotardMapping::GetCenter() const
{
    return 0.0f;
}

void BipolarPolynomialPotardMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::MapEachValue(*this, values, count);
}

bool BipolarPolynomialPotardMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
