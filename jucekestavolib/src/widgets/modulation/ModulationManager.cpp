/*
 * Keeps modulation widgets bound to the parameters of the selected source or destination. A
 * selector change enters through UpdateViewFromModel, which caches the selected index and calls
 * FocusSource to rebind the destination widgets or ShowDestination to rebind the source widgets.
 * Parameters for source and destination pairs lie in consecutive id blocks, which GetParamId and
 * DecodePair translate in both directions. To read a pair's value, the manager points one of its
 * own entries at that pair, with a flag set so that the resulting refresh is ignored. Changes of
 * single amounts or sidechains arrive through slots and update title colours and assignment
 * signals.
 */
#include "widgets/modulation/ModulationManager.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "actions/SignalDispatcher.h"
#include "math/mapping/ValueRange.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kParamCategory = "param";
constexpr const char* kGuiCategory = "gui";
/** What a pair without a destination widget counts as no modulation. */
constexpr float kDefaultNeutralAmount = 0.5f;
/** The highest id a pair may have: 0xFFFFFFFF is -1, no parameter. */
constexpr uint64_t kLastPairId = 0xFFFFFFFEu;

constexpr const char* kParameterValueChangedWithParamId = "ParameterValueChangedWithParamId";

/** The titles, each checked against the entry names: name + " : unsupported parameter " +
    title for one that names no entry. */
const std::vector<std::string>& CheckedTitles(const std::string& name,
                                              const std::vector<std::string>& titles)
{
    // Evaluated as a base-class argument, so an unknown title throws before that base is
    // constructed. The caller's own vector is handed back by reference.
    const std::vector<std::string>& names = ModulationManager::GetEntryNames();
    for (const std::string& title : titles)
    {
        if (std::find(names.begin(), names.end(), title) == names.end())
        {
            KESTAVO_THROW(name + " : unsupported parameter " + title);
        }
    }
    return titles;
}

/** The normalized value of item k + 1 of a selector of `count` items: (k + 1) / (count - 1),
    0 with fewer than two items. */
float StateOnValue(int64_t index, size_t count)
{
    // Fewer than two items would make the divisor zero, or wrap it around for an empty selector.
    if (count < 2)
    {
        return 0.0f;
    }
    // Item 0 means "none", hence the + 1. With 5 items, index 2 gives 3 / 4 = 0.75, which
    // SelectedIndexOf turns back into index 2.
    return static_cast<float>(static_cast<double>(index + 1) / static_cast<double>(count - 1));
}

std::string ComponentName(const DeclarativeUI::SmartComponent& component)
{
    return component.getName().toStdString();
}
} // namespace

// Being noexcept, it swallows whatever building or writing the message throws; an escaping
// exception would end the program. A null detail selects the shorter text.
void ModulationManager::LogFailure(const char* what, const char* detail) const noexcept
{
    try
    {
        if (detail != nullptr)
        {
            CLog::Log(kGuiCategory, LogLevel::Error, "[ModulationManager] ", GetName(), ": ", what,
                      " failed: ", detail);
        }
        else
        {
            CLog::Log(kGuiCategory, LogLevel::Error, "[ModulationManager] ", GetName(), ": ", what,
                      " failed.");
        }
    }
    catch (...)
    {
    }
}

const std::vector<std::string>& ModulationManager::GetEntryNames()
{
    // A function-local static is built on first use, so the constructor's initializer list can
    // already rely on it, and the returned reference stays valid until program exit.
    static const std::vector<std::string> names{
        "first-amount",           "current-mod-src",          "current-mod-dest",
        "first-activated",        "first-dest-assigned",      "first-sidechain",
        "first-sidechain-amount", "first-sidechain-activated"};
    return names;
}

// Validates the configuration before touching the widgets, and throws on a mismatch. Source groups
// switch the assignment restrictions on from the start; otherwise the first valid LockSrc call
// does.
ModulationManager::ModulationManager(const std::string& name,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::string>& titles,
                                     const std::vector<int32_t>& ids,
                                     const ModulationManagerAttributes& attributes)
    : ModulationManagerAttributes(attributes)
    , ISmartComponentListener(name)
    , IViewControlledWithParamList(generator, nullptr, GetEntryNames(), kEntryCount,
                                   CheckedTitles(name, titles), ids)
    , mDeclared(GetParamList())
    , mLocked(static_cast<size_t>(mNbSrc), 0)
    , mRestricted(!mSrcGroups.empty())
{
    IndexDests();
    // The manager has no owner component: the missing-parameter text names the manager.
    for (const Entry required : {kCurrentModSrc, kFirstAmount})
    {
        if (!IsDeclared(required))
        {
            KESTAVO_THROW(name + ": Missing required parameter " + ".");
        }
    }
    // These ids are the bases of all pair arithmetic. They are kept apart from the entries because
    // RebindOwnEntry later points the amount and sidechain entries at other pairs. A base of -1
    // means the block is absent.
    mFirstAmountId = DeclaredId(kFirstAmount);
    mFirstActivatedId = DeclaredId(kFirstActivated);
    mFirstSidechainId = DeclaredId(kFirstSidechain);
    mFirstSidechainAmountId = DeclaredId(kFirstSidechainAmount);
    mFirstSidechainActivatedId = DeclaredId(kFirstSidechainActivated);

    // The order matters: ConnectSourceWidgets looks the slots up by name, so they must be
    // registered first, and the selectors' item counts are checked before button values are
    // derived from them.
    RegisterSignalsAndSlots();
    CheckSelectors();
    SetUpSourceTitles();
    ConnectSourceWidgets();
    SetUpDestinations();
    SetUpSelects();

    // The first refresh comes last because it rebinds and signals the widgets prepared above.
    UpdateViewFromModel(DeclaredId(kCurrentModSrc));
    if (IsDeclared(kCurrentModDest))
    {
        UpdateViewFromModel(DeclaredId(kCurrentModDest));
    }
}

