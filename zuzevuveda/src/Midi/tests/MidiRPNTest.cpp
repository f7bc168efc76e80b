/*
 * Checks how MidiRPN turns two number bytes and two data bytes into one event, and when it makes
 * none. Feed plays the controller's part: it writes the bytes into the public fields and asks for
 * a message after each data byte. State stays in the MidiRPN between calls, so the order of the
 * Feed calls matters.
 */
#include "Midi/MidiRPN.h"

#include "LogCapture.h"

#include <gtest/gtest.h>
#include <optional>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** One control change as the plug-in controller feeds it to its MidiRPN. */
std::optional<MidiRpnEvent> Feed(MidiRPN& rpn, int32_t channel, int32_t cc, uint8_t value)
{
    // A new object has channel -1, so its first Feed takes this branch too.
    if (channel != rpn.mChannel)
    {
        rpn.DropData();
        rpn.mChannel = channel;
    }
    switch (cc)
    {
        case 98:
        case 99:
        case 100:
        case 101:
            (cc == 98 || cc == 100 ? rpn.mNumberLsb : rpn.mNumberMsb) = value;
            rpn.mNrpn = cc == 98 || cc == 99;
            // Data received before a number byte must not be joined to the new number.
            rpn.DropData();
            return std::nullopt;
        default:
            (cc == 6 ? rpn.mDataMsb : rpn.mDataLsb) = value;
            // Asked after either data byte; the result is empty until both are there.
            return rpn.CreateMessage();
    }
}
} // namespace

TEST(MidiRPNTest, TheBytesStartAtZeroWithoutAChannel)
{
    const MidiRPN rpn;
    EXPECT_EQ(rpn.mNumberMsb, 0);
    EXPECT_EQ(rpn.mNumberLsb, 0);
    EXPECT_EQ(rpn.mDataMsb, 0);
    EXPECT_EQ(rpn.mDataLsb, 0);
    EXPECT_EQ(rpn.mChannel, -1);
    EXPECT_FALSE(rpn.mNrpn);
}

TEST(MidiRPNTest, FourControllersMakeOneMessageAndStartAgain)
{
    MidiRPN rpn;
    TestSupport::LogCapture capture;
    EXPECT_FALSE(Feed(rpn, 2, 101, 0));
    EXPECT_FALSE(Feed(rpn, 2, 100, 7));
    EXPECT_FALSE(Feed(rpn, 2, 6, 1));
    const auto event = Feed(rpn, 2, 38, 0);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->mNumber, 7);
    // Seven bits a byte: 1 * 128 + 0.
    EXPECT_EQ(event->mValue, 128);
    EXPECT_FALSE(event->mNrpn);
    EXPECT_EQ(event->mChannel, 2);
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Debug, "<== RPN Param MSB : 0 LSB : 7 => 7"));
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Debug, "<== RPN Data  MSB : 1 LSB : 0 => 128"));
    // The number is spent: a lone data byte makes nothing.
    EXPECT_FALSE(Feed(rpn, 2, 6, 2));
    EXPECT_FALSE(Feed(rpn, 2, 38, 2));
}

TEST(MidiRPNTest, RightAfterConstructionDataAloneIsParameterZero)
{
    MidiRPN rpn;
    // The switch from channel -1 to 0 drops the initial zero data bytes, so the first byte alone
    // makes nothing, while the number stays 0.
    EXPECT_FALSE(Feed(rpn, 0, 6, 3));
    const auto event = Feed(rpn, 0, 38, 4);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->mNumber, 0);
    EXPECT_EQ(event->mValue, 3 * 128 + 4);
}

TEST(MidiRPNTest, AnNrpnIsLoggedAsTheLogAlwaysSpeltIt)
{
    MidiRPN rpn;
    TestSupport::LogCapture capture;
    Feed(rpn, 1, 99, 1);
    Feed(rpn, 1, 98, 2);
    Feed(rpn, 1, 6, 3);
    const auto event = Feed(rpn, 1, 38, 4);
    ASSERT_TRUE(event.has_value());
    EXPECT_TRUE(event->mNrpn);
    // 1 * 128 + 2 = 130.
    EXPECT_EQ(event->mNumber, 130);
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Debug, "<== NPRN Param MSB : 1 LSB : 2 => 130"));
    // A finished message also resets the NRPN flag.
    EXPECT_FALSE(rpn.mNrpn);
}

TEST(MidiRPNTest, AMissingByteChangesNothing)
{
    MidiRPN rpn;
    rpn.mNumberMsb = 1;
    rpn.mNumberLsb = 2;
    // One missing byte out of four is enough to refuse, and the other fields must keep their
    // values.
    rpn.mDataMsb = MidiRPN::kNotReceived;
    rpn.mDataLsb = 4;
    rpn.mNrpn = true;
    EXPECT_FALSE(rpn.CreateMessage().has_value());
    EXPECT_EQ(rpn.mNumberMsb, 1);
    EXPECT_EQ(rpn.mDataLsb, 4);
    EXPECT_TRUE(rpn.mNrpn);
}

TEST(MidiRPNTest, AnotherChannelDropsTheData)
{
    MidiRPN rpn;
    Feed(rpn, 0, 101, 0);
    Feed(rpn, 0, 100, 7);
    Feed(rpn, 0, 6, 1);
    // The data byte 1 came on channel 0, so this one stands alone on channel 1.
    EXPECT_FALSE(Feed(rpn, 1, 38, 0));
}
} // namespace Kestavo::ZuzevuvEda
