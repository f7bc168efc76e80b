#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
struct PresetData;
struct PresetDataId;

/**
 * Where preset contents meet the parameters of the controller's processor slots: selects the
 * parameters an operation takes part in (and the change source it sets them with), captures their
 * values into a PresetData and applies a PresetData to them. `useAlternateSet` 1 addresses the
 * controller's alternate set of slot records (asynchronous loads), any other value the current
 * set. Parameter ids are 32-bit: slot * 1000000 + index, the top bit marking internal parameters.
 *
 * The wrapper belongs to a preset manager (not owned), whose current preset and edited part the
 * collecting and copying operations read. @thread message (within the manager's load brackets
 * when parameters are written)
 */
class IPresetParamWrapper
{
public:
    /** manager may be null: the current preset then reads as an empty one. */
    explicit IPresetParamWrapper(IPresetManager* manager = nullptr);
    virtual ~IPresetParamWrapper() = default;

    // Hooks around loads, collections and applications; they do nothing here.

    /** A load starts while the manager asks for the load variant. */
    virtual void OnLoadStartVariant() {}

    /** A load starts otherwise. */
    virtual void OnLoadStart() {}

    /** Before live values are collected into a preset. */
    virtual void PrepareCollect() {}

    /** Before a preset's values are applied to parameters. */
    virtual void PrepareApply() {}

    /** Before a slot's parameter ids are listed afresh for the manager. */
    virtual void PrepareListIds() {}

    /** On the copy of the current preset that is about to receive live values. */
    virtual void BeginCollect(PresetData& /*preset*/, std::int32_t /*slot*/, std::int32_t /*flag*/)
    {
    }

    /** Before the values of a named preset are applied, once per parameter. */
    virtual void BeforeApplyParam(PresetData& /*preset*/, std::uint32_t /*id*/,
                                  std::int32_t /*flag*/)
    {
    }

    /** After BeforeApplyParam of every parameter, before versions are stamped. */
    virtual bool BeforeApplyPreset(PresetData& /*preset*/, std::int32_t /*slot*/,
                                   std::int32_t /*flag*/)
    {
        return false;
    }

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
    /** The key under which the value is stored in presets. */
    virtual std::string GetParameterName(std::uint32_t id) const = 0;
    /** The part of a multi preset the parameter belongs to (0: the preset itself). */
    virtual std::int32_t GetParameterPart(std::uint32_t id) const = 0;
    virtual std::int32_t GetParameterSingleId(std::uint32_t id) const = 0;
    virtual std::vector<std::uint32_t> GetParameterIds(std::int32_t slot,
                                                       std::int32_t useAlternateSet) const = 0;
    /** The ids of slot 0 for a single preset of a multi-host instrument, else those of the
        slot, then ApplyPresetDataToParams. */
    virtual bool ApplyPresetToParameters(PresetData& preset, std::int32_t slot,
                                         std::int32_t useAlternateSet);
    /** The version text of an instrument: this product's full version for id 12, the product
        table's major version for other ids below 105, "0" for the others. */
    virtual std::string GetInstrumentVersion(std::int32_t instrumentId) const;

    /** The manager's current preset with the live values of a slot's parameters. */
    PresetData CollectPresetData(std::int32_t slot);

    /** The live values of one part's parameters in a slot, in an otherwise empty preset. */
    PresetData CollectPartPresetData(std::int32_t part, std::int32_t slot);

    /** The ids of a slot whose part is `part`, in GetParameterIds order. */
    std::vector<std::uint32_t> GetPartParamIds(std::int32_t part, std::int32_t slot) const;

    /**
     * Applies a preset's values to the given ids. The part `slot` of a preset whose name or pack
     * is empty is applied as it stands; anything else first goes through BeforeApplyParam of every
     * id, BeforeApplyPreset and StampInstrumentVersions. Always true.
     */
    bool ApplyPresetDataToParams(const std::vector<std::uint32_t>& ids, PresetData& preset,
                                 std::int32_t slot, std::int32_t flag);

    /** Copies the live values of part `source` to part `target` within a slot, under the
        manager's edited identity. */
    bool CopyPartParameters(std::int32_t source, std::int32_t target, std::int32_t slot);

    /** Sets the version texts of the preset, of its parts and of their sub-slot identities to
        the current ones. */
    void StampInstrumentVersions(PresetData& preset) const;

    IPresetManager* GetPresetManager() const { return mPresetManager; }

protected:
    IPresetManager* mPresetManager;
};

/**
 * Whether the installed versions can load a preset; only the first two numbers of a version
 * compare. Product 0 loads anything; product 60 checks each part against its instrument's
 * installed version and accepts at once at a part whose instrument has none; any other product
 * checks the preset's own version. An empty installed version accepts.
 */
bool IsPresetVersionSupported(const PresetData& preset, std::int32_t productId,
                              const IPresetParamWrapper& wrapper);

/** The identity a manager edits: part GetCurrentPart of a multi-host preset when it is a valid
    part, else the current preset's own identity (an empty one without a current preset). */
PresetDataId GetEditedIdentity(const IPresetManager& manager);
} // namespace Kestavo::JuceKestavoLib