ModulationManager::~ModulationManager()
{
    // The timers stop first, so that no preview callback runs while the members below are being
    // torn down.
    for (const int timer : {kSrcPreviewTimer, kDestPreviewTimer, kSrcAmountPreviewTimer})
    {
        stopTimer(timer);
    }
    mAlive.reset();
    mDispatchers.clear();
    mDeclaredSignals.clear();
}

void ModulationManager::RegisterSignalsAndSlots()
{
    RegisterSignal("FocusedSrc", &mFocusedSrc);
    RegisterSignal("HoveredDest", &mHoveredDestSignal);
    RegisterSlot<void()>(
        "NotifyFocusedSrc",
        [this]
        {
            // Sends a one-based number in which a hovered source takes precedence over the
            // selected one: hovered 2 gives 3, and with neither the result is 0.
            Emit("FocusedSrc", mFocusedSrc,
                 static_cast<int>((mHoveredSrc >= 0 ? mHoveredSrc : mCurrentSrc) + 1));
        });
    // Value 0 selects item 0 of the source selector, which is "no source".
    RegisterSlot<void()>(
        "UnselectModSrc",
        [this] { Guarded("UnselectModSrc", [this] { WriteSelector(kCurrentModSrc, 0.0f); }); });
    RegisterSlot<void(int, float)>(
        "SrcAmountChanged", [this](int id, float value)
        { Guarded("SrcAmountChanged", [&] { OnSrcAmountChanged(id, value); }); });
    RegisterSlot<void(int, float)>(
        "SrcSCAmountChanged",
        [this](int id, float) {
            // The value in the signal is dropped because UpdateAssignedFlags reads the sidechain
            // parameters again; the id alone tells which pair changed.
            Guarded("SrcSCAmountChanged", [&] { OnSidechainChanged(mFirstSidechainAmountId, id); });
        });
    RegisterSlot<void(int, float)>(
        "SrcSCChanged", [this](int id, float)
        { Guarded("SrcSCChanged", [&] { OnSidechainChanged(mFirstSidechainId, id); }); });
    RegisterSlot<void(int, int)>("LockSrc", [this](int src, int locked)
                                 { Guarded("LockSrc", [&] { LockSrc(src, locked); }); });
    // These two signals exist only under this flag, so code that emits them has to check the same
    // flag first.
    if (mSignalAssignedToDst)
    {
        RegisterSignal("SrcAssignedToCurrentDst", &mSrcAssignedToCurrentDst);
        RegisterSignal("AtLeastOneSrcAssignedToCurrentDst", &mAtLeastOneSrcAssignedToCurrentDst);
    }
    RegisterSlot<void(int)>("SetCurrentSrcHovered", [this](int src) { SetCurrentSrcHovered(src); });
}

// Each selector needs one item more than there are things to select: 8 sources call for 9 items,
// item 0 being "none" and items 1 to 8 the sources. Any other count would make the index
// conversions select the wrong entry, so it throws.
void ModulationManager::CheckSelectors()
{
    const std::string& name = GetName();
    const size_t srcItems = GetControllerChecked(kCurrentModSrc).GetItemCount();
    if (srcItems != mNbSrc + 1)
    {
        KESTAVO_THROW(name + ": modulationmanager has " + std::to_string(mNbSrc) +
                      " sources, but the param for current mod source has " +
                      std::to_string(srcItems) + " discrete values. It should have " +
                      std::to_string(mNbSrc + 1) + " values. (counting the value 0 for no src)");
    }
    // The destination selector is optional; without it the manager works from the source side
    // alone.
    if (!IsDeclared(kCurrentModDest))
    {
        return;
    }
    const size_t destItems = GetControllerChecked(kCurrentModDest).GetItemCount();
    if (destItems != mNbDest + 1)
    {
        KESTAVO_THROW(name + ": modulationmanager has " + std::to_string(mNbDest) +
                      " destinations, but the param for current mod dest has " +
                      std::to_string(destItems) + " discrete values. It should have " +
                      std::to_string(mNbDest + 1) + " values. (counting the value 0 for no dest)");
    }
}

