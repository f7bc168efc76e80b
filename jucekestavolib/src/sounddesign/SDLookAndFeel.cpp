/*
 * Paints scroll bars, button backgrounds and triangular toggles with JUCE paths and gradients. The
 * scroll bar is built up in layers, from the area through the slot and its shading to the thumb,
 * its tint and its outline, so the order of the fills matters. Nothing is kept between calls; each
 * drawing depends on its arguments and the component's state.
 */
#include "sounddesign/SDLookAndFeel.h"

#include "lookandfeel/FlatButtonBackground.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
constexpr float kToggleTurn = 0.5f;
constexpr float kTriangleHeight = 0.8660254f;
} // namespace

SDLookAndFeel::SDLookAndFeel()
    : BaseLookAndFeel("SDLookAndFeel")
{
}

void SDLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& /*scrollbar*/, int x, int y,
                                  int width, int height, bool isScrollbarVertical,
                                  int thumbStartPosition, int thumbSize, bool /*isMouseOver*/,
                                  bool /*isMouseDown*/)
{
    g.setColour(juce::Colour(0xFFFFFFFFu));
    g.fillRect(x, y, width, height);

    // Bars thicker than 15 get a 1 pixel margin around the slot, and the thumb sits 1 pixel
    // further in. A vertical bar 16 wide has a slot 14 wide with radius 7 and a thumb 12 wide with
    // radius 6; one 10 wide has a slot of 10 and a thumb of 8.
    const float slotIndent = std::min(width, height) > 15 ? 1.0f : 0.0f;
    const float thumbIndent = slotIndent + 1.0f;
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const auto fw = static_cast<float>(width);
    const auto fh = static_cast<float>(height);
    const auto thumbStart = static_cast<float>(thumbStartPosition);
    const auto thumbLength = static_cast<float>(thumbSize);

    juce::Path slot;
    juce::Path thumb;
    if (isScrollbarVertical)
    {
        const float slotWidth = fw - 2.0f * slotIndent;
        slot.addRoundedRectangle(fx + slotIndent, fy + slotIndent, slotWidth,
                                 fh - 2.0f * slotIndent, slotWidth * 0.5f);
        const float thumbWidth = fw - 2.0f * thumbIndent;
        if (thumbSize > 0)
            thumb.addRoundedRectangle(fx + thumbIndent, thumbStart + thumbIndent, thumbWidth,
                                      thumbLength - 2.0f * thumbIndent, thumbWidth * 0.5f);
    }
    else
    {
        const float slotHeight = fh - 2.0f * slotIndent;
        slot.addRoundedRectangle(fx + slotIndent, fy + slotIndent, fw - 2.0f * slotIndent,
                                 slotHeight, slotHeight * 0.5f);
        const float thumbHeight = fh - 2.0f * thumbIndent;
        if (thumbSize > 0)
            thumb.addRoundedRectangle(thumbStart + thumbIndent, fy + thumbIndent,
                                      thumbLength - 2.0f * thumbIndent, thumbHeight,
                                      thumbHeight * 0.5f);
    }

    // The slot: white overlaid with opaque black, then its shading.
    g.setColour(juce::Colours::white.overlaidWith(juce::Colours::black));
    g.fillPath(slot);
    const float thickness = isScrollbarVertical ? fw : fh;
    const juce::Point<float> nearEdge =
        isScrollbarVertical ? juce::Point<float>(fx, 0.0f) : juce::Point<float>(0.0f, fy);
    const juce::Point<float> across =
        isScrollbarVertical ? juce::Point<float>(1.0f, 0.0f) : juce::Point<float>(0.0f, 1.0f);
    // The gradient runs across the bar, not along it. At thickness 20 it is clear up to 12 and
    // darkens from there to the far edge at 20.
    g.setGradientFill(juce::ColourGradient(
        juce::Colours::transparentBlack, nearEdge + across * (thickness * 0.6f),
        juce::Colour(0x19000000u), nearEdge + across * thickness, false));
    g.fillPath(slot);

    g.setColour(juce::Colours::white);
    g.fillPath(thumb);
    // The thumb's highlight over the far half of the bar's thickness.
    g.setGradientFill(juce::ColourGradient(
        juce::Colour(0x10000000u), nearEdge + across * (thickness * 0.5f),
        juce::Colours::transparentBlack, nearEdge + across * thickness, false));
    // A gradient holds its first colour before its start point, so without the clip the near half
    // of the thumb would be tinted too. Taking width - width / 2 covers odd sizes: 15 wide clips
    // from 7 for 8 pixels. The state is restored so that the outline below goes round the whole
    // thumb.
    g.saveState();
    if (isScrollbarVertical)
        g.reduceClipRegion(x + width / 2, y, width - width / 2, height);
    else
        g.reduceClipRegion(x, y + height / 2, width, height - height / 2);
    g.fillPath(thumb);
    g.restoreState();

    g.setColour(juce::Colour(0x4C000000u));
    g.strokePath(thumb, juce::PathStrokeType(0.4f));
}

void SDLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                         const juce::Colour& backgroundColour, bool isHighlighted,
                                         bool isDown)
{
    DrawFlatButtonBackground(g, button, backgroundColour, isHighlighted, isDown);
}

juce::Path SDLookAndFeel::ToggleTriangle(float width, bool on)
{
    // For width 20 the corners are (0, 0), (20, 0) and (10, 17.3), a triangle pointing down.
    // Turned, the last two move to about (17.6, 9.6) and (0.5, 20), so it stays right of x = 0 but
    // reaches lower than before.
    juce::Path triangle;
    triangle.addTriangle(0.0f, 0.0f, width, 0.0f, 0.5f * width, kTriangleHeight * width);
    if (on)
        triangle.applyTransform(juce::AffineTransform::rotation(kToggleTurn));
    return triangle;
}

void SDLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                                     bool /*isHighlighted*/, bool /*isDown*/)
{
    // Only the button's width sets the size; its height is not consulted, so a low button cuts the
    // triangle off.
    const juce::Path triangle =
        ToggleTriangle(static_cast<float>(button.getWidth()), button.getToggleState());
    if (g.getClipBounds().isEmpty() || triangle.isEmpty())
        return;
    g.setColour(juce::Colours::white);
    g.fillPath(triangle);
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
