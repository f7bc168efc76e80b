/*
 * Builds a voice manager from its XML node and turns clicks on each voice's two widgets into group
 * changes. A combo box click runs the menu, may copy a preset part, writes the chosen group into
 * the combo box's parameter and makes it the edited one; an edit button click changes only the
 * edited group. Both paths, like the bound parameter and the "EditGroup1" slot, end in
 * RefreshEditButtons, which lights the buttons and sends the signal. Widgets are held as raw
 * pointers, and outside calls may delete them or the manager itself, so the code tests mAlive and
 * the voice list again after such calls.
 */
#include "widget_actions/GroupVoiceManager.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"
#include "math/FloatToString.h"
#include "widgets/basic/Combobox.h"
#include "widgets/basic/WidgetLog.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kParameters = "parameters";

// The menu's "Create New group" id is the count + 1, which must stay an int.
int32_t ToVoiceCount(double value, const std::string& name)
{
    // Truncation comes before the range test, so 3.9 gives 3 and -0.5 gives 0.
    const double truncated = std::trunc(value);
    // Both comparisons are negated so that NaN, which fails every comparison, throws too instead
    // of reaching the cast. The upper bound is exclusive: 2147483647 itself is refused.
    if (!(truncated >= static_cast<double>(std::numeric_limits<int32_t>::min())) ||
        !(truncated < static_cast<double>(std::numeric_limits<int32_t>::max())))
    {
        KESTAVO_THROW("GroupVoiceManager " + name +
                      ": nb-voices out of range: " + FormatFixed(value, 0));
    }
    return static_cast<int32_t>(truncated);
}

// The component a child names; throws when the table has none of that name.
DeclarativeUI::SmartComponent* FindChildComponent(const XmlNode* child, const char* attribute,
                                                  const std::string& name,
                                                  DeclarativeUI::SShared& shared)
{
    const std::string title = shared.GetRequiredAttribute(attribute, child, nullptr, {});
    DeclarativeUI::SmartComponent* component = shared.FindComponent(title);
    if (component == nullptr)
    {
        KESTAVO_THROW("Child component " + title + " not found for GroupVoiceManager " + name);
    }
    return component;
}
} // namespace

std::unique_ptr<GroupVoiceManager> GroupVoiceManager::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             IPresetManager* presets,
                                                             DeclarativeUI::SShared& shared)
{
    // The count is an expression over the numeric constants, as written: no text constants.
    const XmlAttribute* count = FindAttribute(node, "nb-voices");
    if (count == nullptr)
    {
        ThrowRequiredAttribute("nb-voices", {});
    }
    const int32_t nbVoices = ToVoiceCount(shared.EvaluateExpression(AttributeText(count)), name);
    // ControlledParamId supplies the constructor's paramId, where -1 stands for no bound
    // parameter.
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto manager = std::make_unique<GroupVoiceManager>(name, nbVoices, presets,
                                                       shared.GetParameterControllerGenerator(),
                                                       DeclarativeUI::ControlledParamId(params));
    // Without the attribute the member's default "G" stays, and the menu shows "G1", "G2" and so
    // on.
    if (const XmlAttribute* prefix = FindAttribute(node, "group-prefix"))
    {
        manager->SetGroupPrefix(AttributeText(prefix));
    }
    DeclarativeUI::BuildArrayNodesWithCallback(
        node, shared,
        [&](const XmlNode* child)
        {
            // rapidxml names need not end in a null character, so the comparison takes the length
            // from name_size(). Children with another tag are passed over without an error.
            if (std::string_view(child->name(), child->name_size()) != "children")
            {
                return;
            }
            DeclarativeUI::SmartComponent* group =
                FindChildComponent(child, "group_component", name, shared);
            auto* combobox = dynamic_cast<Combobox*>(group);
            if (combobox == nullptr)
            {
                // When this exception leaves Create, the unique_ptr destroys the half-built
                // manager, and its destructor stops listening to the voices already added.
                KESTAVO_THROW("Child component " + group->getName().toStdString() +
                              " should be a combobox for GroupVoiceManager " + name);
            }
            DeclarativeUI::SmartComponent* edit =
                FindChildComponent(child, "edit_component", name, shared);
            auto* button = dynamic_cast<Button*>(edit);
            if (button == nullptr)
            {
                KESTAVO_THROW("Child component " + edit->getName().toStdString() +
                              " should be a button for GroupVoiceManager " + name);
            }
            manager->AddVoice(combobox, button);
        },
        0);
    return manager;
}

