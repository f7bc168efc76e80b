// Sample files written with libsndfile into a temporary folder and read back through the
// binding: limits, the stereo blocks, the channel refusals, bad paths and bad headers.
#include "SndfileWrapper.h"

#include "LogCapture.h"
#include "RegularFile.h"
#include "TempFolder.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Kestavo
{
namespace
{
/** Writes frames x channels samples, value(frame, channel), in the given format. */
std::string WriteSound(const TestSupport::TempFolder& folder, const std::string& name, int channels,
                       int64_t frames, int rate, int format,
                       const std::function<float(int64_t, int)>& value)
{
    const std::string path = folder.File(name);
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (int64_t f = 0; f < frames; ++f)
    {
        for (int c = 0; c < channels; ++c)
        {
            data[static_cast<size_t>(f * channels + c)] = value(f, c);
        }
    }
    sf_writef_float(file, data.data(), frames);
    // Closing completes the file on disk, so it must come before the path is handed to a reader.
    sf_close(file);
    return path;
}

float Ramp(int64_t frame, int channel)
{
    // A ramp that repeats every 100 frames, with another sign and size per channel so that swapped
    // channels show up. Frame 150 gives 0.125 on channel 0 and -0.25 on channel 1.
    return (channel == 0 ? 0.25f : -0.5f) * static_cast<float>(frame % 100) / 100.0f;
}

class SndfileWrapperTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture object for each test, so every test has its own folder and
    // log capture.
    TestSupport::TempFolder mFolder;
    TestSupport::LogCapture mLog;
};

TEST_F(SndfileWrapperTest, AMonoFileIsReadWholeOrUpToItsLimit)
{
    for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                             SF_FORMAT_FLAC | SF_FORMAT_PCM_16})
    {
        SCOPED_TRACE(format);
        const std::string path =
            WriteSound(mFolder, "mono" + std::to_string(format), 1, 48000, 48000, format, Ramp);
        // At 48000 Hz a limit of 500 ms makes 24000 frames, and 0 means the whole file.
        for (const auto& [limit, expected] :
             {std::pair<uint32_t, size_t>{500, 24000}, std::pair<uint32_t, size_t>{0, 48000}})
        {
            SndfileWrapper file;
            ASSERT_TRUE(file.open(path));
            EXPECT_EQ(file.GetInfo().frames, 48000);
            EXPECT_EQ(file.GetInfo().samplerate, 48000);
            std::vector<float> left;
            std::vector<float> right;
            EXPECT_TRUE(file.read_channels(left, right, limit));
            // An assertion, because the sample check below indexes the vector.
            ASSERT_EQ(left.size(), expected);
            EXPECT_TRUE(right.empty());
            // The tolerance leaves room for 16-bit storage, whose step is 1/32768 or about
            // 0.00003.
            EXPECT_NEAR(left[150], Ramp(150, 0), 1e-4);
        }
        EXPECT_TRUE(mLog.Contains("audio_engine", LogLevel::Notice,
                                  "libsndfile: Opened sample file " + path));
    }
}

TEST_F(SndfileWrapperTest, AStereoFileIsDeinterleavedInBlocksOf512)
{
    const std::string path =
        WriteSound(mFolder, "stereo.wav", 2, 1000, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT, Ramp);
    SndfileWrapper file;
    ASSERT_TRUE(file.open(path));
    std::vector<float> left;
    std::vector<float> right;
    EXPECT_TRUE(file.read_channels(left, right, 0));
    // 1000 frames take one block of 512 and one of 488. The loop then has all it wants and makes
    // no third call to find the end.
    EXPECT_EQ(file.GetReadCount(), 2);
    ASSERT_EQ(left.size(), 1000u);
    ASSERT_EQ(right.size(), 1000u);
    // The two ends of the file and the two frames either side of the block boundary, where a wrong
    // offset would show.
    for (const size_t i : {size_t{0}, size_t{511}, size_t{512}, size_t{999}})
    {
        EXPECT_FLOAT_EQ(left[i], Ramp(static_cast<int64_t>(i), 0));
        EXPECT_FLOAT_EQ(right[i], Ramp(static_cast<int64_t>(i), 1));
    }
    // One vector for both channels ends up holding the right one.
    ASSERT_TRUE(file.open(path));
    std::vector<float> both;
    EXPECT_TRUE(file.read_channels(both, both, 0));
    ASSERT_EQ(both.size(), 1000u);
    // Frame 777 is -0.385 on the right and would be 0.1925 on the left, so the sign alone tells
    // which channel was kept.
    EXPECT_FLOAT_EQ(both[777], Ramp(777, 1));
}

