#pragma once

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SmartComponent;

/**
 * A keyboard-navigation group of the accessibility layer, as a smart component that belongs to
 * one uses it: the focus order and the shortcut keys of the group. Not owned by the components.
 * @thread message
 */
class IFocusGroup
{
public:
    virtual ~IFocusGroup() = default;

    /** The next focusable component after `from` in that direction (skipping hidden, disabled
        and non-focusable ones), or null. */
    virtual juce::Component* GetNextFocusable(juce::Component* from, bool forward) = 0;

    /** The first (true) or last (false) focusable component of the group; null when empty. */
    virtual juce::Component* GetFirstOrLastFocusable(bool first) = 0;

    /** The component a key is the shortcut of; null when none or without a shortcut table. */
    virtual juce::Component* FindShortcut(const juce::KeyPress& key) = 0;

    /** The component's position in the group's order; -1 when not in it (or no order). */
    virtual int32_t IndexOf(const SmartComponent* /*component*/) const { return -1; }

    /** Inserts a component at that position of the order; false when the group keeps none or
        refuses the position. */
    virtual bool AddComponent(SmartComponent* /*component*/, int32_t /*index*/) { return false; }
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
