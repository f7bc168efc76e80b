#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The two colours a copy icon shows: its text and its circle. */
struct CopyIconColours
{
    juce::Colour mText{0x00000000u};
    juce::Colour mCircle{0x00000000u};

    bool operator==(const CopyIconColours& other) const
    {
        return mText == other.mText && mCircle == other.mCircle;
    }
};

/**
 * A small round icon ("copyicon") that follows one item of a row (its "index", from 1) through
 * the slot "UpdateStatus" (item from 0, status: 0 normal, 1 selected, 2 hovered, 3 active), shows
 * the state with a text colour and a circle colour, switches between a copy and a paste tooltip,
 * and plays a colour pulse of three times 26 ticks at 20 ms once the copy selector arms it and
 * starts its timer. With "show-on-copy" it is visible only while its item is the copy source.
 * @thread message
 */
class CopyIcon : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr int kPulsePeriodMs = 20;
    /** Ticks of one pulse: steps 0 .. 25, the last at proportion 1. */
    static constexpr int32_t kPulseTicks = 26;
    static constexpr int32_t kPulseCount = 3;
    static constexpr const char* kCancelTooltip = "Cancel Copy/Paste";

    explicit CopyIcon(const std::string& name);
    ~CopyIcon() override;

    /**
     * The element: "default-color", "selected-color", "active-color" (texts),
     * "default-circle-color", "active-circle-color" (circles), "hover" and "show-on-copy" (on
     * only for the integer 1), "index", "sc-style", "tooltip-copy" and "tooltip-paste" (kept only
     * when both are given).
     */
    static std::unique_ptr<CopyIcon> Create(const XmlNode* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    /** The selected and active circles: red, green and blue x 0.7692308, truncated. */
    static juce::Colour DarkenedCircle(juce::Colour colour);

    /** The slot "UpdateStatus": nothing unless item + 1 is the index. */
    void UpdateStatus(int32_t item, int32_t status);
    /** Puts the pair of the state on the drawable and remembers it as the current pair. */
    void ApplyStateColours();
    /** 0 leaves paste mode (state 0, copy tooltip), 1 enters it ("Cancel Copy/Paste" on the copy
        source, the paste tooltip on the others). */
    void SetPasteMode(int32_t mode);

    /** The copy selector arms the pulse, then starts it. */
    void ArmPulse(bool armed) { mPulseArmed = armed; }

    void StartPulse() { startTimer(kPulsePeriodMs); }

    void SetIndex(int32_t index) { mIndex = index; }

    void SetHover(bool hover) { mHover = hover; }

    void SetShowOnCopy(bool show) { mShowOnCopy = show; }

    void SetPlainStyle(bool plain) { mPlainStyle = plain; }

    void SetTextColours(juce::Colour normal, juce::Colour selected, juce::Colour active);
    void SetCircleColours(juce::Colour normal, juce::Colour activeSource);
    /** Both non-empty: stored, and the tooltip becomes the copy tooltip; else nothing. */
    void SetTooltips(const std::string& copy, const std::string& paste);

    int32_t GetIndex() const { return mIndex; }

    int32_t GetState() const { return mState; }

    int32_t GetPasteMode() const { return mPasteMode; }

    bool IsPulseArmed() const { return mPulseArmed; }

    int32_t GetPulseCount() const { return mPulseCount; }

    int32_t GetPulseStep() const { return mPulseStep; }

    bool GetHover() const { return mHover; }

    bool GetShowOnCopy() const { return mShowOnCopy; }

    const CopyIconColours& GetCurrentColours() const { return mCurrent; }

    /** The colours the drawable shows now. */
    CopyIconColours GetShownColours() const;

    // SmartComponent.
    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    // juce::Timer: one tick of the pulse.
    void timerCallback() override;

private:
    CopyIconColours PairOfState(int32_t state);
    juce::Colour HoverColour();
    void Show(const CopyIconColours& colours);

    bool mPulseArmed = false;
    int32_t mPulseCount = 0;
    int32_t mPulseStep = 0;
    int32_t mIndex = 1;
    int32_t mState = 0;
    int32_t mPasteMode = 0;
    bool mHover = false;
    bool mShowOnCopy = false;
    bool mPlainStyle = false;
    CopyIconColours mDefault;
    CopyIconColours mSelected;
    CopyIconColours mActive;
    CopyIconColours mCurrent;
    std::string mCopyTooltip;
    std::string mPasteTooltip;
};
} // namespace Kestavo::JuceKestavoLib
