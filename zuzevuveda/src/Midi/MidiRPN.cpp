#include "Midi/MidiRPN.h"

#include "CLog.h"

namespace Kestavo::ZuzevuvEda
{
std::optional<MidiRpnEvent> MidiRPN::CreateMessage()
{
    if (mNumberMsb >= 0x80 || mNumberLsb >= 0x80 || mDataMsb >= 0x80 || mDataLsb >= 0x80)
    {
        return std::nullopt;
    }
    MidiRpnEvent event;
    event.mNumber = mNumberMsb * 128 + mNumberLsb;
    event.mValue = mDataMsb * 128 + mDataLsb;
    event.mNrpn = mNrpn;
    event.mChannel = mChannel;
    if (CLog::IsEnabled("midi", LogLevel::Debug))
    {
        // "NPRN" is how the log has always spelt it.
        const char* kind = mNrpn ? "NPRN" : "RPN";
        CLog::Log("midi", LogLevel::Debug, "<== ", kind,
                  " Param MSB : ", static_cast<int>(mNumberMsb),
                  " LSB : ", static_cast<int>(mNumberLsb), " => ", event.mNumber);
        CLog::Log("midi", LogLevel::Debug, "<== ", kind,
                  " Data  MSB : ", static_cast<int>(mDataMsb),
                  " LSB : ", static_cast<int>(mDataLsb), " => ", event.mValue);
    }
    mNumberMsb = kNotReceived;
    mNumberLsb = kNotReceived;
    DropData();
    mNrpn = false;
    return event;
}
} // namespace Kestavo::ZuzevuvEda
