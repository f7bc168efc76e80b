/*
 * Draws where a randomised parameter could land and where it currently does land, underneath an
 * ordinary fader thumb. Reading the attributes stores entry indices for the amount, deviation and
 * lock; ReadSideParameter then copies those parameters' values into members, both at load and when
 * UpdateViewFromModel is told of a change. Paint works from these cached members plus the painted
 * parameter's current value: it shapes the deviation, scales, clamps and snaps it, draws the
 * result and hands over to WithFader::Paint.
 */
#include "widgets/sliders/features/WithFaderRandom.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/features/FeatureSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Alpha of the generated value's line when "rand-fader-color" is not given. */
constexpr uint8_t kRandFaderAlpha = 76;
/** Length of the generated value's line across the fader, in slider units. */
constexpr float kMarkerThickness = 2.0f;
} // namespace

void WithFaderRandom::SetAttributes(const XmlNode* node, const std::string& componentName,
                                    DeclarativeUI::SShared& shared,
                                    const DeclarativeUI::ParamAttributes& params)
{
    // Has to come first: the default of "rand-fader-color" below is derived from the fader colour
    // this call reads.
    WithFader::SetAttributes(node, componentName, shared);

    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    mRandAmountParamIndex = EntryTitled(params, "rand-amount");
    mDeviationParamIndex = EntryTitled(params, "deviation");
    mRandLockParamIndex = EntryTitled(params, "rand-lock");

    mRandColour =
        ReadColourAttributeOrDefault("rand-color", node, style, juce::Colour(mRandColour), shared)
            .getARGB();
    mRandFaderColour =
        ReadColourAttributeOrDefault("rand-fader-color", node, style,
                                     GetFaderColour().withAlpha(kRandFaderAlpha), shared)
            .getARGB();
    // Refuses a value that is no finite number, naming the attribute.
    mRandAmount = ReadBoundedFloatAttribute("rand-default-value", node, style, constants,
                                            std::numeric_limits<float>::max())
                      .value_or(mRandAmount);
    mTriangleRandom = ReadBoolAttribute("triangle-random", node, style, mTriangleRandom, constants);
    mShowRandomBackground =
        ReadBoolAttribute("show-random-background", node, style, mShowRandomBackground, constants);
    mScaledRandAmount =
        ReadBoolAttribute("scaled-rand-amount", node, style, mScaledRandAmount, constants);

    // Zero and negative arguments hide the range; the generated value's line stays, since Paint
    // tests this flag for the background alone.
    Slider().RegisterSlot<void(int)>("ShowRandomBackground",
                                     [this](int show)
                                     {
                                         mShowRandomBackground = show > 0;
                                         Slider().repaint();
                                     });

    // The amount, deviation and lock that a preset or the host's state set before the editor
    // opened show from the start; nothing is written while the editor opens.
    for (const int32_t entry : {mRandAmountParamIndex, mDeviationParamIndex, mRandLockParamIndex})
    {
        // Must stay after "rand-default-value" is read, or that default would overwrite the amount
        // parameter's value.
        ReadSideParameter(EntryParamId(entry));
    }
}

int32_t WithFaderRandom::EntryParamId(int32_t entry)
{
    return entry < 0 ? -1 : Slider().GetParamIdFromIdx(entry);
}

bool WithFaderRandom::ReadSideParameter(int32_t id)
{
    // An absent entry also maps to -1, so without this test an id of -1 would match the first
    // missing entry and a value would be requested for no parameter.
    if (id == -1)
    {
        return false;
    }
    ISlider& slider = Slider();
    // GetViewValue clamps to 0 .. 1 and mirrors a reversed slider.
    if (id == EntryParamId(mRandAmountParamIndex))
    {
        mRandAmount = slider.GetViewValue(id);
    }
    else if (id == EntryParamId(mDeviationParamIndex))
    {
        // Maps 0 .. 1 to -1 .. 1: 0.5 means no deviation and 0.75 becomes 0.5.
        mDeviation = 2.0f * slider.GetViewValue(id) - 1.0f;
    }
    else if (id == EntryParamId(mRandLockParamIndex))
    {
        mLocked = slider.GetViewValue(id) > 0.5f;
    }
    else
    {
        return false;
    }
    return true;
}

void WithFaderRandom::UpdateViewFromModel(int32_t id)
{
    if (ReadSideParameter(id))
    {
        Slider().repaint();
    }
}

