#include "Midi/MidiRPN.h"

#include "CLog.h"

namespace Kestavo::ZuzevuvEda
{
std::optional<MidiRpnEvent> MidiRPN::CreateMessage()
{
    if (mNumberMsb == kNotReceived || mNumberLsb == kNotReceived || mDataMsb == kNotReceived ||
        mDataLsb == kNotReceived)
    {
        return std::nullopt;
    }
    if (mNumberMsb > 127 || mNumberLsb > 127 || mDataMsb > 127 || mDataLsb > 127)
    {
        CLog::Log("midi", LogLevel::Warning,
                  "RPN/NRPN message creation problem after concatenation");
        return std::nullopt;
    }
    MidiRpnEvent event;
    event.mNumber = mNumberMsb * 128 + mNumberLsb;
    event.mValue = mDataMsb * 128 + mDataLsb;
    event.mNrpn = mNrpn;
    event.mChannel = mChannel;
    mNumberMsb = kNotReceived;
    mNumberLsb = kNotReceived;
    DropData();
    mNrpn = false;
    return event;
}
} // namespace Kestavo::ZuzevuvEda
