#pragma once
// Hosts a VST3 bundle through JUCE's VST3 hosting (an independent, real host) and renders a
// request block by block: MIDI in the block's MIDI buffer at its sample offsets, parameter
// changes as host edits before the block they fall into. The calling thread acts as JUCE's
// message thread.

#include "PluginRenderRequest.h"

#include <string>

namespace Veltrane::Render
{

class PluginRenderer
{
public:
    static bool Render(const VeltranePluginRequest& request, float* left, float* right,
                       std::string& error);
};

} // namespace Veltrane::Render
