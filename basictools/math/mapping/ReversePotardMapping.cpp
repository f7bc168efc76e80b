/*
 * Computes the mirrored curve y = 1 - x, for single values and in place over a block. Both
 * directions use the same formula because mirroring twice gives the start value: 0.3 becomes 0.7
 * and 0.7 becomes 0.3 again.
 */
#include "math/mapping/ReversePotardMapping.h"

#include "math/mapping/BlockForms.h"

namespace Kestavo::MappingTools
{
float ReversePotardMapping::Map(float x) const
{
    return 1.0f - x;
}

float ReversePotardMapping::Unmap(float y) const
{
    return 1.0f - y;
}

float ReversePotardMapping::GetOrder() const
{
    return 0.0f;
}

float ReversePotardMapping::GetCenter() const
{
    return 0.0f;
}

void ReversePotardMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::ForEachGroupOfFour(values, count,
                                   [](float* v)
                                   {
                                       for (int lane = 0; lane < 4; ++lane)
                                       {
                                           v[lane] = 1.0f - v[lane];
                                       }
                                   });
}

// The result is still normalized, so ValueRange scales it to its own minimum and maximum.
bool ReversePotardMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
