#pragma once

#include "BassSection.h"

namespace Kestavo::Processor
{
// The tests' peer of BassSection: the waiting note and the settings its tests check.
class BassSectionTestAccess
{
public:
    static int GetPendingNote(const BassSection& bass) { return bass.mPending; }

    static double GetReleaseCoefficient(const BassSection& bass) { return bass.mRelease; }

    static double GetArpIncrement(const BassSection& bass) { return bass.mArpIncrement; }

    static double GetArpTempoFactor(const BassSection& bass) { return bass.mArpTempoFactor; }
};
} // namespace Kestavo::Processor
