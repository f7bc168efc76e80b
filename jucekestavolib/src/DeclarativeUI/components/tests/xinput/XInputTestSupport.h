#pragma once

#include <functional>
#include <juce_events/juce_events.h>

namespace Kestavo::XInputTest
{
/** Runs the message loop until the condition holds or the time is up. */
inline bool DispatchUntil(const std::function<bool()>& done, int timeoutMs)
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
} // namespace Kestavo::XInputTest
