/*
 * Keeps the names met while a screen description is built, so that later elements can refer to
 * earlier ones. Registering enters an object in the map of its kind and in the two owner maps from
 * which connections take their signal and slot ends. The Find methods answer null for an unknown
 * name, while the owner lookups throw.
 */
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
    // emplace leaves an existing entry alone, so a duplicate throws before the owner maps are
    // touched and the first component stays registered.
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
    // Plain assignment replaces a component's entry of the same name. Later connections then reach
    // the action, while FindComponent still gives the component.
    mSignalOwners[name] = &action;
    mSlotOwners[name] = &action;
    return true;
}

SysexTabGroup& SysexShared::AddTabGroup(std::unique_ptr<SysexTabGroup> group)
{
    mOwnedActions.push_back(std::move(group));
    SysexTabGroup& kept = *mOwnedActions.back();
    // A group whose name is taken stays owned here but cannot be found by that name.
    RegisterAction(kept);
    return kept;
}

void SysexShared::CountExpansion(const std::string& what, int64_t limit)
{
    // One count serves the whole context, whatever the text in what. With a limit of 3, three
    // calls pass and the fourth throws, leaving the count at 3.
    if (mExpansionCount >= limit)
    {
        KESTAVO_THROW("[SYXML] " + what + " takes the description past " + std::to_string(limit) +
                      " expansions");
    }
    ++mExpansionCount;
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
} // namespace Kestavo::ZuzevuvEda