// Gives each title button the selector value that stands for its source. A title that is not a
// ButtonControlled is passed over, but a button whose first parameter is not the source selector
// is a configuration error and throws.
void ModulationManager::SetUpSourceTitles()
{
    const int32_t selector = DeclaredId(kCurrentModSrc);
    for (const SrcTitleEntry& title : mSrcTitles)
    {
        ButtonControlled* button = PartOf<ButtonControlled>(title.mComponent);
        if (button == nullptr)
        {
            continue;
        }
        // The count is tested first, so that entry 0 is asked for only when the button has one.
        if (button->GetEntryCount() == 0 || button->GetParamIdFromIdx(0) != selector)
        {
            KESTAVO_THROW(GetName() + ": src " + std::to_string(title.mSrcIndex) + ": component " +
                          ComponentName(*button) + " should be a buttoncontrolled" +
                          " connected to the current-mod-src param.");
        }
        button->mStateOnValue =
            StateOnValue(title.mSrcIndex, button->GetControllerChecked(0).GetItemCount());
        // The button shows its parameter against its new on value.
        button->UpdateViewFromModel(selector);
        if (mHoverOnSrc)
        {
            button->AddListener(this);
        }
    }
}

// Routes the widgets' parameter changes into the manager's slots. A widget without the expected
// signal throws, since its changes would otherwise go unnoticed.
void ModulationManager::ConnectSourceWidgets()
{
    const auto connect =
        [this](DeclarativeUI::SmartComponent& component, const char* slot, const char* kind)
    {
        if (!DeclarativeUI::SignalConnector(&component, this)
                 .ConnectByName(kParameterValueChangedWithParamId, slot))
        {
            KESTAVO_THROW(std::string("ModulationManager: Src ") + kind +
                          " component should have a signal " + kParameterValueChangedWithParamId);
        }
    };
    // No declaration check is needed here, as the constructor has already insisted on the amount
    // parameter. The optional blocks below are connected only if declared, so their widgets need
    // the signal only then.
    for (const SrcAmountEntry& amount : mSrcAmounts)
    {
        if (DeclarativeUI::SmartComponent* component = amount.mComponent.getComponent())
        {
            connect(*component, "SrcAmountChanged", "Amount");
            component->AddListener(this);
        }
    }
    const auto connectAll =
        [&](const std::vector<SrcParamEntry>& entries, const char* slot, const char* kind)
    {
        for (const SrcParamEntry& entry : entries)
        {
            if (DeclarativeUI::SmartComponent* component = entry.mComponent.getComponent())
            {
                connect(*component, slot, kind);
            }
        }
    };
    if (IsDeclared(kFirstSidechainAmount))
    {
        connectAll(mSrcScAmounts, "SrcSCAmountChanged", "SC Amount");
    }
    if (IsDeclared(kFirstSidechain))
    {
        connectAll(mSrcSidechains, "SrcSCChanged", "Sidechain");
    }
    if (IsDeclared(kFirstActivated))
    {
        // SrcSCAmountChanged passes over ids outside the sidechain-amount block.
        connectAll(mSrcActivated, "SrcSCAmountChanged", "Activated");
    }
}

// Registers as listener where hovering or the single-source option calls for it, and binds each
// destination's "assigned" parameter once. That binding depends on the destination alone, so later
// selections leave it as it is.
void ModulationManager::SetUpDestinations()
{
    for (const DestEntry& entry : mDests.Entries())
    {
        DeclarativeUI::SmartComponent* component = entry.mComponent.getComponent();
        auto* dest = dynamic_cast<ModulationManagerDest*>(component);
        if (dest == nullptr)
        {
            continue;
        }
        if (mHoverOnSrc || entry.mOnlyOneSrc)
        {
            component->AddListener(this);
        }
        if (!IsDeclared(kFirstDestAssigned))
        {
            continue;
        }
        // A negative index means that this destination has no such entry to bind.
        const int assigned = dest->GetDestAssignedParamIndex();
        if (assigned < 0)
        {
            continue;
        }
        // This block holds one parameter per destination, not per pair: with first id 100,
        // destination 3 gets 103. Going through uint32_t keeps an id with the top bit set from
        // being sign-extended, and the 64-bit sum lets an overflow show up in the comparison below
        // instead of wrapping.
        const uint64_t id =
            static_cast<uint64_t>(static_cast<uint32_t>(DeclaredId(kFirstDestAssigned))) +
            static_cast<uint64_t>(entry.mDestIndex);
        RebindWidget(entry.mComponent, static_cast<size_t>(assigned),
                     id <= kLastPairId ? static_cast<int32_t>(static_cast<uint32_t>(id)) : -1);
    }
}

