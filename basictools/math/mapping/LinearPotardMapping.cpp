/*
 * Returns its input unchanged in both directions, so the block form can leave the array untouched,
 * and both parameters read as 0 because the curve has none.
 */
#include "math/mapping/LinearPotardMapping.h"

namespace Kestavo::MappingTools
{
float LinearPotardMapping::Map(float x) const
{
    return x;
}

float LinearPotardMapping::Unmap(float y) const
{
    return y;
}

float LinearPotardMapping::GetOrder() const
{
    return 0.0f;
}

float LinearPotardMapping::GetCenter() const
{
    return 0.0f;
}

void LinearPotardMapping::MapBlock(float*, unsigned) const
{
    // Identity: nothing to do.
}

bool LinearPotardMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
