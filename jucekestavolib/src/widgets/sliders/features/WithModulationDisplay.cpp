/*
 * Lets a slider show and edit a modulation amount on top of its main value. While the display is
 * active, OnMouseEvent redirects a matching press to the amount parameter, and GetSensitivity and
 * ApplyValueDelta then answer for that id only. Model changes arrive through UpdateViewFromModel,
 * which repaints and emits "HasModulation"; Paint draws the amount as a stretch starting at the
 * main value. SetAssignable switches the active state that nearly all of these paths test first.
 * Feedback drawing is left to WithFeedback, which paints alone while the display is inactive.
 * SetAttributes must run before the rest, as it finds the amount entry and registers the signal
 * and slots.
 */
#include "widgets/sliders/features/WithModulationDisplay.h"

#include "CException.h"
#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/components/MidiAssignable.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/SliderKeywordParsers.h"
#include "widgets/sliders/features/FeatureSupport.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Normalized amount per pixel of an amount drag. */
constexpr float kAmountSensitivity = 0.0026666666f;
/** Ctrl and the right button: the slider's own (fine) sensitivity. */
constexpr int32_t kOwnSensitivityKeys = kModifierCtrl | kModifierRightButton;

/** The value text with its sign flipped: "-12" reads "12", "12" reads "-12"; a text that is no
    positive number stays. */
std::string FlipSign(const std::string& text)
{
    // Only the first character is tested here, so the rest of the text, such as a unit, is kept as
    // it is.
    if (!text.empty() && text.front() == '-')
    {
        return text.substr(1);
    }
    double number = 0.0;
    const char* begin = text.data();
    // std::from_chars does not skip leading spaces itself, so a padded number would otherwise fail
    // to parse.
    while (begin != text.data() + text.size() && *begin == ' ')
    {
        ++begin;
    }
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), number);
    // Text after the number is allowed: "12 %" becomes "-12 %". Zero keeps its text, so no "-0"
    // appears.
    if (error == std::errc() && end != begin && number > 0.0)
    {
        return "-" + text;
    }
    return text;
}
} // namespace

void WithModulationDisplay::AddAttributes(AttributeList& list)
{
    using Kind = AttributeType;
    WithFeedback::AddAttributes(list);
    AddFeatureAttribute(list, "mod-color", &WithModulationDisplay::mModColour, Kind::Colour,
                        AttributeValue(ArgbColour(0xFFE88723u)));
    AddFeatureAttribute(list, "mod-inactive-color", &WithModulationDisplay::mInactiveColour,
                        Kind::Colour, AttributeValue(ArgbColour(0xFFA0A0A0u)));
    AddFeatureAttribute(list, "mod-no-amount-color", &WithModulationDisplay::mNoAmountColour,
                        Kind::Colour, AttributeValue(ArgbColour(0xFFA0A0A0u)));
    AddFeatureAttribute(list, "mod-hover-color", &WithModulationDisplay::mHoverColour, Kind::Colour,
                        AttributeValue(ArgbColour(0x00FFFFFFu)));
    // Turns the attribute's text into the bit mask that OnMouseEvent compares with the event's raw
    // modifier flags.
    const auto modifiers = [](std::string_view text, std::string_view)
    { return AttributeValue(int64_t{ParseMouseModifiers(text)}); };
    AddFeatureAttribute(list, "mod-amount-click", &WithModulationDisplay::mAmountClick, Kind::Int,
                        int64_t{0}, modifiers);
    AddFeatureAttribute(list, "mod-base-click", &WithModulationDisplay::mBaseClick, Kind::Int,
                        int64_t{1}, modifiers);
    AddFeatureAttribute(list, "mod-reverse", &WithModulationDisplay::mModReverse, Kind::Bool,
                        false);
    AddFeatureAttribute(list, "mod-range-multiplier", &WithModulationDisplay::mRangeMultiplier,
                        Kind::Double, 1.0);
    AddFeatureAttribute(list, "mod-dead-zone", &WithModulationDisplay::mDeadZone, Kind::Double,
                        0.075);
    AddFeatureAttribute(list, "show-empty-amount", &WithModulationDisplay::mShowEmptyAmount,
                        Kind::Bool, false);
    AddFeatureAttribute(list, "use-dest-index-as-feedback-offset",
                        &WithModulationDisplay::mUseDestIndexAsFeedbackOffset, Kind::Bool, false);
    AddFeatureAttribute(list, "mod-assign-always-on", &WithModulationDisplay::mAssignAlwaysOn,
                        Kind::Bool, false);
}

