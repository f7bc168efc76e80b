#pragma once

#include "lookandfeel/BaseLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
/**
 * The look-and-feel of the sound-design window's parts ("SDLookAndFeel"): BaseLookAndFeel with
 * its own scroll bars (white area, black slot, white thumb, no arrow buttons), button
 * backgrounds (square unless connected on the left or right, then rounded on the free side) and
 * toggle buttons (a white triangle that turns when on, the collapse mark of the issue groups).
 * Each window part that uses it owns an instance. @thread message
 */
class SDLookAndFeel : public BaseLookAndFeel
{
public:
    SDLookAndFeel();

    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                       int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                       bool isMouseOver, bool isMouseDown) override;

    bool areScrollbarButtonsVisible() override { return false; }

    void drawButtonBackground(juce::Graphics& g, juce::Button& button,
                              const juce::Colour& backgroundColour, bool isHighlighted,
                              bool isDown) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted,
                          bool isDown) override;

    /** The toggle's triangle for a button `width` wide: corners (0, 0), (w, 0) and
        (w / 2, w * sqrt(3) / 2), turned by 0.5 radians about (0, 0) when on. */
    static juce::Path ToggleTriangle(float width, bool on);
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
