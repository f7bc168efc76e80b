/*
 * Answers a press with 1 and a release with 0 for the second parameter bound to the slider, and
 * reports neither as consumed. SetAttributes checks that the element titles an entry and throws
 * when it does not; OnMouseEvent then works without the index stored there.
 */
#include "widgets/sliders/features/WithMouseDownParam.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kMouseDownTitle = "mouse-down-param";
} // namespace

void WithMouseDownParam::SetAttributes(const std::string& componentName,
                                       const DeclarativeUI::ParamAttributes& params)
{
    const auto found = std::find(params.mTitles.begin(), params.mTitles.end(), kMouseDownTitle);
    if (found == params.mTitles.end())
    {
        // Reset before the throw, so a failed call leaves no index from an earlier successful one.
        mMouseDownIndex = -1;
        KESTAVO_THROW("(" + componentName +
                      ") WithMouseDownParam requires a multiple-param with title \"" +
                      kMouseDownTitle + "\" ");
    }
    mMouseDownIndex = static_cast<int32_t>(found - params.mTitles.begin());
}

bool WithMouseDownParam::OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId)
{
    static_cast<void>(event);
    static_cast<void>(paramId);
    ISlider& slider = *GetSlider();
    // With fewer than two entries, index 1 used below would have no parameter behind it.
    if (slider.GetEntryCount() < 2 || (type != kSliderMouseDown && type != kSliderMouseUp))
    {
        return false;
    }
    // The flag is the second bound parameter, whichever entry the title named.
    slider.ApplyDeltaAndSet(type == kSliderMouseDown ? 1.0f : 0.0f, slider.GetParamIdFromIdx(1));
    return false;
}
} // namespace Kestavo::JuceKestavoLib
