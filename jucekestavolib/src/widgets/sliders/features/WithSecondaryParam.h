#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "Utils/AttributeList.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderFeature.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
struct ParamAttributes;
} // namespace DeclarativeUI

/**
 * A second parameter on one slider: the parameter entry titled "secondary". A press with shift
 * or the right button on the main parameter makes that gesture edit the secondary parameter, and
 * the slider paints it while it is edited; with "show-both-params" the secondary value is instead
 * always drawn as a marker of its own in "secondary-color" and the painted parameter never
 * changes. Its drags go at the slider's plain "sensitivity" unless Ctrl is held. The secondary
 * parameter gets a tooltip record of its own unless "hide-secondary-tooltip". @thread message
 */
class WithSecondaryParam : public SliderFeature
{
public:
    static void AddAttributes(AttributeList& list);
    /** Finds the "secondary" entry, then reads "hide-secondary-tooltip", "show-both-params" and
        "secondary-color". Throws CException without that entry, and the readers' errors. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared,
                       const DeclarativeUI::ParamAttributes& params);
    /** With "show-both-params", the secondary marker. */
    void Paint(juce::Graphics& g);
    /** On the main parameter only: a press with shift or the right button starts editing the
        secondary parameter, the release ends it; while editing, and for a release or double
        click with those keys, the event is pointed at the secondary parameter. Never consumes.
     */
    bool OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId);
    /** For the secondary parameter without Ctrl: the slider's plain "sensitivity" (no discrete
        or fine-tune rule); else no answer. */
    float GetSensitivity(const juce::MouseEvent& event, int32_t paramId);
    /** The secondary parameter's record, flagged while it is edited; none when hidden. */
    void GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list);
    /** With "show-both-params", a changed secondary value repaints the old and new marker. */
    void UpdateViewFromModel(int32_t id);

    /** The id bound to the "secondary" entry; -1 before set-up. */
    int32_t GetSecondaryParamId();

    int32_t GetSecondaryEntry() const { return mSecondaryEntry; }

    bool IsEditingSecondary() const { return mEditingSecondary; }

    bool ShowsBothParams() const { return mShowBothParams; }

    bool HidesSecondaryTooltip() const { return mHideSecondaryTooltip; }

    juce::Colour GetSecondaryColour() const { return juce::Colour(mSecondaryColour); }

protected:
    WithSecondaryParam() = default;
    ~WithSecondaryParam() = default;

private:
    uint32_t mSecondaryColour = 0xFFFFFFFFu;
    bool mShowBothParams = false;
    bool mHideSecondaryTooltip = false;
    int32_t mSecondaryEntry = -1;
    bool mEditingSecondary = false;
    /** The last secondary value drawn (view orientation); -1 none yet. */
    float mLastSecondaryValue = -1.0f;
};
} // namespace Kestavo::JuceKestavoLib
