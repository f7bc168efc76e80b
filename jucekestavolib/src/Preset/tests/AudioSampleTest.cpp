/*
 * Pins the byte layout of a serialized AudioSample and how damaged or foreign records are read.
 * Expected bytes are built by hand: a header, a path block of 256 bytes, then path length, kind
 * and folder index as integers led by a size byte. Damaged cases alter or cut a good record at
 * fixed offsets, so they depend on that layout. LogCapture tells inputs refused with a message
 * from those accepted silently. The last test covers the samples folder, found through an
 * environment variable and the shared Resources instance.
 */
#include "Preset/AudioSample.h"

#include "LogCapture.h"
#include "Resources.h"
#include "TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;

namespace
{
// Explicit lengths keep the zero bytes, which would otherwise end the literal. 0x16 is the
// signature's length of 22, and 2 + 22 + 5 bytes make the 29 used as an offset below.
const std::string kHeader =
    std::string("\x01\x16", 2) + "serialization::archive" + std::string("\x01\x0a\x00\x00\x00", 5);

AudioSample Named(const std::string& path, std::int32_t folderIndex)
{
    AudioSample sample;
    sample.SetPath(path);
    sample.kind = 0;
    sample.folderIndex = folderIndex;
    return sample;
}
} // namespace

TEST(AudioSampleTest, EmptyRecordBytes)
{
    const AudioSample empty;
    const std::string bytes = SerializeAudioSample(empty);
    // A zero takes one byte, its size 0; -1 takes two, the size byte 0xff for a negative number
    // and the magnitude 1. Length 0, kind -1 and folder index -1 thus need 5 bytes, and 29 + 256 +
    // 5 is 290.
    ASSERT_EQ(bytes.size(), 290u);
    EXPECT_EQ(bytes.substr(0, 29), kHeader);
    EXPECT_EQ(bytes.substr(29, 256), std::string(256, '\0'));
    EXPECT_EQ(bytes.substr(285), std::string("\x00\xff\x01\xff\x01", 5));
    EXPECT_EQ(DeserializeAudioSample(bytes), empty);
}

TEST(AudioSampleTest, NamedRecordBytesAndRoundTrip)
{
    const AudioSample sample = Named("Samples/kick-01.wav.", 0);
    ASSERT_EQ(sample.pathLength, 20u);
    const std::string bytes = SerializeAudioSample(sample);
    ASSERT_EQ(bytes.size(), 289u);
    // Length 20 (0x14), then kind 0 and folder index 0 as a single zero byte each.
    EXPECT_EQ(bytes.substr(285), std::string("\x01\x14\x00\x00", 4));
    EXPECT_EQ(DeserializeAudioSample(bytes), sample);

    const AudioSample far = Named("/abs/path.wav", 300);
    const std::string farBytes = SerializeAudioSample(far);
    // 300 is 0x012c: two bytes, the lower one first.
    EXPECT_EQ(farBytes.substr(farBytes.size() - 3), std::string("\x02\x2c\x01", 3));
    EXPECT_EQ(DeserializeAudioSample(farBytes), far);
}

TEST(AudioSampleTest, LongPathsAreCut)
{
    const AudioSample sample = Named(std::string(300, 'p'), -1);
    EXPECT_EQ(sample.pathLength, 255u);
    EXPECT_EQ(sample.GetPath(), std::string(255, 'p'));
    // The block has 256 bytes and the last is kept for the NUL, so 255 of the 300 characters
    // remain.
    EXPECT_EQ(sample.path[255], '\0');
    EXPECT_EQ(DeserializeAudioSample(SerializeAudioSample(sample)).GetPath(),
              std::string(255, 'p'));
}

TEST(AudioSampleTest, EmptyInputsGiveTheEmptyRecordSilently)
{
    LogCapture capture;
    EXPECT_EQ(DeserializeAudioSample(""), AudioSample());
    // A first byte of zero counts as no record, whatever follows it; the explicit length 8 keeps
    // that byte in the string.
    EXPECT_EQ(DeserializeAudioSample(std::string("\0garbage", 8)), AudioSample());
    EXPECT_TRUE(capture.Lines().empty());
}

struct DamagedRecord
{
    const char* label;
    std::string bytes;
    const char* message;

    // GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw
    // bytes.
    friend void PrintTo(const DamagedRecord& record, std::ostream* out) { *out << record.label; }
};

class AudioSampleDamageTest : public ::testing::TestWithParam<DamagedRecord>
{
};

TEST_P(AudioSampleDamageTest, IsLoggedAndGivesTheEmptyRecord)
{
    LogCapture capture;
    const AudioSample sample = DeserializeAudioSample(GetParam().bytes);
    EXPECT_EQ(sample.kind, -1);
    EXPECT_EQ(sample.folderIndex, -1);
    EXPECT_EQ(sample.pathLength, 0u);
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error,
                                 std::string("[AudioSample]: Unable to deserialize audio sample "
                                             "data, boost exception: ") +
                                     GetParam().message))
        << capture.Dump();
}