// Prepares the widgets that select a destination. Unlike source titles, they need not be buttons:
// another component is only listened to, while a ButtonControlled must be bound to the destination
// selector and receives its on value.
void ModulationManager::SetUpSelects()
{
    if (!IsDeclared(kCurrentModDest))
    {
        return;
    }
    const int32_t selector = DeclaredId(kCurrentModDest);
    for (const SelectEntry& select : mSelects.Entries())
    {
        DeclarativeUI::SmartComponent* component = select.mComponent.getComponent();
        if (component == nullptr)
        {
            continue;
        }
        if (auto* button = dynamic_cast<ButtonControlled*>(component))
        {
            if (button->GetEntryCount() == 0 || button->GetParamIdFromIdx(0) != selector)
            {
                KESTAVO_THROW(GetName() + ": dest " + std::to_string(select.mDestIndex) +
                              ": 'select' component " + ComponentName(*button) +
                              " should be a buttoncontrolled" +
                              " connected to the current-mod-dest param.");
            }
            // The same mapping as for sources: with 4 items, destination 0 lights its button at 1
            // / 3 and destination 2 at 1.
            button->mStateOnValue =
                StateOnValue(select.mDestIndex, button->GetControllerChecked(0).GetItemCount());
            button->UpdateViewFromModel(selector);
        }
        component->AddListener(this);
    }
}

// Sources run fastest within a block: id = first + src + sources * dest. With 4 sources and first
// id 100, source 2 and destination 3 give 100 + 2 + 12 = 114. The result is -1 when there is no
// such parameter; an absent block is normal and stays silent, whereas a bad index is logged.
int32_t ModulationManager::GetParamId(int32_t first, int64_t src, int64_t dest) const
{
    if (first == -1)
    {
        return -1;
    }
    if (src < 0 || static_cast<uint64_t>(src) >= mNbSrc)
    {
        CLog::Log(kParamCategory, LogLevel::Error, "ModulationManager: out of range src index.");
        return -1;
    }
    if (dest < 0 || static_cast<uint64_t>(dest) >= mNbDest)
    {
        CLog::Log(kParamCategory, LogLevel::Error, "ModulationManager: out of range dest index.");
        return -1;
    }
    // Ids are compared and added as the 32-bit words they are (internal ones have the top bit
    // set); S and D are bounded by the selectors' item counts, so the sum cannot wrap 64 bits.
    const uint64_t id = static_cast<uint64_t>(static_cast<uint32_t>(first)) +
                        static_cast<uint64_t>(src) + mNbSrc * static_cast<uint64_t>(dest);
    if (id > kLastPairId)
    {
        CLog::Log(kParamCategory, LogLevel::Error, "ModulationManager: pair id out of range.");
        return -1;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(id));
}

// The inverse of GetParamId. With 4 sources and first id 100, id 114 has offset 14, so the
// destination is 14 / 4 = 3 and the source 14 % 4 = 2. On false, both outputs keep their previous
// values.
bool ModulationManager::DecodePair(int32_t first, int32_t id, int64_t& src, int64_t& dest) const
{
    // The source count is a divisor below, so zero has to be turned away here.
    if (first == -1 || mNbSrc == 0)
    {
        return false;
    }
    const auto firstWord = static_cast<uint32_t>(first);
    const auto word = static_cast<uint32_t>(id);
    // Compared as unsigned words, and before the subtraction, which would otherwise wrap for an id
    // below the block.
    if (word < firstWord)
    {
        return false;
    }
    const uint64_t offset = word - firstWord;
    // Turns away ids past the block's end: 4 sources and 5 destinations cover offsets 0 to 19, so
    // with first id 100, id 120 belongs to something else.
    if (offset >= mNbSrc * mNbDest)
    {
        return false;
    }
    dest = static_cast<int64_t>(offset / mNbSrc);
    src = static_cast<int64_t>(offset % mNbSrc);
    return true;
}

// Points one of the manager's own entries at another parameter while UpdateViewFromModel is muted.
// Restoring the previous flag value, not plain false, keeps an outer rebinding muted when calls
// nest, and the catch block does so on failure too; a flag left set would silence every later
// update.
void ModulationManager::RebindOwnEntry(Entry entry, int32_t id)
{
    const bool previous = std::exchange(mRebindingOwnEntry, true);
    try
    {
        RebindParameter(entry, id);
    }
    catch (...)
    {
        mRebindingOwnEntry = previous;
        throw;
    }
    mRebindingOwnEntry = previous;
}

// Reads the normalized value of whatever the entry is bound to now, so it must follow the matching
// RebindOwnEntry. An entry without a controller gives nullopt, and the caller picks the fallback.
std::optional<float> ModulationManager::ReadOwnEntry(Entry entry)
{
    const ControllerEntry& bound = GetEntry(entry);
    if (bound.mController == nullptr)
    {
        return std::nullopt;
    }
    return bound.mController->GetValue();
}

// The same contract as ReadOwnEntry, but for a discrete parameter, where item 0 is "none".
std::optional<size_t> ModulationManager::ReadOwnItemIndex(Entry entry)
{
    const ControllerEntry& bound = GetEntry(entry);
    if (bound.mController == nullptr)
    {
        return std::nullopt;
    }
    return bound.mController->GetItemIndex();
}

