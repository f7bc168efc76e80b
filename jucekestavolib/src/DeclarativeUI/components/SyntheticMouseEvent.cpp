/*
 * Builds a juce::MouseEvent by hand, with no button or modifier held, the component as both its
 * target and its originator, and a click count of 1 without dragging.
 */
#include "DeclarativeUI/components/SyntheticMouseEvent.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
juce::MouseEvent MakeSyntheticMouseEvent(juce::Component& component)
{
    const juce::Point<float> origin;
    // Read once, so event time and press time are equal.
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), origin, juce::ModifierKeys(),
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, origin, now, 1, false);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