// Each attribute falls back to the member's current value, so the members' initial values act as
// defaults here. Throws CException when no entry is titled "mod-amount"; "mod-activated" may be
// missing, and the modulation then counts as activated.
void WithModulationDisplay::SetAttributes(const XmlNode* node, const std::string& componentName,
                                          DeclarativeUI::SShared& shared,
                                          const DeclarativeUI::ParamAttributes& params)
{
    WithFeedback::SetAttributes(node, componentName, shared, params);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto colour = [&](std::string_view name, uint32_t current)
    {
        return ReadColourAttributeOrDefault(name, node, style, juce::Colour(current), shared)
            .getARGB();
    };
    const auto flag = [&](std::string_view name, bool current)
    { return ReadBoolAttribute(name, node, style, current, constants); };
    const auto number = [&](std::string_view name, float current)
    {
        return ReadBoundedFloatAttribute(name, node, style, constants,
                                         std::numeric_limits<float>::max())
            .value_or(current);
    };

    mModColour = colour("mod-color", mModColour);
    mInactiveColour = colour("mod-inactive-color", mInactiveColour);
    mNoAmountColour = colour("mod-no-amount-color", mNoAmountColour);
    mHoverColour = colour("mod-hover-color", mHoverColour);
    mAmountClick = ReadMouseModifiers("mod-amount-click", node, mAmountClick, shared);
    mBaseClick = ReadMouseModifiers("mod-base-click", node, mBaseClick, shared);
    // An index into the slider's parameter entries is kept, not an id; the id is looked up from it
    // at each use.
    mAmountEntry = EntryTitled(params, "mod-amount");
    if (mAmountEntry < 0)
    {
        KESTAVO_THROW("(" + componentName +
                      ") : WithModulationDisplay requires a multiple-param with title \"" +
                      "mod-amount" + "\" ");
    }
    mActivatedEntry = EntryTitled(params, "mod-activated");
    mModReverse = flag("mod-reverse", mModReverse);
    mRangeMultiplier = number("mod-range-multiplier", mRangeMultiplier);
    mDeadZone = number("mod-dead-zone", mDeadZone);
    mShowEmptyAmount = flag("show-empty-amount", mShowEmptyAmount);
    mUseDestIndexAsFeedbackOffset =
        flag("use-dest-index-as-feedback-offset", mUseDestIndexAsFeedbackOffset);
    mAssignAlwaysOn = flag("mod-assign-always-on", mAssignAlwaysOn);
    // Read only for a slider that hides while unassigned; otherwise the member keeps its value and
    // the attribute is ignored.
    if (HidesSliderIfNotAssigned())
    {
        mShowSliderWhenAssigning = flag("show-slider-when-assigning", mShowSliderWhenAssigning);
    }

    ISlider& slider = Slider();
    slider.RegisterSignal("HasModulation", &mHasModulationSignal);
    slider.RegisterSlot<void(const std::string&)>(
        "SetModColor",
        [this](const std::string& text)
        {
            // Parsed into a copy because SetModColour compares the new colour with the member.
            // Writing straight into the member would make the two equal and skip the repaint.
            uint32_t parsed = mModColour;
            if (SetColourFromSlot(parsed, text, "SetModColor"))
            {
                SetModColour(juce::Colour(parsed));
            }
        });
    slider.RegisterSlot<void(const std::string&)>(
        "SetModHoverColor",
        [this](const std::string& text)
        {
            // The parser writes the member directly, so a valid colour is kept even when nothing
            // is repainted now.
            if (SetColourFromSlot(mHoverColour, text, "SetModHoverColor") && mActive &&
                AmountValue() != kNeutralAmount)
            {
                Slider().repaint();
            }
        });
    slider.RegisterSlot<void()>("SetAmountUnipolar", [this]() { SetAmountBipolar(false); });
    slider.RegisterSlot<void()>("SetAmountBipolar", [this]() { SetAmountBipolar(true); });
    slider.RegisterSlot<void(int)>("SetAmountPolarity",
                                   [this](int bipolar) { SetAmountBipolar(bipolar != 0); });
    slider.RegisterSlot<void(int)>("ShowHideModulation",
                                   [this](int show) { SetAssignable(show != 0); });
    // Comes last because switching on reads the amount, emits the signal and may show the slider,
    // which need the entries, flags and registration above.
    SetAssignable(mAssignAlwaysOn);
}

