/*
 * Assigns nodes, each backed by one discrete parameter, to numbered groups and shows the result in
 * their components' outlines. Membership is not stored here: GroupOf reads it from the parameter's
 * item index whenever it is needed, while mCounts is a tally used to announce groups that fill up
 * or run empty. Create validates the XML and builds the node list. A click or ClearGroup writes
 * parameters through SetParameter, and UpdateViewFromModel recolours the components and emits the
 * signals. A node's position is the same in mGroups and in the controller entries, so the two must
 * keep the same order.
 */
#include "actions/GroupDispatcher.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;

constexpr const char* kGroupDispatcherPrefix = "[Group Dispatcher] ";

std::string NameAttribute(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle("name", node, nullptr);
    return attribute != nullptr ? shared.ResolveConstant(AttributeText(attribute)) : std::string();
}

bool IsElement(const XmlNode* node, std::string_view tag)
{
    // The name is compared with its explicit length, since rapidxml names need not be
    // null-terminated.
    return node->type() == rapidxml::node_element &&
           std::string_view(node->name(), node->name_size()) == tag;
}
} // namespace

GroupDispatcher::GroupDispatcher(const std::string& name,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& ids, std::vector<Group> groups)
    : ISmartComponentListener(name)
    , IViewControlled(generator, ids, nullptr)
    , mGroups(std::move(groups))
{
    // Member pointers must not be null; Create throws for an unknown component before it gets
    // here.
    for (const Group& group : mGroups)
    {
        for (SmartComponent* member : group.mMembers)
        {
            member->AddListener(this);
        }
    }
    RegisterSignal("GroupChanged", &mGroupChanged);
    RegisterSignal("SelectGroup", &mSelectGroup);
    RegisterSignal("GroupIsNonEmpty", &mGroupIsNonEmpty);
    RegisterSignal("GroupIsEmpty", &mGroupIsEmpty);
    RegisterSlot<void(int)>("CurrentGroupNumberChanged",
                            [this](int group) { SetCurrentGroupNumber(group); });
    // The current group is read when the slot fires, not when it is registered, so this clears
    // whichever group is selected at that moment.
    RegisterSlot<void()>("ClearGroup", [this] { ClearGroup(mCurrentGroupNumber); });
    RegisterSlot<void(int)>("ClearGroupInt", [this](int group) { ClearGroup(group); });
    RegisterSlot<void(int)>("EditModeChanged", [this](int mode) { SetEditMode(mode); });
    RegisterSlot<void(int)>("RefreshGroup", [this](int position) { RefreshGroup(position); });
    RegisterSlot<void()>("RefreshEmptyness", [this] { RefreshEmptyness(); });
}

GroupDispatcher::~GroupDispatcher()
{
    for (const Group& group : mGroups)
    {
        for (SmartComponent* member : group.mMembers)
        {
            // Deleted components have already been taken out by onSmartComponentDeleted, so the
            // pointers left here can still be used.
            member->RemoveListener(this);
        }
    }
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
GroupDispatcher::Create(const XmlNode* node, const std::string& name,
                        DeclarativeUI::SShared& shared)
{
    DeclarativeUI::IParameterControllerGenerator* generator =
        shared.GetParameterControllerGenerator();
    const std::string context = kGroupDispatcherPrefix + name + " : ";
    std::vector<int32_t> ids;
    std::vector<Group> groups;
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(child, "node"))
        {
            continue;
        }
        const std::string nodeName = NameAttribute(child, shared);
        const DeclarativeUI::ParamAttributes attributes =
            DeclarativeUI::ReadParamAttributes(child, name, shared, "param");
        const int32_t id = attributes.mMainParamId;
        // A throwaway controller, made to find out whether the parameter exists and how many items
        // it has. A node without an id, or a missing generator, gives null and ends in the
        // exception below.
        std::unique_ptr<DeclarativeUI::IParameterController> probe =
            id != -1 && generator != nullptr
                ? generator->CreateParameterController(id, nullptr, nullptr)
                : nullptr;
        if (probe == nullptr)
        {
            KESTAVO_THROW(context + "The node " + nodeName + " does not have a parameter ");
        }
        // Groups are counted in an array of kGroupCount: a longer item list would index past it.
        if (probe->GetItemCount() > kGroupCount)
        {
            KESTAVO_THROW(context + "The node " + nodeName + " has a parameter of more than " +
                          std::to_string(kGroupCount) + " items");
        }
        Group group;
        group.mParamId = id;
        for (const XmlNode* component = child->first_node(); component != nullptr;
             component = component->next_sibling())
        {
            // Other elements and text inside a node are skipped. A node that lists no component is
            // accepted and still counts as a node.
            if (!IsElement(component, "component"))
            {
                continue;
            }
            const std::string componentName = NameAttribute(component, shared);
            SmartComponent* member = shared.FindComponent(componentName);
            if (member == nullptr)
            {
                KESTAVO_THROW(context + "Child component " + componentName + " of node " +
                              nodeName + " does not exist.");
            }
            group.mMembers.push_back(member);
        }
        // Pushed together with the group, which keeps ids and groups in step; GetEntry(position)
        // relies on this.
        ids.push_back(id);
        groups.push_back(std::move(group));
    }
    // Listeners are added only in the constructor, so an exception thrown while reading the nodes
    // leaves no component holding one.
    return std::make_unique<GroupDispatcher>(name, generator, ids, std::move(groups));
}

