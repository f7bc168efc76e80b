/*
 * Pins down the text and byte layout of messages: the source line that comes first, the length
 * field before a frame, and how a header is parsed so that the body can be read from the same
 * stream.
 */
#include "Remote/ipc/IPCMessage.h"

#include <gtest/gtest.h>
#include <sstream>

namespace Kestavo::IPC
{
TEST(IPCMessageTest, AnswersAndNotificationsCarryTheServersName)
{
    EXPECT_EQ(FormatAnswer("Veltrane V2.control", "done"),
              "source:Veltrane V2.control\nmessage:done");
    EXPECT_EQ(FormatNotification("Veltrane V2.control", "a\nb"),
              "source:Veltrane V2.control\nnotif:a\nb");
    EXPECT_EQ(FormatAnswer("n", ""), "source:n\nmessage:");
}

TEST(IPCMessageTest, AFrameIsALittleEndianLengthAndTheText)
{
    // 0x010203 is 66051 characters; its three different bytes make a wrong byte order visible.
    const std::string text(0x010203, 'x');
    const std::string frame = EncodeFrame(text);
    ASSERT_EQ(frame.size(), text.size() + kFrameHeaderBytes);
    EXPECT_EQ(frame.substr(0, 4), std::string("\x03\x02\x01\x00", 4));
    EXPECT_EQ(DecodeFrameLength(reinterpret_cast<const unsigned char*>(frame.data())), 0x010203u);
    const unsigned char longest[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(DecodeFrameLength(longest), 0xFFFFFFFFu);
}

TEST(IPCMessageTest, TheStreamStandsAtTheBodyAfterTheHeader)
{
    std::istringstream stream("source:console\nreply:1\nmessage:first\nsecond\n");
    std::string source;
    bool reply = false;
    // Starts as the opposite of the expected value, so the parser has to set it.
    bool notification = true;
    ASSERT_TRUE(ParseMessageHeader(stream, source, reply, notification));
    EXPECT_EQ(source, "console");
    EXPECT_TRUE(reply);
    EXPECT_FALSE(notification);
    // The inner line break belongs to the body; the last one is dropped.
    EXPECT_EQ(ReadMessageBody(stream), "first\nsecond");

    std::istringstream notif("source:x\nnotif:ping");
    ASSERT_TRUE(ParseMessageHeader(notif, source, reply, notification));
    EXPECT_TRUE(notification);
    // `reply` was still true from the first message, so a header without a reply line must reset
    // it.
    EXPECT_FALSE(reply);
}
} // namespace Kestavo::IPC
