// The main and shadow parameter sets of the slots: the thread-bound set selection, the
// preparation of a shadow record, the carry-over of kept values and the exchange at the commit.
#include "VST3/controller/ShadowSets.h"

#include "CLog.h"
#include "KestavoProcessor/IProcessorSlotHost.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterNotifier.h"
#include "VST3/ChangeSources.h"
#include "actions/SamplesManager.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// The sets whose shadow set the calling thread works on (null: every controller's main set).
// Only a Scope writes it, on its own thread.
thread_local const ShadowSets* tSelected = nullptr;

/** Which of a record's parameters a carry-over list entry names. */
BaseParameter* CarriedParameter(const SlotData& data, uint32_t entry)
{
    if ((entry & kInternalParamBit) != 0)
    {
        // Clearing the top bit gives the index, so 0x80000002 names internal parameter 2. An index
        // past the record's list yields null, which the callers test for and skip.
        const uint32_t index = entry & ~kInternalParamBit;
        const auto& internal = data.mSlot->mInternalParameters;
        return index < internal.size() ? internal[index].get() : nullptr;
    }
    return data.GetVstParameter(entry);
}
} // namespace

// The selection in force before is kept, so a scope opened inside another can hand it back. That
// works only if scopes end in reverse order on the thread that opened them.
ShadowSets::Scope::Scope(const ShadowSets& sets)
    : mPrevious(tSelected)
{
    tSelected = &sets;
}

ShadowSets::Scope::~Scope()
{
    // Going back to the saved value, not to null, leaves an enclosing scope's selection in force
    // when an inner one ends.
    tSelected = mPrevious;
}

ShadowSets::ShadowSets(Host& host, ParameterNotifier& notifier)
    : mHost(host)
    , mNotifier(notifier)
{
}

bool ShadowSets::IsSelectedHere() const
{
    // Compares addresses, so a scope opened for another controller's sets does not count here.
    return tSelected == this;
}

// Empties the shadow record and fills it for the instrument. The Scope spans the whole body
// because SwitchSlotInstrument takes no set argument and follows the calling thread's selection.
// Returns false for a slot out of range or a failed preparation.
bool ShadowSets::PrepareShadowSlot(uint32_t slot, int32_t instrumentId)
{
    if (slot >= kSlotCount)
    {
        return false;
    }
    const Scope scope(*this);
    SlotRecord& shadow = mHost.Record(slot, true);
    // What the last exchange left here is the former main set: start again from nothing.
    mHost.ClearSlotParameters(slot, true);
    mNotifier.ClearSlot(slot, true);
    // Besides marking the record empty, the zero lets the check after the switch tell whether a
    // nonzero instrument id was really taken up.
    shadow.mInstrumentId = 0;
    shadow.mInstrumentUI.clear();
    if (slot != 0)
    {
        mHost.SlotActions(slot, true).DestroyActions();
        mHost.SlotActions(slot, true).mEngineCache.reset();
    }
    // The last exchange swapped these flags too, so they may still hold the former main set's
    // values. Left standing, they could make the next commit exchange something that was never
    // prepared.
    shadow.mEngineExchangePending = false;
    shadow.mMappingExchangePending = false;

    bool prepared = true;
    bool mappingPrepared = false;
    if (slot == 0)
    {
        prepared = mHost.RegisterSlotParameters(0, instrumentId, true);
    }
    else
    {
        const bool otherInstrument = mHost.Record(slot, false).mInstrumentId != instrumentId;
        mHost.SwitchSlotInstrument(slot, instrumentId);
        // The switch returns nothing, so its success is read from the id it left in the shadow
        // record.
        prepared = shadow.mInstrumentId == instrumentId;
        shadow.mEngineExchangePending = shadow.mInstrumentChanged && mHost.PlugIns() != nullptr;
        // The switch prepared the mapping manager's pending half of the slot.
        mappingPrepared = otherInstrument && mHost.MappingManager() != nullptr;
    }
    if (!prepared)
    {
        CLog::Log("param", LogLevel::Error, "Shadow parameters of slot ", slot,
                  " could not be prepared for instrument ", instrumentId);
        // A failed preparation leaves no half-filled record behind. With id 0 in the shadow
        // record, CarryOverSlotValues also returns without copying anything.
        mHost.ClearSlotParameters(slot, true);
        shadow.mInstrumentId = 0;
        return false;
    }
    shadow.mMappingExchangePending = mappingPrepared;
    return true;
}

