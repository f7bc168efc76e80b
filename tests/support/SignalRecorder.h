#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <boost/any.hpp>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The named signals and slots of smart components, for the tests of every widget library.

namespace Kestavo::TestSupport
{
using JuceKestavoLib::DeclarativeUI::RegistryEntry;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/** The built-in signal of that name, created on first lookup; null when unknown. */
template <class Signature>
boost::signals2::signal<Signature>* SignalOf(SmartComponent& component, const std::string& name)
{
    RegistryEntry entry;
    if (!component.GetSignal(name, entry))
    {
        return nullptr;
    }
    return boost::any_cast<boost::signals2::signal<Signature>*>(entry.value);
}

/** The slot of that name as a callable; empty when unknown. */
template <class Signature>
std::function<Signature> SlotOf(SmartComponent& component, const std::string& name)
{
    RegistryEntry entry;
    if (!component.GetSlot(name, entry))
    {
        return {};
    }
    return boost::any_cast<std::function<Signature>>(entry.value);
}

/** Records the built-in signals it is connected to, as "Name" or "Name(argument)". */
struct SignalRecorder
{
    std::vector<std::string> mFired;

    void Connect(SmartComponent& component, const std::vector<std::string>& voidNames,
                 const std::vector<std::string>& intNames,
                 const std::vector<std::string>& textNames = {})
    {
        for (const std::string& name : voidNames)
        {
            SignalOf<void()>(component, name)->connect([this, name] { mFired.push_back(name); });
        }
        for (const std::string& name : intNames)
        {
            SignalOf<void(int32_t)>(component, name)
                ->connect([this, name](int32_t n)
                          { mFired.push_back(name + "(" + std::to_string(n) + ")"); });
        }
        for (const std::string& name : textNames)
        {
            SignalOf<void(const std::string&)>(component, name)
                ->connect([this, name](const std::string& t)
                          { mFired.push_back(name + "(" + t + ")"); });
        }
    }
};
} // namespace Kestavo::TestSupport
