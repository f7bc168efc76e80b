#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools::BlockForms
{
// Applies lanes(float[4]) to the first count/4 groups of four values; the values after the last
// whole group are left unchanged, as the four-lane block forms do.
template <class Lanes> void ForEachGroupOfFour(float* values, unsigned count, Lanes&& lanes)
{
    const unsigned groups = count / 4;
    for (unsigned group = 0; group < groups; ++group)
    {
        lanes(values + 4 * group);
    }
}

// Applies the curve's Map to every value.
inline void MapEachValue(const IPotardMapping& curve, float* values, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
    {
        values[i] = curve.Map(values[i]);
    }
}
} // namespace Kestavo::MappingTools::BlockForms
