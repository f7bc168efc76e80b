#pragma once

#include "widgets/frame/IPollingStatusBar.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The circular polling bar ("circularstatusbar"): a known fraction v strokes an arc centred in
 * the component from 12 o'clock clockwise to v × 2π, radius and stroke width (unscaled pixels)
 * times the render scale, with mitred joints and butt ends, in the "fg-" colour; an
 * indeterminate amount shows the component's text instead. @thread message
 */
class CircularStatusBar : public IPollingStatusBar
{
public:
    explicit CircularStatusBar(const std::string& name);

    void PaintSmartComponent(juce::Graphics& g) override;

    /** Both in unscaled pixels; the creation refuses what is negative or not finite. */
    void SetRadius(float radius) { mRadius = radius; }

    void SetThickness(float thickness) { mThickness = thickness; }

    float GetRadius() const { return mRadius; }

    float GetThickness() const { return mThickness; }

    /** The arc of a fraction at that scale, centred in the bounds; empty when the geometry
        is not finite. */
    juce::Path ArcPath(double fraction, float scale) const;

private:
    float mRadius = 0.0f;
    float mThickness = 1.0f;
};
} // namespace Kestavo::JuceKestavoLib
