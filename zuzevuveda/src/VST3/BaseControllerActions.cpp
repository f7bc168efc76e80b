/*
 * Passes the parameter actions' requests on to one BaseController and hands its answers back, with
 * no state beyond the reference to it. Checks, listener bookkeeping and notification are therefore
 * left to the controller. ResolveParamName is the exception: it tests the slot and looks the name
 * up itself, using the controller just for the slot's instrument id.
 */
#include "VST3/BaseControllerActions.h"

#include "Params/InstrumentParamDescArray.h"
#include "VST3/BaseController.h"
#include "actions/IParamAction.h"

namespace Kestavo::ZuzevuvEda
{
// Binds the reference and calls nothing on the controller, which must outlive this object.
BaseControllerActions::BaseControllerActions(BaseController& controller)
    : mController(controller)
{
}

// The listener is a raw pointer that this object neither stores nor owns. Removal through
// UnregisterController takes the same pair of id and listener.
void BaseControllerActions::AddParamListener(ParamId id, IParamListener* listener)
{
    mController.AddParamListener(id, listener);
}

void BaseControllerActions::UnregisterController(ParamId id, IParamListener* listener)
{
    mController.UnregisterController(id, listener);
}

bool BaseControllerActions::SetParamValue(int32_t source, ParamId id, const ParamValue& value)
{
    return mController.SetParamValue(source, id, value);
}

bool BaseControllerActions::SetParamValueIfChanged(int32_t source, ParamId id,
                                                   const ParamValue& value)
{
    return mController.SetParamValueIfChanged(source, id, value);
}

float BaseControllerActions::GetParamValue(ParamId id) const
{
    return mController.GetParamValue(id);
}

std::optional<std::vector<uint8_t>> BaseControllerActions::GetParamDataValue(ParamId id) const
{
    // Returns a copy of the bytes, so the caller holds no reference into the parameter's storage.
    // An empty optional is passed on as it comes.
    return mController.GetParamDataCopy(id);
}

const ParameterDescriptors& BaseControllerActions::GetParamDescriptor(ParamId id) const
{
    return mController.GetParamDescriptor(id);
}

std::optional<ParamId> BaseControllerActions::GetReservedInternalParamId(uint32_t index,
                                                                         uint32_t slot) const
{
    return mController.GetReservedInternalParamId(index, slot);
}

// No nesting count is kept here: each call reaches the controller, so the caller has to match a
// BeginEdit with an EndEdit for the same source and id.
void BaseControllerActions::BeginEdit(int32_t source, ParamId id)
{
    mController.BeginEdit(source, id);
}

void BaseControllerActions::EndEdit(int32_t source, ParamId id)
{
    mController.EndEdit(source, id);
}

void BaseControllerActions::SetParamTitle(ParamId id, const std::string& title)
{
    mController.SetParamTitle(id, title);
}

void BaseControllerActions::SetParamDefaultValue(ParamId id, float value)
{
    mController.SetParamDefaultValue(id, value);
}

void BaseControllerActions::SetParamUnit(ParamId id, const std::string& unit)
{
    mController.SetParamUnit(id, unit);
}

void BaseControllerActions::SetParamValueRange(ParamId id, const MappingTools::ValueRange& range)
{
    mController.SetParamValueRange(id, range);
}

void BaseControllerActions::SetLinkedMasterParamId(ParamId id, ParamId masterId)
{
    mController.SetLinkedMasterParamId(id, masterId);
}

ParamId BaseControllerActions::ResolveParamName(uint32_t slot, std::string_view name) const
{
    // Tested first so that an out-of-range slot never reaches GetSlotInstrumentId. With three
    // slots, 0 to 2 pass and 3 gives kNoParamId.
    if (slot >= BaseController::kSlotCount)
    {
        return kNoParamId;
    }
    const auto id = GetParamIdByName(mController.GetSlotInstrumentId(slot), slot, name);
    // An unknown name gives the same kNoParamId as a bad slot, so callers cannot tell the two
    // apart.
    return id.value_or(kNoParamId);
}

uint32_t BaseControllerActions::GetSlotInstrumentId(uint32_t slot) const
{
    return static_cast<uint32_t>(mController.GetSlotInstrumentId(slot));
}

int32_t BaseControllerActions::TakeNextSourceId()
{
    // Registers a null listener under kNoParam: the call is made for the id it returns, and no
    // parameter gets a listener from it.
    return mController.RegisterController(BaseController::kNoParam, nullptr);
}

bool BaseControllerActions::IsPresetLoading() const
{
    return mController.IsPresetLoading();
}

bool BaseControllerActions::IsRestoringState() const
{
    return mController.IsRestoringState();
}

bool BaseControllerActions::IsInitialized() const
{
    return mController.IsInitialized();
}

bool BaseControllerActions::IsAnySlotBuildingEditor() const
{
    return mController.IsAnySlotBuildingEditor();
}

bool BaseControllerActions::IsApplyingHistory() const
{
    // While an undo or a redo replays its changes, the actions take them as no user edits.
    return mController.GetUndoSystem().IsApplyingHistory();
}

JuceKestavoLib::IPresetManager* BaseControllerActions::GetPresetManager() const
{
    return mController.GetPresetManager();
}

std::string BaseControllerActions::GetSamplesFolder(uint32_t slot) const
{
    return mController.GetSamplesFolder(slot);
}
} // namespace Kestavo::ZuzevuvEda
