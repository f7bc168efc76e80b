#pragma once

#include "widgets/frame/IStatusBar.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A status bar that draws its progress itself and polls the value it shows on timer 1 while
 * it is active and visible (the polling period, 100 ms). Its own progress at a known fraction
 * needs no polling; an indeterminate amount polls to animate. The component's text is the
 * status text or, with the percentage, "<status>: " (with concatenate and a status) followed by
 * the rounded percentage of a known fraction. @thread message
 */
class IPollingStatusBar : public IStatusBar
{
public:
    static constexpr int32_t kDefaultPollingPeriodMs = 100;

    explicit IPollingStatusBar(const std::string& name);
    ~IPollingStatusBar() override;

    /** Stops both timers, goes idle with the own progress at 0 and, with close-on-hide, hides
        the component. */
    void HideStatus() override;

    bool IsStatusShown() const override { return mActive; }

    /** Keeps the value to poll, sets the text and, when visible, starts polling unless the
        value is the bar's own known progress. */
    void ShowStatus(double* value, bool showPercentage, const std::string& text) override;

    /** Timer 1 polls; timer 0 hides. Nothing thrown leaves the callback. */
    void timerCallback(int timerId) override;

    /** Polls while visible and active. */
    void visibilityChanged() override;

    /** The percentage text of a value with this prefix text (see the class). */
    std::string PercentText(const std::string& prefixText, double value) const;

    void SetConcatenate(bool concatenate) { mConcatenate = concatenate; }

    bool GetConcatenate() const { return mConcatenate; }

    const double* GetPolledValue() const { return mPolledValue; }

    double GetLastValue() const { return mLastValue; }

    bool IsActive() const { return mActive; }

    bool GetShowPercentage() const { return mShowPercentage; }

    int32_t GetPollingPeriod() const { return mPollingPeriod; }

protected:
    /** One look at the polled value: a change is kept, rebuilds the percentage text and
        repaints; an indeterminate amount repaints to animate. */
    void Poll();

private:
    double* mPolledValue = nullptr;
    double mLastValue = 0.0;
    bool mActive = false;
    bool mShowPercentage = false;
    bool mConcatenate = false;
    int32_t mPollingPeriod = kDefaultPollingPeriodMs;
};
} // namespace Kestavo::JuceKestavoLib
