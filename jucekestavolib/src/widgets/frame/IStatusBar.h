#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <cstdint>
#include <functional>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The base of the status and progress bars: the bar's own progress value, the status text and
 * the hide timer. A progress value in [0, 1] is a known fraction; any other value (negative,
 * above 1, infinite, not a number) is an indeterminate amount.
 *
 * Timers: 0 hides the status (HideStatus), 1 is the polling timer of the polling bars. The
 * constructor registers the slot "SetProgress" (void(double)), which calls SetProgress with
 * showPercentage true.
 *
 * Everything runs on the message thread: producers on other threads hand their values over
 * through GetProgressPoster, never by writing a double the bar reads.
 * @thread message
 */
class IStatusBar : public DeclarativeUI::SmartComponent, public juce::MultiTimer
{
public:
    static constexpr int kHideTimer = 0;
    static constexpr int kPollTimer = 1;

    /** Callable from any thread: posts SetProgress(value, true) to the message thread; does
        nothing once the bar is gone. */
    using ProgressPoster = std::function<void(double)>;

    explicit IStatusBar(const std::string& name);
    ~IStatusBar() override;

    // Own operations, in this order for the bars that derive.
    /** Hides the status; here it only stops the hide timer. */
    virtual void HideStatus();
    virtual bool IsStatusShown() const = 0;
    /**
     * Shows a status: the value the bar reads (it keeps reading it until the next status, so it
     * must outlive the status), whether the text is the percentage, and the text.
     */
    virtual void ShowStatus(double* value, bool showPercentage, const std::string& text) = 0;

    /** Stores the value as the bar's own progress and shows it with an empty text. */
    void SetProgress(double value, bool showPercentage);

    /** A poster bound to this bar, for a producer on another thread. */
    ProgressPoster GetProgressPoster() const;

    /** Timer 0 hides the status. Nothing thrown leaves the callback (logged on "gui"). */
    void timerCallback(int timerId) override;

    /** Only the background of the current look. */
    void PaintSmartComponent(juce::Graphics& g) override;

    double GetProgress() const { return mProgress; }

    const std::string& GetStatusText() const { return mStatusText; }

    bool GetCloseOnHide() const { return mCloseOnHide; }

    /** With close-on-hide, hiding the status hides the whole component. */
    void SetCloseOnHide(bool closeOnHide) { mCloseOnHide = closeOnHide; }

    /** Whether a value is a known fraction: in [0, 1] (so never infinite or not a number). */
    static bool IsKnownFraction(double value) { return value >= 0.0 && value <= 1.0; }

protected:
    double mProgress = 0.0;
    std::string mStatusText;
    bool mCloseOnHide = false;

private:
    /** What posted values find on the message thread; expires with the bar. */
    struct PostTarget
    {
        IStatusBar* mBar;
    };

    std::shared_ptr<PostTarget> mPostTarget;
};
} // namespace Kestavo::JuceKestavoLib
