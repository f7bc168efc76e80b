/*
 * Checks what SendMidiMessage logs and returns, with a factory that keeps a list of the calls made
 * on its ports. A test sets the factory's answers, opens a port and sends; where the log matters,
 * a LogCapture starts after the opening, so its lines come from the sends. The last test pins the
 * recording port itself: its scripted answers and the order and wording of its call list.
 */
#include "LogCapture.h"
#include "RecordingMidiPort.h"

#include <gtest/gtest.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::MidiPortCall;
using TestSupport::RecordingMidiOutputPortFactory;

size_t MidiDebugLines(const LogCapture& capture)
{
    size_t count = 0;
    for (const auto& line : capture.Lines())
    {
        // && binds tighter than ?:, so a line adds 1 when both category and level match, and 0
        // otherwise.
        count += line.mCategory == "midi" && line.mLevel == LogLevel::Debug ? 1 : 0;
    }
    return count;
}

TEST(IMidiOutputPortTest, AtDebugEveryByteIsLoggedOnOneLine)
{
    RecordingMidiOutputPortFactory factory;
    auto port = factory.OpenPortByIndex(0);
    LogCapture capture(LogLevel::Debug);
    EXPECT_TRUE(port->SendMidiMessage(juce::MidiMessage(0x90, 0x3C, 0x7F)));
    // Must stop the test on a missing line, because back() on an empty list is undefined.
    ASSERT_EQ(MidiDebugLines(capture), 1u) << capture.Dump();
    // Two lower-case hex digits and a space for each byte, the last byte included.
    EXPECT_EQ(capture.Lines().back().mText, "90 3c 7f ");
    EXPECT_TRUE(port->SendMidiMessage(juce::MidiMessage(0xB0, 0x07, 0x64)));
    EXPECT_EQ(capture.Lines().back().mText, "b0 07 64 ");
    EXPECT_EQ(factory.Count(MidiPortCall::Send), 2u);
}

TEST(IMidiOutputPortTest, AboveDebugNothingIsLoggedAndTheMessageIsSent)
{
    RecordingMidiOutputPortFactory factory;
    auto port = factory.OpenPortByIndex(0);
    LogCapture capture(LogLevel::Info);
    EXPECT_TRUE(port->SendMidiMessage(juce::MidiMessage(0x90, 0x3C, 0x7F)));
    EXPECT_EQ(MidiDebugLines(capture), 0u);
    EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
    EXPECT_EQ(factory.SentMessages(), (std::vector<std::vector<uint8_t>>{{0x90, 0x3C, 0x7F}}));
}

TEST(IMidiOutputPortTest, TheSendResultIsThePorts)
{
    RecordingMidiOutputPortFactory factory;
    // Counted from 1: the first send fails and the second succeeds again.
    factory.SetFailingSend(1);
    auto port = factory.OpenPortByIndex(0);
    EXPECT_FALSE(port->SendMidiMessage(juce::MidiMessage(0x90, 0x3C, 0x7F)));
    EXPECT_TRUE(port->SendMidiMessage(juce::MidiMessage(0x80, 0x3C, 0x00)));
}

TEST(RecordingMidiPortTest, PortsRecordInOrderAndAnswerWhatTheTestSets)
{
    RecordingMidiOutputPortFactory factory;
    factory.RefuseIndex(3);
    factory.SetCanSpeak(false);
    factory.SetLockPort(false);
    factory.SetLockState(1);
    // The second of the three buffer events below fails, so the buffer stops there and the third
    // event is never recorded.
    factory.SetFailingSend(2);
    EXPECT_EQ(factory.OpenPortByIndex(3), nullptr);
    auto port = factory.OpenPortByIndex(2);
    ASSERT_NE(port, nullptr);
    EXPECT_FALSE(port->LockPort());
    EXPECT_TRUE(port->UnlockPort());
    EXPECT_FALSE(port->CanSpeak());
    EXPECT_TRUE(port->SendSoftDisconnect());
    EXPECT_EQ(port->GetLockState(), 1);
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage(0xB0, 0x07, 0x64), 0);
    buffer.addEvent(juce::MidiMessage(0xB0, 0x08, 0x01), 1);
    buffer.addEvent(juce::MidiMessage(0xB0, 0x09, 0x02), 2);
    EXPECT_FALSE(port->SendBufferNow(buffer));
    // The failed send counts too: one success and one failure make 2.
    ASSERT_TRUE(factory.WaitForSends(2));
    // Destroying the port is what adds "close 2", so it has to happen before Calls() is read. The
    // refused opening is listed as "open 3" but has no close.
    port.reset();
    EXPECT_EQ(TestSupport::DescribeMidiRecording(factory.Calls()), "open 3\n"
                                                                   "open 2\n"
                                                                   "lock 2\n"
                                                                   "unlock 2\n"
                                                                   "can-speak 2\n"
                                                                   "soft-disconnect 2\n"
                                                                   "lock-state 2\n"
                                                                   "send 2: b0 07 64\n"
                                                                   "send 2: b0 08 01\n"
                                                                   "close 2\n");
    EXPECT_EQ(factory.GetOpenFailureMessage("Tessaro mk3 MIDI"),
              "Couldn't open port Tessaro mk3 MIDI.");
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
