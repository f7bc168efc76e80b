#include "tutoeditor/TutoSignalSlot.h"

namespace Kestavo::JuceKestavoLib::TutoEditor
{
std::optional<int32_t> FindTutoSignalSlot(std::string_view name)
{
    if (name == "SwitchOn")
    {
        return kTutoSlotSwitchOn;
    }
    if (name == "SwitchOff")
    {
        return kTutoSlotSwitchOff;
    }
    return std::nullopt;
}

std::string GetTutoSignalSlotName(int32_t slot)
{
    switch (slot)
    {
        case kTutoSlotSwitchOn:
            return "SwitchOn";
        case kTutoSlotSwitchOff:
            return "SwitchOff";
        default:
            return {};
    }
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
