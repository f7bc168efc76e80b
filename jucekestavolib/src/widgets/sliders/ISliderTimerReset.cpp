/*
 * Moves a slider's main value back to its default in short steps. Restart stores the value to
 * leave from and the number of steps; timerCallback writes one value on the straight line to the
 * default and starts the timer again while steps remain.
 */
#include "widgets/sliders/ISliderTimerReset.h"

#include "widgets/sliders/ISlider.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The longest pause between two steps. */
constexpr int32_t kStepMs = 10;
} // namespace

ISliderTimerReset::ISliderTimerReset(ISlider& slider)
    : mSlider(slider)
{
}

ISliderTimerReset::~ISliderTimerReset()
{
    stopTimer();
}

int32_t ISliderTimerReset::StepCount() const
{
    // A started 10 ms counts as a step: 25 ms gives 3.
    return static_cast<int32_t>(std::ceil(static_cast<double>(mDurationMs) * 0.1));
}

void ISliderTimerReset::Restart(float target)
{
    stopTimer();
    mStepsLeft = StepCount();
    mTarget = target;
    if (mDurationMs > 0)
    {
        startTimer(std::min(mDurationMs, kStepMs));
    }
}

void ISliderTimerReset::timerCallback()
{
    try
    {
        stopTimer();
        const int32_t steps = StepCount();
        if (steps <= 0 || mStepsLeft <= 0)
        {
            return;
        }
        const float end = mSlider.GetViewDefaultValue(-1);
        // From 0.9 to a default of 0.3 in three steps this gives 0.7, 0.5 and 0.3.
        const float value =
            end + (mTarget - end) * static_cast<float>(mStepsLeft - 1) / static_cast<float>(steps);
        const int32_t stepsLeft = mStepsLeft;
        if (stepsLeft > 1)
        {
            --mStepsLeft;
        }
        else
        {
            mStepsLeft = 0;
        }
        const juce::Component::BailOutChecker checker(&mSlider);
        mSlider.SetMainNormalizedValue(value);
        if (checker.shouldBailOut())
        {
            return;
        }
        if (stepsLeft > 1)
        {
            // The short rest comes first: 25 ms waits 1 ms, then 5.
            startTimer(std::max(1, std::min(mDurationMs - kStepMs * stepsLeft, kStepMs)));
        }
    }
    catch (const std::exception& error)
    {
        DeclarativeUI::SmartComponentDetail::LogCaught("slider reset timer", error.what());
    }
    catch (...)
    {
        DeclarativeUI::SmartComponentDetail::LogCaught("slider reset timer", "unknown exception");
    }
}
} // namespace Kestavo::JuceKestavoLib
