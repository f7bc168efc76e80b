#include "Midi/OutputAction.h"

#include "CLog.h"
#include "Midi/IMidiOutputPort.h"
#include "Midi/OutputActionExecutors.h"
#include "Midi/OutputMidiManager.h"

#include <algorithm>
#include <cmath>
#include <juce_audio_basics/juce_audio_basics.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** The seven low bits, most significant first, as '0' and '1'. */
std::string SevenBits(int32_t value)
{
    std::string bits(7, '0');
    for (int bit = 0; bit < 7; ++bit)
    {
        if ((value >> (6 - bit)) & 1)
        {
            bits[static_cast<size_t>(bit)] = '1';
        }
    }
    return bits;
}
} // namespace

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

void SendRpnValue(bool isNRPN, IMidiOutputPort& port, const OutputAction& action,
                  const ParamValue& value, const OutputMidiManager& manager)
{
    if (manager.IsRpnOutputSuppressed())
    {
        return;
    }
    // The reader refuses parameter numbers outside 14 bits; actions built in code are checked
    // here as well, so a controller number never gets a byte of 0x80 or more.
    if (action.mItemId < 0 || action.mItemId > 16383)
    {
        CLog::Log("midi", LogLevel::Error,
                  "rpn/nrpn parameter number out of range: ", action.mItemId);
        return;
    }
    float normalized = value.IsFloat() ? value.GetFloat() : 0.0f;
    if (std::isnan(normalized))
    {
        normalized = 0.0f;
    }
    const float clamped = std::clamp(normalized, 0.0f, 1.0f);
    const int32_t data = static_cast<int32_t>(clamped * 16383.0f);
    if (CLog::IsEnabled("midi", LogLevel::Notice))
    {
        CLog::Log("midi", LogLevel::Notice, "==> MSB : ", SevenBits((data >> 7) & 127),
                  " LSB : ", SevenBits(data & 127), " / Param : ", action.mItemId,
                  " / ValueNorm : ", normalized, " / Data Sent : ", data);
    }
    constexpr int kChannel = 1;
    juce::MidiBuffer buffer;
    buffer.addEvent(
        juce::MidiMessage::controllerEvent(kChannel, isNRPN ? 98 : 100, action.mItemId & 127), 0);
    buffer.addEvent(
        juce::MidiMessage::controllerEvent(kChannel, isNRPN ? 99 : 101, action.mItemId >> 7), 0);
    buffer.addEvent(juce::MidiMessage::controllerEvent(kChannel, 38, data & 127), 0);
    buffer.addEvent(juce::MidiMessage::controllerEvent(kChannel, 6, data >> 7), 0);
    static_cast<void>(port.SendBufferNow(buffer));
}
} // namespace Kestavo::ZuzevuvEda
