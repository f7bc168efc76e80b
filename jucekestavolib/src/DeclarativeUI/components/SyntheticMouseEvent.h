#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * A mouse event of the main mouse source at the component's origin, as a click makes it: for
 * replaying a press on a widget, or a mouse exit that ends a button's hover look after a menu.
 * @thread message
 */
juce::MouseEvent MakeSyntheticMouseEvent(juce::Component& component);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