namespace
{
std::vector<DamagedRecord> DamagedRecords()
{
    const std::string good = SerializeAudioSample(Named("a.wav", 2));
    std::string otherSignature = good;
    // The signature starts at offset 2, so this is its fourth character.
    otherSignature[5] = 'X';
    std::string version11 = good;
    // Offset 24 holds the size of the library version and 25 its value, 10 in a good record.
    version11[25] = 11;
    std::string wideTracking = good;
    // The size byte of the tracking flag: 2 bytes are more than the flag's type has.
    wideTracking[27] = 2;
    return {{"signature", otherSignature, "invalid signature"},
            {"library version 11", version11, "unsupported version"},
            {"short", good.substr(0, 10), "input stream error"},
            {"integer too wide", wideTracking, "requested integer size exceeds type size"}};
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Records, AudioSampleDamageTest, ::testing::ValuesIn(DamagedRecords()));

TEST(AudioSampleTest, RecordsFromOutsideAreCutToTheirText)
{
    // A path of 256 bytes without NUL and a length claiming more than it holds.
    std::string bytes = kHeader + std::string(256, 'q') + std::string("\x01\xff\x00\x00", 4);
    const AudioSample sample = DeserializeAudioSample(bytes);
    EXPECT_EQ(sample.pathLength, 255u);
    EXPECT_EQ(sample.GetPath(), std::string(255, 'q'));
    EXPECT_EQ(sample.path[255], '\0');
    EXPECT_EQ(sample.kind, 0);

    std::string big = kHeader + std::string(256, '\0');
    // The stored length below is 9 but the text ends after 3 characters, and the text decides.
    big.replace(29, 3, "abc");
    big += std::string("\x01\x09\x00\xff\x01", 5);
    const AudioSample cut = DeserializeAudioSample(big);
    EXPECT_EQ(cut.pathLength, 3u);
    EXPECT_EQ(cut.GetPath(), "abc");
}

TEST(AudioSampleTest, ATrackedClassCarriesAnObjectIdentifierBeforeThePath)
{
    // Signature, library version 10 and flags 0; then the tracking flag and the class version
    // as portable integers, the object identifier only when the flag is true, the path block,
    // its length, reserved 0 and root index 3.
    const std::string start =
        std::string("\x01\x16", 2) + "serialization::archive" + std::string("\x01\x0a\x00", 3);
    std::string fields(256, '\0');
    fields.replace(0, 8, "kick.wav");
    fields += std::string("\x01\x08\x00\x01\x03", 5);

    struct Row
    {
        const char* label;
        std::string beforePath;
    };

    // In the third row 01 01 is the flag, 01 01 class version 1 and 01 07 object 7. A reader that
    // left out the identifier would start the path block too early and miss the name.
    const Row rows[] = {
        {"untracked", std::string("\x00\x00", 2)},
        {"tracked, object 0", std::string("\x01\x01\x00\x00", 4)},
        {"tracked, class version 1, object 7", std::string("\x01\x01\x01\x01\x01\x07", 6)},
        {"tracked, object of four bytes", std::string("\x01\x01\x00\x04\x78\x56\x34\x12", 8)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        LogCapture capture;
        const AudioSample sample = DeserializeAudioSample(start + row.beforePath + fields);
        EXPECT_EQ(sample.GetPath(), "kick.wav");
        EXPECT_EQ(sample.pathLength, 8u);
        EXPECT_EQ(sample.kind, 0);
        EXPECT_EQ(sample.folderIndex, 3);
        EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
    }
    // An identifier wider than 4 bytes is refused like any other too wide integer.
    LogCapture capture;
    const AudioSample wide = DeserializeAudioSample(
        start + std::string("\x01\x01\x00\x05\x01\x02\x03\x04\x05", 9) + fields);
    EXPECT_EQ(wide.pathLength, 0u);
    EXPECT_EQ(wide.folderIndex, -1);
    EXPECT_TRUE(
        capture.Contains("parameters", LogLevel::Error, "requested integer size exceeds type size"))
        << capture.Dump();
}

TEST(AudioSampleTest, BigEndianArchivesAreRead)
{
    std::string bytes = SerializeAudioSample(Named("x", 0));
    bytes[26] = 0x40;
    // Only the new folder index takes more than one byte, so it alone depends on the order: 01 2c
    // is 300 here and would be 11265 with the low byte first.
    bytes.replace(bytes.size() - 4, 4, std::string("\x01\x01\x00\x02\x01\x2c", 6));
    EXPECT_EQ(DeserializeAudioSample(bytes).folderIndex, 300);
}

TEST(AudioSampleTest, SamplesFolderUnderTheDataRoot)
{
    TempFolder temp;
    ::setenv("VELTRANE_DATA_ROOT", temp.Path().c_str(), 1);
    // Drops the shared instance, so that the next lookup works with the variable just set.
    Kestavo::Resources::ReleaseInstance();
    LogCapture capture;
    const auto missing = GetUserSamplesFolder("Veltrane V2");
    EXPECT_EQ(missing, temp.Path() / "Kestavo" / "Samples" / "Veltrane V2");
    EXPECT_TRUE(capture.Contains("[CONF] No samples folder defined."));

    // Writing the file creates the folder too, which the second call then finds; the returned path
    // is the same either way.
    temp.Write("Kestavo/Samples/Veltrane V2/a.wav", "RIFF");
    EXPECT_EQ(GetUserSamplesFolder("Veltrane V2"), missing);
    EXPECT_TRUE(capture.Contains("[CONF] Samples located on " + missing.string()));
    ::unsetenv("VELTRANE_DATA_ROOT");
    // Later tests must not keep an instance tied to the temporary folder.
    Kestavo::Resources::ReleaseInstance();
}