// Inverts the distribution function in two pieces, one on each side of the peak. The negated test
// on the amount also sends NaN to 0, and it keeps width from being a zero divisor.
float WithFaderRandom::TriangularOffset(float deviation, float amount, float value)
{
    // The width b - a of the distribution is the amount: without one the offset is 0.
    if (!(amount > 0.0f))
    {
        return 0.0f;
    }
    const float u = (deviation + 1.0f) / 2.0f;
    const float a = -amount * value;
    const float b = amount * (1.0f - value);
    const float width = b - a;
    // -a / width equals value, the share of probability left of the peak. With amount 0.4, value
    // 0.5 and deviation 0.5, u is 0.75, a is -0.2 and b is 0.2, so this branch gives 0.2 -
    // sqrt(0.25 * 0.4 * 0.2), about 0.059. A deviation of 0 gives no offset at value 0.5, but
    // about 0.067 at value 0.2.
    if (u >= -a / width)
    {
        return b - std::sqrt(std::max(0.0f, (1.0f - u) * width * b));
    }
    return a + std::sqrt(std::max(0.0f, width * u * -a));
}

// Cuts 0 .. 1 into count equal slices and returns the slice's place on an even grid from 0 to 1.
// With 5 items, 0.7 falls in slice 3 and gives 3 / 4 = 0.75; 1.0 would be slice 5 and is clamped
// to 4. A count of 0 would hand std::clamp reversed bounds, so Paint tests for it first.
float WithFaderRandom::SnapToItem(float x, size_t count)
{
    const auto n = static_cast<float>(count);
    const float item = std::clamp(std::trunc(n * x), 0.0f, n - 1.0f);
    // A single item has no grid; the test avoids 0 / 0.
    return count > 1 ? item / (n - 1.0f) : 0.0f;
}

float WithFaderRandom::ShapedDeviation(float c) const
{
    return mTriangleRandom ? TriangularOffset(mDeviation, mRandAmount, c) : mDeviation;
}

size_t WithFaderRandom::PaintedItemCount()
{
    ISlider& slider = Slider();
    const DeclarativeUI::IParameterController& controller =
        slider.GetController(slider.GetPaintedParamId());
    return controller.IsDiscrete() ? controller.GetItemCount() : 0;
}

float WithFaderRandom::ThumbLength(float ratio)
{
    return Slider().GetLoadHeightScale() * GetFaderSize() * ratio;
}

void WithFaderRandom::Paint(juce::Graphics& g)
{
    ISlider& slider = Slider();
    if (mRandColour != 0u && mRandAmount > 0.0f && !mLocked && slider.GetEntryCount() > 0)
    {
        const float c = slider.GetViewValue(slider.GetPaintedParamId());
        const float s = ThumbLength(1.0f);
        if (mShowRandomBackground)
        {
            // Each end is clamped on its own, so value 0.9 with amount 0.3 covers 0.6 to 1.0.
            const juce::Rectangle<float> low = slider.GetValueBounds(Clamp01(c - mRandAmount), s);
            const juce::Rectangle<float> high = slider.GetValueBounds(Clamp01(c + mRandAmount), s);
            // The span between the two thumbs, along whichever axis the slider has.
            g.setColour(juce::Colour(mRandColour));
            g.fillRect(low.getUnion(high));
        }
        float offset = ShapedDeviation(c);
        if (mScaledRandAmount)
        {
            offset *= mRandAmount;
        }
        // With value 0.5, amount 0.4, deviation 0.5, the triangle off and scaling on, the offset
        // is 0.2 and this is 0.7.
        float generated = Clamp01(c + offset);
        if (const size_t count = PaintedItemCount(); count > 0)
        {
            generated = SnapToItem(generated, count);
        }
        // The line is centred on the box a full-length thumb would have at this value, so it marks
        // the middle of that thumb.
        const juce::Point<float> centre = slider.GetValueBounds(generated, s).getCentre();
        g.setColour(juce::Colour(mRandFaderColour));
        g.fillRect(slider.GetValueBounds(generated, kMarkerThickness).withCentre(centre));
    }
    // Comes last so that the thumb covers the range and the line, and stands outside the condition
    // so that the fader is painted even when nothing random is.
    WithFader::Paint(g);
}
} // namespace Kestavo::JuceKestavoLib
