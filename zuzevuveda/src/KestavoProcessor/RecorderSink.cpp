/*
 * Passes measurements on to the performance recorder: a null name or unit becomes an empty string,
 * and a block's statistics are converted to the recorder's own record before they are pushed.
 */
#include "KestavoProcessor/RecorderSink.h"

#include "performance/IPerformanceManager.h"

#include <cstddef>

namespace Kestavo::ZuzevuvEda
{
void RecorderSink::ReportValue(const char* name, const char* unit, float value)
{
    mRecorder.SetNamedValue(name != nullptr ? name : "", unit != nullptr ? unit : "", value);
}

bool RecorderSink::IsEnabled() const noexcept
{
    return mRecorder.IsEnabled();
}

bool RecorderSink::PushBlockStatistics(const BlockStatistics& statistics) noexcept
{
    return mRecorder.PushAudioStatistics(ToAudioStatistics(statistics));
}

JuceKestavoLib::Performance::AudioStatistics
RecorderSink::ToAudioStatistics(const BlockStatistics& statistics) noexcept
{
    JuceKestavoLib::Performance::AudioStatistics record;
    record.blockTime = statistics.mProcessingMs;
    for (std::size_t slot = 0; slot < record.slotCosts.size(); ++slot)
    {
        // Nanoseconds to microseconds: 2500 ns per frame is stored as 2.5. The recorder's array
        // sets the loop's length, so mNsPerEngineFrame needs at least as many entries.
        record.slotCosts[slot] = statistics.mNsPerEngineFrame[slot] * 1e-3f;
    }
    record.sampleCount = statistics.mHostFrames;
    record.busCount = statistics.mHostInputBusCount;
    record.sampleRate = statistics.mSampleRate;
    return record;
}
} // namespace Kestavo::ZuzevuvEda
