/*
 * Builds two listeners from XML that switch envelope components on and off as parameters change.
 * Create reads the parameter ids, constructs the object, which checks the number of ids, then
 * looks up the child components by name under the root and registers the object as their listener.
 * From then on UpdateViewFromModel passes a changed id to FollowParameter, which reads item
 * indexes from the controllers and shows or hides components. Components are held as raw pointers
 * by position, and a deleted one becomes a null entry. onAllGUILoaded replays the parameters once
 * so that the first view matches the model.
 */
#include "actions/EnvelopePanels.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "actions/ActionHelpers.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// A decimal integer as the C library reads it; no digits read 0, beyond the int range its limit.
// The parameters of the node: the main "param" first, then those of its lists.
std::vector<int32_t> ReadIds(const XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = attributes.mIds;
    // An id of -1 means there is no main parameter. Otherwise it must be first, since both classes
    // treat position 0 specially: main 7 with list {3, 4} gives {7, 3, 4}, while {7, 3} stays as
    // it is.
    if (attributes.mMainParamId != -1 && (ids.empty() || ids.front() != attributes.mMainParamId))
    {
        ids.insert(ids.begin(), attributes.mMainParamId);
    }
    return ids;
}

// Null when there is no builder, no root, an empty name or no match; both Create methods turn that
// into an exception.
SmartComponent* FindUnderRoot(const std::string& name, const DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::UIBuilder* builder = shared.GetBuilder();
    SmartComponent* root = builder != nullptr ? builder->GetRootComponent() : nullptr;
    return root != nullptr && !name.empty() ? root->FindChildByName(name, true) : nullptr;
}

const std::vector<int32_t>& CheckedPanelIds(const std::vector<int32_t>& ids, int32_t envelopes)
{
    // One selector plus one parameter per envelope, so 4 envelopes need 5 ids. The sum is made in
    // 64 bits because adding 1 to the largest int32_t would overflow.
    const int64_t expected = static_cast<int64_t>(envelopes) + 1;
    if (static_cast<int64_t>(ids.size()) != expected)
    {
        KESTAVO_THROW("[Envelope Panel Manager] Wrong number of parameters, expected : " +
                      std::to_string(expected) + ", actual : " + std::to_string(ids.size()));
    }
    return ids;
}

// A synced group needs the tab parameter and the sync switch, in that order; an unsynced one needs
// just the tab parameter. Returns its argument so that it can wrap the ids in an initializer.
const std::vector<int32_t>& CheckedTabIds(const std::vector<int32_t>& ids, bool synced)
{
    const size_t expected = synced ? 2 : 1;
    if (ids.size() != expected)
    {
        KESTAVO_THROW("[Envelope tabbed group] Wrong number of parameters, expected : " +
                      std::to_string(expected) + ", actual : " + std::to_string(ids.size()));
    }
    return ids;
}

// A component that goes is forgotten in place, so that the positions of the others stay.
void Forget(std::vector<SmartComponent*>& components, const SmartComponent* gone)
{
    // std::replace needs both values to have the same type as each other, hence the casts; the
    // pointer is compared, not dereferenced. Every match is cleared, so a component listed twice
    // is forgotten at both positions.
    std::replace(components.begin(), components.end(), const_cast<SmartComponent*>(gone),
                 static_cast<SmartComponent*>(nullptr));
}
} // namespace

// The count is checked while the argument for IViewControlled is evaluated, so a wrong number
// throws before that base is built. mParamIds keeps the same order because FollowParameter uses a
// position in it as the controller position.
EnvelopePanelManager::EnvelopePanelManager(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const std::vector<int32_t>& ids, int32_t envelopeCount)
    : IViewControlled(generator, CheckedPanelIds(ids, envelopeCount), nullptr)
    , ISmartComponentListener(name)
    , mEnvelopeCount(envelopeCount)
    , mParamIds(ids)
{
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
EnvelopePanelManager::Create(const XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared)
{
    const std::vector<int32_t> ids = ReadIds(node, name, shared);
    const XmlAttribute* count = FindAttribute(node, "nb-env");
    const int32_t envelopes =
        count != nullptr ? ActionHelpers::DecimalInteger(AttributeText(count)) : 0;
    // Without "nb-env" the count is 0 and exactly one parameter, the selector, is accepted. A
    // wrong count throws here, before a panel is looked up.
    auto manager = std::make_unique<EnvelopePanelManager>(
        name, shared.GetParameterControllerGenerator(), ids, envelopes);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element || ActionHelpers::TagOf(child) != "panel")
        {
            continue;
        }
        const XmlAttribute* panelName = FindAttribute(child, "name");
        if (panelName == nullptr)
        {
            CLog::Log("gui", LogLevel::Error, "[Envelope Panel Manager] ", name,
                      ": a panel element without name is skipped");
            continue;
        }
        // AddPanel drops a surplus panel silently, so the limit is tested here first to report it
        // as an error.
        if (manager->mPanels.size() >= kMaxPanels)
        {
            KESTAVO_THROW(std::string("[Envelope Panel Manager] Trying to have more than 3 "
                                      "panels."));
        }
        const std::string text = AttributeText(panelName);
        SmartComponent* panel = FindUnderRoot(text, shared);
        if (panel == nullptr)
        {
            KESTAVO_THROW("[Env Panel Manager] Component " + text + " does not exist.");
        }
        manager->AddPanel(panel);
    }
    return manager;
}