// Changes the parameter only. mCurrentSrc and mCurrentDest are recomputed when UpdateViewFromModel
// handles the selector's id.
void ModulationManager::WriteSelector(Entry entry, float value)
{
    const ControllerEntry& bound = GetEntry(entry);
    if (bound.mController != nullptr)
    {
        bound.mController->SetValue(value, true);
    }
}

// Converts a selector's value into a zero-based source or destination index, or -1 for none.
int64_t ModulationManager::SelectedIndexOf(Entry entry)
{
    const ControllerEntry& bound = GetEntry(entry);
    if (bound.mController == nullptr)
    {
        return -1;
    }
    const size_t count = bound.mController->GetItemCount();
    if (count < 1)
    {
        return -1;
    }
    float value = bound.mController->GetValue();
    // clamp lets NaN through, and converting NaN to an integer is undefined, so it is replaced by
    // 0 beforehand.
    value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    // The range is split into equal parts, one per item. With 5 items, 0.75 gives 3.75 and thus
    // item 3, while 1.0 gives 5, which the minimum brings back to item 4, the last.
    const auto item = std::min(static_cast<size_t>(static_cast<double>(count) * value), count - 1);
    const uint64_t limit = entry == kCurrentModSrc ? mNbSrc : mNbDest;
    // An item past the last source or destination (a selector whose items changed) is none.
    if (item < 1 || item - 1 >= limit)
    {
        return -1;
    }
    return static_cast<int64_t>(item - 1);
}

// The amount at which a pair counts as unassigned. It belongs to the destination, so callers must
// fetch it for the same destination whose amounts they compare.
float ModulationManager::NeutralAmountOf(int64_t dest) const
{
    const DestEntry* entry = FindDestByIndex(dest);
    ModulationManagerDest* part =
        entry != nullptr ? PartOf<ModulationManagerDest>(entry->mComponent) : nullptr;
    return part != nullptr ? part->GetNeutralAmount() : kDefaultNeutralAmount;
}

// Leaves the manager's amount entry bound to the pair just read, so consecutive calls need no
// cleanup but must not assume an earlier binding. A pair without a parameter or controller reports
// the neutral amount and therefore counts as unassigned.
float ModulationManager::GetAmount(int64_t src, int64_t dest)
{
    const int32_t id = GetParamId(mFirstAmountId, src, dest);
    if (id == -1)
    {
        return NeutralAmountOf(dest);
    }
    RebindOwnEntry(kFirstAmount, id);
    return ReadOwnEntry(kFirstAmount).value_or(NeutralAmountOf(dest));
}

// An index outside the lock table, including -1, counts as unlocked.
bool ModulationManager::IsLocked(int64_t src) const
{
    return src >= 0 && static_cast<size_t>(src) < mLocked.size() &&
           mLocked[static_cast<size_t>(src)] != 0;
}

// Decides whether a source may modulate a destination. The order of the tests carries the rule: an
// existing assignment wins over a lock, and a lock wins over matching groups. With no restrictions
// in force it returns at once, without rebinding anything.
bool ModulationManager::IsSourceAssignable(int64_t src, const DestEntry& dest)
{
    if (!mRestricted)
    {
        return true;
    }
    ModulationManagerDest* part = PartOf<ModulationManagerDest>(dest.mComponent);
    const float neutral = part != nullptr ? part->GetNeutralAmount() : kDefaultNeutralAmount;
    // An assigned source stays assignable, locked or not.
    if (GetAmount(src, dest.mDestIndex) != neutral)
    {
        return true;
    }
    if (IsLocked(src))
    {
        return false;
    }
    const auto groups =
        std::find_if(mSrcGroups.begin(), mSrcGroups.end(),
                     [src](const SrcGroupsEntry& entry) { return entry.mSrcIndex == src; });
    // A source that lists no groups may go to any destination.
    if (groups == mSrcGroups.end() || groups->mGroups.empty())
    {
        return true;
    }
    // One shared group is enough: source groups {1, 4} fit a destination in {4, 7} but not one in
    // {2}.
    return std::any_of(groups->mGroups.begin(), groups->mGroups.end(),
                       [&dest](int32_t group) {
                           return std::find(dest.mGroups.begin(), dest.mGroups.end(), group) !=
                                  dest.mGroups.end();
                       });
}

// Points one entry of a widget at a parameter. A widget that is gone or is not an IViewControlled
// is ignored, and a standard exception is logged and dropped, so that one failing widget does not
// stop the loops in FocusSource and ShowDestination.
void ModulationManager::RebindWidget(const ComponentPointer& component, size_t index, int32_t id)
{
    DeclarativeUI::IViewControlled* view = PartOf<DeclarativeUI::IViewControlled>(component);
    if (view == nullptr)
    {
        return;
    }
    try
    {
        view->RebindParameter(index, id);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGuiCategory, LogLevel::Error, "[ModulationManager] ", GetName(),
                  ": rebinding entry ", index, " of ", ComponentName(*component.getComponent()),
                  " to ", id, " failed: ", error.what());
    }
}

