#pragma once

#include <functional>
#include <juce_events/juce_events.h>

namespace Kestavo::TestSupport
{
/** Runs the message loop in 5 ms slices until `done` holds or the time limit passes (a guard
    against hangs, not a measure); false when the time ran out. */
inline bool DispatchUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > end)
        {
            return false;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}
} // namespace Kestavo::TestSupport
