#pragma once

#include "Midi/ControllerDescription.h"
#include "Utils/BasicShared.h"
#include "xml_tools.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class Signals;
class Slots;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::ZuzevuvEda
{
class BaseController;
class ISysexAction;
class OutputHWManager;
class SysexComponent;
class SysexTabGroup;

/**
 * The build context of a keyboard's screen description: the constants (plain syntax), the
 * components and actions by name, and the signal and slot owners that connections name. One
 * space of names: a component is registered under its title as component, signal owner and slot
 * owner; an action likewise as action. A component title registered twice fails; an action title
 * registered twice is skipped; an action named like a component takes its place as signal and slot
 * owner. The root component is never registered, so nothing can name it.
 *
 * Components belong to the tree, the tab groups to this context; it lives as long as the tree it
 * built. @thread message
 */
class SysexShared : public JuceKestavoLib::DeclarativeUI::BasicShared
{
public:
    using Signals = JuceKestavoLib::DeclarativeUI::Signals;
    using Slots = JuceKestavoLib::DeclarativeUI::Slots;

    /** Every pointer may be null and none is owned. */
    explicit SysexShared(OutputHWManager* manager = nullptr, BaseController* controller = nullptr,
                         SysexComponent* root = nullptr);
    ~SysexShared() override;

    /** Throws "[SYXML] '" + name + "' not found in components and actions." for an unknown name.
     */
    Signals& GetSignalsByName(const std::string& name) const override;

    /** The same for slot owners. */
    Slots& GetSlotsByName(const std::string& name) const override;

    /** Under its name; a name already registered as component throws
        "[SYXML] Component " + name + " already found.". */
    void RegisterComponent(SysexComponent& component);

    /** Under its name; false (nothing changes) when an action has that name already. */
    bool RegisterAction(ISysexAction& action);

    /** Keeps the group for the context's life and registers it; the group either way. */
    SysexTabGroup& AddTabGroup(std::unique_ptr<SysexTabGroup> group);

    /** One more loop step, element or connection pair of the document; past `limit` throws
        "[SYXML] " + what + " takes the description past " + limit + " expansions". */
    void CountExpansion(const std::string& what, int64_t limit);

    /** Null when unknown. */
    SysexComponent* FindComponent(std::string_view name) const;
    ISysexAction* FindAction(std::string_view name) const;

    const std::map<std::string, SysexComponent*, std::less<>>& GetComponents() const
    {
        return mComponents;
    }

    const std::map<std::string, ISysexAction*, std::less<>>& GetActions() const { return mActions; }

    const std::vector<std::unique_ptr<SysexTabGroup>>& GetTabGroups() const
    {
        return mOwnedActions;
    }

    OutputHWManager* GetOutputHWManager() const { return mOutputHWManager; }

    BaseController* GetController() const { return mController; }

    SysexComponent* GetRootComponent() const { return mRoot; }

    void SetRootComponent(SysexComponent* root) { mRoot = root; }

    /** The controller's parameter-name resolver (name to id, -1 unknown); may be empty. */
    void SetParamNameLookup(ParamNameLookup lookup) { mParamNameLookup = std::move(lookup); }

    /** The id of a parameter named in the description; -1 without resolver or for a name it
        does not know. */
    int32_t ResolveParamName(const std::string& name) const
    {
        return mParamNameLookup ? mParamNameLookup(name) : -1;
    }

private:
    std::map<std::string, SysexComponent*, std::less<>> mComponents;
    std::map<std::string, ISysexAction*, std::less<>> mActions;
    std::map<std::string, Signals*, std::less<>> mSignalOwners;
    std::map<std::string, Slots*, std::less<>> mSlotOwners;
    std::vector<std::unique_ptr<SysexTabGroup>> mOwnedActions;
    OutputHWManager* mOutputHWManager = nullptr;
    BaseController* mController = nullptr;
    SysexComponent* mRoot = nullptr;
    int64_t mExpansionCount = 0;
    ParamNameLookup mParamNameLookup;
};
} // namespace Kestavo::ZuzevuvEda
