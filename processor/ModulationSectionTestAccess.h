#pragma once

#include "ModulationSection.h"

namespace Kestavo::Processor
{
// The tests' peer of ModulationSection: the LFO's settings its tests check.
class ModulationSectionTestAccess
{
public:
    static double GetIncrement(const ModulationSection& modulation)
    {
        return modulation.mIncrement;
    }

    static double GetTempoFactor(const ModulationSection& modulation)
    {
        return modulation.mTempoFactor;
    }

    static int GetWave(const ModulationSection& modulation) { return modulation.mWave; }

    static double GetTremoloDepth(const ModulationSection& modulation)
    {
        return modulation.mTremoloDepth;
    }
};
} // namespace Kestavo::Processor