// Makes the destination widgets show their amounts for one source. A destFilter of -1 covers all
// destinations, and another value limits the work to that destination.
void ModulationManager::FocusSource(int64_t src, int64_t destFilter)
{
    // By position, on copies: a widget told of its new parameter may make the tree forget one.
    for (size_t i = 0; i < mDests.Size(); ++i)
    {
        const DestEntry entry = mDests.Entries()[i];
        if (destFilter != -1 && entry.mDestIndex != destFilter)
        {
            continue;
        }
        ModulationManagerDest* dest = PartOf<ModulationManagerDest>(entry.mComponent);
        if (dest == nullptr)
        {
            continue;
        }
        // With no source, the widgets keep their last parameter bindings and are merely marked as
        // not assignable.
        if (src == -1)
        {
            dest->SetAssignable(false);
            continue;
        }
        const int amountIndex = dest->GetAmountParamIndex();
        if (amountIndex >= 0)
        {
            RebindWidget(entry.mComponent, static_cast<size_t>(amountIndex),
                         GetParamId(mFirstAmountId, src, entry.mDestIndex));
        }
        if (mFirstActivatedId != -1)
        {
            // The widget is looked up again after each rebinding, because the previous call may
            // have led to its deletion; the earlier pointer must not be reused.
            if (ModulationManagerDest* live = PartOf<ModulationManagerDest>(entry.mComponent))
            {
                const int activatedIndex = live->GetActivatedParamIndex();
                if (activatedIndex >= 0)
                {
                    RebindWidget(entry.mComponent, static_cast<size_t>(activatedIndex),
                                 GetParamId(mFirstActivatedId, src, entry.mDestIndex));
                }
            }
        }
        const bool assignable = IsSourceAssignable(src, entry);
        if (ModulationManagerDest* live = PartOf<ModulationManagerDest>(entry.mComponent))
        {
            live->SetAssignable(assignable);
        }
    }
}

// Recolours each title of the source, since several may share one index. The entry is copied
// because a widget call could alter the list during the loop.
void ModulationManager::TintSourceTitles(int64_t src, uint32_t argb)
{
    for (size_t i = 0; i < mSrcTitles.size(); ++i)
    {
        const SrcTitleEntry title = mSrcTitles[i];
        if (title.mSrcIndex != src)
        {
            continue;
        }
        if (ButtonControlled* button = PartOf<ButtonControlled>(title.mComponent))
        {
            button->SetBackgroundColourInactive(juce::Colour(argb));
            button->repaint();
        }
    }
}

// Makes the source widgets show their parameters for one destination, and refreshes title colours
// and assignment signals. With -1, colours and per-source flags go back to unassigned, while the
// source widgets keep their bindings and enabled state.
void ModulationManager::ShowDestination(int64_t dest)
{
    // A hovered destination is announced, one-based, only while none is selected: hovering index 3
    // sends 4, and in other cases 0 is sent. This reads mCurrentDest and not the argument, so the
    // caller must update that member first.
    Emit("HoveredDest", mHoveredDestSignal,
         static_cast<int>(mHoveredDest >= 0 && mCurrentDest == -1 ? mHoveredDest + 1 : 0));
    if (dest == -1)
    {
        if (mUseSrcColors)
        {
            for (uint64_t s = 0; s < mNbSrc; ++s)
            {
                TintSourceTitles(static_cast<int64_t>(s), mSrcColorDefault);
            }
        }
        if (mSignalAssignedToDst)
        {
            for (uint64_t s = 0; s < mNbSrc; ++s)
            {
                Emit("SrcAssignedToCurrentDst", mSrcAssignedToCurrentDst, 0, static_cast<int>(s));
            }
        }
        return;
    }
    const DestEntry* found = FindDestByIndex(dest);
    if (found == nullptr)
    {
        return;
    }
    // Copied because the rebinding below can cause a destination to be erased, which would leave
    // the pointer dangling.
    const DestEntry shown = *found;
    const float neutral = PartOf<ModulationManagerDest>(shown.mComponent)->GetNeutralAmount();
    // Worked out once per source, as each check may rebind the amount entry and the four widget
    // lists below all use the result.
    std::vector<uint8_t> allowed(static_cast<size_t>(mNbSrc), 1);
    if (mRestricted)
    {
        for (uint64_t s = 0; s < mNbSrc; ++s)
        {
            allowed[s] = IsSourceAssignable(static_cast<int64_t>(s), shown) ? 1 : 0;
        }
    }
    if (mUseSrcColors)
    {
        for (uint64_t s = 0; s < mNbSrc; ++s)
        {
            const bool assigned = GetAmount(static_cast<int64_t>(s), dest) != neutral;
            TintSourceTitles(static_cast<int64_t>(s),
                             assigned ? mSrcColorAssigned : mSrcColorDefault);
        }
    }
    // A widget entry whose source index is out of range counts as not allowed and ends up
    // disabled.
    const auto isAllowed = [&allowed](int64_t src)
    {
        return src >= 0 && static_cast<size_t>(src) < allowed.size() &&
               allowed[static_cast<size_t>(src)] != 0;
    };
    const auto rebindAll =
        [&](const std::vector<SrcParamEntry>& entries, int32_t first, bool ownIndex)
    {
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const SrcParamEntry entry = entries[i];
            // Sidechain-amount widgets say which of their entries to rebind, with a negative index
            // read as 0; the other three lists use entry 0.
            const size_t index = ownIndex ? static_cast<size_t>(std::max(0, entry.mParamIndex)) : 0;
            RebindWidget(entry.mComponent, index, GetParamId(first, entry.mSrcIndex, dest));
            // Fetched after the rebinding, which may have destroyed the widget.
            if (DeclarativeUI::SmartComponent* component = entry.mComponent.getComponent())
            {
                component->setEnabled(isAllowed(entry.mSrcIndex));
            }
        }
    };
    rebindAll(mSrcAmounts, mFirstAmountId, false);
    rebindAll(mSrcScAmounts, mFirstSidechainAmountId, true);
    rebindAll(mSrcSidechains, mFirstSidechainId, false);
    rebindAll(mSrcActivated, mFirstActivatedId, false);
    if (mSignalAssignedToDst)
    {
        UpdateAssignedFlags(dest, neutral);
    }
}

