#pragma once

#include "widgets/displays/Oscilloscope.h"

#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of Oscilloscope: the stream, trigger and display state its tests check, which
    nothing else reads, and the clock of the last read. */
class OscilloscopeTestAccess
{
public:
    static const std::vector<float>& GetDisplayValues(const Oscilloscope& scope)
    {
        return scope.mDisplay;
    }

    static const std::vector<float>& GetFrequencies(const Oscilloscope& scope)
    {
        return scope.mFrequencies;
    }

    static const std::vector<float>& GetSampleBuffer(const Oscilloscope& scope)
    {
        return scope.mSampleBuffer;
    }

    static float GetZoom(const Oscilloscope& scope) { return scope.mZoom; }

    static float GetSampleRate(const Oscilloscope& scope) { return scope.mSampleRate; }

    static float GetPeriod(const Oscilloscope& scope) { return scope.mPeriod; }

    static int32_t GetWindow(const Oscilloscope& scope) { return scope.mWindow; }

    static float GetTriggerPosition(const Oscilloscope& scope) { return scope.mTriggerPosition; }

    static int32_t GetSamplesRead(const Oscilloscope& scope) { return scope.mSamplesRead; }

    static int32_t GetMinimumSampleCount(const Oscilloscope& scope)
    {
        return scope.mMinimumSampleCount;
    }

    static bool IsConsumed(const Oscilloscope& scope) { return scope.mConsumed; }

    static bool IsBound(const Oscilloscope& scope) { return scope.IsBound(); }

    static bool IsPolling(const Oscilloscope& scope) { return scope.mInitTimer.isTimerRunning(); }

    /** Windows resampled for display so far. */
    static int32_t GetDrawCount(const Oscilloscope& scope) { return scope.mDrawCount; }

    static std::string GetSampleRateText(const Oscilloscope& scope)
    {
        return scope.GetSampleRateText();
    }

    static std::string GetPeriodText(const Oscilloscope& scope) { return scope.GetPeriodText(); }

    /** The steady clock in nanoseconds. */
    static int64_t Now() { return Oscilloscope::Now(); }

    /** The steady clock's time of the last read, in nanoseconds: an earlier one stands for a
        pause of the editor or the host. */
    static void SetLastReadTime(Oscilloscope& scope, int64_t nanoseconds)
    {
        scope.mLastReadTime = nanoseconds;
    }
};
} // namespace Kestavo::JuceKestavoLib
