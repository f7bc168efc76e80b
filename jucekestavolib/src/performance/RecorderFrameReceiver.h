#pragma once

#include "performance/GLFrameStatisticsReceiver.h"
#include "performance/IPerformanceManager.h"

namespace Kestavo::JuceKestavoLib::Performance
{
/**
 * The editor's frames into a performance recorder (not owned; it outlives the receiver): each
 * frame is pushed into the recorder's lock-free ring, and a frame the full ring refuses is lost.
 * @thread render (the OpenGL context's thread)
 */
class RecorderFrameReceiver : public GLFrameStatisticsReceiver
{
public:
    explicit RecorderFrameReceiver(IPerformanceManager& recorder)
        : mRecorder(recorder)
    {
    }

    void ReceiveFrameStatistics(const FrameStatistics& statistics) noexcept override
    {
        (void)mRecorder.PushFrameStatistics(statistics);
    }

    IPerformanceManager& GetRecorder() const { return mRecorder; }

private:
    IPerformanceManager& mRecorder;
};
} // namespace Kestavo::JuceKestavoLib::Performance
