#pragma once

#include <functional>
#include <juce_events/juce_events.h>

namespace Kestavo::ZuzevuvEda
{
/**
 * A one-shot timer: once its delay has passed it stops and runs its action once (the controller
 * resends the NKS key colours once the editor is open). What the action throws is logged on "gui".
 * @thread message
 */
class NKSColorUpdaterTimer : public juce::Timer
{
public:
    static constexpr int kDelayMs = 500;

    explicit NKSColorUpdaterTimer(std::function<void()> action);
    ~NKSColorUpdaterTimer() override;

    void timerCallback() override;

private:
    std::function<void()> mAction;
};
} // namespace Kestavo::ZuzevuvEda
