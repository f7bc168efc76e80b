/*
 * Keeps sets of parameters in step: a changed id arrives at UpdateViewFromModel, which writes the
 * other parameters of its list or group through SetValue. mUpdateGuard is on during that round, so
 * a change it causes returns at once instead of starting another. ViewLinked picks its followers
 * by mode and can be switched on and off; ViewLinkedControlled drives that switch from one extra
 * parameter, bound as the last entry but kept out of mLinkedIds. ViewLinkedGroup matches members
 * by group number and, in offset mode, moves them from stored references. The Create functions
 * build from an XML node, and their order of steps matters.
 */
#include "actions/ViewLinked.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The list a link binds: "multi-param" or the "multiple_params" children, else "param".
std::vector<int32_t> LinkedList(const DeclarativeUI::ParamAttributes& attributes)
{
    return attributes.mIds.empty() ? std::vector<int32_t>{attributes.mMainParamId}
                                   : attributes.mIds;
}

// A missing attribute reads as an empty string, so a caller comparing against known words treats
// it like a word it does not know and keeps its default.
std::string Attribute(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    return attribute != nullptr ? AttributeText(attribute) : std::string();
}
} // namespace

// The base class binds `ids` as entries, while mLinkedIds keeps a second copy of the list. The two
// may differ later, when a controlled link shortens its copy. The slot lambdas capture `this`, so
// they may be called only while the link exists.
ViewLinked::ViewLinked(const std::string& name, IPresetManager* presets,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& ids, SynchronousMode mode)
    : ISmartComponentListener(name)
    , IViewControlled(generator, ids, nullptr)
    , mLinkedIds(ids)
    , mPresets(presets)
    , mMode(mode)
{
    RegisterSignal("IsLinkedAlready", &mIsLinkedAlready);
    RegisterSlot<void(int)>("ToggleLinkedViewActive", [this](int active) { SetActive(active); });
    RegisterSlot<void(int, int)>("CheckLink",
                                 [this](int index, int value)
                                 {
                                     // Without an enabled condition the flag stays false, and a
                                     // message carrying another link's index is passed over. The
                                     // flag blocks UpdateViewFromModel only; the default values
                                     // SetActive writes do not depend on it.
                                     if (mConditionEnabled && index == mConditionIndex)
                                     {
                                         mUpdatesIgnored = value != 0;
                                     }
                                 });
    RegisterSlot<void(int, int)>("Parameter_NotifyIdx",
                                 [this](int position, int on) { SetEntryActive(position, on); });
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        SetEntryActive(static_cast<int32_t>(i), 1);
    }
}

ViewLinked::SynchronousMode ViewLinked::GetSynchronousModeFromXml(const XmlNode* node)
{
    const XmlAttribute* attribute = FindAttribute(node, "mode");
    if (attribute == nullptr)
    {
        return SynchronousMode::Notified;
    }
    const std::string text = AttributeText(attribute);
    if (text == "notified")
    {
        return SynchronousMode::Notified;
    }
    if (text == "increasing")
    {
        return SynchronousMode::Increasing;
    }
    if (text == "discrete-increasing")
    {
        return SynchronousMode::DiscreteIncreasing;
    }
    // The comparison is exact, so a different spelling or letter case of a known mode also ends
    // here and no link is built.
    KESTAVO_THROW("Unknown mode " + text + " for ViewLinked");
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
ViewLinked::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
                   IPresetManager* presets)
{
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    return CreateVL(node, name, presets, shared, LinkedList(attributes), false);
}

std::unique_ptr<ViewLinked> ViewLinked::CreateVL(const XmlNode* node, const std::string& name,
                                                 IPresetManager* presets,
                                                 DeclarativeUI::SShared& shared,
                                                 const std::vector<int32_t>& ids, bool controlled)
{
    const SynchronousMode mode = GetSynchronousModeFromXml(node);
    const bool startUnlinked =
        ReadBoolAttribute("start-as-unlinked", node, nullptr, false, shared.GetDoubleConstants());
    DeclarativeUI::IParameterControllerGenerator* generator =
        shared.GetParameterControllerGenerator();
    std::unique_ptr<ViewLinked> link =
        controlled ? std::make_unique<ViewLinkedControlled>(name, presets, generator, ids, mode)
                   : std::make_unique<ViewLinked>(name, presets, generator, ids, mode);
    // This must come before ReadLinkAttributes. mActive starts true, so 1 changes nothing; 0
    // switches the link off while no reset positions, affinity or condition are known, and so
    // writes no parameter and emits no signal. With the attributes read first, a link that starts
    // unlinked would reset its "rst-on-unlink" parameters during creation.
    link->SetActive(startUnlinked ? 0 : 1);
    link->ReadLinkAttributes(node, name, shared);
    return link;
}