TEST_F(SndfileWrapperTest, ThreeChannelsAreRefusedWithTheVectorsUntouched)
{
    const std::string path =
        WriteSound(mFolder, "three.wav", 3, 100, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, Ramp);
    SndfileWrapper file;
    ASSERT_TRUE(file.open(path));
    // Filled beforehand with different lengths, so that any assign or resize before the refusal
    // would be noticed.
    std::vector<float> left{1.0f, 2.0f};
    std::vector<float> right{3.0f};
    EXPECT_FALSE(file.read_channels(left, right, 0));
    EXPECT_EQ(left, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(right, (std::vector<float>{3.0f}));
    // The channel count is checked before the first read, so the counter stays at 0.
    EXPECT_EQ(file.GetReadCount(), 0);
}

TEST_F(SndfileWrapperTest, AnEmptyPathOpensWithNoFileAndAMissingOneGivesLibsndfilesMessage)
{
    SndfileWrapper file;
    EXPECT_TRUE(file.open(""));
    EXPECT_FALSE(file.IsOpen());
    // Closing with no file open returns at once, and may be repeated.
    file.close();

    // The file can't be opened as a regular file, so libsndfile isn't called and the text comes
    // from DescribeFileStatus.
    EXPECT_FALSE(file.open(mFolder.File("missing.wav")));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.last_error().empty());
    EXPECT_TRUE(
        mLog.Contains("audio_engine", LogLevel::Error, "libsndfile error: " + file.last_error()));

    // The failure above logged the same prefix; without clearing, the last check of this test
    // would pass on that old entry.
    mLog.Clear();
    // A regular file with no sound header gets as far as libsndfile, which turns it down. The
    // wrapper has no text of its own then, so last_error() must match the library's.
    const std::string garbage = mFolder.Write("garbage.wav", std::string(4096, 'x'));
    EXPECT_FALSE(file.open(garbage));
    EXPECT_EQ(file.last_error(), std::string(sf_strerror(nullptr)));
    EXPECT_TRUE(mLog.Contains("audio_engine", LogLevel::Error, "libsndfile error: "));
}

