#pragma once

#include "widgets/screens/StreamFeedbackTracer.h"

#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of StreamFeedbackTracer: the streams, columns and layout its tests check,
    which nothing else reads. */
class StreamFeedbackTracerTestAccess
{
public:
    static uint64_t GetAudioStreamCount(const StreamFeedbackTracer& tracer)
    {
        return tracer.mAudioCount;
    }

    static uint64_t GetValueStreamCount(const StreamFeedbackTracer& tracer)
    {
        return tracer.mValueCount;
    }

    static float GetSecondsShown(const StreamFeedbackTracer& tracer)
    {
        return tracer.mSecondsShown;
    }

    static float GetRate(const StreamFeedbackTracer& tracer) { return tracer.mRate; }

    static uint64_t GetPendingColumns(const StreamFeedbackTracer& tracer)
    {
        return tracer.mPending;
    }

    static bool HasResetRequest(const StreamFeedbackTracer& tracer) { return tracer.mResetRequest; }

    static float GetPaddingPx(const StreamFeedbackTracer& tracer) { return tracer.mPaddingPx; }

    static float GetDrawableHeight(const StreamFeedbackTracer& tracer)
    {
        return tracer.mDrawableHeight;
    }

    static const std::vector<int32_t>& GetStreamIds(const StreamFeedbackTracer& tracer)
    {
        return tracer.mStreamIds;
    }

    static const StreamFeedbackTracer::StreamState& GetStream(const StreamFeedbackTracer& tracer,
                                                              size_t s)
    {
        return tracer.mStreams.at(s);
    }

    /** Samples per column S of a pull: at least 1 (a history shorter than the width). */
    static uint64_t GetSamplesPerColumn(const StreamFeedbackTracer& tracer)
    {
        return tracer.GetSamplesPerColumn();
    }
};
} // namespace Kestavo::JuceKestavoLib
