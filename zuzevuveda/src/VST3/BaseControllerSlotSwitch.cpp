// The controller's side of the slot switch (controller/SlotSwitch.h): its methods of the same
// names, and what the switch asks of the controller.
#include "VST3/BaseController.h"

#include <mutex>

namespace Kestavo::ZuzevuvEda
{
// The switch has its own copies of both constants, and slot numbers and instrument ids pass
// between the two classes unconverted. The build stops as soon as one copy is changed without the
// other.
static_assert(SlotSwitch::kSlotCount == BaseController::kSlotCount);
static_assert(SlotSwitch::kOwnInstrumentId == BaseController::kOwnInstrumentId);

void BaseController::SwitchSlotInstrument(uint32_t slot, int32_t instrumentId)
{
    mSlotSwitch.SwitchSlotInstrument(slot, instrumentId);
}

BaseController::DescriptionLoad BaseController::ReloadInstrumentDescription(int32_t instrumentId)
{
    return mSlotSwitch.ReloadInstrumentDescription(instrumentId);
}

void BaseController::AdoptPreparedSlot(uint32_t slot)
{
    mSlotSwitch.AdoptPreparedSlot(slot);
}

void BaseController::SetSlotActive(uint32_t slot, int32_t activity)
{
    mSlotSwitch.SetSlotActive(slot, activity);
}

void BaseController::OnPresetLoadFinished(uint32_t slot)
{
    mSlotSwitch.OnPresetLoadFinished(slot);
}

PlugInsManager* BaseController::SlotSwitchLink::GetPlugInsManager() const
{
    return mController.GetPlugInsManager();
}

// The pointer goes out as the controller holds it, with no check here.
IProcessorSlotHost* BaseController::SlotSwitchLink::GetSlotHost() const
{
    return mController.mSlotHost;
}

bool BaseController::SlotSwitchLink::IsShadowSetSelected() const
{
    return mController.IsShadowSetSelected();
}

// The set is the caller's choice and not the one selected at the moment. The result is a
// reference, so what the switch writes lands in the controller's own record.
SlotRecord& BaseController::SlotSwitchLink::Record(uint32_t slot, bool shadow)
{
    return mController.Record(slot, shadow);
}

// The slot indexes the array unchecked, so it must be a valid processor slot. With slot 2 and
// shadow true the result is mShadowSlotActions[2]. The reference gives the switch the live
// containers to change in place.
ActionSlotContainers& BaseController::SlotSwitchLink::SlotActions(uint32_t slot, bool shadow)
{
    return shadow ? mController.mShadowSlotActions[slot] : mController.mSlotActions[slot];
}

// The id is returned by value: a caller that needs the instrument from before a change must read
// it before making that change.
int32_t BaseController::SlotSwitchLink::GetCurrentInstrumentId() const
{
    return mController.mCurrentInstrumentId;
}

// A reference to the controller's member, so it follows later changes to the path and must not
// outlive the controller.
const std::string& BaseController::SlotSwitchLink::GetParamXmlPath() const
{
    return mController.mParamXML;
}

std::string BaseController::SlotSwitchLink::GetHostExecutablePath() const
{
    return mController.GetHostExecutablePath();
}

bool BaseController::SlotSwitchLink::RegisterSlotParameters(uint32_t slot, int32_t instrumentId,
                                                            bool shadow)
{
    return mController.RegisterSlotParameters(slot, instrumentId, shadow);
}

void BaseController::SlotSwitchLink::ClearSlotParameters(uint32_t slot, bool shadow)
{
    mController.ClearSlotParameters(slot, shadow);
}

void BaseController::SlotSwitchLink::ClearSlotListeners(uint32_t slot)
{
    mController.mNotifier.ClearSlot(slot, false);
}

void BaseController::SlotSwitchLink::RemoveHostParameters()
{
    mController.RemoveHostParameters();
}

bool BaseController::SlotSwitchLink::RestoreSlotPreferences(uint32_t slot)
{
    return mController.RestoreSlotPreferences(slot);
}

void BaseController::SlotSwitchLink::ReloadSlotActions(uint32_t slot)
{
    mController.ReloadSlotActions(slot);
}

void BaseController::SlotSwitchLink::ResetSlotMappingDisplays(uint32_t slot, bool cleared)
{
    mController.ResetSlotMappingDisplays(slot, cleared);
}

void BaseController::SlotSwitchLink::InitializeSlotMappings(uint32_t slot, int32_t instrumentId)
{
    mController.InitializeSlotMappings(slot, instrumentId);
}

void BaseController::SlotSwitchLink::ClearConsoleParamNames(uint32_t slot)
{
    // The switch may run on the preset loader's worker: the console is reached under its lock.
    std::lock_guard<std::mutex> lock(mController.mRemoteConsoleLock);
    // The console is optional. The test and the call share one hold of the lock, so both see the
    // pointer in the same locked step.
    if (mController.mRemoteConsole != nullptr)
    {
        mController.mRemoteConsole->ClearParamNameSet(slot);
    }
}
} // namespace Kestavo::ZuzevuvEda