void ViewLinked::ReadLinkAttributes(const XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared)
{
    if (const XmlAttribute* affinity = FindAttribute(node, "link-affinity"))
    {
        const std::string text = AttributeText(affinity);
        if (text == "min")
        {
            mAffinity = LinkAffinity::Min;
        }
        else if (text == "max")
        {
            mAffinity = LinkAffinity::Max;
        }
        else if (text == "reset")
        {
            mAffinity = LinkAffinity::Reset;
        }
        else
        {
            KESTAVO_THROW("Unknown affinity " + text + " for ViewLinked");
        }
    }
    if (mMode == SynchronousMode::DiscreteIncreasing)
    {
        // The loop covers every bound entry. For a controlled link that includes the control
        // parameter, which therefore has to be discrete as well.
        for (size_t i = 0; i < GetEntryCount(); ++i)
        {
            if (!GetControllerChecked(i).IsDiscrete())
            {
                KESTAVO_THROW(std::string(
                    "Trying to use the discrete inscreasing mode with non discrete parameters"));
            }
        }
    }
    if (const XmlAttribute* resettable = FindAttribute(node, "rst-on-unlink"))
    {
        // The entry count includes a controlled link's control, because it leaves mLinkedIds only
        // after CreateVL has returned. Its position is accepted here and later passed over by
        // SetActive.
        const size_t count = GetEntryCount();
        mResettable.assign(count, 0);
        std::vector<std::string> positions;
        SplitString(AttributeText(resettable), positions, ";", true);
        for (const std::string& text : positions)
        {
            // A negative position would index before the flags: refused like one past the end.
            const int64_t position = DeclarativeUI::LeadingInteger(text);
            if (position < 0 || static_cast<uint64_t>(position) >= count)
            {
                KESTAVO_THROW(
                    std::string("[ViewLinked] Resettable idx bigger than param list size."));
            }
            // With three parameters, "0;2" gives the flags 1, 0, 1. Naming a position twice just
            // sets the same flag again.
            mResettable[static_cast<size_t>(position)] = 1;
        }
    }
    if (const XmlAttribute* condition = FindAttribute(node, "ignore-updates-condition"))
    {
        const XmlAttribute* index = FindAttribute(node, "idx");
        // The index is required as soon as the condition attribute is present, even when the
        // condition turns out not to be 1.
        if (index == nullptr)
        {
            KESTAVO_THROW("[ViewLinked] " + name +
                          " have ignore-updates-condition attribute set to 1 but no idx is set. ");
        }
        mConditionEnabled =
            DeclarativeUI::LeadingInteger(shared.ResolveConstant(AttributeText(condition))) == 1;
        const int64_t conditionIndex =
            DeclarativeUI::LeadingInteger(shared.ResolveConstant(AttributeText(index)));
        // The index is limited before it is narrowed, so a number beyond the 32-bit range ends at
        // the nearest limit instead of wrapping round to some other link's index.
        mConditionIndex = static_cast<int32_t>(
            std::clamp<int64_t>(conditionIndex, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max()));
    }
}

float ViewLinked::ValueOf(int32_t id)
{
    return GetController(id).GetValue();
}

