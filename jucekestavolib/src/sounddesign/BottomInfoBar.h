#pragma once

#include "sounddesign/SDLookAndFeel.h"

#include <atomic>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class SoundDesignerModeController;

/**
 * The sound-design window's information bar: the status text of the controller, a progress bar
 * while a task runs, and CANCEL. After each RefreshInfoBar of the controller its 3 ms timer
 * copies the controller's status at every tick, draws the progress while the task runs, tells the
 * observers once a background task has finished (the task model's Finished to Idle), and then
 * fades the kind's colour to black over 100 ticks and stops. Registers itself with the
 * controller while it lives. @thread message
 */
class BottomInfoBar : public juce::Component, public juce::Button::Listener, public juce::Timer
{
public:
    /** How far the label may squeeze a help text before it cuts it. */
    static constexpr float kHelpMinimumHorizontalScale = 0.5f;

    static constexpr std::uint32_t kProgressColour = 0xFF03BCFA;
    static constexpr int kTimerMilliseconds = 3;
    /** The flash grows by this much a tick and ends (at full black) once it reaches kFlashEnd. */
    static constexpr float kFlashStep = 0.0075f;
    static constexpr float kFlashEnd = 0.75f;
    /** The share of the bar the label takes while a task runs; CANCEL has the rest. */
    static constexpr float kLabelShare = 0.75f;
    static constexpr float kFontHeight = 20.0f;

    BottomInfoBar(SoundDesignerModeController* controller, const std::atomic<double>* progress,
                  const std::atomic<std::int32_t>* taskState);
    ~BottomInfoBar() override;

    /** The colour of a status kind (SoundDesignerModeController::StatusKind): red, green, dark
        orange, blue, goldenrod; none for another kind. */
    static std::optional<juce::Colour> StatusColour(std::int32_t kind);

    /** The label shows the text (UTF-8) and the colour becomes the kind's; a kind outside 0 to 4
        changes neither. */
    void SetStatus(std::int32_t kind, const std::string& text);
    /** The label shows the text and the status colour becomes `colour`. */
    void RestoreStatus(juce::Colour colour, const juce::String& text);
    /** An issue group's help text in goldenrod over the status, until HideHelp (or the next
        tick, which shows the controller's status again). */
    void ShowHelp(const std::string& text);
    void HideHelp();

    /** Shows CANCEL, lays the bar out for a running task, starts the flash again and restarts
        the timer. */
    void RefreshInfoBar();

    juce::Label& GetLabel() { return mLabel; }

    juce::TextButton& GetCancelButton() { return mCancelButton; }

    juce::Colour GetStatusColour() const { return mStatusColour; }

    float GetFlashLevel() const { return mFlashLevel; }

    bool IsHelpShown() const { return mHelpShown; }

    // juce::Component, juce::Button::Listener, juce::Timer.
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void timerCallback() override;

private:
    void LayOut(bool running);
    bool IsRunning() const;

    juce::Colour mSavedColour{0xFF000000u};
    juce::String mSavedText;
    bool mHelpShown = false;
    SDLookAndFeel mLookAndFeel;
    float mFlashLevel = 0.0f;
    /** Ticks since the last refresh; the flash level is this many steps. */
    int mFlashTicks = 0;
    juce::Label mLabel;
    SoundDesignerModeController* mController;
    juce::Font mFont{kFontHeight, juce::Font::plain};
    juce::Colour mStatusColour{0xFF000000u};
    juce::TextButton mCancelButton;
    const std::atomic<double>* mProgress;
    const std::atomic<std::int32_t>* mTaskState;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