// -1 when there is no amount entry; callers test for it before using the id.
int32_t WithModulationDisplay::AmountParamId()
{
    return mAmountEntry < 0 ? -1 : Slider().GetParamIdFromIdx(mAmountEntry);
}

int32_t WithModulationDisplay::ActivatedParamId()
{
    return mActivatedEntry < 0 ? -1 : Slider().GetParamIdFromIdx(mActivatedEntry);
}

// A missing amount parameter reads as neutral, so callers comparing with kNeutralAmount treat it
// as no modulation.
float WithModulationDisplay::AmountValue()
{
    const int32_t id = AmountParamId();
    return id == -1 ? kNeutralAmount : Slider().GetViewValue(id);
}

float WithModulationDisplay::GetModulationStart()
{
    ISlider& slider = Slider();
    return slider.GetViewValue(slider.GetMainParamId());
}

float WithModulationDisplay::MapModulationAmount(float amount)
{
    return amount;
}

void WithModulationDisplay::EmitHasModulation(bool on)
{
    // Parameter notifications and GUI actions arrive inside JUCE callbacks: a slot's exception
    // is logged there.
    DeclarativeUI::Signals::EmitCatching(GetComponentName(), "HasModulation", &mHasModulationSignal,
                                         on ? 1 : 0);
}

// Derived from the active state and the feedback state, so it has to run again after either
// changes; SetAssignable and UpdateViewFromModel do this.
void WithModulationDisplay::UpdateDisplayMode()
{
    Slider().SetViewDisplayMode(mActive || (IsFeedbackShown() && HidesMainParam()) ? 2 : 0);
}

void WithModulationDisplay::Paint(juce::Graphics& g)
{
    if (!mActive)
    {
        WithFeedback::Paint(g);
        return;
    }
    ISlider& slider = Slider();
    const int32_t amountId = AmountParamId();
    if (amountId == -1)
    {
        return;
    }
    // Maps the stored 0 .. 1 onto -1 .. 1: 0.75 becomes 0.5, and the neutral 0.5 becomes exactly
    // 0, which the equality tests below rely on.
    float signedAmount = 2.0f * slider.GetViewValue(amountId) - 1.0f;
    if (mModReverse)
    {
        signedAmount = -signedAmount;
    }
    if (signedAmount == 0.0f && !mShowEmptyAmount)
    {
        return;
    }
    uint32_t colour = signedAmount == 0.0f ? mNoAmountColour : mModColour;
    const int32_t activatedId = ActivatedParamId();
    // The inactive colour comes before the hover colour, so a switched-off modulation still looks
    // switched off under the pointer.
    if (activatedId != -1 && slider.GetViewValue(activatedId) <= 0.5f)
    {
        colour = mInactiveColour;
    }
    else if (juce::Colour(mHoverColour).getAlpha() != 0 && slider.IsPointerOver())
    {
        // A hover colour with zero alpha turns the hover effect off, which is what the registered
        // default does.
        colour = mHoverColour;
    }
    const juce::Colour overlay = slider.GetMidiAssignable(amountId).GetLearnOverlayColour();
    // The multiplier scales the drawn length only; the parameter is untouched. A stored 0.75 with
    // a multiplier of 0.5 is drawn as an amount of 0.25.
    slider.PaintValueRange(g, GetModulationStart(),
                           MapModulationAmount(signedAmount * mRangeMultiplier),
                           juce::Colour(colour), overlay, mAmountBipolar);
    // Drawn after the amount so that it lies on top. Without this option an active display with an
    // amount parameter paints no feedback.
    if (IsFeedbackOverModulation())
    {
        WithFeedback::Paint(g);
    }
}

