#pragma once

#include <cstdint>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The bubble that shows a widget's tooltip text in a small window of its own next to the widget
 * ("text_tooltip"). It is always on top, never takes the keyboard focus and has no drop shadow.
 * Once asked to hide, it fades out at its next expiry check after the delay; a press on it cancels
 * the pending fade.
 *
 * Times in milliseconds of the millisecond counter (injectable for tests). The widget it is shown
 * at belongs to the widget tree and is only used for the placement.
 * @thread message
 */
class Tooltip : public juce::BubbleComponent, public juce::Timer
{
public:
    using Clock = std::function<uint32_t()>;

    static constexpr float kFontHeight = 14.0f;
    static constexpr float kMaxWidth = 256.0f;
    static constexpr float kMaxHeight = 10000000.0f;
    /** Added to the text layout's size each way. */
    static constexpr int kPadding = 16;
    static constexpr int kExpiryCheckMs = 77;
    static constexpr int kFadeMs = 150;
    /** Temporary desktop window that ignores key presses. */
    static constexpr int kWindowStyle =
        juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses;

    Tooltip();
    ~Tooltip() override;

    /** Lays the text out and shows the bubble next to the widget, on top, without focus. */
    void ShowAt(juce::Component* widget, const std::string& text);

    /** Fades out at the first check after that many milliseconds; 0 or less: no fade planned. */
    void HideAfter(int milliseconds);

    void getContentSize(int& width, int& height) override;
    void paintContent(juce::Graphics& g, int width, int height) override;
    /** The expiry check. */
    void timerCallback() override;
    /** Cancels a pending fade. */
    void mouseDown(const juce::MouseEvent& event) override;

    /** Replaces the millisecond counter (tests). */
    void SetClock(Clock clock) { mClock = std::move(clock); }

    const juce::TextLayout& GetLayout() const { return mLayout; }

    /** The counter value after which the bubble fades, 0 for none. */
    uint32_t GetExpiry() const { return mExpiry; }

private:
    uint32_t Now() const;

    juce::TextLayout mLayout;
    uint32_t mExpiry = 0;
    Clock mClock;
};
} // namespace Kestavo::JuceKestavoLib