// A paramId of -1 becomes an empty id list, so no controller is requested for it. The signal is
// registered by address and the slot captures this, so both registrations are tied to this
// object's lifetime.
GroupVoiceManager::GroupVoiceManager(const std::string& name, int32_t nbVoices,
                                     IPresetManager* presets,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     int32_t paramId)
    : ISmartComponentListener(name + "_Listener")
    , IViewControlled(generator, paramId == -1 ? std::vector<int32_t>{} : std::vector{paramId},
                      nullptr)
    , mPresetManager(presets)
    , mNbVoices(nbVoices)
{
    RegisterSignal(kChangedSignal, &mCurrentEditedGroupChanged);
    RegisterSlot<void()>("EditGroup1", [this] { EditFirstVoiceGroup(); });
}

// The widgets are not owned and may outlive the manager, so it takes itself off their listener
// lists. Entries may hold a null button or combo box, as AddVoice accepts both.
GroupVoiceManager::~GroupVoiceManager()
{
    for (const VoiceGroupEntry& entry : mVoices)
    {
        if (entry.mEditButton != nullptr)
        {
            entry.mEditButton->RemoveListener(this);
        }
        if (entry.mGroupCombobox != nullptr)
        {
            entry.mGroupCombobox->RemoveListener(this);
        }
    }
    mVoices.clear();
}

void GroupVoiceManager::AddVoice(Combobox* combobox, Button* button)
{
    if (button != nullptr)
    {
        button->AddListener(this);
    }
    if (combobox != nullptr)
    {
        combobox->AddListener(this);
    }
    // The index is the size before the push, so the first voice gets 0 and mIndex equals the
    // position in the list. Appending before the limit test lets the destructor find the widgets,
    // already listened to, even when the test throws.
    mVoices.push_back({static_cast<int32_t>(mVoices.size()), button, combobox});
    // A negative count is raised to 0 before the cast. Otherwise -1 would become the largest
    // size_t and the limit would never be reached.
    if (mVoices.size() > static_cast<size_t>(std::max(mNbVoices, 0)))
    {
        KESTAVO_THROW("Too many children [" + std::to_string(mVoices.size()) + "] for component " +
                      GetListenerName() + "[Max=" + std::to_string(mNbVoices) + "]");
    }
}

int32_t GroupVoiceManager::GetVoiceGroupIdx(int32_t voice)
{
    // The index tests must stay ahead of the element access, since || stops at the first one that
    // is true.
    if (voice < 0 || voice >= mNbVoices || static_cast<size_t>(voice) >= mVoices.size() ||
        mVoices[static_cast<size_t>(voice)].mGroupCombobox == nullptr)
    {
        KESTAVO_WIDGET_LOG(kParameters, LogLevel::Error,
                           "GroupVoiceManager : Invalid Voice Idx : ", voice);
        return 0;
    }
    Combobox& combobox = *mVoices[static_cast<size_t>(voice)].mGroupCombobox;
    const int32_t group = combobox.GetParamIdxDisplayed();
    if (group >= 0 && group < mNbVoices)
    {
        return group;
    }
    KESTAVO_WIDGET_LOG(kParameters, LogLevel::Error,
                       "GroupVoiceManager : Invalid Value for GroupID recorded for combobox ",
                       combobox.getName().toStdString(), " : ", group);
    return 0;
}

std::set<int32_t> GroupVoiceManager::GetUsedGroups()
{
    std::set<int32_t> groups;
    for (size_t i = 0; i < mVoices.size(); ++i)
    {
        // GetVoiceGroupIdx answers 0 for a voice it cannot read, so such a voice makes group 0
        // count as used.
        groups.insert(GetVoiceGroupIdx(mVoices[i].mIndex));
    }
    return groups;
}