// Works by rewriting paramId and returns false on every path, so the event is never consumed and
// goes on with the amount as its target.
bool WithModulationDisplay::OnMouseEvent(int32_t, const juce::MouseEvent& event, int32_t& paramId)
{
    if (!mActive)
    {
        return false;
    }
    const int32_t mods = event.mods.getRawFlags();
    // All bits of the mask must be held, and extra ones do no harm. A mask of 0 therefore matches
    // every event.
    if ((mods & mAmountClick) != mAmountClick)
    {
        return false;
    }
    // Both masks held: the one with more keys wins, the base on a tie.
    const bool baseHeld = (mods & mBaseClick) == mBaseClick;
    // With an amount mask of 0 and a base mask of 1, an event without that bit goes to the amount.
    // With the bit held both masks match, and the base wins by one key to none.
    if (baseHeld && std::popcount(static_cast<uint32_t>(mBaseClick)) >=
                        std::popcount(static_cast<uint32_t>(mAmountClick)))
    {
        return false;
    }
    const int32_t amountId = AmountParamId();
    if (amountId != -1)
    {
        paramId = amountId;
    }
    return false;
}

// Reversal is carried by the sign: a negative sensitivity makes the same pointer travel move the
// amount the other way.
float WithModulationDisplay::GetSensitivity(const juce::MouseEvent& event, int32_t paramId)
{
    const int32_t amountId = AmountParamId();
    if (!mActive || amountId == -1 || paramId != amountId)
    {
        return ISlider::kNoFeatureSensitivity;
    }
    // Either key is enough. The "no feature" constant hands the choice back to the slider, negated
    // when reversed so that the direction is not lost.
    if ((event.mods.getRawFlags() & kOwnSensitivityKeys) != 0)
    {
        return mModReverse ? -ISlider::kNoFeatureSensitivity : ISlider::kNoFeatureSensitivity;
    }
    // The full amount range takes about 375 pixels of drag (1 / 0.0026666666).
    return mModReverse ? -kAmountSensitivity : kAmountSensitivity;
}

