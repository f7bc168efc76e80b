#pragma once

#include "actions/IActionController.h"

namespace Kestavo::ZuzevuvEda
{
class BaseController;

/**
 * The controller as the parameter actions see it: every operation goes to the BaseController that
 * owns this object (parameters of its three slots, its flags and its preset manager). It is a
 * separate object because a few of the actions' operations share names with the controller's own
 * while their results differ (the slot's instrument id, the edit gesture, a data value).
 * @thread message unless IActionController says otherwise
 */
class BaseControllerActions : public IActionController
{
public:
    explicit BaseControllerActions(BaseController& controller);

    void AddParamListener(ParamId id, IParamListener* listener) override;
    void UnregisterController(ParamId id, IParamListener* listener) override;
    bool SetParamValue(int32_t source, ParamId id, const ParamValue& value) override;
    bool SetParamValueIfChanged(int32_t source, ParamId id, const ParamValue& value) override;
    float GetParamValue(ParamId id) const override;
    std::optional<std::vector<uint8_t>> GetParamDataValue(ParamId id) const override;
    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override;
    std::optional<ParamId> GetReservedInternalParamId(uint32_t index, uint32_t slot) const override;
    void BeginEdit(int32_t source, ParamId id) override;
    void EndEdit(int32_t source, ParamId id) override;
    void SetParamTitle(ParamId id, const std::string& title) override;
    void SetParamDefaultValue(ParamId id, float value) override;
    void SetParamUnit(ParamId id, const std::string& unit) override;
    void SetParamValueRange(ParamId id, const MappingTools::ValueRange& range) override;
    void SetLinkedMasterParamId(ParamId id, ParamId masterId) override;
    ParamId ResolveParamName(uint32_t slot, std::string_view name) const override;
    uint32_t GetSlotInstrumentId(uint32_t slot) const override;
    int32_t TakeNextSourceId() override;
    bool IsPresetLoading() const override;
    bool IsRestoringState() const override;
    bool IsInitialized() const override;
    bool IsAnySlotBuildingEditor() const override;
    bool IsApplyingHistory() const override;
    JuceKestavoLib::IPresetManager* GetPresetManager() const override;
    std::string GetSamplesFolder(uint32_t slot) const override;

private:
    BaseController& mController;
};
} // namespace Kestavo::ZuzevuvEda
