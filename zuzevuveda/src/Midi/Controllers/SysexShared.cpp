#include "Midi/Controllers/SysexShared.h"

#include "CException.h"
#include "Midi/Controllers/ISysexAction.h"
#include "Midi/Controllers/SysexComponent.h"
#include "Midi/Controllers/SysexTabGroup.h"
#include "Utils/XMLUtils.h"

#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
[[noreturn]] void ThrowNotFound(const std::string& name)
{
    KESTAVO_THROW("[SYXML] '" + name + "' not found in components and actions.");
}

/** The node's own attribute with constants resolved; empty when absent. */
std::string OwnAttribute(const SysexShared& shared, const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute =
        JuceKestavoLib::GetAttributeFromNodeOrStyle(name, node, nullptr);
    return attribute != nullptr ? shared.ResolveConstant(JuceKestavoLib::AttributeText(attribute))
                                : std::string();
}

bool ReadConnectorPair(const SysexShared& shared, const XmlNode* node, std::string_view first,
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

SysexShared::SysexShared(OutputHWManager* manager, BaseController* controller, SysexComponent* root)
    : mOutputHWManager(manager)
    , mController(controller)
    , mRoot(root)
{
}

SysexShared::~SysexShared() = default;

SysexShared::Signals& SysexShared::GetSignalsByName(const std::string& name) const
{
    const auto found = mSignalOwners.find(name);
    if (found == mSignalOwners.end())
    {
        ThrowNotFound(name);
    }
    return *found->second;
}

SysexShared::Slots& SysexShared::GetSlotsByName(const std::string& name) const
{
    const auto found = mSlotOwners.find(name);
    if (found == mSlotOwners.end())
    {
        ThrowNotFound(name);
    }
    return *found->second;
}

void SysexShared::RegisterComponent(SysexComponent& component)
{
    const std::string& name = component.GetName();
    if (!mComponents.emplace(name, &component).second)
    {
        KESTAVO_THROW("[SYXML] Component " + name + " already found.");
    }
    mSignalOwners[name] = &component;
    mSlotOwners[name] = &component;
}

bool SysexShared::RegisterAction(ISysexAction& action)
{
    const std::string& name = action.GetName();
    if (!mActions.emplace(name, &action).second)
    {
        return false;
    }
    mSignalOwners[name] = &action;
    mSlotOwners[name] = &action;
    return true;
}

SysexTabGroup& SysexShared::AddTabGroup(std::unique_ptr<SysexTabGroup> group)
{
    mOwnedActions.push_back(std::move(group));
    SysexTabGroup& kept = *mOwnedActions.back();
    RegisterAction(kept);
    return kept;
}

SysexComponent* SysexShared::FindComponent(std::string_view name) const
{
    const auto found = mComponents.find(name);
    return found != mComponents.end() ? found->second : nullptr;
}

ISysexAction* SysexShared::FindAction(std::string_view name) const
{
    const auto found = mActions.find(name);
    return found != mActions.end() ? found->second : nullptr;
}

SysexShared::Signals* SysexShared::ReadConnectorSource(const XmlNode* node, std::string& signal,
                                                       std::string& src) const
{
    return ReadConnectorPair(*this, node, "signal", "src", signal, src) ? &GetSignalsByName(src)
                                                                        : nullptr;
}

SysexShared::Slots* SysexShared::ReadConnectorDestination(const XmlNode* node, std::string& slot,
                                                          std::string& dest) const
{
    return ReadConnectorPair(*this, node, "dest", "slot", dest, slot) ? &GetSlotsByName(dest)
                                                                      : nullptr;
}
} // namespace Kestavo::ZuzevuvEda
