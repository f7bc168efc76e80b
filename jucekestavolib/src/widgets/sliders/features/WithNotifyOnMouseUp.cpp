/*
 * Hands the value of the touched parameter to the "secondary" entry when a gesture ends.
 * SetAttributes has to succeed first, because OnMouseEvent finds the secondary parameter through
 * the index stored there. A release copies the current value and consumes the event, a double
 * click copies the default and lets the event pass, and other events change nothing.
 */
#include "widgets/sliders/features/WithNotifyOnMouseUp.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kSecondaryTitle = "secondary";
} // namespace

void WithNotifyOnMouseUp::SetAttributes(const std::string& componentName,
                                        const DeclarativeUI::ParamAttributes& params)
{
    const auto found = std::find(params.mTitles.begin(), params.mTitles.end(), kSecondaryTitle);
    if (found == params.mTitles.end())
    {
        mSecondaryIndex = -1;
        KESTAVO_THROW("(" + componentName +
                      ") WithNotifyOnMouseUp requires a multiple-param with title \"" +
                      kSecondaryTitle + "\" ");
    }
    mSecondaryIndex = static_cast<int32_t>(found - params.mTitles.begin());
}

bool WithNotifyOnMouseUp::OnMouseEvent(int32_t type, const juce::MouseEvent& event,
                                       int32_t& paramId)
{
    static_cast<void>(event);
    if (type != kSliderMouseUp && type != kSliderDoubleClick)
    {
        return false;
    }
    ISlider& slider = *GetSlider();
    // An event that names no parameter, -1, counts as one on the main parameter.
    const int32_t id = paramId == -1 ? slider.GetMainParamId() : paramId;
    const int32_t secondary = slider.GetParamIdFromIdx(mSecondaryIndex);
    const MappingTools::ValueRange& range = slider.GetRangeFor(secondary, true);
    // View values: the setter mirrors them back, so the secondary parameter gets the clicked
    // parameter's own normalized value also on a reversed slider.
    if (type == kSliderDoubleClick)
    {
        // Takes the default itself, not the current value, as the reset of the clicked parameter
        // is left to the slider by returning false.
        slider.SetNormalizedValue(slider.GetViewDefaultValue(id), secondary, range, false);
        return false;
    }
    slider.SetNormalizedValue(slider.GetViewValue(id), secondary, range, false);
    // The consumed release keeps the slider from ending the gesture, so the edit is closed here,
    // after the secondary parameter has its value.
    slider.GetController(id).EndEdit(0);
    return true;
}
} // namespace Kestavo::JuceKestavoLib
