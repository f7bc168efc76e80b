// The main and shadow parameter sets, handed to the controller's sets object
// (VST3/controller/ShadowSets.h), and what that object asks of the controller.
#include "VST3/BaseController.h"

#include <utility>

namespace Kestavo::ZuzevuvEda
{
// Slot numbers pass unchanged between the controller and its sets object. If the two counts
// differed, a slot valid on one side could run past the end on the other, so a mismatch stops the
// build.
static_assert(ShadowSets::kSlotCount == BaseController::kSlotCount);

// Opens a scope on the controller's sets object that lasts as long as this guard, so it belongs in
// a named local variable. An unnamed temporary would end the scope in the same statement.
BaseController::ShadowSetScope::ShadowSetScope(const BaseController& controller)
    : mScope(controller.mShadowSets)
{
}

BaseController::ShadowSetScope::~ShadowSetScope() = default;

bool BaseController::IsShadowSetSelected() const
{
    return mShadowSets.IsSelectedHere();
}

// A slot out of range answers 0 instead of reaching Record.
int32_t BaseController::GetRecordInstrumentId(uint32_t slot, bool shadow) const
{
    return slot < kSlotCount ? Record(slot, shadow).mInstrumentId : 0;
}

bool BaseController::PrepareShadowSlot(uint32_t slot, int32_t instrumentId)
{
    return mShadowSets.PrepareShadowSlot(slot, instrumentId);
}

void BaseController::CarryOverSlotValues(uint32_t slot)
{
    mShadowSets.CarryOverSlotValues(slot);
}

const BaseController::CarryOverLists& BaseController::GetCarryOverLists(int32_t instrumentId)
{
    return mShadowSets.GetCarryOverLists(instrumentId);
}

// The lists are taken by value and moved on, so a caller that passes a temporary or moves its own
// avoids a copy.
void BaseController::SetCarryOverLists(int32_t instrumentId, CarryOverLists lists)
{
    mShadowSets.SetCarryOverLists(instrumentId, std::move(lists));
}

void BaseController::CommitSlotParameterSet(uint32_t slot, bool exchange)
{
    mShadowSets.CommitSlotParameterSet(slot, exchange);
}

void BaseController::ExchangeParameterSets(uint32_t slot, bool exchangeIndexes)
{
    mShadowSets.ExchangeParameterSets(slot, exchangeIndexes);
}

// From here on the calls run the other way: ShadowHost is how the sets object reaches back into
// the controller. Slots are not checked in this layer, so the sets object has to keep them below
// kSlotCount.
SlotRecord& BaseController::ShadowHost::Record(uint32_t slot, bool shadow)
{
    return mController.Record(slot, shadow);
}

SlotData BaseController::ShadowHost::MakeSlotData(uint32_t slot, bool shadow) const
{
    return mController.MakeSlotData(slot, shadow);
}

// Main and shadow actions live in two separate containers with the same slot index. The reference
// points into the controller's own storage, so changes made through it take effect there.
ActionSlotContainers& BaseController::ShadowHost::SlotActions(uint32_t slot, bool shadow)
{
    return shadow ? mController.mShadowSlotActions[slot] : mController.mSlotActions[slot];
}

void BaseController::ShadowHost::ClearSlotParameters(uint32_t slot, bool shadow)
{
    mController.ClearSlotParameters(slot, shadow);
}

bool BaseController::ShadowHost::RegisterSlotParameters(uint32_t slot, int32_t instrumentId,
                                                        bool shadow)
{
    return mController.RegisterSlotParameters(slot, instrumentId, shadow);
}

void BaseController::ShadowHost::SwitchSlotInstrument(uint32_t slot, int32_t instrumentId)
{
    mController.SwitchSlotInstrument(slot, instrumentId);
}

void BaseController::ShadowHost::AdoptPreparedSlot(uint32_t slot)
{
    mController.AdoptPreparedSlot(slot);
}

// The second argument is fixed to true here, so the sets object cannot choose the other variant.
void BaseController::ShadowHost::SwapSlotParamIds(uint32_t slot)
{
    mController.SwapSlotParamIds(slot, true);
}

// The exclusion lasts only as long as the returned lock. The caller has to keep it in a variable
// for the whole exchange, because a discarded result lets the readers in again at once.
std::unique_lock<std::shared_mutex> BaseController::ShadowHost::ExcludeHostReads() const
{
    return mController.ExcludeHostReads();
}

// A snapshot: the flag can change right after it is read.
bool BaseController::ShadowHost::IsRestoringState() const
{
    return mController.mRestoringState.load();
}

// This and the four getters below lend pointers without giving up ownership. Null is passed on as
// it is, so the sets object has to check before use.
IProcessorSlotHost* BaseController::ShadowHost::SlotHost() const
{
    return mController.mSlotHost;
}

PlugInsManager* BaseController::ShadowHost::PlugIns() const
{
    return mController.mPlugInsManager.get();
}

ProcessDataManager* BaseController::ShadowHost::ProcessData() const
{
    return mController.mProcessDataManager.get();
}

ParamMappingMgr* BaseController::ShadowHost::MappingManager() const
{
    return mController.mMappingManager.get();
}

Steinberg::Vst::IComponentHandler* BaseController::ShadowHost::ComponentHandler() const
{
    return mController.componentHandler;
}

bool BaseController::ShadowHost::StartSlotProcessing(uint32_t slot)
{
    return mController.StartSlotProcessing(slot);
}

void BaseController::ShadowHost::SetSlotActive(uint32_t slot, int32_t activity)
{
    mController.SetSlotActive(slot, activity);
}

void BaseController::ShadowHost::OnSlotSetChanged(uint32_t slot)
{
    mController.OnSlotSetChanged(slot);
}

void BaseController::ShadowHost::OnMappingHalvesExchange(uint32_t slot)
{
    mController.OnMappingHalvesExchange(slot);
}

void BaseController::ShadowHost::ResetSlotMappingDisplays(uint32_t slot, bool cleared)
{
    mController.ResetSlotMappingDisplays(slot, cleared);
}

void BaseController::ShadowHost::NotifyAllParametersOfSlot(uint32_t slot, int32_t source)
{
    mController.NotifyAllParametersOfSlot(slot, source);
}
} // namespace Kestavo::ZuzevuvEda
