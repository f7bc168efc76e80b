/*
 * Turns a set of toggle buttons into tabs, of which at most one is current. SetAttributes reads
 * the tabs while the description is built, and OnBuildFinished then selects the default one. From
 * there on button presses, the slots and the all-off rule all lead to SetState, which is the one
 * place that changes the current tab. SetState toggles buttons whose signals lead back into the
 * group, so it moves mCurrent before it touches them.
 */
#include "Midi/Controllers/SysexTabGroup.h"

#include "CException.h"
#include "CLog.h"
#include "Midi/Controllers/SysexButton.h"
#include "Midi/Controllers/SysexComponent.h"
#include "Midi/Controllers/SysexShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
std::string NodeName(const XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

bool Contains(const std::vector<SysexComponent*>& components, const SysexComponent* component)
{
    return std::find(components.begin(), components.end(), component) != components.end();
}

/** Connects to a signal of `owner`; the connection ends when `tracked` goes. */
template <typename Signature>
void ConnectTracked(JuceKestavoLib::DeclarativeUI::Signals& owner, const std::string& name,
                    const JuceKestavoLib::DeclarativeUI::Slots& tracked,
                    std::function<Signature> function)
{
    using Signal = boost::signals2::signal<Signature>;
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    if (!owner.GetSignal(name, entry))
    {
        KESTAVO_THROW("[SYXML] Signal " + name + " not found");
    }
    // The handlers capture the group by plain pointer. Tracking its lifetime token makes the
    // signal drop the slot once the token has expired, so a button that outlives the group does
    // not call into it.
    typename Signal::slot_type slot(std::move(function));
    slot.track_foreign(tracked.GetLifetimeToken());
    // GCC 12 with the sanitizers sees Signals2's group key of an ungrouped slot as maybe
    // uninitialised (a known false positive inside Boost; the optional is never read).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    // The cast needs the exact signal type; a signal registered with another signature throws
    // bad_any_cast instead of being connected.
    boost::any_cast<Signal*>(entry.value)->connect(slot);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}
} // namespace

SysexTabGroup::SysexTabGroup(std::string name)
    : ISysexAction(std::move(name))
{
    RegisterSignal<void(int)>("StateChanged", &mStateChanged);

    RegisterSlot<void()>("Prev",
                         [this]
                         {
                             // Does not wrap round: with tab 2 current it selects 1, and with tab
                             // 0 or no tab current it does nothing.
                             if (mCurrent != kNoTab && mCurrent != 0)
                             {
                                 SetState(static_cast<int64_t>(mCurrent) - 1, false, true);
                             }
                         });
    RegisterSlot<void()>("Next",
                         [this]
                         {
                             // Without a current tab this starts at tab 0. With three tabs, tab 2
                             // gives 3, which fails the test below, so the last tab stays.
                             const size_t next = mCurrent == kNoTab ? 0 : mCurrent + 1;
                             if (next < mTabs.size())
                             {
                                 SetState(static_cast<int64_t>(next), false, true);
                             }
                         });
    RegisterSlot<void(int)>("SetActive", [this](int tab) { SetState(tab, false, true); });
    RegisterSlot<void()>("Reset",
                         [this] { SetState(static_cast<int64_t>(mDefault), false, true); });
}

SysexTabGroup::~SysexTabGroup() = default;

void SysexTabGroup::OnBuildFinished(SysexShared& /*shared*/)
{
    // Nothing is current yet after parsing, so all buttons and components are still as the
    // description left them; forceAll brings every tab into line with the default one. A default
    // index without a tab is only logged by SetState, and the group then stays without a current
    // tab.
    SetState(static_cast<int64_t>(mDefault), true, false);
}

void SysexTabGroup::SetAttributes(const XmlNode* node, SysexShared& shared)
{
    const auto& constants = shared.GetDoubleConstants();
    if (const std::optional<int32_t> allOff = JuceKestavoLib::ReadBoundedIntAttribute(
            "all-off-idx", node, nullptr, constants, std::numeric_limits<int32_t>::max()))
    {
        mAllOff = *allOff;
    }
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string tag = NodeName(child);
        if (tag == "default")
        {
            // Stored without a check against the tabs, because this element may stand before the
            // controllers that define them. SetState does the range check when the index is used.
            mDefault = JuceKestavoLib::ReadRequiredNumberAttribute<uint32_t>(
                "index", child, nullptr, mName,
                static_cast<uint32_t>(std::numeric_limits<int32_t>::max()), &constants);
        }
        else if (tag == "controller")
        {
            ReadController(child, shared);
        }
        else
        {
            CLog::Log(kControllersCategory, LogLevel::Error, mName, ": Unknown tag ", tag,
                      " in tab_group ", mName);
        }
    }
}

