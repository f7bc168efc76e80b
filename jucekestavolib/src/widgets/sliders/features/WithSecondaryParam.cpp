/*
 * Lets one slider edit a second parameter by redirecting mouse events. SetAttributes looks up the
 * entry and has to run first, since every other step resolves the parameter through that index and
 * does nothing while it is unset. OnMouseEvent then rewrites the parameter id it was given and
 * returns false, leaving the event itself unconsumed. The editing flag it keeps also marks the
 * tooltip record, while the show-both option decides between swapping the painted parameter and
 * drawing a separate marker.
 */
#include "widgets/sliders/features/WithSecondaryParam.h"

#include "CException.h"
#include "DeclarativeUI/components/MidiAssignable.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/SliderKeywordParsers.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Shift or the right button: the gesture is the secondary parameter's. */
constexpr int32_t kSecondaryKeys = kModifierShift | kModifierRightButton;
} // namespace

void WithSecondaryParam::AddAttributes(AttributeList& list)
{
    AddFeatureAttribute(list, "show-both-params", &WithSecondaryParam::mShowBothParams,
                        AttributeType::Bool, false);
    AddFeatureAttribute(list, "secondary-color", &WithSecondaryParam::mSecondaryColour,
                        AttributeType::Colour, AttributeValue(ArgbColour(0xFFFFFFFFu)));
    AddFeatureAttribute(list, "hide-secondary-tooltip", &WithSecondaryParam::mHideSecondaryTooltip,
                        AttributeType::Bool, false);
}

void WithSecondaryParam::SetAttributes(const XmlNode* node, const std::string& componentName,
                                       DeclarativeUI::SShared& shared,
                                       const DeclarativeUI::ParamAttributes& params)
{
    // The position among the titles becomes the entry index, so titles "main", "secondary" give
    // entry 1. With a duplicate title the first match wins.
    const auto found = std::find(params.mTitles.begin(), params.mTitles.end(), "secondary");
    if (found == params.mTitles.end())
    {
        KESTAVO_THROW("(" + componentName +
                      ") WithSecondaryParam requires a multiple-param with title \"" + "secondary" +
                      "\" ");
    }
    mSecondaryEntry = static_cast<int32_t>(found - params.mTitles.begin());
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // Each option passes its present member value as the fallback, so an attribute that is absent
    // leaves the member as it was.
    mHideSecondaryTooltip =
        ReadBoolAttribute("hide-secondary-tooltip", node, style, mHideSecondaryTooltip, constants);
    mShowBothParams =
        ReadBoolAttribute("show-both-params", node, style, mShowBothParams, constants);
    mSecondaryColour = ReadColourAttributeOrDefault("secondary-color", node, style,
                                                    juce::Colour(mSecondaryColour), shared)
                           .getARGB();
}

int32_t WithSecondaryParam::GetSecondaryParamId()
{
    // The id is looked up on every call and not stored, so only the entry index has to stay valid.
    return mSecondaryEntry < 0 ? -1 : GetSlider()->GetParamIdFromIdx(mSecondaryEntry);
}

void WithSecondaryParam::Paint(juce::Graphics& g)
{
    const int32_t id = GetSecondaryParamId();
    if (!mShowBothParams || id == -1)
    {
        return;
    }
    ISlider& slider = *GetSlider();
    slider.PaintValueMarker(g, slider.GetViewValue(id), juce::Colour(mSecondaryColour),
                            slider.GetMidiAssignable(id).GetLearnOverlayColour(), id);
}

bool WithSecondaryParam::OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId)
{
    ISlider& slider = *GetSlider();
    const int32_t secondary = GetSecondaryParamId();
    // Events for a parameter other than entry 0's pass through untouched, so an id that already
    // points at the secondary parameter is not redirected again.
    if (secondary == -1 || slider.GetEntryCount() == 0 || paramId != slider.GetParamIdFromIdx(0))
    {
        return false;
    }
    const bool keys = (event.mods.getRawFlags() & kSecondaryKeys) != 0;
    if (type == kSliderMouseDown && keys)
    {
        mEditingSecondary = true;
        if (!mShowBothParams)
        {
            slider.SetParamToPaint(static_cast<size_t>(mSecondaryEntry));
        }
    }
    else if (type == kSliderMouseUp)
    {
        // This test needs the flag as the press left it, so it has to come before the flag is
        // cleared below.
        if (mEditingSecondary && !mShowBothParams)
        {
            slider.SetParamToPaint(0);
        }
        mEditingSecondary = false;
    }
    // The flag keeps drags on the secondary parameter even if shift is let go halfway. A double
    // click with the keys is redirected without setting the flag.
    if (mEditingSecondary || (keys && (type == kSliderMouseUp || type == kSliderDoubleClick)))
    {
        paramId = secondary;
    }
    return false;
}

float WithSecondaryParam::GetSensitivity(const juce::MouseEvent& event, int32_t paramId)
{
    const int32_t secondary = GetSecondaryParamId();
    if (secondary == -1 || paramId != secondary || (event.mods.getRawFlags() & kModifierCtrl) != 0)
    {
        return ISlider::kNoFeatureSensitivity;
    }
    return GetSlider()->mSensitivity;
}

void WithSecondaryParam::GetControlledParamsInfo(
    std::vector<DeclarativeUI::ControlledParamInfo>& list)
{
    const int32_t id = GetSecondaryParamId();
    if (mHideSecondaryTooltip || id == -1)
    {
        return;
    }
    ISlider& slider = *GetSlider();
    DeclarativeUI::ControlledParamInfo record;
    record.mParamId = id;
    record.mTitle = slider.GetParamTitle(id);
    record.mValueText = slider.GetParamValueText(id);
    // The alpha byte is zero, so this colour is fully transparent white.
    record.mColour = juce::Colour(0x00FFFFFFu);
    record.mFlags = mEditingSecondary ? 1 : 0;
    record.mValueString = slider.GetParamValueString(id);
    record.mName = slider.GetParamName(id);
    // The record is appended, so those already in the list stay.
    list.push_back(std::move(record));
}

void WithSecondaryParam::UpdateViewFromModel(int32_t id)
{
    if (!mShowBothParams || id == -1 || id != GetSecondaryParamId())
    {
        return;
    }
    ISlider& slider = *GetSlider();
    const float value = slider.GetViewValue(id);
    // The stored value serves only to find the area to repaint; Paint reads the current one. An
    // unchanged value costs no repaint, and the first update runs from the initial -1, which no
    // normalized value equals.
    if (value != mLastSecondaryValue)
    {
        slider.RepaintValueRange(mLastSecondaryValue, value);
        mLastSecondaryValue = value;
    }
}
} // namespace Kestavo::JuceKestavoLib
