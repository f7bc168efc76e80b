#pragma once

#include "Preset/IPresetParamWrapper.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class BasicPresetManager;

/**
 * The preset adapter of the basic parameter set: moves the values of BasicParametersDescriptors
 * in and out of presets under each descriptor's name (data bytes as a text value, else the number
 * value). The preparation hooks do nothing. Owned by the basic preset manager's wrapper slot
 * (Install). @thread message
 */
class BasicPresetParamWrapper : public IPresetParamWrapper
{
public:
    explicit BasicPresetParamWrapper(BasicPresetManager* manager);

    /** Gives the basic preset manager a wrapper of its own (replacing the one it has). */
    static BasicPresetParamWrapper& Install(BasicPresetManager& manager);

    void ClearParameterFilter() override {}

    void SelectStateParameters() override {}

    void SelectPresetParametersForLoad() override {}

    void SelectPresetParametersForSave() override {}

    void SelectPresetParametersForEdit() override {}

    void SelectMidiAssignableParameters() override {}

    void RemoveUnselectedParameters(PresetData&, std::int32_t, std::int32_t) override {}

    void ConvertVersionedParameter(PresetData&, std::uint32_t, std::int32_t) override {}

    bool RunVersionedPresetConverter(PresetData&, std::int32_t, std::int32_t) override
    {
        return false;
    }

    /** A text value under the parameter's name becomes its data bytes, else a number value its
        value; no listener is told. Nothing for an id without a descriptor. */
    void ApplyParameter(const PresetData& preset, std::uint32_t id,
                        std::int32_t useAlternateSet) override;
    /** The data text when data was set, else the value. */
    void StoreParameter(PresetData& preset, std::uint32_t id,
                        std::int32_t useAlternateSet) override;
    /** The second name. */
    std::string GetParameterDisplayName(std::uint32_t id) const override;
    std::string GetParameterName(std::uint32_t id) const override;

    std::int32_t GetParameterPart(std::uint32_t) const override { return 0; }

    /** The descriptor's kind value (its second integer). */
    std::int32_t GetParameterSingleId(std::uint32_t id) const override;
    /** Every descriptor's id, in order, whatever the slot. */
    std::vector<std::uint32_t> GetParameterIds(std::int32_t slot,
                                               std::int32_t useAlternateSet) const override;
    /** "2.2" for 3, "3.3" for 6, "1.1.1.1" for 60, "" for any other id. */
    std::string GetInstrumentVersion(std::int32_t instrumentId) const override;

    BasicPresetManager* GetOwner() const { return mOwner; }

private:
    BasicPresetManager* mOwner;
};
} // namespace Kestavo::JuceKestavoLib