// Copies from main to shadow, so it has to run after the preparation and before the exchange;
// afterwards the two records have changed places. It acts only when both hold the same nonzero
// instrument, since the entries are indexes into that instrument's parameters.
void ShadowSets::CarryOverSlotValues(uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    const SlotData main = mHost.MakeSlotData(slot, false);
    const SlotData shadow = mHost.MakeSlotData(slot, true);
    const int32_t instrumentId = main.mSlot->mInstrumentId;
    if (instrumentId == 0 || instrumentId != shadow.mSlot->mInstrumentId)
    {
        return;
    }
    const CarryOverLists& lists = GetCarryOverLists(instrumentId);
    for (const uint32_t entry : lists.mCompared)
    {
        BaseParameter* from = CarriedParameter(main, entry);
        BaseParameter* to = CarriedParameter(shadow, entry);
        // No value is copied here, only the changed mark is dropped. If main holds an unchanged
        // 0.5 and shadow also holds 0.5, the shadow parameter counts as unchanged; with 0.7 in
        // shadow, or a changed mark on main, its mark stays as it is.
        if (from != nullptr && to != nullptr && !from->IsChanged() &&
            from->GetValue() == to->GetValue())
        {
            to->SetChanged(false);
        }
    }
    const auto carry = [&](const std::vector<uint32_t>& entries)
    {
        for (const uint32_t entry : entries)
        {
            BaseParameter* from = CarriedParameter(main, entry);
            BaseParameter* to = CarriedParameter(shadow, entry);
            if (from == nullptr || to == nullptr)
            {
                continue;
            }
            // Stored without notification, because this set is not in play yet;
            // CommitSlotParameterSet notifies the whole slot after the exchange.
            to->SetValue(from->GetValue(), ChangeSource::kStoreQuiet, BaseParameter::kDoNotNotify);
            to->SetChanged(from->IsChanged());
        }
    };
    carry(lists.mCarried);
    // These parameters are saved in the state but not in presets, so during a restore main's
    // values must not replace those of the state.
    if (!mHost.IsRestoringState())
    {
        carry(lists.mCarriedUnlessRestoring);
    }
}

// The returned reference is used after the mutex is released. This works because inserting into an
// unordered_map, even with a rehash, does not move its elements.
const ShadowSets::CarryOverLists& ShadowSets::GetCarryOverLists(int32_t instrumentId)
{
    std::lock_guard<std::mutex> lock(mCarryOverMutex);
    auto found = mCarryOverLists.find(instrumentId);
    if (found != mCarryOverLists.end())
    {
        return found->second;
    }
    // An instrument without descriptors gets empty lists, and these are cached like any others.
    CarryOverLists lists;
    if (const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId))
    {
        // A preset owns what it saves; the rest belongs to the session and stays across presets.
        const auto sort = [&lists](const ParameterDescriptors& descriptor, uint32_t entry)
        {
            // The preset flag is tested first, so a parameter carrying both flags is only
            // compared, never carried.
            if (descriptor.HasFlag(ParamFlag::savedinpreset))
            {
                lists.mCompared.push_back(entry);
            }
            else if (descriptor.HasFlag(ParamFlag::savedinstate))
            {
                lists.mCarriedUnlessRestoring.push_back(entry);
            }
            else
            {
                lists.mCarried.push_back(entry);
            }
        };
        const auto& host = set->GetVstDescriptors();
        for (size_t i = 0; i < host.size(); ++i)
        {
            sort(host[i], static_cast<uint32_t>(i));
        }
        const auto& internal = set->GetInternalDescriptors();
        for (size_t i = 0; i < internal.size(); ++i)
        {
            sort(internal[i], kInternalParamBit | static_cast<uint32_t>(i));
        }
    }
    return mCarryOverLists.emplace(instrumentId, std::move(lists)).first->second;
}

void ShadowSets::SetCarryOverLists(int32_t instrumentId, CarryOverLists lists)
{
    std::lock_guard<std::mutex> lock(mCarryOverMutex);
    // Assigns in place: a reference obtained earlier from GetCarryOverLists sees the new lists.
    // Later calls find this entry and do not build one from the descriptors.
    mCarryOverLists[instrumentId] = std::move(lists);
}

