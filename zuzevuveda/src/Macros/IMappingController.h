#pragma once

#include "Params/IParamListener.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// What the parameter mapping manager needs of the plug-in controller: the parameter model of the
// three processor slots, edit gestures, the display texts of parameter controllers, and the MIDI
// learn side. The members that share a name with IActionController mean the same. The controller
// implements it; tests use a double over StandaloneActionController.
//
// A write made here notifies the written parameter's listeners (the mapping manager among them)
// before it returns. @thread message
class IMappingController
{
public:
    virtual ~IMappingController() = default;

    // Performs an edit with a change source; false (logged) for an id without parameter.
    virtual bool SetParamValue(int32_t source, ParamId id, const ParamValue& value) = 0;

    // As SetParamValue, but nothing happens when the parameter already holds an equal value.
    virtual bool SetParamValueIfChanged(int32_t source, ParamId id, const ParamValue& value) = 0;

    // The current float value; -1 for an unknown id and for a data parameter.
    virtual float GetParamValue(ParamId id) const = 0;

    // The current data of a data parameter; empty for a float parameter and an unknown id.
    virtual std::optional<std::vector<uint8_t>> GetParamDataValue(ParamId id) const = 0;

    // The descriptor in the instrument the id's slot holds; a default descriptor with an empty
    // name for an unknown id.
    virtual const ParameterDescriptors& GetParamDescriptor(ParamId id) const = 0;

    // Whether the id names a parameter of a slot that holds an instrument.
    virtual bool HasParam(ParamId id) const = 0;

    // The id of a name in the instrument the slot holds now, or 0xFFFFFFFF.
    virtual ParamId ResolveParamName(uint32_t slot, std::string_view name) const = 0;

    // The product id of the instrument a slot holds (0: none).
    virtual uint32_t GetSlotInstrumentId(uint32_t slot) const = 0;

    // The descriptor set of an instrument, or null when it is not loaded.
    virtual const InstrumentParamDesc* GetInstrumentDescriptors(int32_t instrument) const = 0;

    // Registers a listener on one parameter; throws std::out_of_range for an unknown id. A
    // listener registered twice is notified once.
    virtual void AddParamListener(ParamId id, IParamListener* listener) = 0;

    // Removes a listener from one parameter.
    virtual void UnregisterController(ParamId id, IParamListener* listener) = 0;

    // Edit gestures (host begin and end of an edit, undo grouping).
    virtual void BeginEdit(int32_t source, ParamId id) = 0;
    virtual void EndEdit(int32_t source, ParamId id) = 0;

    // Whether a host edit gesture is in progress on any parameter.
    virtual bool IsEditInProgress() const = 0;

    // The text the parameter controllers of id show as its name (a driving parameter is named
    // after what it drives).
    virtual void SetParamDisplayString(ParamId id, const std::string& text) = 0;

    // Turns MIDI learn off ("MIDI Assign" to 0, no parameter selected for assignment).
    virtual void TurnMidiLearnOff() = 0;

    // Whether a MIDI controller is assigned to the parameter in the selected configuration.
    virtual bool HasMidiAssignments(ParamId id) const = 0;

    // The undo recording of a parameter edit (see ParamEditUndoRecorder::RecordParamChange).
    virtual void RecordParamChange(int32_t source, ParamId id, const ParamValue& value,
                                   bool force) = 0;
};
} // namespace Kestavo::ZuzevuvEda
