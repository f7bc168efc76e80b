#pragma once

#include <juce_events/juce_events.h>

namespace Kestavo::JuceKestavoLib
{
class ISlider;

/**
 * The hover animation of a slider ("hover-animation"): every 20 ms the slider's hover amount moves
 * by 0.16 towards 1 (inwards) or 0 (outwards) and the slider repaints; the timer stops once the
 * amount reaches its end. The slider owns it and stops it before it goes. @thread message
 */
class ISliderTimerHover : public juce::Timer
{
public:
    static constexpr int kPeriodMs = 20;
    static constexpr float kStep = 0.16f;

    explicit ISliderTimerHover(ISlider& slider);
    ~ISliderTimerHover() override;

    /** Sets the direction and starts again with the 20 ms period. */
    void Restart(bool inwards);

    bool IsInwards() const { return mInwards; }

    /** One step; what it throws is caught and logged on "gui". */
    void timerCallback() override;

private:
    ISlider& mSlider;
    bool mInwards = false;
};
} // namespace Kestavo::JuceKestavoLib
