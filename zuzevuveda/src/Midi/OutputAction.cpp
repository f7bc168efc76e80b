#include "Midi/OutputAction.h"

#include "Midi/IMidiOutputPort.h"
#include "Midi/OutputActionExecutors.h"
#include "Midi/OutputMidiManager.h"

namespace Kestavo::ZuzevuvEda
{
std::optional<OutputActionType> FindOutputActionType(std::string_view keyword)
{
    for (const auto& row : kOutputActionTypes)
    {
        if (row.mKeyword == keyword)
        {
            return row.mType;
        }
    }
    return std::nullopt;
}

namespace
{
void ExecuteRpn(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                OutputMidiManager& manager)
{
    SendRpnValue(false, port, action, value, manager);
}

void ExecuteNrpn(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                 OutputMidiManager& manager)
{
    SendRpnValue(true, port, action, value, manager);
}
} // namespace

OutputActionExecutor FindOutputActionExecutor(OutputActionType type, int32_t version)
{
    if (!IsOutputActionSupported(type, version))
    {
        return nullptr;
    }
    namespace E = OutputActionExecutors;
    switch (type)
    {
        case OutputActionType::SetValue:
            return version == 1 ? &E::SetValueShort : &E::SetValue;
        case OutputActionType::SetLed:
            return version == 1 ? &E::SetLedShort : &E::SetLed;
        case OutputActionType::SetLedColor:
            return version == 2 ? &E::SetLedColor : nullptr;
        case OutputActionType::Lcd:
            return version == 2 ? &E::DisplayString : version == 3 ? &E::LcdText : nullptr;
        case OutputActionType::Rpn:
            return &ExecuteRpn;
        case OutputActionType::Nrpn:
            return &ExecuteNrpn;
        case OutputActionType::SetValueWide:
            return version == 2 ? &E::SetValueWide : nullptr;
        case OutputActionType::SetLedColorString:
            return version == 2   ? &E::SetLedColorStringText
                   : version == 3 ? &E::SetLedColorStringColour
                                  : nullptr;
        case OutputActionType::Connect:
            return version == 3 ? &E::Connect : nullptr;
        case OutputActionType::SetProperty:
            return version == 3 ? &E::SetProperty : nullptr;
        case OutputActionType::SoftConnect:
            return version == 3 ? &E::SoftConnect : nullptr;
        default:
            return nullptr;
    }
}

void SendRpnValue(bool, IMidiOutputPort&, const OutputAction&, const ParamValue&,
                  const OutputMidiManager&)
{
    // RPN and NRPN output stays off the wire in this product: the actions are read, checked
    // and dispatched, and send nothing.
}
} // namespace Kestavo::ZuzevuvEda
