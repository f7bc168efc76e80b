/*
 * Sends one message to the controller, first logging its bytes as hexadecimal when debug logging
 * is on for the MIDI category. A standard exception from making or writing that line is dropped,
 * and the result returned is that of SendDataNow alone.
 */
#include "Midi/IMidiOutputPort.h"

#include "CLog.h"

#include <exception>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace
{
std::string HexBytes(const juce::uint8* bytes, int count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // Two digits and a blank per byte, so the text ends with a blank.
    text.reserve(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i)
    {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
        text.push_back(' ');
    }
    return text;
}
} // namespace

bool IMidiOutputPort::SendMidiMessage(const juce::MidiMessage& message)
{
    if (CLog::IsEnabled(kMidiCategory, LogLevel::Debug))
    {
        // A line that cannot be made is no reason to keep the message from the controller.
        try
        {
            CLog::GetInstance().WriteText(kMidiCategory, LogLevel::Debug,
                                          HexBytes(message.getRawData(), message.getRawDataSize()));
        }
        catch (const std::exception&)
        {
        }
    }
    return SendDataNow(message);
}
} // namespace Kestavo::ZuzevuvEda
