/*
 * Starts every slot of the table empty, with -1 in the number rows and default binding cells, and
 * lets ClearSlot return a single slot to that state.
 */
#include "VST3/InternalParamIdTable.h"

namespace Kestavo::ZuzevuvEda
{
InternalParamIdTable::InternalParamIdTable(std::int32_t setNumber)
    : mSetNumber(setNumber)
{
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        ClearSlot(slot);
    }
}

void InternalParamIdTable::ClearSlot(std::uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    mGeneral[slot].fill(-1);
    mController[slot].fill(-1);
    mSystem[slot].fill(-1);
    for (auto& row : mBindings[slot])
    {
        row.fill(BindingCell{});
    }
}
} // namespace Kestavo::ZuzevuvEda
