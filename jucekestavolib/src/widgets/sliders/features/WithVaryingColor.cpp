/*
 * Turns the value of a slider's painted parameter into a background colour, either by blending
 * given colours or by varying the alpha of the present background. SetAttributes reads and checks
 * the settings and derives the alpha span from them, so it has to run before ColourFor can follow
 * settings other than the defaults. UpdateViewFromModel then feeds the view value through
 * ColourFor, which changes no state, and hands the result to the slider.
 */
#include "widgets/sliders/features/WithVaryingColor.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The integer part of the blend of one channel. */
juce::uint8 Blend(juce::uint8 towards, juce::uint8 neutral, float amount)
{
    // Truncated, not rounded: towards 255, neutral 0 and amount 0.5 mix to 127.5 and give 127.
    const float mixed =
        static_cast<float>(towards) * amount + static_cast<float>(neutral) * (1.0f - amount);
    return static_cast<juce::uint8>(std::clamp(std::trunc(mixed), 0.0f, 255.0f));
}
} // namespace

void WithVaryingColor::AddAttributes(AttributeList& list)
{
    using Kind = AttributeType;
    const AttributeValue unset(ArgbColour(0x00FFFFFFu));
    AddFeatureAttribute(list, "min-alpha", &WithVaryingColor::mMinAlpha, Kind::Double, 0.5);
    AddFeatureAttribute(list, "max-alpha", &WithVaryingColor::mMaxAlpha, Kind::Double, 1.0);
    AddFeatureAttribute(list, "alpha-origin", &WithVaryingColor::mAlphaOrigin, Kind::Double, 0.5);
    AddFeatureAttribute(list, "positive-color", &WithVaryingColor::mPositiveColour, Kind::Colour,
                        unset);
    AddFeatureAttribute(list, "neutral-color", &WithVaryingColor::mNeutralColour, Kind::Colour,
                        unset);
    AddFeatureAttribute(list, "negative-color", &WithVaryingColor::mNegativeColour, Kind::Colour,
                        unset);
}

void WithVaryingColor::SetAttributes(const XmlNode* node, const std::string& componentName,
                                     DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto number = [&](std::string_view name, float fallback)
    {
        return ReadBoundedFloatAttribute(name, node, style, constants,
                                         std::numeric_limits<float>::max())
            .value_or(fallback);
    };
    const auto refuse = [&](const char* what)
    { KESTAVO_THROW("(" + componentName + ") WithVaryingColor: " + what); };

    mMinAlpha = number("min-alpha", 0.5f);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(mMinAlpha >= 0.0f && mMinAlpha <= 1.0f))
    {
        refuse("Invalid min alpha");
    }
    mMaxAlpha = number("max-alpha", 1.0f);
    // Also keeps the maximum at or above the minimum; with the origin check this means the span
    // computed below can't be negative.
    if (!(mMinAlpha >= 0.0f && mMaxAlpha <= 1.0f && mMaxAlpha >= mMinAlpha))
    {
        refuse("Invalid max alpha");
    }
    mAlphaOrigin = number("alpha-origin", 0.5f);
    if (!(mAlphaOrigin >= 0.0f && mAlphaOrigin <= 1.0f))
    {
        refuse("Invalid alpha origin");
    }
    mPositiveColour =
        ReadColourAttributeOrDefault("positive-color", node, style, mPositiveColour, shared);
    mNeutralColour =
        ReadColourAttributeOrDefault("neutral-color", node, style, mNeutralColour, shared);
    mNegativeColour =
        ReadColourAttributeOrDefault("negative-color", node, style, mNegativeColour, shared);
    // The larger distance counts: the defaults give max(0.5 - 0.5, 1.0 - 0.5) = 0.5, so values 0
    // and 1 both reach the maximum alpha.
    mAlphaSpan = std::max(mAlphaOrigin - mMinAlpha, mMaxAlpha - mAlphaOrigin);
}

juce::Colour WithVaryingColor::ColourFor(float v, juce::Colour base) const
{
    // One colour with an alpha above 0 is enough for blending; those left unset still take part as
    // transparent white, so their side fades out.
    if (mPositiveColour.getAlpha() != 0 || mNeutralColour.getAlpha() != 0 ||
        mNegativeColour.getAlpha() != 0)
    {
        const juce::Colour towards = v >= 0.5f ? mPositiveColour : mNegativeColour;
        // 0 in the middle and 1 at either end: v = 0.75 gives 0.5, half positive and half neutral.
        // At v = 0.5 the neutral colour results, whichever side was chosen.
        const float amount = std::abs(2.0f * v - 1.0f);
        return juce::Colour(Blend(towards.getRed(), mNeutralColour.getRed(), amount),
                            Blend(towards.getGreen(), mNeutralColour.getGreen(), amount),
                            Blend(towards.getBlue(), mNeutralColour.getBlue(), amount),
                            Blend(towards.getAlpha(), mNeutralColour.getAlpha(), amount));
    }
    const float distance = std::abs(v - mAlphaOrigin);
    // With no span (origin and both alphas equal) the origin alone has the lowest alpha.
    const float fraction = mAlphaSpan > 0.0f ? std::clamp(distance / mAlphaSpan, 0.0f, 1.0f)
                                             : (distance == 0.0f ? 0.0f : 1.0f);
    // With the defaults v = 0.25 lies 0.25 from the origin, half the span, so alpha is 0.5 + 0.5 *
    // 0.5 = 0.75 and the byte 191.
    const float alpha = mMinAlpha + fraction * (mMaxAlpha - mMinAlpha);
    const auto byte = alpha <= 0.0f   ? juce::uint8{0}
                      : alpha >= 1.0f ? juce::uint8{255}
                                      : static_cast<juce::uint8>(std::lround(alpha * 255.0f));
    return base.withAlpha(byte);
}

void WithVaryingColor::UpdateViewFromModel(int32_t id)
{
    ISlider& slider = *GetSlider();
    if (slider.GetEntryCount() == 0 || id != slider.GetPaintedParamId())
    {
        return;
    }
    // The base is the current background; replacing its alpha instead of scaling it keeps repeated
    // updates from adding up.
    slider.SetBackgroundColour(
        ColourFor(slider.GetViewValue(id), slider.GetBackground().GetColour()));
    slider.repaint();
}
} // namespace Kestavo::JuceKestavoLib
