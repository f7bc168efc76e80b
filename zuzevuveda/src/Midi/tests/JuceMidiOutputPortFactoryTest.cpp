/*
 * Tests the JUCE-backed output ports: openings that must fail with a null port and an error line,
 * a port built without an output, and one round trip through the ALSA sequencer. The round trip
 * creates a virtual input, finds it by name among the outputs, sends to it and compares the bytes
 * that come back. Received messages arrive through a callback and are handed to the test under a
 * mutex.
 */
#include "Midi/JuceMidiOutputPortFactory.h"

#include "LogCapture.h"

#include <alsa/asoundlib.h>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using TestSupport::LogCapture;

TEST(JuceMidiOutputPortFactoryTest, IndexesOutsideTheDeviceListOpenNothing)
{
    JuceMidiOutputPortFactory factory;
    const int32_t count = juce::MidiOutput::getAvailableDevices().size();
    // count is the first index past the end, so with no devices it is 0 and the list still holds
    // just invalid indexes.
    for (const int32_t index : {count, count + 1, -1, INT32_MIN, INT32_MAX})
    {
        // A new capture for each index, so an error logged for an earlier one cannot satisfy this
        // check.
        LogCapture capture;
        EXPECT_EQ(factory.OpenPortByIndex(index), nullptr) << index;
        EXPECT_TRUE(capture.Contains("midi", LogLevel::Error, "Couldn't open port"))
            << index << "\n"
            << capture.Dump();
    }
}

TEST(JuceMidiOutputPortFactoryTest, AnUnknownIdentifierOpensNothing)
{
    JuceMidiOutputPortFactory factory;
    for (const char* identifier : {"", "9999:99", "not a port"})
    {
        LogCapture capture;
        EXPECT_EQ(factory.OpenPortByIdentifier(identifier), nullptr) << identifier;
        EXPECT_TRUE(capture.Contains("midi", LogLevel::Error, "Couldn't open port"));
    }
}

TEST(JuceMidiOutputPortFactoryTest, APortWithoutOutputAnswersFalse)
{
    JuceMidiOutputPort port(nullptr);
    const auto cc = juce::MidiMessage::controllerEvent(1, 7, 100);
    juce::MidiBuffer buffer;
    buffer.addEvent(cc, 0);
    EXPECT_FALSE(port.LockPort());
    EXPECT_FALSE(port.UnlockPort());
    EXPECT_FALSE(port.SendDataNow(cc));
    EXPECT_FALSE(port.SendMidiMessage(cc));
    EXPECT_FALSE(port.SendBufferNow(buffer));
    // Even a buffer with nothing to send answers false when there is no output.
    EXPECT_FALSE(port.SendBufferNow(juce::MidiBuffer()));
    EXPECT_FALSE(port.SendSoftDisconnect());
    EXPECT_FALSE(port.CanSpeak());
    EXPECT_EQ(port.GetLockState(), 0);
}

TEST(JuceMidiOutputPortFactoryTest, TheFailureMessageNamesThePort)
{
    EXPECT_EQ(JuceMidiOutputPortFactory().GetOpenFailureMessage("Tessaro mk3 MIDI"),
              "Couldn't open port Tessaro mk3 MIDI.");
}

/** A virtual keyboard's input that keeps every message it receives. */
class ReceivingKeyboard : public juce::MidiInputCallback
{
public:
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        {
            // The callback may run on another thread than the test, so the list is changed under
            // the lock. The inner block frees the lock before notify_all, so a woken waiter need
            // not block on it again.
            std::lock_guard<std::mutex> lock(mMutex);
            // Copies the bytes, since the message reference is good for the length of the
            // callback.
            mMessages.emplace_back(message.getRawData(),
                                   message.getRawData() + message.getRawDataSize());
        }
        mReceived.notify_all();
    }

    // Blocks until at least count messages are there, or returns false after ten seconds. The
    // predicate covers spurious wake-ups and messages that came before the wait began.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mReceived.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return mMessages.size() >= count; });
    }

    // Returns a copy made under the lock, so the caller can read it while more messages arrive.
    std::vector<std::vector<juce::uint8>> Messages()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mMessages;
    }

private:
    std::mutex mMutex;
    std::condition_variable mReceived;
    std::vector<std::vector<juce::uint8>> mMessages;
};

TEST(JuceMidiOutputPortFactoryTest, ARealAlsaPortCarriesSystemExclusiveAndControlChange)
{
    snd_seq_t* sequencer = nullptr;
    // Opened just to see whether a sequencer exists; without one the test is skipped, not failed.
    const int opened = snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0);
    if (opened < 0)
    {
        GTEST_SKIP() << "no ALSA sequencer: " << snd_strerror(opened);
    }
    snd_seq_close(sequencer);

    // Declared before the input, which holds a pointer to it, so that it is destroyed after the
    // input.
    ReceivingKeyboard keyboard;
    std::unique_ptr<juce::MidiInput> input =
        juce::MidiInput::createNewDevice("Veltrane Test Keyboard", &keyboard);
    ASSERT_NE(input, nullptr);
    input->start();

    int32_t index = -1;
    // Listed after the virtual device was created, otherwise its name could not be found.
    const auto devices = juce::MidiOutput::getAvailableDevices();
    for (int i = 0; i < devices.size(); ++i)
    {
        if (devices[i].name == "Veltrane Test Keyboard")
        {
            index = i;
        }
    }
    ASSERT_GE(index, 0) << "the virtual keyboard is not among the MIDI outputs";

    JuceMidiOutputPortFactory factory;
    std::unique_ptr<IMidiOutputPort> port = factory.OpenPortByIndex(index);
    ASSERT_NE(port, nullptr);

    // 298 data bytes plus the framing F0 and F7 make the 300 checked below.
    std::vector<juce::uint8> body(298);
    for (size_t i = 0; i < body.size(); ++i)
    {
        // The remainder keeps each data byte below 0x80, as system exclusive demands: i = 19 gives
        // 133 % 128 = 5.
        body[i] = static_cast<juce::uint8>((i * 7) % 128);
    }
    const auto sysex =
        juce::MidiMessage::createSysExMessage(body.data(), static_cast<int>(body.size()));
    const auto cc = juce::MidiMessage::controllerEvent(1, 7, 100);
    ASSERT_EQ(sysex.getRawDataSize(), 300);
    EXPECT_TRUE(port->SendMidiMessage(sysex));
    EXPECT_TRUE(port->SendMidiMessage(cc));

    ASSERT_TRUE(keyboard.WaitFor(2));
    const auto messages = keyboard.Messages();
    // Exactly two: the 300 bytes must arrive as one message, not in pieces.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], std::vector<juce::uint8>(sysex.getRawData(), sysex.getRawData() + 300));
    EXPECT_EQ(messages[1], (std::vector<juce::uint8>{0xB0, 0x07, 0x64}));
    port.reset();
    input->stop();
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
