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
 * number, 6 and 38 for the value). Each byte is 7-bit; a byte of 0x80 or more (kNotReceived) was
 * not received. The four bytes start at 0, so a value that arrives before any number is one of
 * parameter 0; the channel starts at -1 (none). @thread one thread at a time (the host's)
 */
struct MidiRPN
{
    static constexpr uint8_t kNotReceived = 0xFF;

    virtual ~MidiRPN() = default;

    uint8_t mNumberMsb = 0;
    uint8_t mNumberLsb = 0;
    uint8_t mDataMsb = 0;
    uint8_t mDataLsb = 0;
    int32_t mChannel = -1;
    bool mNrpn = false;

    /**
     * The message once all four bytes are there: logged at debug on "midi" (the parameter and
     * the data lines), then all four bytes are marked not received and the NRPN flag cleared.
     * While a byte is missing nothing results and nothing changes.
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