// Adds one tab: its slots, the handlers on its button, and a record of the components it shows.
// The tab's index is the number of tabs read before it, so document order decides the numbering.
// The button and the components must be registered already, since they are looked up by name here.
void SysexTabGroup::ReadController(const XmlNode* node, SysexShared& shared)
{
    const size_t tab = mTabs.size();
    const auto tabIndex = static_cast<int64_t>(tab);
    const std::string control = shared.GetRequiredAttribute("control", node, nullptr, "");

    // A control named "Page 1" gives the slot "SetActive_Page_1". Blanks in the title are kept in
    // the second slot's name.
    std::string slotName = "SetActive_" + control;
    std::replace(slotName.begin(), slotName.end(), ' ', '_');
    const std::function<void()> select = [this, tabIndex] { SetState(tabIndex, false, true); };
    RegisterSlot<void()>(slotName, select);
    if (JuceKestavoLib::GetAttributeFromNodeOrStyle("title", node, nullptr) != nullptr)
    {
        RegisterSlot<void()>("SetActive_" + shared.GetRequiredAttribute("title", node, nullptr, ""),
                             select);
    }

    SysexComponent* component = shared.FindComponent(control);
    if (component == nullptr)
    {
        KESTAVO_THROW("[SYXML] Cannot find reference to component named " + control + " in XML");
    }
    auto* button = dynamic_cast<SysexButton*>(component);
    if (button == nullptr)
    {
        KESTAVO_THROW("[SYXML] Cannot point non-button component '" + control + "' to tab group '" +
                      mName + "'");
    }
    // One record per button: a second tab on the same button would leave the first tab's
    // "Activated" signal registered after its record went.
    if (mTabRecords.count(button) != 0)
    {
        KESTAVO_THROW("[SYXML] Component '" + control + "' already selects a tab of tab group '" +
                      mName + "'");
    }

    // Done before the handlers below are connected, so a signal sent by this change cannot reach
    // them.
    button->SetToggle(false, true);
    ConnectTracked<void()>(*button, "ToggleOn", *this,
                           [this, tab, tabIndex]
                           {
                               CLog::Log(kControllersCategory, LogLevel::Notice, mName,
                                         ": controller button pressed => index=", tab);
                               // When SetState itself switched this button on, the tab is already
                               // current and this call returns at once.
                               SetState(tabIndex, false, true);
                           });
    ConnectTracked<void()>(*button, "ToggleOff", *this,
                           [this, tab, button]
                           {
                               // SetState moves mCurrent before it switches the old button off.
                               // Going from tab 0 to 2, the handler of tab 0 finds 2 here and
                               // leaves, so only a switch-off of the current tab's button goes on.
                               if (mCurrent != tab)
                               {
                                   return;
                               }
                               // With an all-off tab, releasing the current button goes to that
                               // tab. Without one (-1) the button is switched on again, so the
                               // current tab cannot be released.
                               if (mAllOff != -1)
                               {
                                   SetState(mAllOff, false, true);
                               }
                               else
                               {
                                   button->SetToggle(true, false);
                               }
                           });
    mTabs.push_back(button);

    auto record = std::make_unique<TabRecord>();
    for (const XmlNode* child = node->first_node("component"); child != nullptr;
         child = child->next_sibling("component"))
    {
        const std::string name = shared.GetRequiredAttribute("name", child, nullptr, "");
        SysexComponent* member = shared.FindComponent(name);
        if (member == nullptr)
        {
            KESTAVO_THROW("[SYXML] Cannot find component named " + name + " in tab_group " + mName);
        }
        if (!Contains(record->mComponents, member))
        {
            record->mComponents.push_back(member);
        }
    }
    // The signal is registered by address. The record lives behind a unique_ptr in the map, so
    // that address stays the same while further tabs are added.
    TabRecord& kept = *mTabRecords.emplace(button, std::move(record)).first->second;
    RegisterSignal<void(int)>("Activated_" + std::to_string(tab), &kept.mActivated);
}