int32_t GroupDispatcher::GroupOf(size_t position)
{
    const DeclarativeUI::IParameterController* controller = GetEntry(position).mController.get();
    if (controller == nullptr)
    {
        return 0;
    }
    const size_t index = controller->GetItemIndex();
    // An index of 5 or more is reported as group 0, which keeps the result usable as an index into
    // mCounts and kGroupColours.
    return index < kGroupCount ? static_cast<int32_t>(index) : 0;
}

int32_t* GroupDispatcher::CountOf(int32_t group)
{
    return group >= 0 && static_cast<size_t>(group) < kGroupCount
               ? &mCounts[static_cast<size_t>(group)]
               : nullptr;
}

void GroupDispatcher::SetParameter(size_t position, float value)
{
    // A standard exception from the write is logged and goes no further. Callers get no error,
    // which is why the click handler reads the group again afterwards.
    try
    {
        SetValue(mGroups[position].mParamId, value, true);
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, kGroupDispatcherPrefix, GetListenerName(), " : ",
                  error.what());
    }
}

void GroupDispatcher::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    const juce::String clicked = component->getName();
    const auto holds = [&clicked](const Group& group)
    {
        return std::any_of(group.mMembers.begin(), group.mMembers.end(),
                           [&clicked](const SmartComponent* member)
                           { return member->getName() == clicked; });
    };
    // The component is looked up by name, and the first node holding that name gets the click.
    const auto found = std::find_if(mGroups.begin(), mGroups.end(), holds);
    if (found == mGroups.end())
    {
        return;
    }
    const auto position = static_cast<size_t>(found - mGroups.begin());
    const DeclarativeUI::IParameterController* controller = GetEntry(position).mController.get();
    if (controller == nullptr)
    {
        return;
    }
    const int32_t old = GroupOf(position);
    float value = 0.0f;
    // A parameter without items (a divisor below 1) gets 0, never a value outside 0 .. 1.
    const auto divisor = static_cast<int64_t>(controller->GetItemCount()) - 1;
    // The value is normalised over the item count: with 5 items, group 3 becomes 3 / 4 = 0.75. A
    // node already in the current group keeps the value 0 and so leaves it.
    if (old != mCurrentGroupNumber && divisor > 0)
    {
        value = static_cast<float>(mCurrentGroupNumber) / static_cast<float>(divisor);
    }
    SetParameter(position, value);
    // Read back rather than assumed, because the write may have failed or the parameter may have
    // settled on another item.
    const int32_t now = GroupOf(position);
    if (int32_t* count = CountOf(now))
    {
        // The signal goes out only when the tally stood at 0, so a group that already has nodes is
        // not announced again.
        if (*count == 0)
        {
            EmitCatching(GetListenerName(), "GroupIsNonEmpty", &mGroupIsNonEmpty, now);
        }
        ++*count;
    }
    // Group 0 is left out, so a node coming from no group causes no "GroupIsEmpty".
    if (old >= 1 && old <= 4)
    {
        int32_t& count = mCounts[static_cast<size_t>(old)];
        if (--count == 0)
        {
            EmitCatching(GetListenerName(), "GroupIsEmpty", &mGroupIsEmpty, old);
        }
    }
}

void GroupDispatcher::onSmartComponentDeleted(SmartComponent* component)
{
    for (Group& group : mGroups)
    {
        // The node itself stays, even with no members left, so the positions of the other nodes
        // and their controllers do not shift.
        group.mMembers.erase(std::remove(group.mMembers.begin(), group.mMembers.end(), component),
                             group.mMembers.end());
    }
}

