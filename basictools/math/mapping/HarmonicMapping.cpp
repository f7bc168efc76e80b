/*
 * Turns the travel into ratios: the upper half is a straight line from 1 to the order, and the
 * lower half is the reciprocal of its mirror image. MapBlock calls the scalar Map, but only for
 * whole groups of four.
 */
#include "math/mapping/HarmonicMapping.h"

#include "math/mapping/BlockForms.h"

namespace Kestavo::MappingTools
{
HarmonicMapping::HarmonicMapping(float order)
    : mOrder(order)
{
}

float HarmonicMapping::Map(float x) const
{
    if (x < 0.5f)
    {
        // With order 4, x = 0.25 gives 1 / 2.5 = 0.4, and its mirror x = 0.75 gives 2.5.
        return 1.0f / (mOrder + 2.0f * x * (1.0f - mOrder));
    }
    if (x > 0.5f)
    {
        return 1.0f + (2.0f * x - 1.0f) * (mOrder - 1.0f);
    }
    return 1.0f;
}

float HarmonicMapping::Unmap(float y) const
{
    // An order above 1 puts the lower half below 1 and the upper half above it, so y alone tells
    // which formula to invert.
    if (y < 1.0f)
    {
        return 0.5f / (1.0f - mOrder) * (1.0f / y - mOrder);
    }
    if (y > 1.0f)
    {
        return 0.5f / (mOrder - 1.0f) * (y - 1.0f) + 0.5f;
    }
    return 0.5f;
}

float HarmonicMapping::GetOrder() const
{
    return mOrder;
}

float HarmonicMapping::GetCenter() const
{
    return 0.0f;
}

void HarmonicMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::ForEachGroupOfFour(values, count,
                                   [this](float* v)
                                   {
                                       for (int lane = 0; lane < 4; ++lane)
                                       {
                                           v[lane] = Map(v[lane]);
                                       }
                                   });
}

bool HarmonicMapping::IsAbsolute() const
{
    return true;
}
} // namespace Kestavo::MappingTools
