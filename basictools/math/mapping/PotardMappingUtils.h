#pragma once

#include "math/mapping/PotardMappingHolder.h"

#include <string_view>

namespace Kestavo::PotardMappingUtils
{
// Fills holder with the curve of a type number (0 and 1 linear, 2 X, 3 InvX, 4 Exp,
// 5 BipolarExp, 6 BipolarX, 7 BipolarVariableCenterInvPow, 8 PotA, 9 EnveloppeTime, 10 MixerTime,
// 11 VuMeter, 12 Harmonic, 13 reverse, 14 PiecewiseLinear, 15 Inverse (order as minimum, center
// as maximum), 16 StToFreq (order as base, center as b)). Throws CException for a type above 16
// and when the Inverse curve refuses its range.
MappingTools::PotardMappingHolder& MakeMapping(MappingTools::PotardMappingHolder& holder,
                                               unsigned type, float order, float center);

// Fills holder from a mapping text: a type name (compared exactly, case included), optionally
// followed by "(order)" or "(order,center)". Throws CException for an unknown name or
// unreadable parameters.
MappingTools::PotardMappingHolder& MakeMappingFromName(MappingTools::PotardMappingHolder& holder,
                                                       std::string_view text);
} // namespace Kestavo::PotardMappingUtils
