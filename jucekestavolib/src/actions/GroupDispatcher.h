#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

/**
 * A "group_dispatcher" of the actions section: sorts controls into four colour groups. Each
 * "node" names one discrete parameter, whose item index is the node's group (0: none, 1 .. 4),
 * and the components that stand for it. In edit mode a click on a node's component puts the node
 * into the current group, or takes it out again; the outlines of the components show the group
 * (solid in the group's colour, dashed in grey or, in edit mode, white without a group).
 *
 * Signals "GroupChanged" (node position, group), "SelectGroup" (group), "GroupIsEmpty" and
 * "GroupIsNonEmpty" (group); slots "CurrentGroupNumberChanged", "ClearGroup", "ClearGroupInt",
 * "EditModeChanged", "RefreshGroup" and "RefreshEmptyness". @thread message
 */
class GroupDispatcher : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::Signals,
                        public DeclarativeUI::Slots
{
public:
    /** Group 0 (no group) and the four groups. */
    static constexpr size_t kGroupCount = 5;

    /** Outline colours (ARGB) by group number. */
    static constexpr std::array<uint32_t, kGroupCount> kGroupColours{
        0xFF5E5E62u, 0xFF28C897u, 0xFFEC9CF9u, 0xFF46C6F5u, 0xFFFF9187u};

    /** The outline of a node in no group while in edit mode. */
    static constexpr uint32_t kEditModeNoGroupColour = 0xFFFFFFFFu;

    /** One "node": its parameter and its components (not owned; a deleted one drops out). */
    struct Group
    {
        int32_t mParamId = -1;
        std::vector<DeclarativeUI::SmartComponent*> mMembers;
    };

    GroupDispatcher(const std::string& name,
                    DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& ids, std::vector<Group> groups);
    ~GroupDispatcher() override;

    /**
     * Throws CException "[Group Dispatcher] " + name + " : The node " + node + " does not have a
     * parameter " for a node without a parameter (or one the model does not know), " : The node "
     * + node + " has a parameter of more than 5 items" for a parameter the group counts cannot
     * hold, and " : Child component " + component + " of node " + node + " does not exist." for
     * an unknown component.
     */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void UpdateViewFromModel(int32_t id) override;

    void SetCurrentGroupNumber(int group);
    void SetEditMode(int mode);
    /** Every node of the group back to no group; then "GroupIsEmpty" (group), "SelectGroup" (0). */
    void ClearGroup(int group);
    void RefreshGroup(int position);
    void RefreshEmptyness();

    int GetCurrentGroupNumber() const { return mCurrentGroupNumber; }

    bool IsEditMode() const { return mEditMode; }

    const std::vector<Group>& GetGroups() const { return mGroups; }

private:
    /** The group of the node at the position: its parameter's item index, 0 above 4. */
    int32_t GroupOf(size_t position);
    void SetParameter(size_t position, float value);
    void RefreshAppearance();
    void SetOutline(DeclarativeUI::SmartComponent& member, int32_t group);
    /** The member count of the group; null outside 0 .. 4. */
    int32_t* CountOf(int32_t group);

    std::vector<Group> mGroups;
    std::array<int32_t, kGroupCount> mCounts{};
    int32_t mCurrentGroupNumber = 0;
    bool mEditMode = false;
    boost::signals2::signal<void(int, int)> mGroupChanged;
    boost::signals2::signal<void(int)> mSelectGroup;
    boost::signals2::signal<void(int)> mGroupIsEmpty;
    boost::signals2::signal<void(int)> mGroupIsNonEmpty;
    /** Outline dash lengths in pixels: solid for a node in a group, dashed without one. */
    float mGroupedDashLength = -1.0f;
    float mUngroupedDashLength = 2.0f;
};
} // namespace Kestavo::JuceKestavoLib