void ViewLinked::UpdateViewFromModel(int32_t id)
{
    // All early exits stand before the guard is set. The preset check keeps a half-loaded preset
    // from being altered by parameters that still await their own values.
    if (!mActive || (mConditionEnabled && mUpdatesIgnored) || mUpdateGuard ||
        (mPresets != nullptr && mPresets->IsLoadingPreset()))
    {
        return;
    }
    // Each path from here on must reach the line that clears the guard at the end. A return added
    // in between would leave the link deaf to all later changes.
    mUpdateGuard = true;
    const int32_t changed = GetParamIdxFromId(id);
    CLog::Log("gui", LogLevel::Info, "Update view for param ", id, ", (idx:", changed,
              ") on component ", GetListenerName());
    if (changed >= 0 && static_cast<size_t>(changed) < GetEntryCount() &&
        GetEntry(static_cast<size_t>(changed)).mActive)
    {
        const float value = ValueOf(id);
        const auto c = static_cast<size_t>(changed);
        // For a controlled link mLinkedIds is one shorter than the entries, and the smaller count
        // keeps the control parameter, the last entry, from being written as a follower.
        const size_t count = std::min(mLinkedIds.size(), GetEntryCount());
        for (size_t i = 0; i < count; ++i)
        {
            if (i == c)
            {
                continue;
            }
            const int32_t other = GetEntry(i).mParamId;
            switch (mMode)
            {
                case SynchronousMode::Notified:
                    // Followers that already hold the value are not written again, which spares
                    // needless notifications.
                    if (GetEntry(i).mActive && ValueOf(other) != value)
                    {
                        SetValue(other, value, true);
                    }
                    break;
                case SynchronousMode::Increasing:
                    // Earlier entries are lowered to the new value and later ones raised to it.
                    // With 0.2, 0.4, 0.5 and the middle one moved to 0.6, the first stays and the
                    // last becomes 0.6. Equal neighbours are left alone.
                    if ((i < c && ValueOf(other) > value) || (i > c && ValueOf(other) < value))
                    {
                        SetValue(other, value, true);
                    }
                    break;
                case SynchronousMode::DiscreteIncreasing:
                {
                    const auto item = static_cast<int64_t>(GetController(id).GetItemIndex());
                    const auto otherItem =
                        static_cast<int64_t>(GetController(other).GetItemIndex());
                    const auto otherCount = static_cast<float>(GetController(other).GetItemCount());
                    // The changed item's index is expressed as a fraction of the follower's own
                    // item count, since the two lists may differ in length. Item 3 against 8 items
                    // gives 0.375; item 5 against 4 gives 1.25 and is cut to 1. A follower without
                    // items gets 0 rather than a division by zero.
                    const float target =
                        otherCount > 0.0f
                            ? std::clamp(static_cast<float>(item) / otherCount, 0.0f, 1.0f)
                            : 0.0f;
                    if ((i < c && otherItem > item) || (i > c && otherItem < item))
                    {
                        SetValue(other, target, true);
                    }
                    break;
                }
            }
        }
    }
    mUpdateGuard = false;
}

void ViewLinked::SetActive(int active)
{
    const bool wasActive = mActive;
    mActive = active > 0;
    // Repeating the present state, 1 when on or 0 when off, stops here: no resets, no pass over
    // the list and no signal.
    if ((wasActive && active != 0) || (!wasActive && active == 0))
    {
        return;
    }
    const size_t count = std::min(mLinkedIds.size(), GetEntryCount());
    if (wasActive)
    {
        // Positions beyond the linked parameters (a controlled link's control) are left alone.
        for (size_t i = 0; i < std::min(mResettable.size(), count); ++i)
        {
            // These resets run after mActive has become false, so UpdateViewFromModel does not
            // spread a default value to the rest of the list.
            if (mResettable[i] != 0)
            {
                const int32_t id = GetEntry(i).mParamId;
                SetValue(id, GetController(id).GetDefaultValue(), false);
            }
        }
    }
    // The Min, Max and None branches all work through UpdateViewFromModel, so they have no effect
    // when the link has just been switched off.
    switch (mAffinity)
    {
        case LinkAffinity::Min:
        case LinkAffinity::Max:
        {
            std::vector<std::pair<int32_t, float>> values;
            for (size_t i = 0; i < count; ++i)
            {
                const int32_t id = GetEntry(i).mParamId;
                // Values are gathered before any write, so the order of the calls below follows
                // the state found at switching, not values changed along the way.
                values.emplace_back(id, ValueOf(id));
            }
            const bool ascending = mAffinity == LinkAffinity::Min;
            // The first id called wins. For 0.5, 0.2, 0.8 in the notified mode, Min starts with
            // 0.2 and Max with 0.8, and that value is copied to the others. The stable sort lets
            // the earlier parameter of the list go first among equal values.
            std::stable_sort(values.begin(), values.end(),
                             [ascending](const auto& a, const auto& b)
                             { return ascending ? a.second < b.second : a.second > b.second; });
            for (const auto& [id, value] : values)
            {
                UpdateViewFromModel(id);
            }
            break;
        }
        case LinkAffinity::Reset:
            for (size_t i = 0; i < count; ++i)
            {
                const int32_t id = GetEntry(i).mParamId;
                SetValue(id, GetController(id).GetDefaultValue(), true);
            }
            break;
        case LinkAffinity::None:
            for (size_t i = 0; i < count; ++i)
            {
                // Without an affinity the list order decides, so in the notified mode the first
                // active parameter passes its value to the others.
                UpdateViewFromModel(GetEntry(i).mParamId);
            }
            break;
    }
    if (mConditionEnabled)
    {
        // Emitted last, when mActive and the linked parameters are already settled, and for
        // switching off as well as on. The argument is the link's own condition index, the number
        // CheckLink compares against.
        Signals::EmitCatching(GetListenerName(), "IsLinkedAlready", &mIsLinkedAlready,
                              mConditionIndex);
    }
}

