#pragma once

#include "performance/PerformanceRecords.h"

namespace Kestavo::JuceKestavoLib::Performance
{
/**
 * Takes the statistics of each frame the editor's root view renders through OpenGL. Called at
 * the end of the root's OpenGL callback, with the frame still current in the OpenGL context.
 * @thread render (the OpenGL context's thread); must not block
 */
class GLFrameStatisticsReceiver
{
public:
    virtual void ReceiveFrameStatistics(const FrameStatistics& statistics) noexcept = 0;

    virtual ~GLFrameStatisticsReceiver() = default;
};
} // namespace Kestavo::JuceKestavoLib::Performance
