#pragma once

// The dispatch templates of SmartComponent; included at the end of SmartComponent.h.

#include "CLog.h"

#include <exception>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace SmartComponentDetail
{
/** Logs a caught exception on "gui"; `what` names the step. */
void LogCaught(const char* what, const char* detail);
} // namespace SmartComponentDetail

template <class Signal, class... Args>
bool SmartComponent::FireSignal(const std::unique_ptr<Signal>& signal, const Args&... args)
{
    if (signal == nullptr)
    {
        return true;
    }
    const juce::Component::BailOutChecker checker(this);
    try
    {
        (*signal)(args...);
    }
    catch (const std::exception& error)
    {
        SmartComponentDetail::LogCaught("signal", error.what());
    }
    catch (...)
    {
        SmartComponentDetail::LogCaught("signal", "unknown exception");
    }
    return !checker.shouldBailOut();
}

template <class Notify> bool SmartComponent::NotifyListeners(const char* what, Notify&& notify)
{
    if (mListeners.empty())
    {
        return true;
    }
    const std::vector<ISmartComponentListener*> listeners(mListeners.begin(), mListeners.end());
    const juce::Component::BailOutChecker checker(this);
    for (ISmartComponentListener* listener : listeners)
    {
        if (checker.shouldBailOut())
        {
            return false;
        }
        if (mListeners.count(listener) == 0)
        {
            continue;
        }
        try
        {
            notify(*listener);
        }
        catch (const std::exception& error)
        {
            SmartComponentDetail::LogCaught(what, error.what());
        }
        catch (...)
        {
            SmartComponentDetail::LogCaught(what, "unknown exception");
        }
    }
    return !checker.shouldBailOut();
}

template <class Body> void SmartComponent::GuardCallback(const char* what, Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        SmartComponentDetail::LogCaught(what, error.what());
    }
    catch (...)
    {
        SmartComponentDetail::LogCaught(what, "unknown exception");
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