// Puts the slot's set into play: queues, records, engine and processing change under the slot
// lock, and listeners and host are told after its release. With `exchange` false the main record
// is used as it stands, and neither parameter listeners nor host are notified.
void ShadowSets::CommitSlotParameterSet(uint32_t slot, bool exchange)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    IProcessorSlotHost* slotHost = mHost.SlotHost();
    const uint32_t transitionKind = slotHost != nullptr ? slotHost->GetTransitionKind() : 0;
    const bool transition = transitionKind != 0;
    const bool clearMidi = transitionKind == 0;
    // Read before the exchange, which overwrites the main record's id; it decides below whether
    // the host must reread the titles.
    const int32_t previousInstrument = mHost.Record(slot, false).mInstrumentId;

    // The audio thread skips the slot until its new set is complete, values included.
    const bool locked = mHost.PlugIns() != nullptr && slot < mHost.PlugIns()->GetSlotCount();
    if (locked)
    {
        mHost.PlugIns()->LockSlotFromUI(true, slot);
    }
    if (slot == 0 && mHost.ProcessData() != nullptr)
    {
        mHost.ProcessData()->ClearQueues(0, clearMidi);
    }
    if (exchange)
    {
        ExchangeParameterSets(slot, true);
    }
    SlotRecord& main = mHost.Record(slot, false);
    bool started = false;
    // After an exchange this is the flag PrepareShadowSlot set on the shadow record, brought over
    // by the swap. It is cleared even when a transition kind keeps the engine from being swapped
    // here.
    if (main.mEngineExchangePending)
    {
        main.mEngineExchangePending = false;
        if (mHost.PlugIns() != nullptr && !transition)
        {
            mHost.PlugIns()->SwapPreloadedIntoPlay(slot);
        }
    }
    if (mHost.PlugIns() != nullptr && slot < mHost.PlugIns()->GetSlotCount())
    {
        // The playing engine (new or kept) takes the slot's values before it plays again.
        PluginSlot& place = mHost.PlugIns()->GetPlugInSlot(slot);
        started = mHost.StartSlotProcessing(slot);
        if (started && mHost.ProcessData() != nullptr && place.handler != nullptr)
        {
            // The clamp comes before the cast: a count of -1 becomes 0, where a direct cast would
            // give 4294967295.
            mHost.ProcessData()->SetFeedbackStreamCount(
                slot,
                static_cast<uint32_t>(std::max(place.handler->GetInfo().mFeedbackChannelCount, 0)),
                0.0f);
        }
    }
    if (slot != 0 && mHost.ProcessData() != nullptr)
    {
        mHost.ProcessData()->ClearQueues(slot, clearMidi);
    }
    if (locked)
    {
        mHost.PlugIns()->LockSlotFromUI(false, slot);
    }

    if (slot != 0)
    {
        mHost.SetSlotActive(slot, main.mInstrumentId);
        mHost.OnSlotSetChanged(slot);
    }
    if (main.mMappingExchangePending)
    {
        main.mMappingExchangePending = false;
        mHost.OnMappingHalvesExchange(slot);
    }
    if (exchange)
    {
        // Listeners (editor, actions, mapping) hear the values they now stand for.
        mHost.NotifyAllParametersOfSlot(slot, ChangeSource::kPresetLoading);
        Steinberg::Vst::IComponentHandler* componentHandler = mHost.ComponentHandler();
        // Only slot 0 makes the host reread parameters. Going from instrument 3 to 3 reports
        // changed values alone; from 3 to 7 it reports changed titles as well.
        if (slot == 0 && componentHandler != nullptr)
        {
            int32_t flags = Steinberg::Vst::kParamValuesChanged;
            if (previousInstrument != main.mInstrumentId)
            {
                flags |= Steinberg::Vst::kParamTitlesChanged;
            }
            componentHandler->restartComponent(flags);
        }
    }
}

// Swaps the contents of the records, not the records themselves, so references to either stay
// valid. The former main set remains in shadow until the next PrepareShadowSlot clears it.
void ShadowSets::ExchangeParameterSets(uint32_t slot, bool exchangeIndexes)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    SlotRecord& main = mHost.Record(slot, false);
    SlotRecord& shadow = mHost.Record(slot, true);
    ActionSlotContainers& mainActions = mHost.SlotActions(slot, false);
    ActionSlotContainers& shadowActions = mHost.SlotActions(slot, true);

    // Has to be compared before the ids are swapped at the end. For the same instrument, the
    // sample registrations move to the prepared manager now, because main's manager is destroyed
    // just below.
    if (main.mInstrumentId == shadow.mInstrumentId)
    {
        if (slot != 0 && shadowActions.mSamplesManager != nullptr &&
            mainActions.mSamplesManager != nullptr)
        {
            mainActions.mSamplesManager->MoveRegistrationsTo(*shadowActions.mSamplesManager);
        }
    }
    else
    {
        mHost.ResetSlotMappingDisplays(slot, false);
        mHost.AdoptPreparedSlot(slot);
    }
    if (slot != 0)
    {
        // The playing instrument's actions go; the prepared ones take their place below.
        mainActions.mActions.clear();
        mainActions.mSamplesManager.reset();
        mainActions.mEngineCache.reset();
    }

    // The pending listener tables belong to the shadow set and become active with it; the
    // notification at the end of the commit depends on this.
    mNotifier.CommitPendingListeners(slot);
    if (exchangeIndexes)
    {
        mHost.SwapSlotParamIds(slot);
    }

    // Held until the method returns, so host reads fall before or after all the swaps. A
    // shared_mutex is not recursive: nothing that takes this lock may be called from here on.
    const auto exclusion = mHost.ExcludeHostReads();
    std::swap(main.mInternalParameters, shadow.mInternalParameters);
    std::swap(main.mVstParameters, shadow.mVstParameters);
    if (slot != 0)
    {
        std::swap(mainActions, shadowActions);
        std::swap(main.mPreferences, shadow.mPreferences);
    }
    std::swap(main.mInstrumentId, shadow.mInstrumentId);
    std::swap(main.mInstrumentUI, shadow.mInstrumentUI);
    // The pending flags travel with the record they describe, since CommitSlotParameterSet looks
    // for them in main after this call.
    std::swap(main.mEngineExchangePending, shadow.mEngineExchangePending);
    std::swap(main.mMappingExchangePending, shadow.mMappingExchangePending);
}
} // namespace Kestavo::ZuzevuvEda
