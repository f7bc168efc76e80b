#pragma once

// What the search bar and its result dialog share in reading the keys they are sent.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::SearchKeys
{
// A key pressed without Shift, Ctrl or Alt.
inline bool Plain(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
}
} // namespace Kestavo::JuceKestavoLib::SearchKeys
