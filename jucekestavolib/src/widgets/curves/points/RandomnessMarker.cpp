#include "widgets/curves/points/RandomnessMarker.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// 0.3 and 0.5 of 255 to the nearest integer, halves to even.
constexpr uint8_t kAlpha = 76;
constexpr uint8_t kHighlightedAlpha = 128;

// A spread from its tip to the core circle's arc between two angles (clockwise from twelve
// o'clock), filled from the centre's colour to nothing at the tip, then once more turned by the
// transform.
void FillSpread(juce::Graphics& g, juce::Point<float> tip, juce::Point<float> centre, float radius,
                float fromAngle, float toAngle, juce::Colour colour,
                const juce::AffineTransform& second)
{
    juce::Path spread;
    spread.startNewSubPath(tip);
    spread.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, false);
    spread.closeSubPath();
    g.setGradientFill(
        juce::ColourGradient(colour, centre, colour.withAlpha(uint8_t{0}), tip, true));
    g.fillPath(spread);
    spread.applyTransform(second);
    g.fillPath(spread);
}
} // namespace

RandomnessMarker::RandomnessMarker(const std::string& name, int index, juce::Point<int> centre)
    : SmartComponent(name)
    , mIndex(index)
{
    setBounds(centre.x - getWidth() / 2, centre.y - getHeight() / 2, getWidth(), getHeight());
    setInterceptsMouseClicks(false, false);
}

RandomnessMarker::~RandomnessMarker() = default;

void RandomnessMarker::PaintSmartComponent(juce::Graphics& g)
{
    if (mHorizontalAmount == 0.0f && mVerticalAmount == 0.0f)
    {
        return;
    }
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto core = static_cast<float>(mCoreDiameter);
    const juce::Colour colour =
        juce::Colour(mColour).withAlpha(mHighlighted ? kHighlightedAlpha : kAlpha);
    const juce::Point<float> centre(w * 0.5f, h * 0.5f);
    const float radius = core * 0.5f;
    const float pi = juce::MathConstants<float>::pi;
    if (h * mVerticalAmount > core)
    {
        // The lower spread mirrors the upper one top to bottom.
        FillSpread(g, {w * 0.5f, (h - h * mVerticalAmount) * 0.5f}, centre, radius, -pi / 4.0f,
                   pi / 4.0f, colour, juce::AffineTransform::verticalFlip(h));
    }
    if (w * mHorizontalAmount > core)
    {
        FillSpread(g, {(w - w * mHorizontalAmount) * 0.5f, h * 0.5f}, centre, radius,
                   -3.0f * pi / 4.0f, -pi / 4.0f, colour,
                   juce::AffineTransform::rotation(pi, centre.x, centre.y));
    }
}
} // namespace Kestavo::JuceKestavoLib
