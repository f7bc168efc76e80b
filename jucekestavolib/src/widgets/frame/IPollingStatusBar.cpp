/*
 * Shows a progress value that someone else may own by reading it through a pointer at a fixed
 * interval. ShowStatus stores the pointer and a first reading, then each tick runs Poll, which
 * compares the value with the last reading and rebuilds text or picture. HideStatus ends the
 * status, and visibility changes suspend or resume the ticks.
 */
#include "widgets/frame/IPollingStatusBar.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Whether a polled value is new. Not-a-number counts as one value, so a bar leaves an
    indeterminate phase at the first number it polls. */
bool Differs(double value, double last)
{
    if (std::isnan(value) || std::isnan(last))
    {
        // NaN compares unequal to itself, so a plain != would report a change at every tick of a
        // NaN phase. Here NaN to NaN is no change, while NaN to 0.3 is one.
        return std::isnan(value) != std::isnan(last);
    }
    return value != last;
}
} // namespace

IPollingStatusBar::IPollingStatusBar(const std::string& name)
    : IStatusBar(name)
{
}

IPollingStatusBar::~IPollingStatusBar()
{
    stopTimer(kPollTimer);
}

std::string IPollingStatusBar::PercentText(const std::string& prefixText, double value) const
{
    std::string text = mConcatenate && !prefixText.empty() ? prefixText + ": " : std::string();
    if (IsKnownFraction(value))
    {
        // With prefix "Load", concatenation on and 0.256, this gives 25.6, rounds to 26 and yields
        // "Load: 26%".
        text += std::to_string(static_cast<int32_t>(std::round(value * 100.0))) + "%";
    }
    return text;
}

void IPollingStatusBar::ShowStatus(double* value, bool showPercentage, const std::string& text)
{
    // A hide still pending from an earlier status would otherwise end this one early.
    stopTimer(kHideTimer);
    stopTimer(kPollTimer);
    mPolledValue = value;
    mActive = true;
    // A null pointer counts as not-a-number, hence as an indeterminate amount.
    mLastValue = value != nullptr ? *value : std::nan("");
    mShowPercentage = showPercentage;
    SetText(showPercentage ? PercentText(text, mLastValue) : text);
    if (isVisible())
    {
        // The pointer comparison comes first: null never equals &mProgress, so it is not
        // dereferenced.
        if (!(value == &mProgress && IsKnownFraction(*value)))
        {
            startTimer(kPollTimer, mPollingPeriod);
        }
        repaint();
    }
}

void IPollingStatusBar::HideStatus()
{
    stopTimer(kHideTimer);
    mActive = false;
    mProgress = 0.0;
    stopTimer(kPollTimer);
    // The bar draws no status once idle: the last picture must go.
    repaint();
    if (mCloseOnHide)
    {
        HideComponent();
    }
}

void IPollingStatusBar::Poll()
{
    if (mPolledValue == nullptr)
    {
        return;
    }
    const double value = *mPolledValue;
    if (Differs(value, mLastValue))
    {
        mLastValue = value;
        if (mShowPercentage && IsKnownFraction(value))
        {
            SetText(PercentText(mStatusText, value));
        }
        repaint();
    }
    else if (!IsKnownFraction(mLastValue))
    {
        // An unchanged 0.5 needs no new picture, but an unchanged -1 does.
        repaint();
    }
}

void IPollingStatusBar::timerCallback(int timerId)
{
    if (timerId != kPollTimer)
    {
        IStatusBar::timerCallback(timerId);
        return;
    }
    GuardCallback("timerCallback", [this] { Poll(); });
}

void IPollingStatusBar::visibilityChanged()
{
    GuardCallback("visibilityChanged",
                  [this]
                  {
                      if (isVisible() && mActive)
                      {
                          startTimer(kPollTimer, mPollingPeriod);
                      }
                      else
                      {
                          stopTimer(kPollTimer);
                      }
                  });
}
} // namespace Kestavo::JuceKestavoLib