void GroupDispatcher::SetOutline(SmartComponent& member, int32_t group)
{
    if (group != 0)
    {
        // The group indexes the colour table directly and must lie within 0 .. 4, which GroupOf
        // ensures.
        member.SetBorderColour(juce::Colour(kGroupColours[static_cast<size_t>(group)]));
        member.GetBorderPart().SetDashLength(mGroupedDashLength);
    }
    else
    {
        member.SetBorderColour(juce::Colour(mEditMode ? kEditModeNoGroupColour : kGroupColours[0]));
        member.GetBorderPart().SetDashLength(mUngroupedDashLength);
    }
}

void GroupDispatcher::UpdateViewFromModel(int32_t id)
{
    // If two nodes share a parameter, the first one alone is updated and reported.
    const auto found = std::find_if(mGroups.begin(), mGroups.end(),
                                    [id](const Group& group) { return group.mParamId == id; });
    if (found == mGroups.end())
    {
        return;
    }
    const auto position = static_cast<size_t>(found - mGroups.begin());
    const int32_t group = GroupOf(position);
    for (SmartComponent* member : found->mMembers)
    {
        SetOutline(*member, group);
        member->repaint();
    }
    EmitCatching(GetListenerName(), "GroupChanged", &mGroupChanged, static_cast<int>(position),
                 group);
    RefreshEmptyness();
}

void GroupDispatcher::RefreshEmptyness()
{
    std::fill(mCounts.begin() + 1, mCounts.end(), 0);
    for (size_t position = 0; position < mGroups.size(); ++position)
    {
        // The tally counts nodes, not components: a node with three components adds 1.
        ++mCounts[static_cast<size_t>(GroupOf(position))];
    }
    // The state of the four groups is sent on every call, changed or not. Nodes in groups 1, 1, 3
    // and 0 give non-empty for 1 and 3, empty for 2 and 4.
    for (int32_t group = 1; group <= 4; ++group)
    {
        if (mCounts[static_cast<size_t>(group)] > 0)
        {
            EmitCatching(GetListenerName(), "GroupIsNonEmpty", &mGroupIsNonEmpty, group);
        }
        else
        {
            EmitCatching(GetListenerName(), "GroupIsEmpty", &mGroupIsEmpty, group);
        }
    }
}

void GroupDispatcher::RefreshAppearance()
{
    for (size_t position = 0; position < mGroups.size(); ++position)
    {
        const int32_t group = GroupOf(position);
        for (SmartComponent* member : mGroups[position].mMembers)
        {
            // Edit mode is enforced here, through mouse interception: onSmartComponentClicked does
            // not test mEditMode. Outside edit mode clicks pass by the member itself, though its
            // children can still receive them.
            if (mEditMode)
            {
                member->setEnabled(true);
                member->setInterceptsMouseClicks(true, false);
            }
            else
            {
                member->setEnabled(false);
                member->setInterceptsMouseClicks(false, true);
            }
            // Set for every member first; SetOutline then replaces it for those without a group.
            // The colour of grouped members is not touched here, it comes from
            // UpdateViewFromModel.
            member->GetBorderPart().SetDashLength(mGroupedDashLength);
            if (group == 0)
            {
                SetOutline(*member, 0);
            }
            member->repaint();
        }
    }
}

void GroupDispatcher::SetCurrentGroupNumber(int group)
{
    mCurrentGroupNumber = group;
    RefreshAppearance();
}

void GroupDispatcher::SetEditMode(int mode)
{
    mEditMode = mode != 0;
    // Leaving edit mode updates the components at once. Entering it only sets the flag, and they
    // follow at the next RefreshAppearance, which SetCurrentGroupNumber triggers.
    if (mode == 0)
    {
        RefreshAppearance();
    }
}

void GroupDispatcher::ClearGroup(int group)
{
    for (size_t position = 0; position < mGroups.size(); ++position)
    {
        if (GroupOf(position) == group)
        {
            SetParameter(position, 0.0f);
        }
    }
    // A number outside 0 .. 4 has no tally to reset, but both signals below are still sent.
    if (int32_t* count = CountOf(group))
    {
        *count = 0;
    }
    EmitCatching(GetListenerName(), "GroupIsEmpty", &mGroupIsEmpty, group);
    EmitCatching(GetListenerName(), "SelectGroup", &mSelectGroup, 0);
}

void GroupDispatcher::RefreshGroup(int position)
{
    // A position outside the node list is ignored. Otherwise the present group is announced again
    // without writing the parameter.
    if (position < 0 || static_cast<size_t>(position) >= mGroups.size())
    {
        return;
    }
    EmitCatching(GetListenerName(), "GroupChanged", &mGroupChanged, position,
                 GroupOf(static_cast<size_t>(position)));
}
} // namespace Kestavo::JuceKestavoLib
