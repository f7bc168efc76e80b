#pragma once

#include "performance/PerformanceRecords.h"

namespace Kestavo::JuceKestavoLib::Performance
{
/**
 * Takes the statistics of each frame the editor's root view renders through OpenGL, once at the
 * frame's end with its context current: after JUCE's repaint of the components in a frame that
 * repaints them (the frame buffer of the components' image may then be the bound one), else at
 * the end of the root's OpenGL callback.
 * @thread render (the OpenGL context's thread); must not block
 */
class GLFrameStatisticsReceiver
{
public:
    virtual void ReceiveFrameStatistics(const FrameStatistics& statistics) noexcept = 0;

    virtual ~GLFrameStatisticsReceiver() = default;
};
} // namespace Kestavo::JuceKestavoLib::Performance
