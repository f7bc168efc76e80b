/*
 * Drives a status bar by polling: RefreshInfoBar starts a timer whose ticks copy the controller's
 * status into the label, look at the shared task state and ask for a repaint. While a task runs,
 * paint draws its progress. Once the state is neither running nor finished, the ticks fade the
 * colour and then stop the timer, so a later controller status shows only after another refresh.
 * Help texts borrow the same label and colour, which is why both are saved first and put back
 * afterwards.
 */
#include "sounddesign/BottomInfoBar.h"

#include "lookandfeel/JuceText.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
using Controller = SoundDesignerModeController;

// Indexed by the status kind, so the order must follow the kind numbers. The last entry equals
// kGoldenrod, which paint lays over the bar while a help text shows.
constexpr std::uint32_t kKindColours[] = {0xFFFF0000u, 0xFF008000u, 0xFFFF8C00u, 0xFF0000FFu,
                                          0xFFDAA520u};
constexpr std::uint32_t kGoldenrod = 0xFFDAA520u;
} // namespace

BottomInfoBar::BottomInfoBar(SoundDesignerModeController* controller,
                             const std::atomic<double>* progress,
                             const std::atomic<std::int32_t>* taskState)
    : mController(controller)
    , mProgress(progress)
    , mTaskState(taskState)
{
    mLabel.setText("Please select a Pack and press Validate", juce::dontSendNotification);
    mLabel.setJustificationType(juce::Justification::centred);
    mLabel.setFont(mFont);
    addAndMakeVisible(mLabel);

    mCancelButton.setButtonText("CANCEL");
    mCancelButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kProgressColour));
    mCancelButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(kProgressColour));
    mCancelButton.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    mCancelButton.setLookAndFeel(&mLookAndFeel);
    mCancelButton.addListener(this);
    // Added as a hidden child: the button appears only when RefreshInfoBar makes it visible.
    addChildComponent(mCancelButton);

    if (mController != nullptr)
    {
        mController->SetInfoBar(this);
    }
}

BottomInfoBar::~BottomInfoBar()
{
    stopTimer();
    mCancelButton.removeListener(this);
    mCancelButton.setLookAndFeel(nullptr);
    // Another bar may have registered since, and its registration must survive this one's end.
    if (mController != nullptr && mController->GetInfoBar() == this)
    {
        mController->SetInfoBar(nullptr);
    }
}

std::optional<juce::Colour> BottomInfoBar::StatusColour(std::int32_t kind)
{
    if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kKindColours)))
    {
        return std::nullopt;
    }
    return juce::Colour(kKindColours[kind]);
}

void BottomInfoBar::SetStatus(std::int32_t kind, const std::string& text)
{
    const std::optional<juce::Colour> colour = StatusColour(kind);
    if (!colour)
    {
        return;
    }
    mLabel.setText(ToJuceString(text), juce::dontSendNotification);
    mStatusColour = *colour;
}

void BottomInfoBar::RestoreStatus(juce::Colour colour, const juce::String& text)
{
    mLabel.setText(text, juce::dontSendNotification);
    mStatusColour = colour;
}

void BottomInfoBar::ShowHelp(const std::string& text)
{
    // Colour and text have to be saved before SetStatus below overwrites both.
    mSavedColour = mStatusColour;
    mSavedText = mLabel.getText();
    // A help text is longer than a status: squeezed to half its width before it is cut.
    mLabel.setMinimumHorizontalScale(kHelpMinimumHorizontalScale);
    SetStatus(Controller::kHelp, text);
    mHelpShown = true;
    repaint();
}

void BottomInfoBar::HideHelp()
{
    mHelpShown = false;
    // Zero hands the squeeze limit back to JUCE's default.
    mLabel.setMinimumHorizontalScale(0.0f);
    RestoreStatus(mSavedColour, mSavedText);
    repaint();
}

void BottomInfoBar::RefreshInfoBar()
{
    // Laid out as running without asking the task state: if no task runs, a tick hides CANCEL
    // again and gives the label the full width.
    mCancelButton.setVisible(true);
    LayOut(true);
    mFlashTicks = 0;
    mFlashLevel = 0.0f;
    stopTimer();
    startTimer(kTimerMilliseconds);
}

bool BottomInfoBar::IsRunning() const
{
    return mTaskState != nullptr && mTaskState->load() == Controller::kRunning;
}

void BottomInfoBar::LayOut(bool running)
{
    const int width = getWidth();
    const int height = getHeight();
    if (!running)
    {
        mLabel.setBounds(0, 0, width, height);
        return;
    }
    // A bar 800 wide gives the label 600 and CANCEL the remaining 200.
    const auto labelWidth = static_cast<int>(kLabelShare * static_cast<float>(width));
    mLabel.setBounds(0, 0, labelWidth, height);
    mCancelButton.setBounds(
        labelWidth, 0, static_cast<int>((1.0f - kLabelShare) * static_cast<float>(width)), height);
}

void BottomInfoBar::resized()
{
    LayOut(IsRunning());
}

void BottomInfoBar::timerCallback()
{
    if (mController == nullptr)
    {
        stopTimer();
        return;
    }
    const Controller::Status status = mController->GetStatus();
    SetStatus(status.mKind, status.mMessage);
    // Read once, so that all branches of this tick judge the same state. Without a task state the
    // bar counts as idle and still fades.
    const std::int32_t state = mTaskState != nullptr ? mTaskState->load() : Controller::kIdle;
    if (state == Controller::kFinished)
    {
        // Observers of a background task are told here, on the message thread.
        mController->FinishTask();
    }
    else if (state != Controller::kRunning)
    {
        mCancelButton.setVisible(false);
        LayOut(false);
        ++mFlashTicks;
        // Multiplied from the tick count rather than summed, so rounding errors do not pile up.
        mFlashLevel = static_cast<float>(mFlashTicks) * kFlashStep;
        // Half a step of tolerance keeps float rounding from costing an extra tick: tick 99 gives
        // 0.7425, below the limit of 0.74625, and tick 100 gives 0.75 and ends the fade.
        if (mFlashLevel >= kFlashEnd - kFlashStep / 2.0f)
        {
            mFlashLevel = 1.0f;
            stopTimer();
        }
    }
    repaint();
}

void BottomInfoBar::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    if (IsRunning())
    {
        g.fillAll(juce::Colours::black);
        const double progress = mProgress != nullptr ? mProgress->load() : 0.0;
        const auto limit = static_cast<int>(std::lround(kLabelShare * static_cast<double>(width)));
        const auto filled = static_cast<int>(std::lround(progress * kLabelShare * width));
        g.setColour(juce::Colour(kProgressColour));
        // Clamped so that a progress outside 0 to 1 stays within the label's share: at width 800,
        // progress 0.5 fills 300 pixels and 1.2 stops at 600.
        g.fillRect(0, 0, std::clamp(filled, 0, limit), height);
        return;
    }
    const juce::Colour overlay = mHelpShown ? juce::Colour(kGoldenrod) : juce::Colours::black;
    // Level 0 leaves the pure status colour, tick 50 (0.375) gives alpha 95, and level 1 covers it
    // fully, with black or, during help, goldenrod.
    const float alpha = std::clamp(mFlashLevel, 0.0f, 1.0f) * 255.0f;
    g.fillAll(mStatusColour.overlaidWith(overlay.withAlpha(static_cast<juce::uint8>(alpha))));
}

void BottomInfoBar::buttonClicked(juce::Button* button)
{
    if (button == &mCancelButton && mController != nullptr)
    {
        mController->RequestStop();
    }
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
