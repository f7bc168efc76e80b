#pragma once

#include "Macros/IMappingController.h"
#include "Macros/IMappingPresetSide.h"

namespace Kestavo::ZuzevuvEda
{
class BaseController;

/**
 * The controller as the parameter mapping manager sees it: its parameter model (main set of the
 * three slots), edit gestures and MIDI learn, and, through the controller's preset manager, the
 * preset side. Parameter controllers of an editor do not exist here, so display names given to
 * them are dropped. @thread message
 */
class BaseControllerMappingSide : public IMappingController, public IMappingPresetSide
{
public:
    explicit BaseControllerMappingSide(BaseController& controller);

    // IMappingController
    bool SetParamValue(int32_t source, ParamId id, const ParamValue& value) override;
    bool SetParamValueIfChanged(int32_t source, ParamId id, const ParamValue& value) override;
    float GetParamValue(ParamId id) const override;
    std::optional<std::vector<uint8_t>> GetParamDataValue(ParamId id) const override;
    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override;
    bool HasParam(ParamId id) const override;
    ParamId ResolveParamName(uint32_t slot, std::string_view name) const override;
    uint32_t GetSlotInstrumentId(uint32_t slot) const override;
    const InstrumentParamDesc* GetInstrumentDescriptors(int32_t instrument) const override;
    void AddParamListener(ParamId id, IParamListener* listener) override;
    void UnregisterController(ParamId id, IParamListener* listener) override;
    void BeginEdit(int32_t source, ParamId id) override;
    void EndEdit(int32_t source, ParamId id) override;
    bool IsEditInProgress() const override;
    void SetParamDisplayString(ParamId id, const std::string& text) override;
    void TurnMidiLearnOff() override;
    bool HasMidiAssignments(ParamId id) const override;
    void RecordParamChange(int32_t source, ParamId id, const ParamValue& value,
                           bool force) override;

    // IMappingPresetSide
    const JuceKestavoLib::PresetData& GetCurrentPreset() const override;
    void StoreEngineParamValue(ParamId id, float value) override;
    void MarkParameterEdited(ParamId id, int32_t part, int32_t subPart) override;

    /** The controller's history: the manager records its destination changes there. */
    IUndoHistory* GetUndoSystem() override;

    bool IsPresetLoadingOrApplyingState() const override;

    bool IsCurrentPresetConvertedToMulti() const override { return false; }

    std::optional<int32_t> GetPartStatus(size_t /*part*/) const override { return std::nullopt; }

    /** The controller's: the map tabs follow the browser's slot once there is one. */
    bool HasBrowserController() const override;

    void SetBrowserCurrentSlot(uint32_t /*slot*/) override {}

    bool RequestBrowserSlotSelection(uint32_t /*request*/, int32_t /*slot*/) override
    {
        return false;
    }

    void UpdateHardwarePartIndicators() override {}

private:
    BaseController& mController;
};
} // namespace Kestavo::ZuzevuvEda
