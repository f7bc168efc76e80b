/*
 * Resets a parameter to a configured value on a double click. SetAttributes reads that value and
 * registers the slot that switches the feature, and OnMouseEvent uses both to decide whether to
 * act on the event or return false.
 */
#include "widgets/sliders/features/WithCustomResetValue.h"

#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/ISlider.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
void WithCustomResetValue::AddAttributes(AttributeList& list)
{
    AddFeatureAttribute(list, "custom-reset-value", &WithCustomResetValue::mResetValue,
                        AttributeType::Double, 0.5);
}

void WithCustomResetValue::SetAttributes(const XmlNode* node, const std::string& componentName,
                                         DeclarativeUI::SShared& shared)
{
    static_cast<void>(componentName);
    mResetValue =
        ReadBoundedFloatAttribute("custom-reset-value", node, shared.GetPredefinedStyle(node),
                                  shared.GetDoubleConstants(), std::numeric_limits<float>::max())
            .value_or(0.5f);
    GetSlider()->RegisterSlot<void(int)>("UseCustomReset",
                                         [this](int use) { mUseCustomReset = use > 0; });
}

bool WithCustomResetValue::OnMouseEvent(int32_t type, const juce::MouseEvent& event,
                                        int32_t& paramId)
{
    // In JUCE the command modifier is Cmd on macOS and the same as Ctrl elsewhere, so both tests
    // are needed to cover each platform.
    if (type != kSliderDoubleClick || !mUseCustomReset || event.mods.isCtrlDown() ||
        event.mods.isCommandDown())
    {
        return false;
    }
    ISlider& slider = *GetSlider();
    // An id of -1 names no parameter and selects the main one; paramId itself is left unchanged.
    const int32_t id = paramId == -1 ? slider.GetMainParamId() : paramId;
    if (!slider.GetController(id).AllowsReset())
    {
        return false;
    }
    slider.SetNormalizedValue(mResetValue, id, slider.GetRangeFor(id, true), false);
    return true;
}
} // namespace Kestavo::JuceKestavoLib
