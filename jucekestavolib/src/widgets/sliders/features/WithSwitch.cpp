/*
 * Adds an on/off parameter that a slider reaches by pushing past one end of its range.
 * SetAttributes must run first, because it finds the switch entry and the values that mean on and
 * off. Gestures enter through OnMouseEvent, which hands drags and wheel drags to their own
 * methods; these change the state through Switch. Changes from the model arrive in
 * UpdateViewFromModel, which derives the state from the parameter's value. Both paths share the on
 * flag and set the slider's display mode to match, and Paint follows that flag.
 */
#include "widgets/sliders/features/WithSwitch.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/features/FeatureSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// One string is the attribute's name and the key of the slider's image, so the load in
// SetAttributes and the lookup in Paint have to use the same constant.
const std::string kSwitchImage = "switch-img";
} // namespace

void WithSwitch::AddAttributes(AttributeList& list)
{
    using Kind = AttributeType;
    list.AddStringAttribute<DeclarativeUI::SmartComponent>(kSwitchImage);
    AddFeatureAttribute(list, "switch-sensitivity", &WithSwitch::mSwitchSensitivity, Kind::Double,
                        0.0);
    AddFeatureAttribute(list, "switch-on-min", &WithSwitch::mOnAtMin, Kind::Bool, true);
    // Read as the on-state; written as a bool that sets both states.
    AttributeEntry onState;
    onState.mType = Kind::Double;
    onState.mDefault = AttributeValue(1.0);
    onState.mGetter = [](const AttributesHolder& holder)
    { return AttributeValue(double{dynamic_cast<const WithSwitch&>(holder).mOnState}); };
    // Both states are set together so that they stay opposite: true gives on 1 and off 0, false
    // gives on 0 and off 1.
    onState.mSetter = [](AttributesHolder& holder, const AttributeValue& value)
    {
        WithSwitch& feature = dynamic_cast<WithSwitch&>(holder);
        const bool high = value.ToBool();
        feature.mOnState = high ? 1.0f : 0.0f;
        feature.mOffState = high ? 0.0f : 1.0f;
    };
    list.SetEntry("switch-on-state", std::move(onState));
    AddFeatureAttribute(list, "tooltip-on", &WithSwitch::mTooltipOn, Kind::String,
                        AttributeValue(std::string()));
    AddFeatureAttribute(list, "tooltip-off", &WithSwitch::mTooltipOff, Kind::String,
                        AttributeValue(std::string()));
}

void WithSwitch::SetAttributes(const XmlNode* node, const std::string& componentName,
                               DeclarativeUI::SShared& shared,
                               const DeclarativeUI::ParamAttributes& params)
{
    // 1.
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    ISlider& slider = Slider();
    const auto text = [&](std::string_view name) -> const XmlAttribute*
    { return GetAttributeFromNodeOrStyle(name, node, style); };
    const auto number = [&](std::string_view name, float fallback)
    {
        return ReadBoundedFloatAttribute(name, node, style, constants,
                                         std::numeric_limits<float>::max())
            .value_or(fallback);
    };

    // 2.
    if (const XmlAttribute* image = text(kSwitchImage))
    {
        // The text as written is kept for the error message, while the image is loaded from its
        // resolved form.
        const std::string written = AttributeText(image);
        if (!slider.SetImage(kSwitchImage, shared.ResolveConstant(written), false))
        {
            KESTAVO_THROW("Can't find switch image " + written + " for component " + componentName);
        }
    }

    // 3.
    const XmlAttribute* onMin = text("switch-on-min");
    const XmlAttribute* onMax = text("switch-on-max");
    // Presence alone counts here, so the pair is refused even if one of them is false. A lone
    // "switch-on-max" is stored inverted: true makes the minimum flag false.
    if (onMin != nullptr && onMax != nullptr)
    {
        KESTAVO_THROW("Can't have both switch-on-min & switch-on-max in Switch Slider " +
                      componentName);
    }
    if (onMin != nullptr)
    {
        mOnAtMin = ReadConstantBool(onMin, constants);
    }
    else if (onMax != nullptr)
    {
        mOnAtMin = !ReadConstantBool(onMax, constants);
    }

    // 4.
    mOnState = number("switch-on-state", 1.0f);
    // The off state is derived and not read: an on state of 1 gives 0, and any other on state
    // gives 1.
    mOffState = mOnState == 1.0f ? 0.0f : 1.0f;
    mSwitchSensitivity = number("switch-sensitivity", 0.15f);

    // 5.
    mSwitchParamIndex = EntryTitled(params, "Switch");
    if (mSwitchParamIndex < 0)
    {
        KESTAVO_THROW("Can't find switch parameter for component " + componentName);
    }

    // 6.
    if (const XmlAttribute* on = text("tooltip-on"))
    {
        mTooltipOn = shared.ResolveConstant(AttributeText(on));
    }
    if (const XmlAttribute* off = text("tooltip-off"))
    {
        mTooltipOff = shared.ResolveConstant(AttributeText(off));
    }

    // A switch already on (a preset, the host's state) shows from the start; nothing is written
    // while the editor opens.
    mSwitchOn = slider.GetViewValue(SwitchParamId()) == mOnState;
    slider.SetViewDisplayMode(mSwitchOn ? 1 : 0);
}

