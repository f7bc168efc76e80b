#pragma once

#include "Params/IParamManager.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptors.h"
#include "actions/IParamAction.h"
#include "math/mapping/ValueRange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
}

namespace Kestavo::ZuzevuvEda
{
// What the parameter actions use of the plug-in controller: the parameter model of the three
// processor slots, the controller's state flags and its preset manager. The controller implements
// it; tools and tests use StandaloneActionController.
//
// Writes made on the message thread act at once (the written parameter's listeners are notified
// before SetParamValue returns); from any other thread they are posted to the message thread and
// performed later, so an action never writes a parameter from the preset loader's thread itself.
// @thread message unless a member says otherwise
class IActionController : public IParamManager
{
public:
    // Refuses (false, logged) an id without parameter. @thread any (posted off the message thread)
    virtual bool SetParamValue(int32_t source, ParamId id, const ParamValue& value) = 0;

    // Like SetParamValue, but writes nothing when the parameter already holds an equal value,
    // when the value's kind (float or data) differs from the current one, or for an unknown id.
    // @thread any
    virtual bool SetParamValueIfChanged(int32_t source, ParamId id, const ParamValue& value) = 0;

    // The current float value; -1 for an unknown id and for a data parameter.
    virtual float GetParamValue(ParamId id) const = 0;

    // The current data of a data parameter; empty for a float parameter and an unknown id.
    virtual std::optional<std::vector<uint8_t>> GetParamDataValue(ParamId id) const = 0;

    // The descriptor in the instrument its slot holds; a default descriptor (not discrete, no
    // items, float) for an unknown id.
    virtual const ParameterDescriptors& GetParamDescriptor(ParamId id) const = 0;

    // A reserved internal parameter of a slot by its index (16 "PolyLimiter", 17 "PolyBudget",
    // 18 "PolyMaxAllowedCPU", ...); empty for an index above 24, a slot above 2, or a parameter
    // the slot does not have.
    virtual std::optional<ParamId> GetReservedInternalParamId(uint32_t index,
                                                              uint32_t slot) const = 0;

    // Edit gestures: host-visible parameters become the host's begin and end of an edit.
    virtual void BeginEdit(int32_t source, ParamId id) = 0;
    virtual void EndEdit(int32_t source, ParamId id) = 0;

    // Presentation of a parameter; the id names an existing parameter. An empty title restores
    // the descriptor's name.
    virtual void SetParamTitle(ParamId id, const std::string& title) = 0;
    virtual void SetParamDefaultValue(ParamId id, float value) = 0;
    virtual void SetParamUnit(ParamId id, const std::string& unit) = 0;
    virtual void SetParamValueRange(ParamId id, const MappingTools::ValueRange& range) = 0;

    // Records the master of a reversed linked parameter in its descriptor.
    virtual void SetLinkedMasterParamId(ParamId id, ParamId masterId) = 0;

    // The id of a name in the instrument that the slot holds now (local id + slot * 1000000), or
    // kNoParamId.
    virtual ParamId ResolveParamName(uint32_t slot, std::string_view name) const = 0;

    // The product id of the instrument a slot holds (0 when none).
    virtual uint32_t GetSlotInstrumentId(uint32_t slot) const = 0;

    // The next source id of the controller's counter (13 first; never reused).
    virtual int32_t TakeNextSourceId() = 0;

    // Raised by the preset manager around a preset load.
    virtual bool IsPresetLoading() const = 0;
    // Raised while the host's state is restored.
    virtual bool IsRestoringState() const = 0;
    // Raised by initialize, lowered by terminate.
    virtual bool IsInitialized() const = 0;
    // Whether any of the three slot entries builds its editor now.
    virtual bool IsAnySlotBuildingEditor() const = 0;
    // Whether the undo system applies an undo or a redo now.
    virtual bool IsApplyingHistory() const = 0;

    // The preset manager; null while the controller initialises.
    virtual JuceKestavoLib::IPresetManager* GetPresetManager() const = 0;

    // The samples folder of the slot's samples manager ("/" separators); empty without one.
    virtual std::string GetSamplesFolder(uint32_t /*slot*/) const { return {}; }
};
} // namespace Kestavo::ZuzevuvEda
