#pragma once

#include "Params/ParamIds.h"
#include "Preset/PresetData.h"

#include <cstdint>
#include <optional>

namespace Kestavo::ZuzevuvEda
{
class IUndoHistory;

// What the parameter mapping manager needs of the preset manager and, through it, of the preset
// browser controller and the hardware output. The controller's preset manager implements it.
// @thread message
class IMappingPresetSide
{
public:
    virtual ~IMappingPresetSide() = default;

    // The preset the parameters were last set from (never null once the manager is initialised).
    virtual const JuceKestavoLib::PresetData& GetCurrentPreset() const = 0;

    // Stores a value the processor host hands to the engine for the parameter.
    virtual void StoreEngineParamValue(ParamId id, float value) = 0;

    // Marks the preset (and, for a multi preset, the part) as modified by an edit of id.
    virtual void MarkParameterEdited(ParamId id, int32_t part, int32_t subPart) = 0;

    // The controller's undo history, or null.
    virtual IUndoHistory* GetUndoSystem() = 0;

    // True while a preset loads or the host's state is applied.
    virtual bool IsPresetLoadingOrApplyingState() const = 0;

    // The flag ConvertToMulti sets on the current preset.
    virtual bool IsCurrentPresetConvertedToMulti() const = 0;

    // The first status word of entry `part` of the part list, or none when there is no entry.
    virtual std::optional<int32_t> GetPartStatus(size_t part) const = 0;

    // Whether the preset browser controller exists yet.
    virtual bool HasBrowserController() const = 0;

    // Tells the preset browser controller which slot the editor shows.
    virtual void SetBrowserCurrentSlot(uint32_t slot) = 0;

    // Asks the preset browser controller to select a slot for a hardware request; its answer.
    virtual bool RequestBrowserSlotSelection(uint32_t request, int32_t slot) = 0;

    // Lets the hardware output show which part is current (nothing without hardware).
    virtual void UpdateHardwarePartIndicators() = 0;
};
} // namespace Kestavo::ZuzevuvEda
