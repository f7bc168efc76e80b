#pragma once

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/** One host block as the mixer measured it (28 bytes). */
struct BlockStatistics
{
    float mProcessingMs = 0.0f;      // the whole block
    float mNsPerEngineFrame[4] = {}; // mixer records 0 to 3; 0 for an inactive record
    std::int16_t mHostFrames = 0;
    std::int16_t mHostInputBusCount = 0;
    float mSampleRate = 0.0f;
};

static_assert(sizeof(BlockStatistics) == 28);

/**
 * Takes named measurements (timings in "ms" or "s") for the performance recorder. Handlers
 * post how long an engine took to load its content; the mixer pushes one record per host block
 * while the recorder is enabled (RecorderSink forwards both to the plug-in's recorder).
 * @thread as each operation says
 */
class IPerformanceManager
{
public:
    virtual ~IPerformanceManager() = default;

    /** @thread any but the audio thread (it may lock and allocate) */
    virtual void ReportValue(const char* name, const char* unit, float value) = 0;

    /**
     * A value measured on the audio thread: kept without locking or allocating until the message
     * thread reports it; false when it could not be kept (nothing keeps it here). @thread audio
     */
    virtual bool PostValue(const char* /*name*/, const char* /*unit*/, float /*value*/) noexcept
    {
        return false;
    }

    /** Whether the recorder takes block statistics now; false: the mixer measures none.
        @thread audio */
    virtual bool IsEnabled() const noexcept { return false; }

    /** False when the statistics could not be queued. @thread audio */
    virtual bool PushBlockStatistics(const BlockStatistics& /*statistics*/) noexcept
    {
        return false;
    }
};
} // namespace Kestavo::ZuzevuvEda
