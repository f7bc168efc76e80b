/*
 * Works out the filled pixels afresh on each paint from the polled value and the current clock
 * reading, so a bar stores no sweep position and its block moves only when it is repainted. The
 * clock is one atomic function pointer shared by all bars, so replacing it shifts every sweep at
 * once. Painting goes from the background through the clipped fill to the text, and stops after
 * the background when no value is polled or the bar is inactive.
 */
#include "widgets/frame/ProgressBar.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// One sweep of the block: 2 s in 100-ns ticks.
constexpr int64_t kSweepTicks = 20000000;
constexpr int64_t kTicksPerMs = 10000;
// The block's width as a fraction of the bar, and its advance per millisecond.
constexpr float kBlockWidth = 0.4f;
constexpr float kSweepPerMs = 0.0007f;

int64_t SteadyTicks()
{
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<ProgressBar::SweepClock> gSweepClock{&SteadyTicks};
} // namespace

ProgressBar::ProgressBar(const std::string& name)
    : IPollingStatusBar(name)
{
}

void ProgressBar::SetSweepClock(SweepClock clock)
{
    gSweepClock.store(clock != nullptr ? clock : &SteadyTicks);
}

int32_t ProgressBar::SweepMilliseconds()
{
    const int64_t ticks = gSweepClock.load()();
    // A clock before its epoch still sweeps forward.
    const int64_t inSweep = ((ticks % kSweepTicks) + kSweepTicks) % kSweepTicks;
    // A reading of -1 tick has become 19999999 here and gives 1999, so the result stays within 0
    // .. 1999.
    return static_cast<int32_t>(inSweep / kTicksPerMs);
}

juce::Range<float> ProgressBar::FilledSpan(double value, float width, int32_t sweepMs)
{
    if (IsKnownFraction(value))
    {
        return {0.0f, std::min(static_cast<float>(value) * width, width)};
    }
    // The leading edge travels 1.4 widths in 2000 ms, the bar plus the block's own 0.4, so the
    // block has left on the right when the sweep wraps. With width 200 at 1000 ms the edge is at
    // 0.7 and the span is 60 .. 140.
    const float along = static_cast<float>(sweepMs) * kSweepPerMs;
    const float start = std::max((along - kBlockWidth) * width, 0.0f);
    const float end = std::min(along * width, width);
    return {start, std::max(start, end)};
}

void ProgressBar::PaintSmartComponent(juce::Graphics& g)
{
    const bool active = IsActive();
    if (GetFullHide() && !active)
    {
        return;
    }
    ADrawable& look = GetCurrentDrawable();
    look.DrawBackground(g);
    const double* polled = GetPolledValue();
    if (polled == nullptr || !active)
    {
        return;
    }
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const juce::Range<float> span = FilledSpan(*polled, width, SweepMilliseconds());
    {
        // This scope drops the corner clip before DrawTextPart, so the fill's clip does not cut
        // the text.
        const juce::Graphics::ScopedSaveState state(g);
        const int32_t corners = look.GetRoundedCorners();
        if (corners != 0)
        {
            const auto rounded = [corners](int32_t corner) { return (corners & corner) != 0; };
            const float size = look.GetRoundedCornersSize();
            juce::Path clip;
            clip.addRoundedRectangle(
                0.0f, 0.0f, width, height, size, size, rounded(ADrawable::kCornerTopLeft),
                rounded(ADrawable::kCornerTopRight), rounded(ADrawable::kCornerBottomLeft),
                rounded(ADrawable::kCornerBottomRight));
            g.reduceClipRegion(clip);
        }
        g.setColour(look.GetForeground().GetColour());
        g.fillRect(juce::Rectangle<float>(span.getStart(), 0.0f, span.getLength(), height));
    }
    look.DrawTextPart(g);
}
} // namespace Kestavo::JuceKestavoLib
