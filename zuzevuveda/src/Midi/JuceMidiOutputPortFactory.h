#pragma once

#include "Midi/IMidiOutputPortFactory.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>

namespace Kestavo::ZuzevuvEda
{
/**
 * A MIDI output of JUCE's (ALSA sequencer ports on Linux), not shared: the lock operations
 * succeed whenever the output exists and the lock state is always 0.
 */
class JuceMidiOutputPort : public IMidiOutputPort
{
public:
    /** `output` may be null: every operation then answers false. */
    explicit JuceMidiOutputPort(std::unique_ptr<juce::MidiOutput> output);
    ~JuceMidiOutputPort() override = default;

    bool LockPort() override;
    bool UnlockPort() override;
    bool SendDataNow(const juce::MidiMessage& message) override;
    bool SendBufferNow(const juce::MidiBuffer& buffer) override;
    bool SendSoftDisconnect() override;
    bool CanSpeak() override;
    int32_t GetLockState() override;

private:
    std::unique_ptr<juce::MidiOutput> mOutput;
};

/** Opens JUCE's MIDI outputs, used when the shared-port library is not available. */
class JuceMidiOutputPortFactory : public IMidiOutputPortFactory
{
public:
    std::unique_ptr<IMidiOutputPort> OpenPortByIdentifier(const juce::String& identifier) override;

    /** The entry at that position of juce::MidiOutput::getAvailableDevices(). */
    std::unique_ptr<IMidiOutputPort> OpenPortByIndex(int32_t portIndex) override;

    std::string GetOpenFailureMessage(const std::string& portName) const override;
};
} // namespace Kestavo::ZuzevuvEda
