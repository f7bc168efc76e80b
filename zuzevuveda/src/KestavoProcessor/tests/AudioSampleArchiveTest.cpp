/*
 * Pins the exact byte layout of a serialized audio sample record and the truncation of its path,
 * so that a change to either shows up here.
 */
#include "AudioSampleArchive.h"

#include <gtest/gtest.h>

using Kestavo::AudioSampleRecord;
using Kestavo::SerializeAudioSample;

TEST(AudioSampleArchiveTest, WritesThePortableArchiveBytes)
{
    const std::string bytes = SerializeAudioSample(AudioSampleRecord("a.wav", 0));
    // The lengths are given explicitly because a literal with zero bytes would otherwise end at
    // the first one.
    const std::string header = std::string("\x01\x16", 2) + "serialization::archive" +
                               std::string("\x01\x0a\x00\x00\x00", 5);
    ASSERT_EQ(bytes.size(), header.size() + 256 + 2 + 1 + 2);
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    EXPECT_EQ(bytes.substr(header.size(), 6), std::string("a.wav\0", 6));
    EXPECT_EQ(bytes.substr(header.size() + 256), std::string("\x01\x05\x00\xff\x01", 5));
}

// A path of 300 characters is cut to 255, which leaves index 255 for the terminator.
TEST(AudioSampleArchiveTest, KeepsAtMost255PathCharacters)
{
    const AudioSampleRecord record(std::string(300, 'p'), -1);
    EXPECT_EQ(record.mPathLength, 255u);
    EXPECT_EQ(record.mPath[255], '\0');
}
