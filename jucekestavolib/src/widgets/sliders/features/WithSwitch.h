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
 * An on/off parameter past one end of the slider's travel: the parameter entry titled "Switch"
 * turns on (its normalized value "switch-on-state") when a drag that has brought the main value to
 * that end ("switch-on-min", or the maximum with "switch-on-max") pushes on past it by more than
 * "switch-sensitivity" (normalized units of the main value), and off (the other state) when a
 * drag pulls back by as much. While it is on the slider shows "switch-img" over its whole bounds
 * instead of its view (display mode 1) and drags leave the main value alone. Wheel steps past the
 * end, a double click, a motionless click and model changes of the switch parameter switch it too;
 * a switch turned on from the model moves a painted value other than 0 to the end.
 *
 * The push is measured in screen pixels along the slider's axis (x when horizontal, else y; right
 * and up positive) from an anchor taken at the press, at each switch change and whenever a drag
 * moved the main value, times the slider's drag sensitivity. @thread message
 */
class WithSwitch : public SliderFeature
{
public:
    static void AddAttributes(AttributeList& list);
    /**
     * Reads the attributes, loads "switch-img" into the slider's images, finds the "Switch" entry
     * and takes the switch state from its parameter (without writing anything). Throws CException
     * "Can't find switch image " + text + " for component " + name, "Can't have both
     * switch-on-min & switch-on-max in Switch Slider " + name and "Can't find switch parameter for
     * component " + name.
     */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared,
                       const DeclarativeUI::ParamAttributes& params);
    /** Takes drags over completely (true); press, release, double click and wheel drags switch
        where they should. Events of the switch parameter itself are not handled. */
    bool OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId);
    /** Whether this wheel step is the switch's, to be delivered as a wheel drag (type 4) past
        any feature that would take the wheel itself (magnet zones): always while on; while off,
        a step past the switch's end with the main value at that end. */
    bool TakesWheelAsDrag(const juce::MouseWheelDetails& wheel);
    /** For the switch parameter: the switch state, a painted value other than 0 moved to the end
        while on, the display mode and a repaint. */
    void UpdateViewFromModel(int32_t id);
    /** The switch image over the whole bounds while on. */
    void Paint(juce::Graphics& g);
    /** With "tooltip-on" (switch parameter not 0) or "tooltip-off" (it is 0) set, the list is that
        one record of the switch parameter. */
    void GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list);

protected:
    WithSwitch() = default;
    ~WithSwitch() = default;

private:
    friend class WithSwitchTestAccess;

    ISlider& Slider() { return *GetSlider(); }

    int32_t SwitchParamId();
    /** The event's position on the screen along the slider's axis. */
    float AxisPosition(const juce::MouseEvent& event);

    /** The value of the end the switch lies beyond: 0 or 1. */
    float End() const { return mOnAtMin ? 0.0f : 1.0f; }

    /** Writes a normalized value through the slider (own range under a custom mapping, no fine
        tune). */
    void Set(int32_t paramId, float value);
    /** Turns the switch on or off from a gesture: anchor, state, parameter, display mode. */
    void Switch(const juce::MouseEvent& event, bool on);
    bool OnDrag(const juce::MouseEvent& event, int32_t paramId);
    bool OnWheelDrag(const juce::MouseEvent& event, int32_t paramId);

    bool mSwitchOn = false;
    bool mOnAtMin = true;
    /** Normalized values of the switch parameter. */
    float mOnState = 1.0f;
    float mOffState = 0.0f;
    std::string mTooltipOn;
    std::string mTooltipOff;
    /** Normalized units of the main value. */
    float mSwitchSensitivity = 0.0f;
    int32_t mSwitchParamIndex = -1;
    /** Screen pixels along the axis. */
    float mAnchor = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
