#pragma once

#include "DeclarativeUI/core/BasicShared.h"
#include "xml_tools.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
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
    virtual Signals& GetSignalsByName(const std::string& name) const;

    /** The same for slot owners. */
    virtual Slots& GetSlotsByName(const std::string& name) const;

    /** Under its name; a name already registered as component throws
        "[SYXML] Component " + name + " already found.". */
    void RegisterComponent(SysexComponent& component);

    /** Under its name; false (nothing changes) when an action has that name already. */
    bool RegisterAction(ISysexAction& action);

    /** Keeps the group for the context's life and registers it; the group either way. */
    SysexTabGroup& AddTabGroup(std::unique_ptr<SysexTabGroup> group);

    /** Null when unknown. */
    SysexComponent* FindComponent(std::string_view name) const;
    ISysexAction* FindAction(std::string_view name) const;

    /**
     * The node's own "signal" and "src" (constants resolved): the source's signals, or null when
     * the node has neither. One without the other throws tag + ": can't have attribute signal
     * without attribute src." (or the twin); an unknown source the lookup's text.
     */
    Signals* ReadConnectorSource(const XmlNode* node, std::string& signal, std::string& src) const;

    /** The same over "slot" and "dest". */
    Slots* ReadConnectorDestination(const XmlNode* node, std::string& slot,
                                    std::string& dest) const;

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

private:
    std::map<std::string, SysexComponent*, std::less<>> mComponents;
    std::map<std::string, ISysexAction*, std::less<>> mActions;
    std::map<std::string, Signals*, std::less<>> mSignalOwners;
    std::map<std::string, Slots*, std::less<>> mSlotOwners;
    std::vector<std::unique_ptr<SysexTabGroup>> mOwnedActions;
    OutputHWManager* mOutputHWManager = nullptr;
    BaseController* mController = nullptr;
    SysexComponent* mRoot = nullptr;
};
} // namespace Kestavo::ZuzevuvEda
