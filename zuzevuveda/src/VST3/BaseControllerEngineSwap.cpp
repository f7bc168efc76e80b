// The controller's side of the engine swap (controller/EngineSwap.h): its methods of the same
// names and what the swap asks of the controller; and the slot accessors of the message thread.
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/PlugInsMixer.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"

namespace Kestavo::ZuzevuvEda
{
// The controller and its engine swap call each other through the code below. Requests to change,
// fade, lock or release slot engines are passed straight to mEngineSwap, while EngineSwapLink
// carries the swap's own questions and requests back to the controller. The slot accessors in
// between check the slot number themselves. Both sides index slots by their own kSlotCount, so the
// build stops if the two ever differ.
static_assert(EngineSwap::kSlotCount == BaseController::kSlotCount);

void BaseController::SetSlotEngineChanged(uint32_t slot, bool changed, int32_t set)
{
    mEngineSwap.SetSlotEngineChanged(slot, changed, set);
}

bool BaseController::IsSlotEngineChanged(uint32_t slot, int32_t set) const
{
    return mEngineSwap.IsSlotEngineChanged(slot, set);
}

// Hands out a reference, so what a caller writes lands in the object TransitionAt gives, not in a
// copy.
BaseController::SlotTransition& BaseController::GetSlotTransition(uint32_t slot)
{
    return mEngineSwap.TransitionAt(slot);
}

void BaseController::FadeOutSlotAndWait(uint32_t slot)
{
    mEngineSwap.FadeOutSlotAndWait(slot);
}

void BaseController::SwapSlotEngine(uint32_t slot, int32_t id, int32_t set)
{
    mEngineSwap.SwapSlotEngine(slot, id, set);
}

void BaseController::SwapEngines(const std::array<int32_t, kSlotCount>& ids, int32_t set)
{
    mEngineSwap.SwapEngines(ids, set);
}

void BaseController::ReleaseSwappedEngines()
{
    mEngineSwap.ReleaseSwappedEngines();
}

// Starts no swap: the pending work done here is only the release of engines already swapped out.
void BaseController::ProcessPendingSlotSwaps()
{
    ReleaseSwappedEngines();
}

void BaseController::LockSlotsFromUI(bool lock, uint32_t slot)
{
    mEngineSwap.LockSlotsFromUI(lock, slot);
}

// The range test comes first, so a slot at or past kSlotCount reads as hidden and never indexes
// the array.
bool BaseController::IsSlotGuiVisible(uint32_t slot) const
{
    return slot < kSlotCount && mSlotGuiVisible[slot].load();
}

void BaseController::SetSlotGuiVisible(uint32_t slot, bool visible)
{
    if (slot < kSlotCount)
    {
        mSlotGuiVisible[slot].store(visible);
    }
}

bool BaseController::SlotHasProcessor(uint32_t slot) const
{
    return GetSlotProcessorId(slot) != 0;
}

// An id of 0 stands for no processor. A slot out of range gives 0 too, so SlotHasProcessor answers
// false for it.
int32_t BaseController::GetSlotProcessorId(uint32_t slot) const
{
    return slot < kSlotCount ? GetSlotInstrumentId(slot) : 0;
}

// The action is stored at the end of the list and does not run here. No lock is taken in this
// method.
void BaseController::QueueGuiAction(std::function<void()> action)
{
    mGuiActions.push_back(std::move(action));
}

PlugInsManager* BaseController::EngineSwapLink::GetPlugInsManager() const
{
    return mController.GetPlugInsManager();
}

PlugInsMixer* BaseController::EngineSwapLink::GetMixer() const
{
    return mController.GetMixer();
}

ProcessDataManager* BaseController::EngineSwapLink::GetProcessDataManager() const
{
    return mController.GetProcessDataManager();
}

// The controller keeps ownership; the swap gets a plain pointer, null when no listener is held.
BaseControllerMessageListener* BaseController::EngineSwapLink::GetMessageListener() const
{
    return mController.mMessageListener.get();
}

bool BaseController::EngineSwapLink::IsRestoringState() const
{
    return mController.IsRestoringState();
}

bool BaseController::EngineSwapLink::IsHostProcessing()
{
    return mController.IsHostProcessing();
}

void BaseController::EngineSwapLink::OnSlotChangeRequested(uint32_t slot)
{
    mController.OnSlotChangeRequested(slot);
}

bool BaseController::EngineSwapLink::StartSlotProcessing(uint32_t slot)
{
    return mController.StartSlotProcessing(slot);
}

void BaseController::EngineSwapLink::BindSlotStreams(int32_t processorId, uint32_t slot)
{
    mController.BindSlotStreams(processorId, slot);
}

int32_t BaseController::EngineSwapLink::GetSlotProcessorId(uint32_t slot) const
{
    return mController.GetSlotProcessorId(slot);
}

// Sets the flag from the parameter's present value, without waiting for a change notification, and
// with the threshold RunFollowUp uses: 0.5 is off, 0.51 is on.
void BaseController::EngineSwapLink::ReadMultiCoreSetting()
{
    const auto multiCore = mController.GetMandatoryParamId(18, 0);
    // The id is tested before it is dereferenced, so a set without this parameter turns multi-core
    // off.
    mController.mEvents.SetMultiCoreEnabled(multiCore &&
                                            mController.GetParamValue(*multiCore) > 0.5f);
}
} // namespace Kestavo::ZuzevuvEda