SysexTabGroup::TabRecord& SysexTabGroup::RecordOf(size_t tab) const
{
    // Both at calls throw std::out_of_range, so a tab number that does not exist ends in an
    // exception rather than a stray access.
    return *mTabRecords.at(mTabs.at(tab));
}

void SysexTabGroup::LeaveTab(TabRecord& record)
{
    for (const std::function<void(int32_t)>& callback : record.mCallbacks)
    {
        callback(0);
    }
    Emit(&record.mActivated, 0);
}

void SysexTabGroup::SetState(int64_t index, bool forceAll, bool notify)
{
    // The sign is tested first because -1 cast to 64 bits equals kNoTab where size_t has 64 bits.
    // Without the test, -1 would count as the current tab while none is selected, and would not be
    // logged.
    if (index >= 0 && static_cast<uint64_t>(index) == mCurrent)
    {
        return;
    }
    if (index < 0 || static_cast<uint64_t>(index) >= mTabs.size())
    {
        CLog::Log(kControllersCategory, LogLevel::Error, mName,
                  " - Trying to set a state that doesn't exists : ", index);
        return;
    }
    const size_t previous = mCurrent;
    const auto next = static_cast<size_t>(index);
    // Must come before any SetToggle below, since the button handlers compare their tab with
    // mCurrent to tell a switch made here from a press.
    mCurrent = next;
    CLog::Log(kControllersCategory, LogLevel::Debug, mName, ": Set state [",
              static_cast<uint64_t>(previous), " => ", static_cast<uint64_t>(next), "]");

    TabRecord& record = RecordOf(next);
    // Components only the new tab has, gathered now and shown after the old ones are hidden. If
    // the old tab has A and B and the new one B and C, A is hidden, C is shown and B is not
    // touched. With forceAll the list stays empty.
    std::vector<SysexComponent*> shown;
    if (forceAll)
    {
        for (size_t tab = 0; tab < mTabs.size(); ++tab)
        {
            if (tab == next)
            {
                continue;
            }
            mTabs[tab]->SetToggle(false, true);
            TabRecord& other = RecordOf(tab);
            for (SysexComponent* component : other.mComponents)
            {
                // The selected tab's own components stay as the description has them.
                if (component->IsShown() && !Contains(record.mComponents, component))
                {
                    component->SetShown(false);
                }
            }
            // With forceAll every other tab is told it was left, including those that were never
            // current.
            LeaveTab(other);
        }
    }
    else if (previous != kNoTab)
    {
        TabRecord& old = RecordOf(previous);
        for (SysexComponent* component : record.mComponents)
        {
            if (!Contains(old.mComponents, component))
            {
                shown.push_back(component);
            }
        }
        // The list of components to show is complete by now, so handlers run by this toggle do not
        // change what it holds.
        mTabs[previous]->SetToggle(false, true);
        for (SysexComponent* component : old.mComponents)
        {
            if (Contains(record.mComponents, component))
            {
                continue;
            }
            CLog::Log(kControllersCategory, LogLevel::Notice, mName, ": Deactivating ",
                      component->GetName());
            if (component->IsShown())
            {
                component->SetShown(false);
            }
        }
        LeaveTab(old);
    }

    // The notify flag goes to this button only; the two signals at the end are emitted with either
    // value.
    mTabs[next]->SetToggle(true, notify);
    for (SysexComponent* component : shown)
    {
        CLog::Log(kControllersCategory, LogLevel::Notice, mName, ": Activating ",
                  component->GetName());
        if (!component->IsShown())
        {
            component->SetShown(true);
        }
    }
    // Sent after the buttons and components are switched, so listeners find the new layout in
    // place. The old tab's 0 has gone out before this 1.
    Emit(&record.mActivated, 1);
    Emit(&mStateChanged, static_cast<int>(mCurrent));
}

void SysexTabGroup::AddTabCallback(size_t tab, std::function<void(int32_t)> callback)
{
    // An unknown tab throws through RecordOf. Callbacks run in the order they were added, ahead of
    // the tab's Activated signal.
    RecordOf(tab).mCallbacks.push_back(std::move(callback));
}
} // namespace Kestavo::ZuzevuvEda
