#include "DeclarativeUI/Signals/Signals.h"

#include "DeclarativeUI/Signals/SignalsLog.h"

#include <functional>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
bool ConnectionKey::operator<(const ConnectionKey& other) const
{
    const std::less<const void*> before;
    if (signalOwner != other.signalOwner)
    {
        return before(signalOwner, other.signalOwner);
    }
    if (signalName != other.signalName)
    {
        return signalName < other.signalName;
    }
    if (slotOwner != other.slotOwner)
    {
        return before(slotOwner, other.slotOwner);
    }
    return slotName < other.slotName;
}

Signals::Signals() = default;

Signals::~Signals() = default;

void Signals::ReportSlotFailure(std::string_view emitter, std::string_view name,
                                const char* detail) noexcept
{
    try
    {
        CLog::Log("gui", LogLevel::Error, "[", emitter, "] signal ", name, " failed: ", detail);
    }
    catch (...)
    {
    }
}

void Signals::RegisterEntry(std::string_view name, SignatureKind kind, boost::any value)
{
    if (mSignalTable.Find(name) != nullptr)
    {
        CLog::Log(kInternalCategory, LogLevel::Warning,
                  "[RegisterSignal] signal is registered for the second time : ", name);
        return;
    }
    mSignalTable.Insert(RegistryEntry{std::string(name), kind, std::move(value)});
}

bool Signals::UnregisterSignal(std::string_view name)
{
    return mSignalTable.Erase(name);
}

bool Signals::GetSignal(const std::string& name, RegistryEntry& entry)
{
    if (const RegistryEntry* found = mSignalTable.Find(name))
    {
        entry = *found;
        return true;
    }
    if (!CreateSignalOnDemand(name))
    {
        KESTAVO_SIGNALS_LOG(kInternalCategory, LogLevel::Warning,
                            "this signal has not been created: ", name);
        return false;
    }
    if (const RegistryEntry* created = mSignalTable.Find(name))
    {
        entry = *created;
        return true;
    }
    KESTAVO_SIGNALS_LOG(kInternalCategory, LogLevel::Error,
                        "SHOULD NEVER HAPPEN - this signal is not registered: ", name);
    return false;
}

bool Signals::CreateSignalOnDemand(const std::string& /*name*/)
{
    return false;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
