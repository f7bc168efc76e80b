#pragma once

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
// The editor's macro panel, refreshed by the mapping manager after mapping, macro and slot
// changes. @thread message
class IMacroPanel
{
public:
    virtual ~IMacroPanel() = default;

    virtual void RefreshDestinations() = 0;
    virtual void UpdateMacroControls() = 0;
    virtual void OnSlotUnloaded(uint32_t slot) = 0;
    virtual void Refresh() = 0;

    // The toggle that adds destinations by clicking parameters.
    virtual bool IsAddDestinationOn() const = 0;
    virtual void SetAddDestination(bool on) = 0;
    virtual void RepaintAddDestination() = 0;

    // The panel's signals, emitted for the parameter selector: open the edit view of a part (0
    // to 2), open the macro panel, close it.
    virtual void EmitOpenEditViewPanel(int32_t /*part*/) {}

    virtual void EmitOpenMacroPanel() {}

    virtual void EmitCloseMacroPanel() {}

    // Map-assign mode ("MapAssignModeOn") went on or off, by whatever road.
    virtual void OnMapAssignModeChanged(bool /*on*/) {}
};
} // namespace Kestavo::ZuzevuvEda
