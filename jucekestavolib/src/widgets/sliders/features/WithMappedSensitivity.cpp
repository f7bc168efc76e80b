/*
 * Turns a drag's current value into a sensitivity. Set-up reads the two ends and the curve name
 * and builds one range from them; during a drag GetSensitivity reads the parameter's view value,
 * PositionOf places it on the curve, and the range gives the sensitivity for that position. Set-up
 * has to run first, since it fills the range and the bipolar flag that the drag path reads.
 */
#include "widgets/sliders/features/WithMappedSensitivity.h"

#include "CException.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "math/mapping/PotardMappingHolder.h"
#include "math/mapping/PotardMappingUtils.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/ISlider.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Used for either end that is not given. At this rate the full range takes 250 pixels of drag (1 /
// 0.004).
constexpr float kDefaultSensitivity = 0.004f;
/** Ctrl or the right button: one sixteenth. */
constexpr float kFineFactor = 0.0625f;
// A single one of these bits is enough for the fine rate, and holding several still applies the
// factor once.
constexpr int kFineModifiers = juce::ModifierKeys::ctrlModifier |
                               juce::ModifierKeys::commandModifier |
                               juce::ModifierKeys::rightButtonModifier;
} // namespace

void WithMappedSensitivity::AddAttributes(AttributeList& list)
{
    AddFeatureAttribute(list, "bipolar-sensitivity", &WithMappedSensitivity::mBipolarSensitivity,
                        AttributeType::Bool, false);
}

void WithMappedSensitivity::SetAttributes(const XmlNode* node, const std::string& componentName,
                                          DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto number = [&](std::string_view name)
    {
        return ReadBoundedFloatAttribute(name, node, style, constants,
                                         std::numeric_limits<float>::max())
            .value_or(kDefaultSensitivity);
    };
    const float minimum = number("min-sensitivity");
    // Written as a negated comparison so that NaN is rejected together with zero and negative
    // numbers.
    if (!(minimum > 0.0f))
    {
        KESTAVO_THROW("(" + componentName + ") WithMappedSensitivity: Invalid min sensitivity");
    }
    const float maximum = number("max-sensitivity");
    if (!(maximum > 0.0f))
    {
        KESTAVO_THROW("(" + componentName + ") WithMappedSensitivity: Invalid max sensitivity");
    }
    const XmlAttribute* curve = GetAttributeFromNodeOrStyle("sensitivity-mapping", node, style);
    const std::string name =
        curve != nullptr ? shared.ResolveConstant(AttributeText(curve)) : std::string("linear");
    MappingTools::PotardMappingHolder holder;
    PotardMappingUtils::MakeMappingFromName(holder, name);
    MappingTools::ValueRange range;
    range.SetMapping(holder);
    range.SetRange(minimum, maximum);
    range.SetReversed(false);
    // Stored only after both checks and the curve look-up have passed, so a throw leaves the
    // previous range in place.
    mSensitivityRange = std::move(range);
    mBipolarSensitivity = ReadBoolAttribute("bipolar-sensitivity", node, style, false, constants);
}

float WithMappedSensitivity::PositionOf(float v, int32_t paramId)
{
    ISlider& slider = *GetSlider();
    if (!mBipolarSensitivity || !slider.GetController(paramId).AllowsReset())
    {
        return v;
    }
    const float reset = slider.GetViewDefaultValue(paramId);
    if (v >= reset)
    {
        // A reset value at the top leaves no room above it.
        const float room = 1.0f - reset;
        return room > 0.0f ? (v - reset) / room : 0.0f;
    }
    return reset > 0.0f ? (reset - v) / reset : 0.0f;
}

float WithMappedSensitivity::GetSensitivity(const juce::MouseEvent& event, int32_t paramId)
{
    ISlider& slider = *GetSlider();
    // -1 stands for the main parameter. The resolved id has to serve both the value and its
    // position, because the reset value belongs to the same parameter.
    const int32_t id = paramId == -1 ? slider.GetMainParamId() : paramId;
    float sensitivity = mSensitivityRange.FromNormalized(PositionOf(slider.GetViewValue(id), id));
    if ((event.mods.getRawFlags() & kFineModifiers) != 0)
    {
        sensitivity *= kFineFactor;
    }
    return sensitivity;
}
} // namespace Kestavo::JuceKestavoLib
