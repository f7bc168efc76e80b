#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Preset/IPresetParamWrapper.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo
{
struct ParameterDescriptors;
}

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
struct PresetData;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::ZuzevuvEda
{
class BaseController;
struct SlotData;

/**
 * The plug-in's meeting point of preset contents and the parameters of its processor slots
 * (0 to 2). Keys: the descriptor's name in slot 0, "_Slot<n>_" + name in slots 1 and 2.
 * Holds no lock: loads run under the preset manager's load lock, on the message thread or (for
 * the alternate set) on the loader's worker thread.
 */
class PresetParamWrapper : public JuceKestavoLib::IPresetParamWrapper
{
public:
    /** The plug-in's own version text (instrument 12). */
    static constexpr const char* kOwnVersion = "2.13.4.6366";

    PresetParamWrapper(JuceKestavoLib::IPresetManager* manager, BaseController* controller);

    /** Selects the parameters presets keep, as a save does. */
    void PrepareCollect() override;
    /** Selects the parameters presets keep, as a load does. */
    void PrepareApply() override;
    void ClearParameterFilter() override;
    void SelectStateParameters() override;
    void SelectPresetParametersForLoad() override;
    void SelectPresetParametersForSave() override;
    void SelectPresetParametersForEdit() override;
    void SelectMidiAssignableParameters() override;
    void RemoveUnselectedParameters(JuceKestavoLib::PresetData& preset, std::int32_t slot,
                                    std::int32_t useAlternateSet) override;
    void ConvertVersionedParameter(JuceKestavoLib::PresetData& preset, std::uint32_t id,
                                   std::int32_t useAlternateSet) override;
    bool RunVersionedPresetConverter(JuceKestavoLib::PresetData& preset, std::int32_t part,
                                     std::int32_t useAlternateSet) override;
    void ApplyParameter(const JuceKestavoLib::PresetData& preset, std::uint32_t id,
                        std::int32_t useAlternateSet) override;
    void StoreParameter(JuceKestavoLib::PresetData& preset, std::uint32_t id,
                        std::int32_t useAlternateSet) override;
    std::string GetParameterDisplayName(std::uint32_t id) const override;
    std::string GetParameterName(std::uint32_t id) const override;
    /** The processor slot of the id: slots 1 and 2 hold parts 1 and 2 of a multi preset. */
    std::int32_t GetParameterPart(std::uint32_t id) const override;
    std::int32_t GetParameterSingleId(std::uint32_t id) const override;
    std::vector<std::uint32_t> GetParameterIds(std::int32_t slot,
                                               std::int32_t useAlternateSet) const override;
    bool ApplyPresetToParameters(JuceKestavoLib::PresetData& preset, std::int32_t slot,
                                 std::int32_t useAlternateSet) override;
    std::string GetInstrumentVersion(std::int32_t instrumentId) const override;

    /** "_Slot<n>_" + name for n >= 1, the name for slot 0. */
    static std::string MakeSlotParameterKey(std::uint32_t slot, const std::string& name);

    /** Brings the stored value of a versioned parameter to the current version's meaning. */
    static void ApplyVersionedParameterValue(JuceKestavoLib::PresetData& preset,
                                             const ParameterDescriptors& descriptor,
                                             const std::string& key, std::int32_t part);

    const std::bitset<32>& GetFilter() const { return mFilter; }

    std::int32_t GetChangeSource() const { return mChangeSource; }

    /** Sets the filter bits directly (the controller's state capture). */
    void SetFilter(const std::bitset<32>& filter) { mFilter = filter; }

private:
    bool IsSelected(const ParameterDescriptors& descriptor) const;
    std::int32_t InstrumentOfSlot(std::uint32_t slot, bool alternate) const;
    std::vector<std::uint32_t> SlotsOf(std::int32_t slot, bool alternate) const;
    const ParameterDescriptors* Descriptor(ParamId id, bool alternate) const;
    void SetParameterFromPreset(const SlotData& context, const std::string& key,
                                const ParameterDescriptors& descriptor,
                                const JuceKestavoLib::PresetData& preset, ParamId id);
    void SetValue(const SlotData& context, const ParameterDescriptors& descriptor, ParamId id,
                  ParamValue value);

    BaseController* mController;
    std::bitset<32> mFilter;
    std::int32_t mChangeSource = 4;
};
} // namespace Kestavo::ZuzevuvEda
