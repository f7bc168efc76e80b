#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "Utils/AttributeList.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/ModulationManagerDest.h"
#include "widgets/sliders/features/WithFeedback.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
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
 * Shows and edits how much a modulation source moves the slider's parameter: the parameter entry
 * titled "mod-amount" (0 .. 1, 0.5 no modulation) is drawn as a span of the value track from the
 * slider's value over the signed amount 2 x amount - 1 (negated with "mod-reverse", scaled by
 * "mod-range-multiplier"), in a colour that tells whether the modulation is active (the optional
 * "mod-activated" entry above 0.5), hovered or empty. While the display is on, drags edit the
 * amount unless the "mod-base-click" keys are held; the amount drag has a sensitivity of its own
 * and sticks at the neutral amount and where the modulated end meets an end of the range
 * ("mod-dead-zone").
 *
 * The modulation manager rebinds the two entries, gives the destination index and switches the
 * display through ModulationManagerDest (SetAssignable switches the display on and off). The
 * feedback of the base class is drawn while the display is off, or over it with
 * "feedback-over-modulation". Publishes "HasModulation" (1 while an activated, non-neutral
 * amount is shown, else 0). @thread message
 */
class WithModulationDisplay : public WithFeedback, public ModulationManagerDest
{
public:
    static void AddAttributes(AttributeList& list);
    /**
     * The feedback's attributes, then the modulation's; registers "HasModulation" and the slots
     * "SetModColor", "SetModHoverColor", "SetAmountUnipolar", "SetAmountBipolar",
     * "SetAmountPolarity" and "ShowHideModulation"; the display starts on with
     * "mod-assign-always-on". Throws CException for a missing "mod-amount" entry, an unknown
     * modifier word, and what the feedback refuses.
     */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared,
                       const DeclarativeUI::ParamAttributes& params);
    void Paint(juce::Graphics& g);
    /** Points the event at the amount when the display is on and the held keys ask for it;
        never consumes. */
    bool OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId);
    /** For the amount while the display is on: 1/375 per pixel (negated with "mod-reverse"),
        or the slider's own with Ctrl or the right button; else no answer. */
    float GetSensitivity(const juce::MouseEvent& event, int32_t paramId);
    /** The amount's drag step with its dead zones; {-1, false} for other parameters or a dead
        zone of 0. */
    ValueDeltaResult ApplyValueDelta(float value, float delta, int32_t paramId);
    /** While the display is on, the amount's record in the modulation colour (its sign flipped
        with "mod-reverse"). */
    void GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list);
    void UpdateViewFromModel(int32_t id);
    /** The span drawn on both sides of its start. */
    void SetAmountBipolar(bool on);

    // ModulationManagerDest.
    int GetAmountParamIndex() override { return mAmountEntry; }

    int GetActivatedParamIndex() override { return mActivatedEntry; }

    /** The feedback's "assigned" entry. */
    int GetDestAssignedParamIndex() override { return GetAssignedEntry(); }

    /** With "use-dest-index-as-feedback-offset" the feedback window moves to the destination's
        and its history empties. */
    void SetDestIndex(int64_t destIndex) override;

    float GetNeutralAmount() override { return kNeutralAmount; }

    /** Switches the display; "mod-assign-always-on" keeps it on. */
    void SetAssignable(bool assignable) override;

    /** Where the span starts: the main value in view orientation. */
    virtual float GetModulationStart();
    /** The span's length for a signed, scaled amount: the amount itself. */
    virtual float MapModulationAmount(float amount);

    // What a modulation drag sets.
    /** The modulation colour, repainted when it changes while the span shows; "SetModColor"
        parses its text and calls it. */
    void SetModColour(juce::Colour colour);

protected:
    WithModulationDisplay() = default;
    ~WithModulationDisplay() = default;

private:
    friend class WithModulationDisplayTestAccess;

    using IntSignal = boost::signals2::signal<void(int)>;

    static constexpr float kNeutralAmount = 0.5f;

    ISlider& Slider() { return *GetSlider(); }

    int32_t AmountParamId();
    int32_t ActivatedParamId();
    /** The amount in view orientation. */
    float AmountValue();
    void EmitHasModulation(bool on);
    void UpdateDisplayMode();

    uint32_t mModColour = 0xFFE88723u;
    uint32_t mInactiveColour = 0xFFA0A0A0u;
    uint32_t mNoAmountColour = 0xFFA0A0A0u;
    /** Alpha 0: no hover colour. */
    uint32_t mHoverColour = 0x00FFFFFFu;
    /** SliderMouseModifier bits. */
    int32_t mAmountClick = 0;
    int32_t mBaseClick = 1;
    bool mModReverse = false;
    bool mShowEmptyAmount = false;
    bool mUseDestIndexAsFeedbackOffset = false;
    float mRangeMultiplier = 1.0f;
    float mDeadZone = 0.075f;
    int32_t mAmountEntry = -1;
    int32_t mActivatedEntry = -1;
    bool mActive = false;
    bool mAmountBipolar = false;
    bool mAssignAlwaysOn = false;
    IntSignal mHasModulationSignal;
    float mLastAmount = kNeutralAmount;
    bool mLastActivated = false;
    bool mShowSliderWhenAssigning = false;
};
} // namespace Kestavo::JuceKestavoLib
