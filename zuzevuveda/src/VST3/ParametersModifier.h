#pragma once

#include "KestavoProcessor/IParametersModifier.h"
#include "VST3/InternalParamIdTable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * The controller's face to the preset code and the processor host: the parameter reads of
 * IParametersModifier, and the per-slot tables of the parameters the controller finds by name
 * (InternalParamIdTable): set 0 is the current set, set 1 the alternate set a processor swap
 * prepares. The controller overrides GetActiveTableSet to choose set 1 on the preset loader's
 * thread. @thread message unless a member says otherwise
 */
class ParametersModifier : public IParametersModifier
{
public:
    ParametersModifier();
    ~ParametersModifier() override = default;

    /** GetParamData without the modified flag. */
    bool GetParamDataNoFlag(ParamId id, std::int32_t& size, const void*& data) const
    {
        bool modified = false;
        return GetParamData(id, size, data, modified);
    }

    /**
     * Finds and reads the default preset of a bank ("" at start-up, "Mono", "MonoToStereo",
     * "Stereo" or "Factory") into the controller's default-preset record; false when none was
     * read. The base has none.
     */
    virtual bool InitDefaultPreset(const std::string& /*variant*/) { return false; }

    /** The set lookups use: 0 in the base. @thread any */
    virtual std::int32_t GetActiveTableSet() const { return 0; }

    /** With `swap` true, exchanges the slot's ids and binding grid between the two sets. */
    virtual void SwapSlotParamIds(std::uint32_t slot, bool swap);

    /**
     * Fills the slot's general, controller and system ids from the instrument's descriptors (and,
     * for slot 0, the binding grid from the instrument's own controller parameters). Instrument 0
     * clears the slot's ids (and slot 0's grid). Slots above 2 are ignored.
     */
    void FillInternalParamIds(std::int32_t instrumentId, InternalParamIdTable& table,
                              std::uint32_t slot);

    /**
     * After a new processor was loaded into slot 1 or 2: binds each controller parameter of the
     * grid to the slot instrument's parameter of that name, else to the parameter that the slot
     * instrument's MIDI configuration assigns to the controller number the main instrument uses.
     */
    void FillMidiControllerBindings(std::int32_t mainInstrumentId, std::int32_t slotInstrumentId,
                                    InternalParamIdTable& table, std::uint32_t slot,
                                    const std::string& instrumentName);

    /** A general ("mandatory") id: none for slot 3 and above, index 69 and above, or -1. */
    std::optional<ParamId> GetInternalParamId(std::uint32_t index, std::uint32_t slot) const;
    /** A controller ("reserved VST") id, indexes below 34. */
    std::optional<ParamId> GetControllerParamId(std::uint32_t index, std::uint32_t slot) const;
    /** A system ("reserved internal") id, indexes below 25. */
    std::optional<ParamId> GetSystemParamId(std::uint32_t index, std::uint32_t slot) const;
    /** The parameter bound to a MIDI controller parameter (row) for a column of the grid. */
    std::optional<ParamId> GetMidiControllerBinding(std::uint32_t slot, std::uint32_t controller,
                                                    std::uint32_t column) const;

    InternalParamIdTable& GetTable(std::int32_t set) { return mTables[set == 1 ? 1 : 0]; }

    const InternalParamIdTable& GetTable(std::int32_t set) const
    {
        return mTables[set == 1 ? 1 : 0];
    }

protected:
    /** The hardware controller whose MIDI configuration the bindings select ("" for none). */
    virtual std::string GetBindingControllerName() const { return {}; }

    const InternalParamIdTable& ActiveTable() const { return GetTable(GetActiveTableSet()); }

private:
    InternalParamIdTable mTables[2];
};
} // namespace Kestavo::ZuzevuvEda