// Computes which sources affect the destination and announces the result. A source counts if its
// own amount is not neutral, or if another source's pair uses it as sidechain with a non-zero
// sidechain amount. The second case needs both sidechain blocks.
void ModulationManager::UpdateAssignedFlags(int64_t dest, float neutral)
{
    const bool sidechains = mFirstSidechainId != -1 && mFirstSidechainAmountId != -1;
    std::vector<uint8_t> assigned(static_cast<size_t>(mNbSrc), 0);
    for (uint64_t s = 0; s < mNbSrc; ++s)
    {
        const auto src = static_cast<int64_t>(s);
        if (GetAmount(src, dest) != neutral)
        {
            assigned[s] = 1;
        }
        if (!sidechains)
        {
            continue;
        }
        // The sidechain parameter is read first because its item decides whether the amount
        // matters at all: item 0 means no sidechain, and the second rebinding is skipped.
        RebindOwnEntry(kFirstSidechain, GetParamId(mFirstSidechainId, src, dest));
        const size_t item = ReadOwnItemIndex(kFirstSidechain).value_or(0);
        if (item == 0)
        {
            continue;
        }
        RebindOwnEntry(kFirstSidechainAmount, GetParamId(mFirstSidechainAmountId, src, dest));
        const ControllerEntry& amount = GetEntry(kFirstSidechainAmount);
        if (amount.mController == nullptr)
        {
            continue;
        }
        // Zero has to be tested on the plain value: in a linear range from -1 to 1, for instance,
        // no modulation sits at normalized 0.5.
        const float plain =
            amount.mController->GetValueRange().FromNormalized(amount.mController->GetValue());
        // Item k names source k - 1; an item past the last source names none.
        if (plain != 0.0f && item - 1 < assigned.size())
        {
            // The flag goes to the source used as sidechain, not to the one being examined: if
            // source 0 has item 3, source 2 is marked.
            assigned[item - 1] = 1;
        }
    }
    // Signals wait until the whole table is filled, because a later source can still mark an
    // earlier one through its sidechain.
    const bool any = std::any_of(assigned.begin(), assigned.end(), [](uint8_t a) { return a; });
    Emit("AtLeastOneSrcAssignedToCurrentDst", mAtLeastOneSrcAssignedToCurrentDst, any ? 1 : 0);
    for (size_t s = 0; s < assigned.size(); ++s)
    {
        Emit("SrcAssignedToCurrentDst", mSrcAssignedToCurrentDst, static_cast<int>(assigned[s]),
             static_cast<int>(s));
    }
}