// Answers {-1, false} for other parameters and for a dead zone of 0, which switches the sticking
// off. Otherwise it moves the value by delta, then pulls it back by up to the dead zone at the
// neutral amount and where the modulated end meets 0 or 1.
ValueDeltaResult WithModulationDisplay::ApplyValueDelta(float value, float delta, int32_t paramId)
{
    const int32_t amountId = AmountParamId();
    if (amountId == -1 || paramId != amountId || mDeadZone == 0.0f)
    {
        return {-1.0f, false};
    }
    const float v = value;
    float h = v + delta;

    // 1. Crossing the neutral amount sticks there for a dead zone.
    bool crossing = true;
    bool snapped = false;
    // With a dead zone of 0.075, a step from 0.52 to 0.47 is pulled back to 0.5 and the flag stays
    // false. A step to 0.40 breaks through and gives 0.475, which is below 0.49, so the flag is
    // set.
    if (v > 0.5f)
    {
        if (h <= 0.5f)
        {
            h = std::min(h + mDeadZone, 0.5f);
            snapped = h < 0.49f;
        }
        else
        {
            crossing = false;
        }
    }
    else if (v < 0.5f)
    {
        if (h >= 0.5f)
        {
            h = std::max(h - mDeadZone, 0.5f);
            snapped = h > 0.51f;
        }
        else
        {
            crossing = false;
        }
    }
    else
    {
        // Leaving the neutral amount is not shortened; the step only has to exceed 0.01 to set the
        // flag. "crossing" stays true here, so the test below still applies.
        snapped = std::abs(delta) > 0.01f;
    }

    // 2. A base value at an end has no edge of its own to stick to.
    ISlider& slider = Slider();
    const float l = slider.GetViewValue(slider.GetMainParamId());
    // At a base of 0 or 1 an edge falls on the neutral amount itself: (1 - 0) / 2 and 1 - 1 / 2
    // are both 0.5. Going on would apply the dead zone twice, pulling a value of 0.475 that has
    // just broken through back to 0.5.
    if (crossing && (l < 0.02f || l > 0.98f))
    {
        return {h, snapped};
    }

    // 3. The modulated end l + 2 x amount - 1 sticks where it reaches 0 (t, o = 1) and 1 (2).
    const float t = 2.0f * v + l;
    // Uses h as step 1 left it, whereas t uses the value before the drag; comparing the two shows
    // which edge was passed.
    const float o = 2.0f * h + l;
    const bool b0 = t < 1.0f;
    const bool t0 = t > 2.0f;
    bool b1 = o < 1.0f;
    bool t1 = o > 2.0f;
    // Takes a base of 0.3, whose lower edge is at the amount 0.35. From 0.4, a step to 0.3 gives
    // min(0.35, 0.375) = 0.35 and sticks; a step to 0.2 gives 0.275 and passes. The branches
    // exclude each other, so at most one edge acts per step.
    if (o < 1.0f && t >= 1.0f)
    {
        h = std::min((1.0f - l) / 2.0f, h + mDeadZone);
        // The margin keeps a value resting on the edge on its old side: the sum has to fall below
        // 0.98, not just below 1, before the side counts as changed.
        b1 = 2.0f * h + l - 0.98f < 0.0f;
    }
    else if (o >= 1.0f && t < 1.0f)
    {
        // The upward mirror: the value is held at the edge until the step exceeds the dead zone,
        // and the sum must reach 1.02 to count as past it.
        h = std::max(h - mDeadZone, (1.0f - l) / 2.0f);
        b1 = 2.0f * h + l - 0.01f < 1.01f;
    }
    else if (o > 2.0f && t <= 2.0f)
    {
        // The upper edge lies at 1 - l / 2, which is 0.85 for a base of 0.3. A step from 0.8 to
        // 0.9 gives max(0.85, 0.825) = 0.85.
        h = std::max(1.0f - l / 2.0f, h - mDeadZone);
        t1 = 2.0f * h + l - 0.01f > 2.01f;
    }
    else if (o <= 2.0f && t > 2.0f)
    {
        h = std::min(1.0f - l / 2.0f, h + mDeadZone);
        t1 = 2.0f * h + l - 0.98f > 1.0f;
    }
    // The flag is also set when the modulated end has changed sides at either edge, not only when
    // the neutral amount was left or passed.
    return {h, snapped || b1 != b0 || t1 != t0};
}

void WithModulationDisplay::GetControlledParamsInfo(
    std::vector<DeclarativeUI::ControlledParamInfo>& list)
{
    const int32_t amountId = AmountParamId();
    if (!mActive || amountId == -1)
    {
        return;
    }
    ISlider& slider = Slider();
    DeclarativeUI::ControlledParamInfo record;
    record.mParamId = amountId;
    record.mTitle = slider.GetParamTitle(amountId);
    record.mValueText = slider.GetParamValueText(amountId);
    // Only the displayed text is flipped, to agree with the reversed drawing; mValueString keeps
    // the parameter's own sign.
    if (mModReverse)
    {
        record.mValueText = FlipSign(record.mValueText);
    }
    record.mColour = juce::Colour(mModColour);
    record.mValueString = slider.GetParamValueString(amountId);
    record.mName = slider.GetParamName(amountId);
    list.push_back(std::move(record));
}

