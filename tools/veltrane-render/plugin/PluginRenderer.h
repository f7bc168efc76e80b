#pragma once
// Hosts a VST3 bundle through JUCE's VST3 hosting (an independent, real host) and renders a
// request block by block: MIDI in the block's MIDI buffer at its sample offsets, parameter
// changes as host edits before the block they fall into. The calling thread acts as JUCE's
// message thread.

#include "PluginRenderRequest.h"

#include <cstdint>
#include <string>

namespace juce
{
class AudioPluginInstance;
class AudioProcessorParameter;
class String;
} // namespace juce

namespace Veltrane::Render
{

class PluginRenderer
{
public:
    /** A bundle path from the tool's command line as JUCE text: empty unless it is well-formed
        UTF-8, so that an ill-formed path names no bundle (the callers then say so). */
    static juce::String BundlePathText(const char* path);

    /** The instance's parameter of a host parameter id; null when it has none. */
    static juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& instance,
                                                        std::uint32_t id);

    /**
     * Sets a state chunk file (a preset file) as the instance's state, as a host restores a
     * project: false with a message when the file does not read or the plug-in refuses it.
     * @thread message
     */
    static bool SetStateFromFile(juce::AudioPluginInstance& instance, const std::string& path,
                                 std::string& error);

    /** Loads the request's bundle and renders through a new instance of it. @thread message */
    static bool Render(const VeltranePluginRequest& request, float* left, float* right,
                       std::string& error);

    /**
     * Renders through an instance the caller made (the bundle of the request is not used): the
     * state file and the parameter values first, then the events block by block.
     * @thread message
     */
    static bool RenderInstance(juce::AudioPluginInstance& instance,
                               const VeltranePluginRequest& request, float* left, float* right,
                               std::string& error);
};

} // namespace Veltrane::Render
