#include "DeclarativeUI/Signals/Slots.h"

#include "DeclarativeUI/Signals/SignalsLog.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
Slots::Slots()
    : mLifetime(std::make_shared<LifetimeToken>())
{
}

Slots::~Slots() = default;

void Slots::RegisterEntry(std::string_view name, SignatureKind kind, boost::any value)
{
    if (!mSlotTable.Insert(RegistryEntry{std::string(name), kind, std::move(value)}))
    {
        CLog::Log(kInternalCategory, LogLevel::Warning,
                  "[RegisterSlot] slot is registered for the second time : ", name);
    }
}

bool Slots::GetSlot(const std::string& name, RegistryEntry& entry)
{
    if (const RegistryEntry* found = mSlotTable.Find(name))
    {
        entry = *found;
        return true;
    }
    if (!CreateSlotOnDemand(name))
    {
        KESTAVO_SIGNALS_LOG(kInternalCategory, LogLevel::Warning,
                            "this slot has not been created: ", name);
        return false;
    }
    if (const RegistryEntry* created = mSlotTable.Find(name))
    {
        entry = *created;
        return true;
    }
    KESTAVO_SIGNALS_LOG(kInternalCategory, LogLevel::Error,
                        "SHOULD NEVER HAPPEN - this slot is not registered: ", name);
    return false;
}

bool Slots::CreateSlotOnDemand(const std::string& /*name*/)
{
    return false;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
