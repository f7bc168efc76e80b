#pragma once
// What the tests of the hosted editor share: Xlib prepared before JUCE opens the display, and a
// parameter of the hosted instance found by name.

#include "EditorShot.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Veltrane::HostTest
{
// Xlib must be thread-safe and its errors non-fatal before JUCE opens the display.
inline const bool kXlibPrepared = []
{
    Render::EditorShot::PrepareXlib();
    return true;
}();

/** The hosted instance's parameter of that name; none when it has no such parameter. */
inline juce::AudioProcessorParameter* ParameterNamed(juce::AudioPluginInstance& instance,
                                                     const juce::String& name)
{
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
    {
        if (parameter->getName(100) == name)
        {
            return parameter;
        }
    }
    return nullptr;
}
} // namespace Veltrane::HostTest