void EnvelopePanelManager::AddPanel(SmartComponent* panel)
{
    if (panel == nullptr || mPanels.size() >= kMaxPanels)
    {
        return;
    }
    // The position in mPanels is the item index that shows this panel, so the order of the XML
    // elements matters.
    mPanels.push_back(panel);
    panel->AddListener(this);
}

void EnvelopePanelManager::onSmartComponentDeleted(SmartComponent* component)
{
    Forget(mPanels, component);
}

int32_t EnvelopePanelManager::ItemIndexAt(size_t position)
{
    // The limit is applied before the cast, so a huge index cannot turn into a negative one.
    return static_cast<int32_t>(std::min<size_t>(GetControllerChecked(position).GetItemIndex(),
                                                 std::numeric_limits<int32_t>::max()));
}

void EnvelopePanelManager::ShowPanel(int32_t index)
{
    // Does nothing until the full set of panels is registered. Deleted panels still count, as
    // their entries stay in the list as null.
    if (mPanels.size() != kMaxPanels)
    {
        return;
    }
    // Copies: showing and hiding tells listeners, which may delete panels.
    const std::vector<SmartComponent*> panels = mPanels;
    for (size_t j = 0; j < panels.size(); ++j)
    {
        if (panels[j] != nullptr)
        {
            // An index that matches no position hides all the panels.
            panels[j]->ShowOrHide(static_cast<int32_t>(j) == index ? 1 : 0);
        }
    }
    mShownPanel = index;
}

void EnvelopePanelManager::UpdateViewFromModel(int32_t id)
{
    // Parameter changes arrive from the host and the engine: a parameter without controller is
    // logged, never thrown at them.
    try
    {
        FollowParameter(id);
    }
    catch (const CException& error)
    {
        CLog::Log("gui", LogLevel::Error, "[Envelope Panel Manager] ", GetListenerName(), ": ",
                  error.what());
    }
}

void EnvelopePanelManager::FollowParameter(int32_t id)
{
    // Ids the manager does not know are ignored; an id listed twice resolves to its first
    // position.
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), id);
    if (found == mParamIds.end())
    {
        return;
    }
    const auto position = static_cast<size_t>(found - mParamIds.begin());
    if (position == 0)
    {
        // With ids {10, 20, 21, 22} and selector item 2, mSelectedEnvelope becomes 1 and the panel
        // index is read from parameter 21. Item 0 gives -1, which matches no envelope in the test
        // further down.
        const int32_t selector = ItemIndexAt(0);
        mSelectedEnvelope = selector - 1;
        // The envelope's panel parameter sits at the selector's item index; a selector item
        // beyond the envelopes names no parameter and shows nothing.
        if (static_cast<size_t>(selector) < mParamIds.size())
        {
            ShowPanel(ItemIndexAt(static_cast<size_t>(selector)));
        }
        return;
    }
    // Only the selected envelope's own parameter may change the view. In the example above, a
    // change of 21 (position 2, envelope 1) passes and a change of 20 (position 1, envelope 0) is
    // dropped; its value is read when the selector reaches it.
    if (static_cast<int64_t>(position) > mEnvelopeCount ||
        static_cast<int64_t>(position) - 1 != mSelectedEnvelope)
    {
        return;
    }
    ShowPanel(ItemIndexAt(position));
}

void EnvelopePanelManager::onAllGUILoaded()
{
    // The selector alone is enough, because its branch also reads the panel parameter of the
    // envelope it selects.
    UpdateViewFromModel(mParamIds.front());
}