void WithModulationDisplay::UpdateViewFromModel(int32_t id)
{
    // Runs first so that the feedback state read below already reflects this change.
    WithFeedback::UpdateViewFromModel(id);
    ISlider& slider = Slider();
    if (GetAssignedEntry() >= 0)
    {
        UpdateDisplayMode();
        if (mShowSliderWhenAssigning)
        {
            // An inactive slider of this kind needs nothing more: without an active display no
            // amount is shown and no signal is due.
            if (!mActive)
            {
                return;
            }
            if (!IsFeedbackShown() && !slider.isVisible())
            {
                slider.ShowComponent();
            }
        }
    }
    const int32_t amountId = AmountParamId();
    const int32_t activatedId = ActivatedParamId();
    const bool isAmount = amountId != -1 && id == amountId;
    const bool isActivated = activatedId != -1 && id == activatedId;
    if (!mActive || (!isAmount && !isActivated))
    {
        return;
    }
    const float amount = AmountValue();
    const bool activated = activatedId == -1 || slider.GetViewValue(activatedId) > 0.5f;
    // Compared with the last values seen, so a repeated notification with the same value causes no
    // repaint. The signal below lies outside this test and is emitted each time.
    if ((isAmount && amount != mLastAmount) || (isActivated && activated != mLastActivated))
    {
        slider.repaint();
    }
    mLastAmount = amount;
    mLastActivated = activated;
    EmitHasModulation(activated && amount != kNeutralAmount && mActive);
}

// Ignores a call that changes nothing and, with mAssignAlwaysOn, any attempt to switch off once
// active. The new state is stored before the other steps because UpdateDisplayMode reads it.
void WithModulationDisplay::SetAssignable(bool assignable)
{
    if ((mAssignAlwaysOn && mActive) || assignable == mActive)
    {
        return;
    }
    mActive = assignable;
    ISlider& slider = Slider();
    if (mShowSliderWhenAssigning)
    {
        if (mActive && !slider.isVisible())
        {
            slider.ShowComponent();
        }
        else if (!mActive && slider.isVisible() && !IsFeedbackShown())
        {
            slider.HideComponent();
        }
    }
    const float amount = AmountValue();
    EmitHasModulation(mActive && amount != kNeutralAmount);
    UpdateDisplayMode();
    const int32_t painted = slider.GetPaintedParamId();
    // The value at which the painted parameter has nothing to draw: the middle if bipolar, else
    // the bottom. With the value there and a neutral amount, switching needs no repaint.
    const float origin = slider.IsBipolar(painted) ? 0.5f : 0.0f;
    if (slider.GetViewValue(painted) != origin || amount != kNeutralAmount)
    {
        slider.repaint();
    }
}

void WithModulationDisplay::SetDestIndex(int64_t destIndex)
{
    // The feedback window moves only with this option on, while the index is passed on in both
    // cases.
    if (mUseDestIndexAsFeedbackOffset)
    {
        MoveFeedbackWindow(destIndex);
    }
    SetFeedbackDestIndex(destIndex);
}

void WithModulationDisplay::SetModColour(juce::Colour colour)
{
    if (mModColour == colour.getARGB())
    {
        return;
    }
    mModColour = colour.getARGB();
    // The colour is stored in any case; a repaint is requested only while an amount is on show.
    if (mActive && AmountValue() != kNeutralAmount)
    {
        Slider().repaint();
    }
}

// The polarity is only handed to the painter, so changing it alters the drawing and leaves the
// amount's value alone.
void WithModulationDisplay::SetAmountBipolar(bool on)
{
    if (on == mAmountBipolar)
    {
        return;
    }
    mAmountBipolar = on;
    if (mActive && AmountValue() != kNeutralAmount)
    {
        Slider().repaint();
    }
}
} // namespace Kestavo::JuceKestavoLib
