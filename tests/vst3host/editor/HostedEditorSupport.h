#pragma once
// What the tests of the hosted editor share: a parameter of the hosted instance found by name.

#include "EditorShot.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Veltrane::HostTest
{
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
