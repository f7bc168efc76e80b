/*
 * Snaps a dragged value to a grid of equal steps. SetAttributes and the slot it registers set the
 * number of steps, and ApplyValueDelta reads it afresh on every call, so a change takes effect
 * with the next movement.
 */
#include "widgets/sliders/features/WithDiscretization.h"

#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/SliderKeywordParsers.h"

#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
void WithDiscretization::AddAttributes(AttributeList& list)
{
    AddFeatureAttribute(list, "steps", &WithDiscretization::mSteps, AttributeType::Int,
                        int64_t{-1});
    AddFeatureAttribute(list, "apply-discretization-only-on", &WithDiscretization::mModifierMask,
                        AttributeType::Int, int64_t{0},
                        [](std::string_view text, std::string_view)
                        { return AttributeValue(int64_t{ParseMouseModifiers(text)}); });
}

void WithDiscretization::SetAttributes(const XmlNode* node, const std::string& componentName,
                                       DeclarativeUI::SShared& shared)
{
    static_cast<void>(componentName);
    mSteps =
        ReadBoundedIntAttribute("steps", node, shared.GetPredefinedStyle(node),
                                shared.GetDoubleConstants(), std::numeric_limits<int32_t>::max())
            .value_or(-1);
    mModifierMask = ReadMouseModifiers("apply-discretization-only-on", node, mModifierMask, shared);
    GetSlider()->RegisterSlot<void(int)>("SetNbDiscretizationSteps",
                                         [this](int steps) { mSteps = steps; });
}

ValueDeltaResult WithDiscretization::ApplyValueDelta(float value, float delta)
{
    constexpr ValueDeltaResult kDeclined{-1.0f, false};
    // This test comes before the one for a zero delta, so without the modifier even a drag that
    // has not moved is declined.
    if (mModifierMask != 0 &&
        (juce::ModifierKeys::currentModifiers.getRawFlags() & mModifierMask) == 0)
    {
        return kDeclined;
    }
    if (delta == 0.0f)
    {
        return {value, false};
    }
    if (mSteps < 2)
    {
        return kDeclined;
    }
    ISlider& slider = *GetSlider();
    const MappingTools::ValueRange& range =
        slider.GetController(slider.GetMainParamId()).GetValueRange();
    // N positions have N - 1 gaps: 11 steps over 0 to 10 give 10 / 10 = 1. The test for fewer than
    // 2 steps above keeps the divisor from being 0.
    const float step =
        (range.FromNormalized(1.0f) - range.FromNormalized(0.0f)) / static_cast<float>(mSteps - 1);
    // A range of zero width has no steps.
    if (step == 0.0f || !std::isfinite(step))
    {
        return kDeclined;
    }
    // With that range, if linear, value 0.5 and delta 0.07 give plain 5.7, snapped to 6, result
    // 0.6 and true. Delta 0.03 gives 5.3, which falls back to 5, so nothing has moved.
    const float plain = range.FromNormalized(value + delta);
    const float snapped = std::round(plain / step) * step;
    const float result = range.ToNormalized(snapped);
    return {result, result != value};
}
} // namespace Kestavo::JuceKestavoLib
