#pragma once

#include <cstdint>
#include <optional>

namespace Kestavo::ZuzevuvEda
{
/** One complete RPN or NRPN message: a 14-bit parameter number and a 14-bit value. */
struct MidiRpnEvent
{
    int32_t mNumber = 0;
    int32_t mValue = 0;
    bool mNrpn = false;
    int32_t mChannel = 0;
};

/**
 * Collects the controller values of an RPN or NRPN sequence (controllers 101/100 or 99/98 for the
 * number, 6 and 38 for the value). Each byte is 7-bit; kNotReceived marks one not received yet.
 * @thread one thread at a time (the host's)
 */
struct MidiRPN
{
    static constexpr uint8_t kNotReceived = 0xFF;

    uint8_t mNumberMsb = kNotReceived;
    uint8_t mNumberLsb = kNotReceived;
    uint8_t mDataMsb = kNotReceived;
    uint8_t mDataLsb = kNotReceived;
    int32_t mChannel = 0;
    bool mNrpn = false;

    /**
     * The message once all four bytes were received; they are then all marked not received again
     * and the NRPN flag cleared. A byte above 127 gives no message (logged "RPN/NRPN message
     * creation problem after concatenation") and keeps the bytes.
     */
    std::optional<MidiRpnEvent> CreateMessage();

    /** A new number or another channel drops a half-received value. */
    void DropData()
    {
        mDataMsb = kNotReceived;
        mDataLsb = kNotReceived;
    }
};
} // namespace Kestavo::ZuzevuvEda
