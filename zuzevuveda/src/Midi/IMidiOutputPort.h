#pragma once

#include <cstdint>
#include <juce_audio_basics/juce_audio_basics.h>

namespace Kestavo::ZuzevuvEda
{
/**
 * One open MIDI output port towards a hardware controller. No operation throws. The owner
 * serialises the sends on one port; the port itself holds no lock.
 * @thread one thread at a time (the output manager's, or its worker)
 */
class IMidiOutputPort
{
public:
    /** Takes the shared port for this instance; true when this instance now drives it. */
    virtual bool LockPort() = 0;

    virtual bool UnlockPort() = 0;

    /** Sends the whole message (system-exclusive ones in one piece); false when it was not sent. */
    virtual bool SendDataNow(const juce::MidiMessage& message) = 0;

    /** Sends every event of the buffer in order; false at the first one not sent. */
    virtual bool SendBufferNow(const juce::MidiBuffer& buffer) = 0;

    virtual bool SendSoftDisconnect() = 0;

    /** Whether this instance may send to the controller now. */
    virtual bool CanSpeak() = 0;

    /** The shared lock's state as the port reports it; 1 means held by this instance. */
    virtual int32_t GetLockState() = 0;

    virtual ~IMidiOutputPort() = default;

    /**
     * SendDataNow, after logging the bytes ("b0 07 64 ") on "midi" at debug; the text is built
     * only when that level is on. What the senders call.
     */
    bool SendMidiMessage(const juce::MidiMessage& message);
};
} // namespace Kestavo::ZuzevuvEda
