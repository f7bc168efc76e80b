#pragma once

#include "Utils/AttributeList.h"
#include "widgets/sliders/SliderFeature.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * Recolours the slider's background with its main (painted) parameter's value, in view
 * orientation. With a colour given ("negative-color", "neutral-color", "positive-color", any with
 * an alpha above 0) it blends the neutral colour towards the negative one below the middle and
 * towards the positive one above it, all four channels. Otherwise it keeps the background's colour
 * and sets its alpha from the value's distance to "alpha-origin": "min-alpha" there, up to
 * "max-alpha" one alpha span away (the span is fixed at set-up). Alphas are fractions 0 .. 1.
 * @thread message
 */
class WithVaryingColor : public SliderFeature
{
public:
    static void AddAttributes(AttributeList& list);
    /** Reads the alphas, the origin and the colours, then fixes the span. Throws CException
        "(" + componentName + ") WithVaryingColor: Invalid min alpha" (or "max alpha", "alpha
        origin") for a value outside 0 .. 1 or a maximum below the minimum. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared);
    /** Recomputes the background colour and repaints when id is the painted parameter. */
    void UpdateViewFromModel(int32_t id);

    float GetAlphaOrigin() const { return mAlphaOrigin; }

    float GetMinAlpha() const { return mMinAlpha; }

    float GetMaxAlpha() const { return mMaxAlpha; }

    /** The divisor of the distance to the origin; 0 when origin and both alphas meet. */
    float GetAlphaSpan() const { return mAlphaSpan; }

    juce::Colour GetPositiveColour() const { return mPositiveColour; }

    juce::Colour GetNeutralColour() const { return mNeutralColour; }

    juce::Colour GetNegativeColour() const { return mNegativeColour; }

    /** The background colour for a value v (view orientation) from a base colour. */
    juce::Colour ColourFor(float v, juce::Colour base) const;

protected:
    WithVaryingColor() = default;
    ~WithVaryingColor() = default;

private:
    /** Normalized value of the lowest alpha. */
    float mAlphaOrigin = 0.5f;
    float mMinAlpha = 0.5f;
    float mMaxAlpha = 1.0f;
    float mAlphaSpan = 1.0f;
    /** Transparent white: not given. */
    juce::Colour mPositiveColour{0x00FFFFFFu};
    juce::Colour mNeutralColour{0x00FFFFFFu};
    juce::Colour mNegativeColour{0x00FFFFFFu};
};
} // namespace Kestavo::JuceKestavoLib
