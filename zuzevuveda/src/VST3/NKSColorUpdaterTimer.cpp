/*
 * Runs a stored action once per timer start, logging a standard exception instead of letting it
 * reach the message loop.
 */
#include "VST3/NKSColorUpdaterTimer.h"

#include "CLog.h"

#include <exception>

namespace Kestavo::ZuzevuvEda
{
NKSColorUpdaterTimer::NKSColorUpdaterTimer(std::function<void()> action)
    : mAction(std::move(action))
{
}

NKSColorUpdaterTimer::~NKSColorUpdaterTimer()
{
    stopTimer();
}

void NKSColorUpdaterTimer::timerCallback()
{
    // Stopping first keeps the timer one-shot even if the action throws.
    stopTimer();
    try
    {
        if (mAction)
        {
            mAction();
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "NKS key colours: ", error.what());
    }
}
} // namespace Kestavo::ZuzevuvEda