EnvelopeTabbedGroup::EnvelopeTabbedGroup(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& ids, bool synced)
    : IViewControlled(generator, CheckedTabIds(ids, synced), nullptr)
    , ISmartComponentListener(name)
    , mParamIds(ids)
    , mSynced(synced)
{
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
EnvelopeTabbedGroup::Create(const XmlNode* node, const std::string& name,
                            DeclarativeUI::SShared& shared)
{
    const std::vector<int32_t> ids = ReadIds(node, name, shared);
    const XmlAttribute* syncedAttribute =
        GetAttributeFromNodeOrStyle("synced-param", node, shared.GetPredefinedStyle(node));
    // A group is synced unless the attribute, on the node or in its style, says otherwise, so by
    // default two parameters are required.
    const bool synced = syncedAttribute == nullptr ||
                        GetAttributeAsBool(syncedAttribute, ActionHelpers::TagOf(node));
    auto group = std::make_unique<EnvelopeTabbedGroup>(
        name, shared.GetParameterControllerGenerator(), ids, synced);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element || ActionHelpers::TagOf(child) != "envelope")
        {
            continue;
        }
        const XmlAttribute* component = FindAttribute(child, "component");
        if (component == nullptr)
        {
            CLog::Log("gui", LogLevel::Error, "[EnvTabbedGroup] ", name,
                      ": an envelope element without component is skipped");
            continue;
        }
        // The name may be given as a constant, which is resolved before the lookup.
        const std::string text = shared.ResolveConstant(AttributeText(component));
        SmartComponent* tab = FindUnderRoot(text, shared);
        if (tab == nullptr)
        {
            KESTAVO_THROW("[EnvTabbedGroup] Component " + text + " does not exist.");
        }
        group->AddTab(tab);
    }
    return group;
}

void EnvelopeTabbedGroup::AddTab(SmartComponent* tab)
{
    // Tabs beyond kMaxTabs are ignored without a message, unlike surplus panels, which make Create
    // throw.
    if (tab == nullptr || mTabs.size() >= kMaxTabs)
    {
        return;
    }
    mTabs.push_back(tab);
    tab->AddListener(this);
}

void EnvelopeTabbedGroup::onSmartComponentDeleted(SmartComponent* component)
{
    Forget(mTabs, component);
}

// Positions that were never filled or whose component is gone are skipped, so callers can address
// all the positions of a mode without checking.
void EnvelopeTabbedGroup::ShowTab(size_t index, bool shown)
{
    if (index < mTabs.size() && mTabs[index] != nullptr)
    {
        mTabs[index]->ShowOrHide(shown ? 1 : 0);
    }
}

void EnvelopeTabbedGroup::HideTab(size_t index)
{
    if (index < mTabs.size() && mTabs[index] != nullptr)
    {
        mTabs[index]->HideComponent();
    }
}

// Positions 2 and 3 are two variants of the same tab: 2 is shown with sync off, 3 with sync on,
// and the other is hidden.
void EnvelopeTabbedGroup::ShowSyncedVariant()
{
    ShowTab(2, !mSyncOn);
    ShowTab(3, mSyncOn);
}

void EnvelopeTabbedGroup::UpdateViewFromModel(int32_t id)
{
    // As in the panel manager, a CException is logged with the listener's name instead of reaching
    // the caller; other exception types pass through.
    try
    {
        FollowParameter(id);
    }
    catch (const CException& error)
    {
        CLog::Log("gui", LogLevel::Error, "[Envelope tabbed group] ", GetListenerName(), ": ",
                  error.what());
    }
}

void EnvelopeTabbedGroup::FollowParameter(int32_t id)
{
    if (id == mParamIds[0])
    {
        const size_t tab = GetControllerChecked(0).GetItemIndex();
        // In a synced group item 2 stands for the pair of variants, so the first two tabs are
        // hidden and mSyncOn picks between positions 2 and 3.
        if (mSynced && tab == 2)
        {
            HideTab(0);
            HideTab(1);
            ShowSyncedVariant();
            mShownTab = mSyncOn ? 3 : 2;
            return;
        }
        // Items above 2 have no meaning in a synced group, where position 3 is reached through the
        // sync switch; the view and mShownTab stay unchanged.
        if (mSynced && tab > 2)
        {
            return;
        }
        // A synced group gets here with item 0 or 1 and must also hide both variants: item 1 shows
        // position 1 and hides 0, 2 and 3. An unsynced group has three tabs, and an item above 2
        // hides them all.
        const size_t shown = mSynced ? 4 : 3;
        for (size_t j = 0; j < shown; ++j)
        {
            ShowTab(j, j == tab);
        }
        mShownTab =
            static_cast<int32_t>(std::min<size_t>(tab, std::numeric_limits<int32_t>::max()));
        return;
    }
    if (mSynced && id == mParamIds[1])
    {
        mSyncOn = GetControllerChecked(1).GetValue() >= 0.5f;
        // A value of 2 or more means one of the variants is on view, so the swap happens at once.
        // Otherwise just mSyncOn is stored, and it takes effect when item 2 is chosen.
        if (mShownTab >= 2)
        {
            ShowSyncedVariant();
        }
    }
}

void EnvelopeTabbedGroup::onAllGUILoaded()
{
    // The sync switch goes first so that mSyncOn is current when the tab parameter picks a
    // variant; in the other order the wrong variant could be shown first and then swapped.
    if (mSynced)
    {
        UpdateViewFromModel(mParamIds[1]);
    }
    UpdateViewFromModel(mParamIds[0]);
}
} // namespace Kestavo::JuceKestavoLib
