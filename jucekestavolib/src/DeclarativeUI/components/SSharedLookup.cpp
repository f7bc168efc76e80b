/*
 * Turns a name into the object that sends or receives its signals. The SmartComponent constructor
 * calls InstallComponentLookups, so both look-ups are in place once a component exists. They try
 * components first and actions second, so a component hides an action of the same name; only the
 * signal side goes on to the sample memories. A name that leads to nothing throws.
 */
#include "CException.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
void SShared::InstallComponentLookups()
{
    SetComponentLookups(&SShared::LookUpComponentSignals, &SShared::LookUpComponentSlots);
}

Signals& SShared::LookUpComponentSignals(const SShared& shared, const std::string& name)
{
    if (SmartComponent* component = shared.FindComponent(name))
    {
        return *component;
    }
    if (ISmartComponentListener* action = shared.FindAction(name))
    {
        // A cross-cast from the listener interface: it gives null for an action whose class does
        // not also derive from Signals.
        if (auto* signals = dynamic_cast<Signals*>(action))
        {
            return *signals;
        }
        // Thrown at once, so a sample memory of the same name is not tried.
        KESTAVO_THROW("Action '" + name + "' can't send signals.");
    }
    for (const auto& [memoryName, signals] : shared.mSampleMemories)
    {
        if (memoryName == name && signals != nullptr)
        {
            return *signals;
        }
    }
    KESTAVO_THROW("'" + name + "' not found in components and actions.");
}

Slots& SShared::LookUpComponentSlots(const SShared& shared, const std::string& name)
{
    if (SmartComponent* component = shared.FindComponent(name))
    {
        return *component;
    }
    if (ISmartComponentListener* action = shared.FindAction(name))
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
