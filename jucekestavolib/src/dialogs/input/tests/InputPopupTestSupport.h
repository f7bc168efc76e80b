#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::InputPopupTest
{
// A press and release near the component's top left corner, delivered straight to it.
inline void Click(juce::Component& component)
{
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::Point<float> at{2.0f, 2.0f};
    const juce::MouseEvent event(
        juce::Desktop::getInstance().getMainMouseSource(), at, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, at, now, 1, false);
    component.mouseDown(event);
    component.mouseUp(event);
}
} // namespace Kestavo::InputPopupTest
