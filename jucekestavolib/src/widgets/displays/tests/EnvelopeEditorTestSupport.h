#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the tests of the two multi-point envelope editors share.

namespace Kestavo::EnvelopeEditorTest
{
/** A mouse event of the main source at `at` on the component, pressed at `down`. */
inline juce::MouseEvent EventOn(juce::Component& component, juce::Point<float> at,
                                juce::Point<float> down,
                                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                int clicks = 1)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, now, down, now, clicks,
                            at != down);
}
} // namespace Kestavo::EnvelopeEditorTest