void GroupVoiceManager::RefreshEditButtons()
{
    CLog::Log(kGui, LogLevel::Notice, "GroupVoiceManager : GroupChanged ");
    // The weak pointer is a local copy, so it can still be tested after a slot has destroyed this
    // object.
    const std::weak_ptr<bool> alive = mAlive;
    // A button's slots may delete a voice's component, which empties the list.
    for (size_t i = 0; i < mVoices.size(); ++i)
    {
        // The entry is copied because SetToggleState may lead to mVoices being cleared, which
        // would leave a reference dangling.
        const VoiceGroupEntry entry = mVoices[i];
        if (entry.mEditButton == nullptr || entry.mGroupCombobox == nullptr)
        {
            continue;
        }
        // The raw item is compared, not GetVoiceGroupIdx, whose fallback of 0 would light the
        // button of a voice with an out-of-range item whenever group 0 is edited.
        entry.mEditButton->SetToggleState(entry.mGroupCombobox->GetParamIdxDisplayed() ==
                                          mCurrentEditedGroup);
        if (alive.expired())
        {
            return;
        }
    }
    // The signal goes out on every completed refresh, even if the edited group is the same as
    // before, and carries -1 while none has been set.
    Signals::EmitCatching(GetListenerName(), kChangedSignal, &mCurrentEditedGroupChanged,
                          static_cast<int>(mCurrentEditedGroup));
}

juce::PopupMenu GroupVoiceManager::BuildAssignMenu(const std::set<int32_t>& usedGroups) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader(kMenuHeader);
    for (const int32_t group : usedGroups)
    {
        // Ids are the group + 1 because JUCE returns 0 for a dismissed menu. With 4 voices and
        // groups 0 and 2 in use, the ids are 1 ("G1"), 3 ("G3") and 5 for the new group.
        menu.addItem(group + 1, ToJuceString(mGroupPrefix + std::to_string(group + 1)), true,
                     false);
    }
    // Groups run from 0 to the count - 1: a free one exists only while fewer are used.
    if (static_cast<int64_t>(usedGroups.size()) < static_cast<int64_t>(mNbVoices))
    {
        menu.addSeparator();
        menu.addItem(mNbVoices + 1, kNewGroupText, true, false);
    }
    return menu;
}

void GroupVoiceManager::EditFirstVoiceGroup()
{
    // With no voices the edited group is kept, and the refresh still announces it.
    if (!mVoices.empty())
    {
        mCurrentEditedGroup = GetVoiceGroupIdx(0);
    }
    RefreshEditButtons();
}

void GroupVoiceManager::onAllGUILoaded()
{
    EditFirstVoiceGroup();
}

void GroupVoiceManager::onSmartComponentDeleted(DeclarativeUI::SmartComponent*)
{
    // This can run inside the loops of RefreshEditButtons and onSmartComponentClicked, which is
    // why they go by index and read the size again on each pass.
    mVoices.clear();
}

void GroupVoiceManager::UpdateViewFromModel(int32_t)
{
    if (!HasControllers())
    {
        return;
    }
    const size_t item = GetController(-1).GetItemIndex();
    // A size_t index above the int range is capped, so it cannot turn into a negative group.
    const int32_t group = item > static_cast<size_t>(std::numeric_limits<int32_t>::max())
                              ? std::numeric_limits<int32_t>::max()
                              : static_cast<int32_t>(item);
    // An unchanged group skips the refresh, so a repeated notification sends no signal.
    if (group != mCurrentEditedGroup)
    {
        mCurrentEditedGroup = group;
        RefreshEditButtons();
    }
}

void GroupVoiceManager::onSmartComponentClicked(DeclarativeUI::SmartComponent* source,
                                                const juce::MouseEvent&)
{
    const std::weak_ptr<bool> alive = mAlive;
    for (size_t i = 0; i < mVoices.size(); ++i)
    {
        if (source == mVoices[i].mEditButton)
        {
            mCurrentEditedGroup = GetVoiceGroupIdx(static_cast<int32_t>(i));
            RefreshEditButtons();
            if (alive.expired())
            {
                return;
            }
            // The search goes on because voices may share an edit button; the last matching voice
            // then decides the edited group.
            continue;
        }
        if (source == mVoices[i].mGroupCombobox)
        {
            AssignFromMenu(i);
            // Return at once: the menu call may have emptied mVoices or destroyed the manager, so
            // no member may be read after it.
            return;
        }
    }
}