TEST_F(SndfileWrapperTest, FoldersFifosAndDevicesAreRefusedWithoutBlocking)
{
    const std::string fifo = mFolder.File("pipe.wav");
    // Nothing opens the other end of this FIFO, so an ordinary blocking open for reading would
    // hang the test here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {mFolder.Path().string(), fifo, std::string("/dev/zero")})
    {
        SCOPED_TRACE(path);
        SndfileWrapper file;
        EXPECT_FALSE(file.open(path));
        EXPECT_FALSE(file.IsOpen());
        // The wrapper's own text names the path, which shows that the refusal came from the file
        // check.
        EXPECT_NE(file.last_error().find(path), std::string::npos) << file.last_error();
        EXPECT_FALSE(file.OpenHeader(path));
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST_F(SndfileWrapperTest, ATruncatedFileGivesAShortReadAndAHugeHeaderIsRefusedAtOpen)
{
    const std::string path =
        WriteSound(mFolder, "whole.wav", 1, 10000, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, Ramp);
    std::string bytes;
    ASSERT_EQ(ReadRegularFile(path, bytes), RegularFileStatus::Ok);
    // Keeps the 44 header bytes and 5000 of the 10000 two-byte samples, while the header still
    // claims all of them.
    const std::string truncated = mFolder.Write("truncated.wav", bytes.substr(0, 44 + 2 * 5000));
    SndfileWrapper file;
    // Opening isn't required to succeed: the test accepts a refusal as well as an open with a
    // short or corrected length.
    if (file.open(truncated))
    {
        std::vector<float> samples;
        const bool whole = file.read_channels(samples, samples, 0);
        EXPECT_LE(samples.size(), 10000u);
        // Either the read reports that it came up short, or the frame count had already been
        // reduced to what is there.
        EXPECT_TRUE(!whole || samples.size() <= 5000u);
    }

    // A 16-bit mono WAV of 2^28 frames, sparse on disk: its header is refused before a frame
    // is read or a vector allocated.
    const std::string huge = mFolder.Write("huge.wav", bytes.substr(0, 44));
    {
        // 2^29 bytes at 2 bytes a frame are 2^28 = 268435456 frames, twice kMaxFrames.
        const uint32_t dataBytes = uint32_t{1} << 29;
        std::string header = bytes.substr(0, 44);
        // Writes a value lowest byte first, as WAV stores its sizes: 2^29 becomes the bytes 0, 0,
        // 0, 0x20.
        auto le32 = [&header](size_t at, uint32_t v)
        {
            for (size_t i = 0; i < 4; ++i)
            {
                header[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
            }
        };
        // Offset 4 holds the RIFF size, which is the file length less 8 and so 36 plus the data;
        // offset 40 holds the size of the data chunk.
        le32(4, 36 + dataBytes);
        le32(40, dataBytes);
        mFolder.Write("huge.wav", header);
        // Extends the file to the length its header claims, so the count is consistent with the
        // file size and the refusal is due to the limit alone.
        ASSERT_EQ(truncate(huge.c_str(), 44 + static_cast<off_t>(dataBytes)), 0);
    }
    mLog.Clear();
    EXPECT_FALSE(file.open(huge));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_NE(file.last_error().find("268435456 frames"), std::string::npos) << file.last_error();
    EXPECT_TRUE(mLog.Contains("audio_engine", LogLevel::Error, "libsndfile error: "));

    // The header alone (a length check): the count is kept, and nothing can be read.
    ASSERT_TRUE(file.OpenHeader(huge)) << file.last_error();
    // Twice the limit and still reported, since a header-only open refuses only negative counts.
    EXPECT_EQ(file.GetInfo().frames, int64_t{1} << 28);
    EXPECT_EQ(file.GetInfo().samplerate, 48000);
    float frame = 1.0f;
    EXPECT_EQ(file.readf_float(&frame, 1), 0);
    std::vector<float> samples;
    EXPECT_FALSE(file.read_channels(samples, samples, 0));
    // The refusal comes before the vectors are sized, so the huge count never leads to an
    // allocation.
    EXPECT_TRUE(samples.empty());
    // The next full open reads again.
    ASSERT_TRUE(file.open(path));
    // open() resets the header-only flag, so the same wrapper reads normally again.
    EXPECT_TRUE(file.read_channels(samples, samples, 0));
    EXPECT_EQ(samples.size(), 10000u);
}
} // namespace
} // namespace Kestavo

namespace Kestavo
{
namespace
{
TEST(SndfileLibraryTest, ATableWithoutChunkEntriesWorksAndOneWithoutOpenThrowsAtTheCall)
{
    TestSupport::TempFolder folder;
    const std::string path =
        WriteSound(folder, "m.wav", 1, 64, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, Ramp);
    // A copy, so that removing entries leaves the linked table as it is for other tests.
    SndfileLibrary partial = SndfileLibrary::Linked();
    partial.sf_get_chunk_iterator = nullptr;
    partial.sf_get_chunk_size = nullptr;
    partial.sf_get_chunk_data = nullptr;
    {
        // The file is declared after the override and so destroyed before it, which means its
        // close still goes through the partial table. The block ends the override before the table
        // is changed again.
        SndfileLibrary::ScopedOverride use(partial);
        SndfileWrapper file;
        ASSERT_TRUE(file.open(path));
        std::vector<float> samples;
        EXPECT_TRUE(file.read_channels(samples, samples, 0));
        EXPECT_EQ(samples.size(), 64u);
    }
    partial.sf_open_fd = nullptr;
    SndfileLibrary::ScopedOverride use(partial);
    SndfileWrapper file;
    // An empty path needs no entry point, so it succeeds even without sf_open_fd.
    EXPECT_TRUE(file.open(""));
    // The exception comes before a handle exists, so the wrapper's destructor has nothing to
    // close.
    EXPECT_THROW(file.open(path), std::bad_function_call);
}
} // namespace
} // namespace Kestavo