int32_t WithSwitch::SwitchParamId()
{
    return mSwitchParamIndex < 0 ? -1 : Slider().GetParamIdFromIdx(mSwitchParamIndex);
}

float WithSwitch::AxisPosition(const juce::MouseEvent& event)
{
    // Screen coordinates keep the anchor and later positions comparable even if events come from
    // different components or the component moves. Without a component the event's own position is
    // used.
    const juce::Point<float> screen = event.eventComponent != nullptr
                                          ? event.eventComponent->localPointToGlobal(event.position)
                                          : event.position;
    return Slider().mOrientation == 1 ? screen.x : screen.y;
}

void WithSwitch::Set(int32_t paramId, float value)
{
    ISlider& slider = Slider();
    slider.SetNormalizedValue(value, paramId, slider.GetRangeFor(paramId, true), false);
}

void WithSwitch::Switch(const juce::MouseEvent& event, bool on)
{
    // Taking a new anchor here makes the next push or pull count from the point of the switch, so
    // the same movement can't switch it straight back.
    mAnchor = AxisPosition(event);
    mSwitchOn = on;
    Set(SwitchParamId(), on ? mOnState : mOffState);
    Slider().SetViewDisplayMode(on ? 1 : 0);
}

bool WithSwitch::OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId)
{
    const int32_t switchId = SwitchParamId();
    if (switchId == -1 || paramId == switchId)
    {
        return false;
    }
    ISlider& slider = Slider();
    switch (type)
    {
        case kSliderMouseDown:
            mAnchor = AxisPosition(event);
            // The edit opens at each press, before it is known whether the switch will change, so
            // that a write during the drag falls inside one gesture. The release closes it after
            // its own write.
            slider.GetController(switchId).BeginEdit(0);
            return false;
        case kSliderMouseDrag:
            return OnDrag(event, paramId);
        case kSliderMouseUp:
            if (!event.mouseWasDraggedSinceMouseDown())
            {
                // The parameter is written first: its notification may take the switch state from
                // the value, and a click leaves the switch marked off.
                Set(switchId, mOnAtMin ? 0.0f : 1.0f);
                mSwitchOn = false;
                slider.SetViewDisplayMode(0);
            }
            slider.GetController(switchId).EndEdit(0);
            return false;
        case kSliderDoubleClick:
            if (mSwitchOn)
            {
                mSwitchOn = false;
                Set(switchId, mOffState);
                slider.SetViewDisplayMode(0);
            }
            return false;
        case kSliderWheelDrag:
            return OnWheelDrag(event, paramId);
        default:
            return false;
    }
}

