#pragma once

#include <cstdint>
#include <juce_events/juce_events.h>

namespace Kestavo::JuceKestavoLib
{
class ISlider;

/**
 * The glide of a slider's main parameter back to its default after a release
 * ("automatic-reset-ms"): ceil(duration / 10) steps about 10 ms apart, from the value at the
 * release to the default (both in view orientation); the last step sets the default exactly.
 * The slider owns it and stops it before it goes. @thread message
 */
class ISliderTimerReset : public juce::Timer
{
public:
    explicit ISliderTimerReset(ISlider& slider);
    ~ISliderTimerReset() override;

    /** Milliseconds of the whole glide; 0 or less: no glide. */
    void SetDuration(int32_t milliseconds) { mDurationMs = milliseconds; }

    int32_t GetDuration() const { return mDurationMs; }

    /** Restarts the glide from target (a view value): stopped, then started when the duration is
        above 0. */
    void Restart(float target);

    int32_t GetStepsLeft() const { return mStepsLeft; }

    float GetTarget() const { return mTarget; }

    /** One step; what a step throws is caught and logged on "gui". */
    void timerCallback() override;

private:
    int32_t StepCount() const;

    ISlider& mSlider;
    int32_t mDurationMs = 0;
    int32_t mStepsLeft = 0;
    float mTarget = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
