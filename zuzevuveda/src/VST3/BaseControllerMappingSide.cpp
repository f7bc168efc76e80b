/*
 * Gives the mapping manager its view of the controller by forwarding calls to the BaseController
 * it was built with. The reference to that controller is its only state, so the controller has to
 * outlive it. Some answers are adapted on the way: an unknown name becomes an all-ones id, a
 * missing preset becomes an empty one, and the slot of an edited parameter is derived from its id.
 * CreateMappingManager makes this object before the manager, and DestroyMappingManager frees it
 * after the manager.
 */
#include "VST3/BaseControllerMappingSide.h"

#include "Params/InstrumentParamDescArray.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "VST3/BaseController.h"

namespace Kestavo::ZuzevuvEda
{
BaseControllerMappingSide::BaseControllerMappingSide(BaseController& controller)
    : mController(controller)
{
}

bool BaseControllerMappingSide::SetParamValue(int32_t source, ParamId id, const ParamValue& value)
{
    return mController.SetParamValue(source, id, value);
}

bool BaseControllerMappingSide::SetParamValueIfChanged(int32_t source, ParamId id,
                                                       const ParamValue& value)
{
    return mController.SetParamValueIfChanged(source, id, value);
}

float BaseControllerMappingSide::GetParamValue(ParamId id) const
{
    return mController.GetParamValue(id);
}

// Returned by value: the caller owns its bytes and can keep them while the parameter changes.
std::optional<std::vector<uint8_t>> BaseControllerMappingSide::GetParamDataValue(ParamId id) const
{
    return mController.GetParamDataCopy(id);
}

const ParameterDescriptors& BaseControllerMappingSide::GetParamDescriptor(ParamId id) const
{
    return mController.GetParamDescriptor(id);
}

bool BaseControllerMappingSide::HasParam(ParamId id) const
{
    return mController.HasParam(id);
}

// The name is looked up for the instrument the slot holds now, so an id resolved earlier should
// not be kept across an instrument switch. A slot out of range is turned away before the
// controller is asked for its instrument; that case and an unknown name both give 0xFFFFFFFF.
ParamId BaseControllerMappingSide::ResolveParamName(uint32_t slot, std::string_view name) const
{
    if (slot >= BaseController::kSlotCount)
    {
        return static_cast<ParamId>(0xFFFFFFFF);
    }
    return GetParamIdByName(mController.GetSlotInstrumentId(slot), slot, name)
        .value_or(static_cast<ParamId>(0xFFFFFFFF));
}

uint32_t BaseControllerMappingSide::GetSlotInstrumentId(uint32_t slot) const
{
    return static_cast<uint32_t>(mController.GetSlotInstrumentId(slot));
}

const InstrumentParamDesc*
BaseControllerMappingSide::GetInstrumentDescriptors(int32_t instrument) const
{
    // Answered from the instrument descriptions and not from the controller, so the instrument
    // need not be loaded in a slot.
    return FindInstrumentParamDesc(instrument);
}

void BaseControllerMappingSide::AddParamListener(ParamId id, IParamListener* listener)
{
    mController.AddParamListener(id, listener);
}

void BaseControllerMappingSide::UnregisterController(ParamId id, IParamListener* listener)
{
    mController.UnregisterController(id, listener);
}

void BaseControllerMappingSide::BeginEdit(int32_t source, ParamId id)
{
    mController.BeginEdit(source, id);
}

void BaseControllerMappingSide::EndEdit(int32_t source, ParamId id)
{
    mController.EndEdit(source, id);
}

// An edit counts as running as long as the controller holds the id of a parameter in a host edit;
// kNoParam there means none.
bool BaseControllerMappingSide::IsEditInProgress() const
{
    return mController.GetHostEditId() != BaseController::kNoParam;
}

void BaseControllerMappingSide::SetParamDisplayString(ParamId /*id*/, const std::string& /*text*/)
{
    // The texts are for an editor's parameter controllers; without an editor nobody shows them.
}

// Besides leaving learn mode this drops the selected parameter, so that a controller moved after
// the next arming is not bound to an old selection.
void BaseControllerMappingSide::TurnMidiLearnOff()
{
    mController.SetMidiLearnModeActive(false);
    mController.ClearMidiLearnSelection(false);
}

bool BaseControllerMappingSide::HasMidiAssignments(ParamId id) const
{
    return !mController.GetControllersForParameter(static_cast<int32_t>(id), false, false).empty();
}

void BaseControllerMappingSide::RecordParamChange(int32_t source, ParamId id,
                                                  const ParamValue& value, bool force)
{
    mController.RecordMappingParamChange(source, id, value, force);
}

// The method returns a reference, so the case without a preset needs an object that outlives the
// call: the static one. It serves both a missing preset manager and a manager that has no current
// preset.
const JuceKestavoLib::PresetData& BaseControllerMappingSide::GetCurrentPreset() const
{
    static const JuceKestavoLib::PresetData kEmpty;
    const JuceKestavoLib::IPresetManager* presets = mController.GetPresetManager();
    const JuceKestavoLib::PresetData* current =
        presets != nullptr ? presets->GetCurrentPreset() : nullptr;
    return current != nullptr ? *current : kEmpty;
}

void BaseControllerMappingSide::StoreEngineParamValue(ParamId id, float value)
{
    // Without a process data manager the value is dropped and the caller is not told.
    if (mController.GetProcessDataManager() != nullptr)
    {
        mController.PushParamToEngine(id, ParamValue(value));
    }
}

void BaseControllerMappingSide::MarkParameterEdited(ParamId id, int32_t part, int32_t /*subPart*/)
{
    if (JuceKestavoLib::IPresetManager* presets = mController.GetPresetManager())
    {
        // kNoParam belongs to no slot, so slot 0 is reported for it instead of deriving a slot
        // from an id that isn't one.
        presets->NotifyParamModified(id, id == BaseController::kNoParam ? 0u : GetSlotOfParamId(id),
                                     part);
    }
}

// Never null: it is the address of an object the controller owns, so the manager must not delete
// it.
IUndoHistory* BaseControllerMappingSide::GetUndoSystem()
{
    return &mController.GetUndoRecording();
}

// Either condition alone is enough: a preset being loaded or a saved state being restored.
bool BaseControllerMappingSide::IsPresetLoadingOrApplyingState() const
{
    return mController.IsPresetLoading() || mController.IsRestoringState();
}

bool BaseControllerMappingSide::HasBrowserController() const
{
    return mController.HasPresetBrowserController();
}
} // namespace Kestavo::ZuzevuvEda
