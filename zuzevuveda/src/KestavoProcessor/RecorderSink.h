#pragma once

#include "KestavoProcessor/IPerformanceManager.h"
#include "KestavoProcessor/PostedValues.h"
#include "performance/PerformanceRecords.h"

namespace Kestavo::JuceKestavoLib::Performance
{
class IPerformanceManager;
}

namespace Kestavo::ZuzevuvEda
{
/**
 * The processor host's measurements into a plug-in instance's performance recorder (not owned;
 * it outlives the sink): named values at once, those the audio thread posts once the message
 * thread delivers them, and the mixer's one record per host block while the recorder is enabled,
 * pushed into the recorder's lock-free audio ring.
 */
class RecorderSink : public IPerformanceManager
{
public:
    explicit RecorderSink(JuceKestavoLib::Performance::IPerformanceManager& recorder)
        : mRecorder(recorder)
    {
    }

    /** @thread any but the audio thread */
    void ReportValue(const char* name, const char* unit, float value) override;

    /** @thread audio */
    bool PostValue(const char* name, const char* unit, float value) noexcept override
    {
        return mPosted.Post(name, unit, value);
    }

    /** The recorder collects: its collection is on and its collector thread runs. @thread any */
    bool IsEnabled() const noexcept override;

    /** One copy into the recorder's ring and an index store; false when the ring is full.
        @thread audio */
    bool PushBlockStatistics(const BlockStatistics& statistics) noexcept override;

    /** Reports what the audio thread posted. @thread message */
    void DeliverPostedValues() { mPosted.DeliverTo(*this); }

    /** The recorder's record of a block: the engines' costs in us per sample. */
    static JuceKestavoLib::Performance::AudioStatistics
    ToAudioStatistics(const BlockStatistics& statistics) noexcept;

private:
    JuceKestavoLib::Performance::IPerformanceManager& mRecorder;
    PostedValues mPosted;
};
} // namespace Kestavo::ZuzevuvEda
