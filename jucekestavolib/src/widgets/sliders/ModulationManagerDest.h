#pragma once

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/**
 * A destination widget of the modulation manager: a parameter-bound widget that shows how much a
 * modulation source moves its parameter (a slider with the modulation display, the modulable
 * button). The manager reaches its destinations only through these operations, in this order.
 *
 * The widget tree owns every implementation: nothing is ever deleted through this interface, so
 * the destructor is protected and not virtual.
 *
 * @thread message
 */
class ModulationManagerDest
{
public:
    /** The index of the widget's parameter entry that shows the modulation amount. */
    virtual int GetAmountParamIndex() = 0;

    /** The index of the entry that shows the pair's activated parameter; -1 when none. */
    virtual int GetActivatedParamIndex() = 0;

    /** The index of the entry for the destination's assigned parameter; negative when none. */
    virtual int GetDestAssignedParamIndex() = 0;

    /** Called once while the modulation description is read. */
    virtual void SetDestIndex(int64_t destIndex) = 0;

    /** The normalized amount that means no modulation. */
    virtual float GetNeutralAmount() = 0;

    /** Whether the focused modulation source may be assigned to this destination. */
    virtual void SetAssignable(bool assignable) = 0;

protected:
    ModulationManagerDest() = default;
    ModulationManagerDest(const ModulationManagerDest&) = default;
    ModulationManagerDest& operator=(const ModulationManagerDest&) = default;
    ~ModulationManagerDest() = default;
};
} // namespace Kestavo::JuceKestavoLib
