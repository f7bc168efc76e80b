// The controller's state calls, handed to its state object (VST3/controller/ControllerState.h),
// and what that object asks of the controller.
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"

namespace Kestavo::ZuzevuvEda
{
// Slot numbers pass between the controller and its state object as plain integers, as in
// CaptureSlotState and MainSlotData, so both must count the same slots. A change to one count
// alone stops the build here.
static_assert(ControllerState::kSlotCount == BaseController::kSlotCount);

using JuceKestavoLib::PresetData;
using Steinberg::tresult;

// The host's result code is whatever the state object returns; nothing is added or translated on
// the way.
tresult PLUGIN_API BaseController::getState(Steinberg::IBStream* state)
{
    return mState.GetState(state);
}

tresult BaseController::readState(Steinberg::IBStream* stream, PresetData& target)
{
    return mState.ReadState(stream, target);
}

// In VST3 this stream carries the controller's own state, while setComponentState receives the
// processor's. Both take the same stream type, so the compiler would not notice if the two were
// swapped.
tresult PLUGIN_API BaseController::setState(Steinberg::IBStream* state)
{
    return mState.SetState(state);
}

tresult PLUGIN_API BaseController::setComponentState(Steinberg::IBStream* state)
{
    return mState.SetComponentState(state);
}

PresetData BaseController::GetLastState() const
{
    return mState.GetLastState();
}

bool BaseController::ApplyRestoredState()
{
    return mState.ApplyRestoredState();
}

// The preset is taken by non-const reference and handed on without a copy, so the state object
// works on the caller's own data.
bool BaseController::setStateFromPresetData(PresetData& data, bool honourModified)
{
    return mState.SetStateFromPresetData(data, honourModified);
}

void BaseController::AddReservedStateEntries(PresetData& data) const
{
    mState.AddReservedStateEntries(data);
}

// A missing uuid and an empty one stay distinct, because the optional is passed on as it is.
void BaseController::RestorePlaylistSelection(const std::string& playlist,
                                              const std::optional<std::string>& uuid)
{
    mState.RestorePlaylistSelection(playlist, uuid);
}

PresetData BaseController::CaptureSlotState(uint32_t slot) const
{
    return mState.CaptureSlotState(slot);
}

PresetData BaseController::GetStateAsPreset() const
{
    return mState.GetStateAsPreset();
}

bool BaseController::ApplyPresetValues(const PresetData& data)
{
    return mState.ApplyPresetValues(data);
}

// The pointer is borrowed: the controller's smart pointer keeps ownership, and the result is null
// while that holds nothing. The same goes for MappingManager, PlugIns and ProcessData.
JuceKestavoLib::IPresetManager* BaseController::StateHost::PresetManager() const
{
    return mController.mPresetManager.get();
}

ParamMappingMgr* BaseController::StateHost::MappingManager() const
{
    return mController.mMappingManager.get();
}

JuceKestavoLib::IOutputHWManager* BaseController::StateHost::HardwareManager() const
{
    return mController.GetOutputHWManager();
}

PlugInsManager* BaseController::StateHost::PlugIns() const
{
    return mController.mPlugInsManager.get();
}

ProcessDataManager* BaseController::StateHost::ProcessData() const
{
    return mController.mProcessDataManager.get();
}

// No reference is added for the caller. The handler is null until the host has set one.
Steinberg::Vst::IComponentHandler* BaseController::StateHost::ComponentHandler() const
{
    return mController.componentHandler;
}

// False selects the slot's main set, not its shadow set.
SlotData BaseController::StateHost::MainSlotData(uint32_t slot) const
{
    return mController.MakeSlotData(slot, false);
}

const ParameterDescriptors& BaseController::StateHost::Descriptor(ParamId id) const
{
    return mController.GetParamDescriptor(id);
}

std::optional<ParamId> BaseController::StateHost::ReservedInternalParamId(uint32_t index,
                                                                          uint32_t slot) const
{
    return mController.GetReservedInternalParamId(index, slot);
}

// Splits the controller's view into separate outputs without copying bytes. Both outputs are
// written even when the id is not found, so the returned flag must be checked before they are
// used.
bool BaseController::StateHost::ParamBytes(ParamId id, const uint8_t*& data, size_t& size) const
{
    const ParamData bytes = mController.GetParamDataView(id);
    data = bytes.mData;
    size = bytes.mSize;
    return bytes.mFound;
}

bool BaseController::StateHost::IsInitialized() const
{
    return mController.mInitialized.load();
}

bool BaseController::StateHost::IsStandaloneHost() const
{
    return mController.IsStandaloneHost();
}

bool BaseController::StateHost::IsVST3AUWrapperHost() const
{
    return mController.IsVST3AUWrapperHost();
}

std::string BaseController::StateHost::HostExecutablePath() const
{
    return mController.GetHostExecutablePath();
}

void BaseController::StateHost::SetRestoringState(bool restoring)
{
    mController.mRestoringState.store(restoring);
}

void BaseController::StateHost::MarkStateRestored()
{
    mController.mStateRestored = true;
}

bool BaseController::StateHost::PostApplyRestoredState()
{
    return mController.PostIfNotOnMessageThread(PostMessageToMessageQueue::kApplyRestoredState, 2,
                                                -1, ParamValue(0.0f));
}

// This goes round through the controller, whose ApplyRestoredState calls the state object's own.
// If the state object called it from inside that method, the two would call each other without
// end.
bool BaseController::StateHost::ApplyRestoredState()
{
    return mController.ApplyRestoredState();
}

void BaseController::StateHost::OnStateRead()
{
    mController.OnStateRead();
}

void BaseController::StateHost::ApplyMidiControllerSetting(const std::string& name)
{
    mController.SelectMidiController(name);
}

// Needs no controller instance: both dump calls go to static functions of the controller's class.
void BaseController::StateHost::DumpStream(Steinberg::IBStream* stream, const std::string& name)
{
    BaseController::DumpStateStream(stream, name);
}

void BaseController::StateHost::DumpArchive(PresetData& data, const std::string& name)
{
    BaseController::DumpStateArchive(data, name);
}
} // namespace Kestavo::ZuzevuvEda
