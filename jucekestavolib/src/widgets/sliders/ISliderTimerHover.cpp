/*
 * Fades a slider's hover amount in or out: Restart sets the direction, and timerCallback moves the
 * amount the slider holds, so a turn halfway carries on from there.
 */
#include "widgets/sliders/ISliderTimerHover.h"

#include "widgets/sliders/ISlider.h"

#include <exception>

namespace Kestavo::JuceKestavoLib
{
ISliderTimerHover::ISliderTimerHover(ISlider& slider)
    : mSlider(slider)
{
}

ISliderTimerHover::~ISliderTimerHover()
{
    stopTimer();
}

void ISliderTimerHover::Restart(bool inwards)
{
    mInwards = inwards;
    startTimer(kPeriodMs);
}

void ISliderTimerHover::timerCallback()
{
    try
    {
        const float amount = mSlider.GetHoverAmount() + (mInwards ? kStep : -kStep);
        // The amount 0.96 is not past the end, so fading in from 0 takes a seventh step. That one,
        // 1.12, is still handed to the slider.
        if (amount > 1.0f || amount < 0.0f)
        {
            stopTimer();
        }
        mSlider.SetHoverAmount(amount);
    }
    catch (const std::exception& error)
    {
        DeclarativeUI::SmartComponentDetail::LogCaught("slider hover timer", error.what());
    }
    catch (...)
    {
        DeclarativeUI::SmartComponentDetail::LogCaught("slider hover timer", "unknown exception");
    }
}
} // namespace Kestavo::JuceKestavoLib
