// The main and shadow parameter sets of the slots: the thread-bound set selection, the
// preparation of a shadow record, the carry-over of kept values and the exchange at the commit.
#include "CLog.h"
#include "KestavoProcessor/IProcessorSlotHost.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "VST3/BaseController.h"
#include "actions/SamplesManager.h"

#include <algorithm>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// The controller whose shadow set the calling thread works on (null: every controller's main
// set). Only ShadowSetScope writes it, on its own thread.
thread_local const BaseController* tShadowSetOwner = nullptr;

/** Which of a record's parameters a carry-over list entry names. */
BaseParameter* CarriedParameter(const SlotData& data, uint32_t entry)
{
    if ((entry & kInternalParamBit) != 0)
    {
        const uint32_t index = entry & ~kInternalParamBit;
        const auto& internal = data.mSlot->mInternalParameters;
        return index < internal.size() ? internal[index].get() : nullptr;
    }
    return data.GetVstParameter(entry);
}
} // namespace

BaseController::ShadowSetScope::ShadowSetScope(const BaseController& controller)
    : mPrevious(tShadowSetOwner)
{
    tShadowSetOwner = &controller;
}

BaseController::ShadowSetScope::~ShadowSetScope()
{
    tShadowSetOwner = mPrevious;
}

bool BaseController::IsShadowSetSelected() const
{
    return tShadowSetOwner == this;
}

int32_t BaseController::GetRecordInstrumentId(uint32_t slot, bool shadow) const
{
    return slot < kSlotCount ? Record(slot, shadow).mInstrumentId : 0;
}

bool BaseController::PrepareShadowSlot(uint32_t slot, int32_t instrumentId)
{
    if (slot >= kSlotCount)
    {
        return false;
    }
    ShadowSetScope scope(*this);
    SlotRecord& shadow = Record(slot, true);
    // What the last exchange left here is the former main set: start again from nothing.
    ClearSlotParameters(slot, true);
    mNotifier.ClearSlot(slot, true);
    shadow.mInstrumentId = 0;
    shadow.mInstrumentUI.clear();
    if (slot != 0)
    {
        mShadowSlotActions[slot].DestroyActions();
        mShadowSlotActions[slot].mEngineCache.reset();
    }
    shadow.mEngineExchangePending = false;
    shadow.mMappingExchangePending = false;

    bool prepared = true;
    bool mappingPrepared = false;
    if (slot == 0)
    {
        prepared = RegisterSlotParameters(0, instrumentId, true);
    }
    else
    {
        const bool otherInstrument = Record(slot, false).mInstrumentId != instrumentId;
        SwitchSlotInstrument(slot, instrumentId);
        prepared = shadow.mInstrumentId == instrumentId;
        shadow.mEngineExchangePending = shadow.mInstrumentChanged && mPlugInsManager != nullptr;
        // The switch prepared the mapping manager's pending half of the slot.
        mappingPrepared = otherInstrument && mMappingManager != nullptr;
    }
    if (!prepared)
    {
        CLog::Log("param", LogLevel::Error, "Shadow parameters of slot ", slot,
                  " could not be prepared for instrument ", instrumentId);
        ClearSlotParameters(slot, true);
        shadow.mInstrumentId = 0;
        return false;
    }
    shadow.mMappingExchangePending = mappingPrepared;
    return true;
}

void BaseController::CarryOverSlotValues(uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    const SlotData main = MakeSlotData(slot, false);
    const SlotData shadow = MakeSlotData(slot, true);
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
            to->SetValue(from->GetValue(), ChangeSource::kStoreQuiet, BaseParameter::kDoNotNotify);
            to->SetChanged(from->IsChanged());
        }
    };
    carry(lists.mCarried);
    if (!mRestoringState.load())
    {
        carry(lists.mCarriedUnlessRestoring);
    }
}