bool WithSwitch::OnDrag(const juce::MouseEvent& event, int32_t paramId)
{
    ISlider& slider = Slider();
    const float offset = mAnchor - AxisPosition(event);
    // Screen y grows downwards, so the vertical offset is anchor minus position, and the
    // horizontal one is negated to make right positive. Vertically, an anchor of 200, a pointer at
    // 240 and a sensitivity of 0.005 give d = -0.2.
    const float d =
        (slider.mOrientation == 1 ? -offset : offset) * slider.GetDragSensitivity(event, paramId);
    if (!mSwitchOn)
    {
        const float v = slider.GetViewValue(paramId);
        float t = slider.ApplyValueDelta(v, d, paramId).value;
        // A result that is not finite falls back to the current value, so it is never written and
        // the anchor stays.
        t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : v;
        const float end = End();
        // The event that brings the value to the end still lands here, because v is not yet at the
        // end. Only later events can turn the switch on, so overshoot from that event doesn't
        // count towards the push.
        if (t != end || v != end)
        {
            Set(paramId, t);
        }
        else if (std::fabs(d) > mSwitchSensitivity)
        {
            Switch(event, true);
        }
        // The anchor follows only real movement. Against the end it stays put, so small steps add
        // up until they pass the threshold.
        if (t != v)
        {
            mAnchor = AxisPosition(event);
        }
    }
    else
    {
        // The sign is chosen so that moving away from the end is positive. The anchor stays fixed
        // while on, so pushing a further 0.1 past it means pulling back more than 0.25 in all to
        // pass a threshold of 0.15.
        const float back = mOnAtMin ? d : -d;
        if (back > mSwitchSensitivity)
        {
            Switch(event, false);
        }
    }
    slider.repaint();
    // Returning true on every drag marks it as handled, also when nothing was written.
    return true;
}

bool WithSwitch::OnWheelDrag(const juce::MouseEvent& event, int32_t paramId)
{
    ISlider& slider = Slider();
    const float v = slider.GetViewValue(paramId);
    if (!mSwitchOn)
    {
        const float f = slider.GetPixelOffset(event);
        // A zero offset counts as a step towards the minimum but not towards the maximum.
        if ((mOnAtMin && v == 0.0f && f <= 0.0f) || (!mOnAtMin && v == 1.0f && f > 0.0f))
        {
            Switch(event, true);
            return true;
        }
        return false;
    }
    // While on, a step that finds the main value still at the end is passed on unhandled. Once the
    // value has left the end, the next step turns the switch off.
    if (v != End())
    {
        Switch(event, false);
        return true;
    }
    return false;
}

bool WithSwitch::TakesWheelAsDrag(const juce::MouseWheelDetails& wheel)
{
    // Inertial steps are refused so that momentum after the fingers lift can't work the switch.
    if (wheel.isInertial || wheel.deltaY == 0.0f || SwitchParamId() == -1)
    {
        return false;
    }
    if (mSwitchOn)
    {
        return true;
    }
    ISlider& slider = Slider();
    const float v = slider.GetViewValue(slider.GetMainParamId());
    // A reversed wheel has its sign flipped first, so a deltaY of -0.2 then counts as up.
    const bool up = (wheel.isReversed ? -wheel.deltaY : wheel.deltaY) > 0.0f;
    return mOnAtMin ? (v == 0.0f && !up) : (v == 1.0f && up);
}

void WithSwitch::UpdateViewFromModel(int32_t id)
{
    const int32_t switchId = SwitchParamId();
    // Writing a different painted parameter below can't loop back through here, since its id fails
    // this test.
    if (switchId == -1 || id != switchId)
    {
        return;
    }
    ISlider& slider = Slider();
    mSwitchOn = slider.GetViewValue(switchId) == mOnState;
    const int32_t painted = slider.GetPaintedParamId();
    if (mSwitchOn && slider.GetViewValue(painted) != 0.0f)
    {
        Set(painted, End());
    }
    slider.SetViewDisplayMode(mSwitchOn ? 1 : 0);
    slider.repaint();
}

void WithSwitch::Paint(juce::Graphics& g)
{
    if (!mSwitchOn)
    {
        return;
    }
    ISlider& slider = Slider();
    const juce::Image image = slider.GetImageFromCache(kSwitchImage);
    if (image.isValid())
    {
        g.drawImage(image, slider.getLocalBounds().toFloat(),
                    juce::RectanglePlacement::stretchToFit, false);
    }
}

void WithSwitch::GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list)
{
    const int32_t switchId = SwitchParamId();
    if (switchId == -1)
    {
        return;
    }
    ISlider& slider = Slider();
    const bool on = slider.GetViewValue(switchId) != 0.0f;
    const std::string& text = on ? mTooltipOn : mTooltipOff;
    // An empty text leaves the list as it came; otherwise the records already in it are replaced.
    if (text.empty())
    {
        return;
    }
    list.clear();
    DeclarativeUI::ControlledParamInfo record;
    record.mParamId = switchId;
    record.mName = slider.GetParamName(switchId);
    record.mValueText = text;
    record.mColour = slider.GetTooltipColour();
    list.push_back(std::move(record));
}
} // namespace Kestavo::JuceKestavoLib
