/*
 * Derives a fill colour from the button's state, then fills and outlines either a plain rectangle
 * or, for a connected button, a path that rounds only the free corners.
 */
#include "lookandfeel/FlatButtonBackground.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kCornerSize = 6.0f;
} // namespace

void DrawFlatButtonBackground(juce::Graphics& g, juce::Button& button,
                              const juce::Colour& backgroundColour, bool isHighlighted, bool isDown)
{
    const juce::Rectangle<float> bounds = button.getLocalBounds().toFloat().reduced(0.5f, 0.5f);
    juce::Colour base =
        backgroundColour.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
            .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    if (isDown || isHighlighted)
    {
        // Down wins when both flags are set.
        base = base.contrasting(isDown ? 0.2f : 0.05f);
    }
    const juce::Colour outline = button.findColour(juce::ComboBox::outlineColourId);

    const bool flatOnLeft = button.isConnectedOnLeft();
    const bool flatOnRight = button.isConnectedOnRight();
    if (flatOnLeft || flatOnRight)
    {
        juce::Path path;
        // The four flags are top left, top right, bottom left and bottom right. Connected on the
        // left only, they are false, true, false, true; connected on both sides, no corner is
        // rounded.
        path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(),
                                 bounds.getHeight(), kCornerSize, kCornerSize, !flatOnLeft,
                                 !flatOnRight, !flatOnLeft, !flatOnRight);
        g.setColour(base);
        g.fillPath(path);
        g.setColour(outline);
        // The stroke is centred on the path, so an edge at 0.5 covers 0 to 1, one whole unit
        // inside the button.
        g.strokePath(path, juce::PathStrokeType(1.0f));
        return;
    }
    g.setColour(base);
    g.fillRect(bounds);
    g.setColour(outline);
    g.drawRect(bounds, 1.0f);
}
} // namespace Kestavo::JuceKestavoLib
