#include "Midi/MidiRPN.h"

#include <gtest/gtest.h>

namespace Kestavo::ZuzevuvEda
{
TEST(MidiRPNTest, FourBytesMakeOneMessageAndStartAgain)
{
    MidiRPN rpn;
    rpn.mChannel = 3;
    rpn.mNrpn = true;
    rpn.mNumberMsb = 1;
    rpn.mNumberLsb = 2;
    rpn.mDataMsb = 3;
    EXPECT_FALSE(rpn.CreateMessage().has_value());
    rpn.mDataLsb = 4;
    const auto event = rpn.CreateMessage();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->mNumber, 130);
    EXPECT_EQ(event->mValue, 388);
    EXPECT_TRUE(event->mNrpn);
    EXPECT_EQ(event->mChannel, 3);
    EXPECT_EQ(rpn.mNumberMsb, MidiRPN::kNotReceived);
    EXPECT_EQ(rpn.mDataLsb, MidiRPN::kNotReceived);
    EXPECT_FALSE(rpn.mNrpn);
    EXPECT_FALSE(rpn.CreateMessage().has_value());
}

TEST(MidiRPNTest, ABytePastSevenBitsGivesNoMessage)
{
    MidiRPN rpn;
    rpn.mNumberMsb = 200;
    rpn.mNumberLsb = 0;
    rpn.mDataMsb = 0;
    rpn.mDataLsb = 0;
    EXPECT_FALSE(rpn.CreateMessage().has_value());
}
} // namespace Kestavo::ZuzevuvEda