const BaseController::CarryOverLists& BaseController::GetCarryOverLists(int32_t instrumentId)
{
    std::lock_guard<std::mutex> lock(mCarryOverMutex);
    auto found = mCarryOverLists.find(instrumentId);
    if (found != mCarryOverLists.end())
    {
        return found->second;
    }
    CarryOverLists lists;
    if (const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId))
    {
        // A preset owns what it saves; the rest belongs to the session and stays across presets.
        const auto sort = [&lists](const ParameterDescriptors& descriptor, uint32_t entry)
        {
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

void BaseController::SetCarryOverLists(int32_t instrumentId, CarryOverLists lists)
{
    std::lock_guard<std::mutex> lock(mCarryOverMutex);
    mCarryOverLists[instrumentId] = std::move(lists);
}

void BaseController::CommitSlotParameterSet(uint32_t slot, bool exchange)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    const uint32_t transitionKind = mSlotHost != nullptr ? mSlotHost->GetTransitionKind() : 0;
    const bool transition = transitionKind != 0;
    const bool clearMidi = transitionKind == 0;
    const int32_t previousInstrument = Record(slot, false).mInstrumentId;

    // The audio thread skips the slot until its new set is complete, values included.
    const bool locked = mPlugInsManager != nullptr && slot < mPlugInsManager->GetSlotCount();
    if (locked)
    {
        mPlugInsManager->LockSlotFromUI(true, slot);
    }
    if (slot == 0 && mProcessDataManager != nullptr)
    {
        mProcessDataManager->ClearQueues(0, clearMidi);
    }
    if (exchange)
    {
        ExchangeParameterSets(slot, true);
    }
    SlotRecord& main = Record(slot, false);
    bool started = false;
    if (main.mEngineExchangePending)
    {
        main.mEngineExchangePending = false;
        if (mPlugInsManager != nullptr && !transition)
        {
            mPlugInsManager->SwapPreloadedIntoPlay(slot);
        }
    }
    if (mPlugInsManager != nullptr && slot < mPlugInsManager->GetSlotCount())
    {
        // The playing engine (new or kept) takes the slot's values before it plays again.
        PluginSlot& place = mPlugInsManager->GetPlugInSlot(slot);
        started = StartSlotProcessing(slot);
        if (started && mProcessDataManager != nullptr && place.handler != nullptr)
        {
            mProcessDataManager->SetFeedbackStreamCount(
                slot,
                static_cast<uint32_t>(std::max(place.handler->GetInfo().mFeedbackChannelCount, 0)),
                0.0f);
        }
    }
    if (slot != 0 && mProcessDataManager != nullptr)
    {
        mProcessDataManager->ClearQueues(slot, clearMidi);
    }
    if (locked)
    {
        mPlugInsManager->LockSlotFromUI(false, slot);
    }

    if (slot != 0)
    {
        SetSlotActive(slot, main.mInstrumentId);
        OnSlotSetChanged(slot);
    }
    if (main.mMappingExchangePending)
    {
        main.mMappingExchangePending = false;
        OnMappingHalvesExchange(slot);
    }
    if (exchange)
    {
        // Listeners (editor, actions, mapping) hear the values they now stand for.
        NotifyAllParametersOfSlot(slot, ChangeSource::kPresetLoading);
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

void BaseController::ExchangeParameterSets(uint32_t slot, bool exchangeIndexes)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    SlotRecord& main = Record(slot, false);
    SlotRecord& shadow = Record(slot, true);
    ActionSlotContainers& mainActions = mSlotActions[slot];
    ActionSlotContainers& shadowActions = mShadowSlotActions[slot];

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
        ResetSlotMappingDisplays(slot, false);
        AdoptPreparedSlot(slot);
    }
    if (slot != 0)
    {
        // The playing instrument's actions go; the prepared ones take their place below.
        mainActions.mActions.clear();
        mainActions.mSamplesManager.reset();
        mainActions.mEngineCache.reset();
    }

    mNotifier.CommitPendingListeners(slot);
    if (exchangeIndexes)
    {
        SwapSlotParamIds(slot, true);
    }

    const auto exclusion = ExcludeHostReads();
    std::swap(main.mInternalParameters, shadow.mInternalParameters);
    std::swap(main.mVstParameters, shadow.mVstParameters);
    if (slot != 0)
    {
        std::swap(mainActions, shadowActions);
        std::swap(main.mPreferences, shadow.mPreferences);
    }
    std::swap(main.mInstrumentId, shadow.mInstrumentId);
    std::swap(main.mInstrumentUI, shadow.mInstrumentUI);
    std::swap(main.mEngineExchangePending, shadow.mEngineExchangePending);
    std::swap(main.mMappingExchangePending, shadow.mMappingExchangePending);
}
} // namespace Kestavo::ZuzevuvEda
