#pragma once

#include "VeltraneProcessor.h"

namespace Kestavo::Processor
{
// The tests' peer of VeltraneProcessor: the processor's own state and its sections, which nothing
// else reads from outside.
class VeltraneProcessorTestAccess
{
public:
    static double GetSampleRate(const VeltraneProcessor& engine) { return engine.mSampleRate; }

    /** Whether the next block without an event is skipped. */
    static bool IsAtRest(const VeltraneProcessor& engine) { return engine.IsAtRest(); }

    /** The frames of silence after which the processor rests, for its current settings. */
    static double RestAfterFrames(const VeltraneProcessor& engine)
    {
        return engine.RestAfterFrames();
    }

    static const EffectSettings& GetEffectSettings(const VeltraneProcessor& engine)
    {
        return engine.mFx;
    }

    // The reverb's models and engine. @thread message (processing stopped)
    static ImpulseResponseBank& GetImpulseResponses(VeltraneProcessor& engine)
    {
        return engine.mImpulseResponses;
    }

    static const KeyRouting& GetRouting(const VeltraneProcessor& engine) { return engine.mRouting; }

    static const UpperSection& GetUpperSection(const VeltraneProcessor& engine)
    {
        return engine.mUpper;
    }

    static const BassSection& GetBassSection(const VeltraneProcessor& engine)
    {
        return engine.mBass;
    }

    static const ModulationSection& GetModulationSection(const VeltraneProcessor& engine)
    {
        return engine.mModulation;
    }

    static const FilterSection& GetFilterSection(const VeltraneProcessor& engine)
    {
        return engine.mFilter;
    }

    static int GetResonatorMode(const VeltraneProcessor& engine)
    {
        return engine.mResonator.GetMode();
    }

    static double GetMasterGain(const VeltraneProcessor& engine) { return engine.mMasterGain; }

    static double GetAftertouch(const VeltraneProcessor& engine) { return engine.mAftertouch; }

    // Whether an effect line is still being cleared after a reset.
    static bool IsClearingEffectLines(const VeltraneProcessor& engine)
    {
        return engine.mChorus.IsClearingLines() || engine.mAnalogDelay.IsClearingLine() ||
               engine.mDigitalDelay.IsClearingLines();
    }
};
} // namespace Kestavo::Processor
