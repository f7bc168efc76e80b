#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A one-line label ("autoscroll-label") whose text, when wider than the label, scrolls sideways
 * so the whole text can be read: on hover, or at once when code calls StartScroll. The text
 * rests for the scroll delay, moves one pixel per scroll period to its end, rests there for half
 * the delay and, with reverse-scroll, comes back the same way; leaving the label puts it back.
 * The text's width is that of " " + text + " " in the text drawable's font, measured at every
 * SetText, after the children are loaded and after each layout. Times in milliseconds, offsets
 * in pixels (at most 0). @thread message
 */
class AutoScrollLabel : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr float kDefaultScrollPeriodMs = 60.0f;
    static constexpr float kDefaultScrollDelayMs = 500.0f;
    static constexpr float kMinScrollPeriodMs = 10.0f;
    static constexpr float kMaxScrollPeriodMs = 1000.0f;
    static constexpr float kMaxScrollDelayMs = 2000.0f;

    explicit AutoScrollLabel(const std::string& name);
    ~AutoScrollLabel() override;

    /**
     * "scroll-period" (10 .. 1000), "scroll-delay" (0 .. 2000, default the period) and
     * "reverse-scroll", from the element or its predefined style. A value out of range (or not a
     * number) is logged on "GUI" as a warning and the value kept.
     */
    static std::unique_ptr<AutoScrollLabel> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    /** Sets the text as every component does, then measures it. */
    void SetText(std::string_view text) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /** One step of the scroll. Nothing thrown leaves it (logged on "gui"). */
    void timerCallback() override;

    /** Starts scrolling from the beginning when the text is wider than the label. */
    void StartScroll();

    /** Stops scrolling and puts the text back at its start. */
    void StopScroll();

    /** Moves the text to that offset (at most 0); a text that fits only goes back to 0. */
    void SetScrollOffset(float offset);

    bool NeedsScrolling() const { return mNeedsScrolling; }

    float GetTextWidth() const { return mTextWidth; }

    float GetScrollDelay() const { return mScrollDelay; }

    float GetScrollPeriod() const { return mScrollPeriod; }

    bool GetReverseScroll() const { return mReverseScroll; }

    float GetScrollOffset() const { return mOffset; }

    float GetScrollPosition() const { return mPosition; }

    float GetScrollDuration() const { return mDuration; }

    float GetMaximumOffset() const { return mMaximumOffset; }

private:
    void MeasureText();
    void Step();

    bool mNeedsScrolling = false;
    float mTextWidth = 0.0f;
    float mScrollDelay = kDefaultScrollDelayMs;
    float mScrollPeriod = kDefaultScrollPeriodMs;
    bool mReverseScroll = true;
    float mDuration = 0.0f;
    float mMaximumOffset = 0.0f;
    float mPosition = 0.0f;
    float mOffset = 0.0f;
    float mDirection = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
