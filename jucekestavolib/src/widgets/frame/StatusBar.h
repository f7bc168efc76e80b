#pragma once

#include "widgets/frame/IStatusBar.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The status bar ("statusbar") that shows its progress through a JUCE progress bar child, made
 * anew for each status on the value it is given, placed at (0, 1) with the bar's width − 1 and
 * height − 2 and coloured with the "fg-" fill (unless that is 0x00FFFFFF). Without the percentage
 * the JUCE bar shows the status text instead. @thread message
 */
class StatusBar : public IStatusBar
{
public:
    explicit StatusBar(const std::string& name);
    ~StatusBar() override;

    /** Stops the hide timer, removes the JUCE bar and, with close-on-hide, hides the
        component. */
    void HideStatus() override;

    /** Whether a JUCE bar is there. */
    bool IsStatusShown() const override { return mJuceBar != nullptr; }

    /** Replaces the JUCE bar by one on the value (which it reads on its own timer). */
    void ShowStatus(double* value, bool showPercentage, const std::string& text) override;

    /** Null while no status is shown. */
    juce::ProgressBar* GetJuceBar() const { return mJuceBar.get(); }

private:
    void RemoveJuceBar();

    std::unique_ptr<juce::ProgressBar> mJuceBar;
};
} // namespace Kestavo::JuceKestavoLib
