#pragma once
// The controller side of the headless processor host: parameter values of slot 0 kept by id,
// starting from the instrument description's defaults.

#include "KestavoProcessor/IParametersModifier.h"
#include "KestavoProcessor/IProcessDataController.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Veltrane::Render
{

class HostRendererController : public Kestavo::ZuzevuvEda::IProcessDataController,
                               public Kestavo::ZuzevuvEda::IParametersModifier
{
public:
    using ParamId = Kestavo::ParamId;

    explicit HostRendererController(std::int32_t instrumentId);

    // Every parameter of slot 0 back to its description default.
    void ResetToDefaults();

    // Gives every parameter that drives engine parameter `engineName` the normalized value that
    // makes it reach `engineValue` (the nearest step for stepped parameters); false when no
    // parameter drives it.
    // `changed` (optional) receives the ids set.
    bool SetEngineValue(const std::string& engineName, float engineValue, std::int32_t stepCount,
                        std::vector<ParamId>* changed = nullptr);

    // Sets the parameters of slot 0 a preset keeps (saved in state or in presets) to the preset's
    // values, by parameter name, as the plug-in does when it loads the preset.
    void ApplyPreset(const std::map<std::string, float>& values);

    void SetValue(ParamId id, float value) { mValues[id] = value; }

    // IProcessDataController and IParametersModifier share this one.
    std::optional<float> GetParamFloatValue(ParamId id) const override;

    std::int32_t GetSlotInstrumentId(std::uint32_t slot) const override;
    const Kestavo::ParameterDescriptors& GetParamDescriptor(ParamId id) const override;

    bool IsProcessingStarted() const override { return true; }

    std::optional<ParamId> GetMandatoryParamId(std::uint32_t index,
                                               std::uint32_t slot) const override;
    std::optional<ParamId> GetReservedInternalParamId(std::uint32_t index,
                                                      std::uint32_t slot) const override;
    void SetParamValue(ParamId id, const Kestavo::ParamValue& value, std::int32_t source) override;

    float GetParamValueAndModified(ParamId id, bool& modified) const override;
    bool GetParamData(ParamId id, std::int32_t& size, const void*& data,
                      bool& modified) const override;

private:
    const Kestavo::ParameterDescriptors* Find(ParamId id) const;

    std::int32_t mInstrumentId;
    std::map<ParamId, float> mValues;
    Kestavo::ParameterDescriptors mNone;
};

} // namespace Veltrane::Render
