#include "CException.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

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

namespace
{
// An attribute of the element itself (no style) with constants resolved; empty when absent.
std::string OwnAttribute(const SShared& shared, const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    return attribute != nullptr ? shared.ResolveConstant(AttributeText(attribute)) : std::string();
}

// The two attributes of a connector end; false when neither is given, and one without the other
// throws tag + ": can't have attribute " + one + " without attribute " + other + ".".
bool ReadConnectorPair(const SShared& shared, const XmlNode* node, std::string_view first,
                       std::string_view second, std::string& firstValue, std::string& secondValue)
{
    firstValue = OwnAttribute(shared, node, first);
    secondValue = OwnAttribute(shared, node, second);
    if (firstValue.empty() && secondValue.empty())
    {
        return false;
    }
    if (firstValue.empty() || secondValue.empty())
    {
        const std::string_view given = firstValue.empty() ? second : first;
        const std::string_view missing = firstValue.empty() ? first : second;
        KESTAVO_THROW(std::string(node->name(), node->name_size()) + ": can't have attribute " +
                      std::string(given) + " without attribute " + std::string(missing) + ".");
    }
    return true;
}
} // namespace

Signals* SShared::ReadConnectorSource(const XmlNode* node, std::string& signal,
                                      std::string& src) const
{
    return ReadConnectorPair(*this, node, "signal", "src", signal, src) ? &GetSignalsByName(src)
                                                                        : nullptr;
}

Slots* SShared::ReadConnectorDestination(const XmlNode* node, std::string& slot,
                                         std::string& dest) const
{
    return ReadConnectorPair(*this, node, "dest", "slot", dest, slot) ? &GetSlotsByName(dest)
                                                                      : nullptr;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
