#pragma once

#include "widgets/frame/IPollingStatusBar.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The horizontal polling bar ("progressbar"): a known fraction v fills the span 0 .. v × width
 * with the "fg-" colour over the full height; an indeterminate amount draws a block of 40 % of
 * the width that sweeps from left to right once every 2 s. The fill is clipped to the rounded
 * corners the component declares; the text is drawn on top. With full-hide nothing at all is
 * drawn while no status is shown. @thread message
 */
class ProgressBar : public IPollingStatusBar
{
public:
    /** The sweep's clock: steady-clock time in 100-ns ticks. */
    using SweepClock = int64_t (*)();

    explicit ProgressBar(const std::string& name);

    void PaintSmartComponent(juce::Graphics& g) override;

    void SetFullHide(bool fullHide) { mFullHide = fullHide; }

    bool GetFullHide() const { return mFullHide; }

    /** The filled span [start, end) in pixels for the value at the sweep time (ms, 0 .. 1999);
        empty for a value that is neither a known fraction nor an indeterminate amount. */
    static juce::Range<float> FilledSpan(double value, float width, int32_t sweepMs);

    /** Where the sweep is now: the clock's ticks modulo 2 s, in whole milliseconds. */
    static int32_t SweepMilliseconds();

    /** Replaces the sweep's clock (tests); null restores the steady clock. */
    static void SetSweepClock(SweepClock clock);

private:
    bool mFullHide = false;
};
} // namespace Kestavo::JuceKestavoLib