int32_t GroupVoiceManager::FindVoiceOf(const Combobox* combobox) const
{
    for (size_t i = 0; i < mVoices.size(); ++i)
    {
        if (mVoices[i].mGroupCombobox == combobox)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void GroupVoiceManager::AssignFromMenu(size_t voice)
{
    Combobox* combobox = mVoices[voice].mGroupCombobox;
    if (combobox == nullptr)
    {
        return;
    }
    // JUCE sets a SafePointer to null when its component is deleted, so target tells whether the
    // combo box survived the menu.
    const juce::Component::SafePointer<Combobox> target(combobox);
    const std::weak_ptr<bool> alive = mAlive;
    juce::PopupMenu menu = BuildAssignMenu(GetUsedGroups());
    const juce::PopupMenu::Options options =
        juce::PopupMenu::Options().withTargetComponent(combobox);
    // The menu runs modally: parameter changes, deleted components, even the end of the editor
    // may happen before it returns.
    const int chosen = mPopupRunner ? mPopupRunner(menu, options) : menu.showAt(combobox);
    // This test comes first because the steps below use members, which are gone if the manager is.
    if (alive.expired())
    {
        return;
    }
    // The voice is looked up again by its combo box, since the index from before the menu may no
    // longer match the list.
    const int32_t position = target == nullptr ? -1 : FindVoiceOf(target.getComponent());
    if (position < 0)
    {
        CLog::Log(kGui, LogLevel::Warning, "GroupVoiceManager : voice ", voice,
                  " was removed while its menu was open");
        return;
    }
    // Undoes the + 1 of the menu ids: a dismissed menu gives -1, and the new-group entry gives
    // mNbVoices, one past the last valid group.
    int32_t group = chosen - 1;
    if (group == mNbVoices)
    {
        // The used groups are read again because parameters may have changed while the menu was
        // open. The lowest free group is taken: with 4 voices and 0 and 2 in use, that is 1. If
        // none is left, group stays -1 and nothing is assigned.
        const std::set<int32_t> used = GetUsedGroups();
        group = -1;
        for (int32_t candidate = 0; candidate < mNbVoices; ++candidate)
        {
            if (used.count(candidate) == 0)
            {
                group = candidate;
                break;
            }
        }
        CLog::Log(kGui, LogLevel::Notice, "Assign Voice ", position, " to NEW group ", group);
        if (group < 0)
        {
            return;
        }
        if (mPresetManager != nullptr)
        {
            try
            {
                // A copy that returns false is only logged and the voice still moves to the new
                // group. A copy that throws ends the assignment, and the voice keeps its group.
                if (!mPresetManager->CopyPartParameters(mCurrentEditedGroup, group))
                {
                    CLog::Log(kGui, LogLevel::Warning, "GroupVoiceManager : copy of group ",
                              mCurrentEditedGroup, " into group ", group, " failed");
                }
            }
            catch (const std::exception& error)
            {
                CLog::Log(kGui, LogLevel::Error, "GroupVoiceManager : cannot create group ", group,
                          " for voice ", position, ": ", error.what());
                return;
            }
            catch (...)
            {
                CLog::Log(kGui, LogLevel::Error, "GroupVoiceManager : cannot create group ", group,
                          " for voice ", position, ": unknown exception");
                return;
            }
            // The copy is an outside call made after the earlier tests, so both the manager and
            // the combo box are tested again before target is used.
            if (alive.expired() || target == nullptr)
            {
                return;
            }
        }
    }
    else
    {
        CLog::Log(kGui, LogLevel::Notice, "Assign Voice ", position, " to group ", group);
    }
    // Reached with -1 when the menu was dismissed: neither the voice nor the edited group changes.
    if (group < 0)
    {
        return;
    }
    // The parameter is written before the refresh because RefreshEditButtons compares each combo
    // box's current item with the edited group.
    target->SetParamValueFromIndex(group);
    if (alive.expired())
    {
        return;
    }
    mCurrentEditedGroup = group;
    RefreshEditButtons();
}
} // namespace Kestavo::JuceKestavoLib
