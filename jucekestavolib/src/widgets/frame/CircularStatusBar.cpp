/*
 * Paints a polled value as a ring segment over the component's background. Without a polled value,
 * or while inactive, the background is all that appears; a value that is no known fraction brings
 * the text, and a known one the arc.
 */
#include "widgets/frame/CircularStatusBar.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
CircularStatusBar::CircularStatusBar(const std::string& name)
    : IPollingStatusBar(name)
{
}

juce::Path CircularStatusBar::ArcPath(double fraction, float scale) const
{
    juce::Path arc;
    // With radius 10, scale 2 and fraction 0.25 the arc has radius 20 and ends at a quarter turn,
    // at 3 o'clock.
    const float radius = scale * mRadius;
    const float end = static_cast<float>(fraction) * juce::MathConstants<float>::twoPi;
    if (!std::isfinite(radius) || radius < 0.0f || !std::isfinite(end))
    {
        return arc;
    }
    // JUCE's angles start straight up and run clockwise.
    arc.addCentredArc(static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f,
                      radius, radius, 0.0f, 0.0f, end, true);
    return arc;
}

void CircularStatusBar::PaintSmartComponent(juce::Graphics& g)
{
    ADrawable& look = GetCurrentDrawable();
    look.DrawBackground(g);
    const double* polled = GetPolledValue();
    if (polled == nullptr || !IsActive())
    {
        return;
    }
    const double value = *polled;
    if (!IsKnownFraction(value))
    {
        look.DrawTextPart(g);
        return;
    }
    const float scale = GetRenderScale();
    const float thickness = scale * mThickness;
    // A stroke width that is negative or not finite never reaches JUCE; the background stays.
    if (!std::isfinite(thickness) || thickness < 0.0f)
    {
        return;
    }
    g.setColour(look.GetForeground().GetColour());
    g.strokePath(
        ArcPath(value, scale),
        juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace Kestavo::JuceKestavoLib
