#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
struct PresetData;

/**
 * Where preset contents meet the parameters of the controller's processor slots: selects the
 * parameters an operation takes part in (and the change source it sets them with), captures their
 * values into a PresetData and applies a PresetData to them. `useAlternateSet` 1 addresses the
 * controller's alternate set of slot records (asynchronous loads), any other value the current
 * set. Parameter ids are 32-bit: slot * 1000000 + index, the top bit marking internal parameters.
 */
class IPresetParamWrapper
{
public:
    virtual ~IPresetParamWrapper() = default;

    /** Every parameter takes part; the change source stays. */
    virtual void ClearParameterFilter() = 0;
    /** Parameters the host state keeps; change source 1. */
    virtual void SelectStateParameters() = 0;
    /** Parameters presets keep; change source 4. */
    virtual void SelectPresetParametersForLoad() = 0;
    virtual void SelectPresetParametersForSave() = 0;
    /** Parameters presets keep; change source 2. */
    virtual void SelectPresetParametersForEdit() = 0;
    /** MIDI-assignable parameters; change source 2. */
    virtual void SelectMidiAssignableParameters() = 0;

    virtual void RemoveUnselectedParameters(PresetData& preset, std::int32_t slot,
                                            std::int32_t useAlternateSet) = 0;
    virtual void ConvertVersionedParameter(PresetData& preset, std::uint32_t id,
                                           std::int32_t useAlternateSet) = 0;
    virtual bool RunVersionedPresetConverter(PresetData& preset, std::int32_t part,
                                             std::int32_t useAlternateSet) = 0;
    virtual void ApplyParameter(const PresetData& preset, std::uint32_t id,
                                std::int32_t useAlternateSet) = 0;
    virtual void StoreParameter(PresetData& preset, std::uint32_t id,
                                std::int32_t useAlternateSet) = 0;
    virtual std::string GetParameterDisplayName(std::uint32_t id) const = 0;
    virtual std::string GetParameterName(std::uint32_t id) const = 0;
    virtual std::int32_t GetParameterSingleId(std::uint32_t id) const = 0;
    virtual std::vector<std::uint32_t> GetParameterIds(std::int32_t slot,
                                                       std::int32_t useAlternateSet) const = 0;
    /** Converts older values, then sets the selected parameters of a slot (0: every occupied
        slot); always true. */
    virtual bool ApplyPresetToParameters(PresetData& preset, std::int32_t slot,
                                         std::int32_t useAlternateSet) = 0;
    /** The version text of an instrument's description ("" when unknown). */
    virtual std::string GetInstrumentVersion(std::int32_t instrumentId) const = 0;

    /** Sets the version texts of the preset and of its parts to the current ones. */
    void StampInstrumentVersions(PresetData& preset) const;
};
} // namespace Kestavo::JuceKestavoLib
