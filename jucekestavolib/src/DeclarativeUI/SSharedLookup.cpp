#include "CException.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SShared.h"
#include "DeclarativeUI/SmartComponent.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
Signals& SShared::GetSignalsByName(const std::string& name) const
{
    if (SmartComponent* component = FindComponent(name))
    {
        return *component;
    }
    if (ISmartComponentListener* action = FindAction(name))
    {
        if (auto* signals = dynamic_cast<Signals*>(action))
        {
            return *signals;
        }
        KESTAVO_THROW("Action '" + name + "' can't send signals.");
    }
    for (const auto& [memoryName, signals] : mSampleMemories)
    {
        if (memoryName == name && signals != nullptr)
        {
            return *signals;
        }
    }
    KESTAVO_THROW("'" + name + "' not found in components and actions.");
}

Slots& SShared::GetSlotsByName(const std::string& name) const
{
    if (SmartComponent* component = FindComponent(name))
    {
        return *component;
    }
    if (ISmartComponentListener* action = FindAction(name))
    {
        if (auto* slots = dynamic_cast<Slots*>(action))
        {
            return *slots;
        }
        KESTAVO_THROW("Action '" + name + "' can't receive signals.");
    }
    KESTAVO_THROW("'" + name + "' not found in components and actions.");
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
