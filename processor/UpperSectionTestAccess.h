#pragma once

#include "UpperSection.h"

namespace Kestavo::Processor
{
// The tests' peer of UpperSection: the levels and settings its tests check.
class UpperSectionTestAccess
{
public:
    static double GetKeyLevel(const UpperSection& upper, int key)
    {
        const int position = upper.mPosition[key & 127];
        return position < 0 ? 0.0 : upper.mLane[UpperSection::kLevel][position];
    }

    static double GetGain(const UpperSection& upper) { return upper.mGain; }

    static double GetReleaseCoefficient(const UpperSection& upper) { return upper.mRelease; }
};
} // namespace Kestavo::Processor
