/*
 * Resolves the connector attributes of an XML element to the objects that send or receive signals.
 * The two ReadConnector methods fetch an attribute pair, throw when only one half is given, and
 * hand the object's name to GetSignalsByName or GetSlotsByName. Those search components first and
 * actions second; a name that leads nowhere throws, so a returned reference is always to a found
 * object.
 */
#include "CException.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SShared.h"
#include "DeclarativeUI/SmartComponent.h"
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
        // The action is known here only as a listener, so a run-time cast finds out whether the
        // same object is also a Signals.
        if (auto* signals = dynamic_cast<Signals*>(action))
        {
            return *signals;
        }
        // A matching action ends the search even when it can't send: a sample memory of the same
        // name is not tried.
        KESTAVO_THROW("Action '" + name + "' can't send signals.");
    }
    for (const auto& [memoryName, signals] : mSampleMemories)
    {
        // A null entry is passed over, so its name ends in the "not found" error below.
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

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// An attribute of the element itself (no style) with constants resolved; empty when absent.
std::string OwnAttribute(const SShared& shared, const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    return attribute != nullptr ? shared.ResolveConstant(AttributeText(attribute)) : std::string();
}

std::string TagOf(const XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}
} // namespace

Signals* SShared::ReadConnectorSource(const XmlNode* node, std::string& signal,
                                      std::string& src) const
{
    // Both outputs are overwritten before any check, so the caller's strings change even when the
    // result is null.
    signal = OwnAttribute(*this, node, "signal");
    src = OwnAttribute(*this, node, "src");
    // An attribute that resolves to empty text counts as absent, since OwnAttribute returns the
    // same empty string for both.
    if (signal.empty() && src.empty())
    {
        return nullptr;
    }
    if (src.empty())
    {
        KESTAVO_THROW(TagOf(node) + ": can't have attribute signal without attribute src.");
    }
    if (signal.empty())
    {
        KESTAVO_THROW(TagOf(node) + ": can't have attribute src without attribute signal.");
    }
    return &GetSignalsByName(src);
}

Slots* SShared::ReadConnectorDestination(const XmlNode* node, std::string& slot,
                                         std::string& dest) const
{
    dest = OwnAttribute(*this, node, "dest");
    slot = OwnAttribute(*this, node, "slot");
    if (slot.empty() && dest.empty())
    {
        return nullptr;
    }
    if (slot.empty())
    {
        KESTAVO_THROW(TagOf(node) + ": can't have attribute dest without attribute slot.");
    }
    if (dest.empty())
    {
        KESTAVO_THROW(TagOf(node) + ": can't have attribute slot without attribute dest.");
    }
    return &GetSlotsByName(dest);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