// The entry point for selector changes; other ids have no effect here. At most one of the two
// selectors stays active, since choosing in one writes 0 to the other.
void ModulationManager::UpdateViewFromModel(int32_t id)
{
    // The manager's own rebinding of an entry refreshes it: nothing to act on.
    if (mRebindingOwnEntry)
    {
        return;
    }
    Guarded("UpdateViewFromModel",
            [this, id]
            {
                if (id == DeclaredId(kCurrentModSrc))
                {
                    // The cached index is set before anything else, so code reached from
                    // FocusSource or the write below already sees the new selection.
                    mCurrentSrc = SelectedIndexOf(kCurrentModSrc);
                    FocusSource(mCurrentSrc, -1);
                    // Selecting a source deselects the destination.
                    if (mCurrentSrc != -1 && mCurrentDest != -1 && IsDeclared(kCurrentModDest))
                    {
                        // This cannot bounce back and forth: the write leaves the destination at
                        // "none", and the branch for that selector writes to the source only when
                        // a destination is selected.
                        WriteSelector(kCurrentModDest, 0.0f);
                    }
                    Emit("FocusedSrc", mFocusedSrc, static_cast<int>(mCurrentSrc + 1));
                    return;
                }
                if (IsDeclared(kCurrentModDest) && id == DeclaredId(kCurrentModDest))
                {
                    mCurrentDest = SelectedIndexOf(kCurrentModDest);
                    ShowDestination(mCurrentDest);
                    if (mCurrentDest != -1)
                    {
                        // A real selection replaces the preview. Stopping the timer keeps a
                        // pending hover from taking effect after the selection.
                        mHoveredDest = -1;
                        stopTimer(kDestPreviewTimer);
                        // Selecting a destination deselects the source.
                        if (mCurrentSrc != -1)
                        {
                            WriteSelector(kCurrentModSrc, 0.0f);
                        }
                    }
                }
            });
}

// Reacts to an amount edited through a source widget. Ids outside the amount block are ignored.
// The value comes with the signal, so the amount entry need not be rebound to judge it.
void ModulationManager::OnSrcAmountChanged(int32_t id, float value)
{
    int64_t src = 0;
    int64_t dest = 0;
    if (!DecodePair(mFirstAmountId, id, src, dest))
    {
        return;
    }
    const float neutral = NeutralAmountOf(dest);
    if (mUseSrcColors)
    {
        TintSourceTitles(src, value != neutral ? mSrcColorAssigned : mSrcColorDefault);
    }
    if (!mSignalAssignedToDst || dest != mCurrentDest)
    {
        return;
    }
    if (mFirstSidechainId == -1 || mFirstSidechainAmountId == -1)
    {
        Emit("SrcAssignedToCurrentDst", mSrcAssignedToCurrentDst, value != neutral ? 1 : 0,
             static_cast<int>(src));
        return;
    }
    // With sidechains, one neutral amount does not settle the flag, as the same source may still
    // be used as another's sidechain; the whole table is therefore computed again.
    UpdateAssignedFlags(dest, neutral);
}

// Serves both sidechain slots; `first` names the block in which the id is decoded. Nothing happens
// unless the pair belongs to the selected destination, whose flags are the ones being signalled.
void ModulationManager::OnSidechainChanged(int32_t first, int32_t id)
{
    int64_t src = 0;
    int64_t dest = 0;
    if (!DecodePair(first, id, src, dest))
    {
        return;
    }
    if (mSignalAssignedToDst && dest == mCurrentDest)
    {
        UpdateAssignedFlags(dest, NeutralAmountOf(dest));
    }
}

// Locks a zero-based source for a positive `locked` and unlocks it for zero or less; an index out
// of range is ignored.
void ModulationManager::LockSrc(int32_t src, int32_t locked)
{
    if (src < 0 || static_cast<uint64_t>(src) >= mNbSrc)
    {
        return;
    }
    // IsSourceAssignable looks at locks only when restrictions are on, so the first call enables
    // them. Unlocking does not turn them off again.
    mRestricted = true;
    const uint8_t flag = locked > 0 ? 1 : 0;
    const bool changed = mLocked[static_cast<size_t>(src)] != flag;
    mLocked[static_cast<size_t>(src)] = flag;
    // The flag is stored before this refresh because FocusSource reads it through IsLocked.
    // Repeating the same state costs no rebinding.
    if (changed && src == mCurrentSrc)
    {
        FocusSource(mCurrentSrc, -1);
    }
}

// Stores a source hovered elsewhere and leaves the preview to the timer. The value -1, for no
// source, is accepted as well. Each call restarts the countdown, so during quick changes only the
// last source is left when it runs out.
void ModulationManager::SetCurrentSrcHovered(int32_t src)
{
    if (src < -1 || (src >= 0 && static_cast<uint64_t>(src) >= mNbSrc))
    {
        return;
    }
    mExternalSrc = src;
    startTimer(kSrcPreviewTimer, kPreviewDelayMs);
}

void ModulationManager::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Called from the widget's destructor: only its address is compared.
    if (mDests.Erase(component))
    {
        // Erasing shifts the entries behind it, so the destination index has to be built again.
        // The select list is searched only when no destination matched.
        IndexDests();
    }
    else
    {
        mSelects.Erase(component);
    }
    const auto eraseFirst = [component](auto& entries)
    {
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [component](const auto& e)
                                        { return e.mComponent.getComponent() == component; });
        if (found != entries.end())
        {
            entries.erase(found);
        }
    };
    // Both lists are searched whatever was found above, and each loses at most one entry per call,
    // the first that points at the component.
    eraseFirst(mSrcTitles);
    eraseFirst(mSrcAmounts);
}

} // namespace Kestavo::JuceKestavoLib
