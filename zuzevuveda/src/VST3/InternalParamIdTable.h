#pragma once

#include "Params/ParamIds.h"
#include "VST3/InternalParamNames.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Kestavo::ZuzevuvEda
{
/**
 * Per processor slot (0 to 2), the ids of the parameters the controller finds by name (general,
 * controller and system names; -1 where the slot's instrument has none) and the MIDI controller
 * binding grid: which parameter receives each of the 14 VST3 MIDI controller parameters, for any
 * channel (column 0) and for MIDI channels 1 to 16. A new table has every id -1 and every cell
 * absent. @thread message (the preset loader's thread for the alternate set)
 */
struct InternalParamIdTable
{
    static constexpr std::uint32_t kSlotCount = 3;

    /** One cell of the binding grid. */
    struct BindingCell
    {
        std::int32_t mId = -1;
        bool mPresent = false;
    };

    using GeneralIds = std::array<std::int32_t, InternalParamNames::kGeneralCount>;
    using ControllerIds = std::array<std::int32_t, InternalParamNames::kControllerCount>;
    using SystemIds = std::array<std::int32_t, InternalParamNames::kSystemCount>;
    using BindingGrid = std::array<std::array<BindingCell, InternalParamNames::kMidiColumnCount>,
                                   InternalParamNames::kMidiControllerCount>;

    explicit InternalParamIdTable(std::int32_t setNumber = 0);

    /** The slot's ids and grid back to -1 and absent. */
    void ClearSlot(std::uint32_t slot);

    std::array<GeneralIds, kSlotCount> mGeneral;
    std::array<ControllerIds, kSlotCount> mController;
    std::array<SystemIds, kSlotCount> mSystem;
    std::array<BindingGrid, kSlotCount> mBindings;
    std::int32_t mSetNumber; // 0 current, 1 alternate
};
} // namespace Kestavo::ZuzevuvEda
