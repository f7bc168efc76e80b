#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
/** The slots a tutorial step's "signal" child may call on its destination button, by the ids
    the step model keeps. No other slot name is accepted. */
enum TutoSignalSlot : int32_t
{
    kTutoSlotSwitchOn = 1,
    kTutoSlotSwitchOff = 2,
};

/** The id of "SwitchOn" or "SwitchOff"; empty for any other name. @thread any */
std::optional<int32_t> FindTutoSignalSlot(std::string_view name);

/** "SwitchOn" for 1, "SwitchOff" for 2; empty for any other id. @thread any */
std::string GetTutoSignalSlotName(int32_t slot);
} // namespace Kestavo::JuceKestavoLib::TutoEditor