ViewLinkedControlled::ViewLinkedControlled(const std::string& name, IPresetManager* presets,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const std::vector<int32_t>& ids, SynchronousMode mode)
    : ViewLinked(name, presets, generator, ids, mode)
{
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
ViewLinkedControlled::Create(const XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared, IPresetManager* presets)
{
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t control = DeclarativeUI::ControlledParamId(attributes);
    std::vector<int32_t> ids = attributes.mIds;
    // A control that is also the first linked parameter is refused like a missing one. An empty
    // list with a control passes and gives a link with nothing to move.
    if (control == -1 || (!ids.empty() && ids.front() == control))
    {
        throw std::runtime_error("ViewLinkedControlled requires a paramId");
    }
    // The control is bound together with the list so that its changes reach UpdateViewFromModel
    // too. Being last, it does not shift the positions used by "rst-on-unlink" and the slots.
    ids.push_back(control);
    std::unique_ptr<ViewLinked> link = CreateVL(node, name, presets, shared, ids, true);
    // The cast holds because the `true` given to CreateVL makes it build a ViewLinkedControlled.
    auto& controlled = static_cast<ViewLinkedControlled&>(*link);
    // While CreateVL runs this id is still -1, so a link that starts unlinked handles the control
    // like any other parameter, and the control's value cannot switch the link during creation.
    controlled.mControlParamId = control;
    // Takes the control off the list again while its entry remains bound. The loops of ViewLinked
    // stop at the shorter length and so do not write it.
    controlled.mLinkedIds.pop_back();
    return link;
}

void ViewLinkedControlled::UpdateViewFromModel(int32_t id)
{
    // A change of the control that arrives while the link is writing its parameters is dropped
    // here, before it could switch the link halfway through the round.
    if (mUpdateGuard)
    {
        return;
    }
    if (id != mControlParamId)
    {
        ViewLinked::UpdateViewFromModel(id);
        return;
    }
    // This comes before SetActive because that call may write linked parameters. Any pointer on
    // the way to the undo system may be null; the switch then goes ahead without it.
    if (DeclarativeUI::IParameterControllerGenerator* generator = GetGenerator())
    {
        if (IPresetManager* presets = generator->GetPresetManager())
        {
            if (IUndoSystem* undo = presets->GetUndoManager())
            {
                undo->SetReverseUndo(false);
            }
        }
    }
    // SetActive calls back into this override for the linked ids, and those take the base class
    // path above.
    SetActive(GetController(mControlParamId).GetValue() > 0.0f ? 1 : 0);
}

ViewLinkedGroup::ViewLinkedGroup(const std::string& name,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& ids)
    : ISmartComponentListener(name)
    , IViewControlled(generator, ids, nullptr)
{
    for (const int32_t id : ids)
    {
        // Every parameter starts in group 0 and so moves alone until ChangeGroupValue assigns it.
        // The order of `ids` fixes the positions that slot uses.
        mGroups.emplace_back(id, 0);
    }
    RegisterSlot<void(int, int)>("ChangeGroupValue", [this](int position, int group)
                                 { ChangeGroupValue(position, group); });
    RegisterSlot<void(int)>("SuspendLinks", [this](int suspend) { mSuspended = suspend > 0; });
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
ViewLinkedGroup::Create(const XmlNode* node, const std::string& name,
                        DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto group = std::make_unique<ViewLinkedGroup>(name, shared.GetParameterControllerGenerator(),
                                                   LinkedList(attributes));
    if (Attribute(node, "mode") == "offset")
    {
        group->mOffsetMode = true;
        for (const auto& [id, number] : group->mGroups)
        {
            // The values found at creation are the starting references, so the first change is
            // measured against them. Outside offset mode the list stays empty.
            group->mReferences.emplace_back(id, group->GetController(id).GetValue());
        }
    }
    const std::string suspend = Attribute(node, "suspend-link");
    if (suspend == "alt")
    {
        group->mSuspendModifier = SuspendModifier::Alt;
    }
    else if (suspend == "ctrlcmd")
    {
        group->mSuspendModifier = SuspendModifier::CtrlCmd;
    }
    else if (suspend == "shift")
    {
        group->mSuspendModifier = SuspendModifier::Shift;
    }
    return group;
}

void ViewLinkedGroup::ChangeGroupValue(int position, int group)
{
    // Negative positions are ignored like those past the end.
    if (position < 0 || static_cast<size_t>(position) >= mGroups.size())
    {
        return;
    }
    // Assigning a group writes no parameter; members keep their values until one of them next
    // changes.
    mGroups[static_cast<size_t>(position)].second = group;
}

float ViewLinkedGroup::GetReference(int32_t id) const
{
    for (const auto& [parameter, reference] : mReferences)
    {
        if (parameter == id)
        {
            return reference;
        }
    }
    return 0.0f;
}

bool ViewLinkedGroup::IsModifierHeld() const
{
    // Reads the keys as they are now rather than as the last mouse or key event left them, because
    // a parameter change need not come from such an event.
    const juce::ModifierKeys keys = juce::ModifierKeys::getCurrentModifiersRealtime();
    switch (mSuspendModifier)
    {
        case SuspendModifier::Alt:
            return keys.isAltDown();
        case SuspendModifier::CtrlCmd:
            // JUCE maps this to the Cmd key on macOS and to Ctrl on the other desktop platforms.
            return keys.isCommandDown();
        case SuspendModifier::Shift:
            return keys.isShiftDown();
        case SuspendModifier::None:
            break;
    }
    return false;
}

void ViewLinkedGroup::UpdateViewFromModel(int32_t id)
{
    if (mUpdateGuard)
    {
        return;
    }
    const auto entry = std::find_if(mGroups.begin(), mGroups.end(),
                                    [id](const auto& pair) { return pair.first == id; });
    if (entry == mGroups.end())
    {
        return;
    }
    mUpdateGuard = true;
    const int32_t group = entry->second;
    const float value = GetController(id).GetValue();
    // `delta` has two meanings: the value to copy in plain mode, and old reference minus new value
    // in offset mode. A move from 0.5 up to 0.6 therefore gives -0.1.
    float delta = value;
    if (mOffsetMode)
    {
        delta = 0.0f;
        for (auto& [parameter, reference] : mReferences)
        {
            if (parameter == id && reference != value)
            {
                delta = reference - value;
                // The mover's reference follows even when links are suspended or it has no group.
                // A move made during suspension so becomes part of the new offset instead of
                // making the others jump afterwards.
                reference = value;
            }
        }
    }
    const bool held = mSuspendModifier != SuspendModifier::None && IsModifierHeld();
    if (!mSuspended && !held && group != 0)
    {
        for (const auto& [member, memberGroup] : mGroups)
        {
            if (memberGroup != group)
            {
                continue;
            }
            if (!mOffsetMode)
            {
                // The changed parameter needs no exception here: its value equals `delta` already.
                if (GetController(member).GetValue() != delta)
                {
                    SetValue(member, delta, true);
                }
                continue;
            }
            // The mover's reference was brought up to date above, so shifting it again would count
            // the move twice.
            if (delta == 0.0f || member == id)
            {
                continue;
            }
            for (auto& [parameter, reference] : mReferences)
            {
                if (parameter == member)
                {
                    // Subtracting the negated move shifts the member the same way: 0.3 minus -0.1
                    // is 0.4. The reference itself may leave the range 0 to 1 and only the written
                    // value is clamped. One at 0.95 goes to 1.05 and is written as 1.0; moving
                    // back by 0.1 returns it to 0.95, so the offset outlasts the limit.
                    reference -= delta;
                    SetValue(member, std::clamp(reference, 0.0f, 1.0f), true);
                }
            }
        }
    }
    mUpdateGuard = false;
}
} // namespace Kestavo::JuceKestavoLib
