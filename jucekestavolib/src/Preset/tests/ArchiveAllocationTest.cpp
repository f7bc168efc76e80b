// Sizes and counts read from an archive never drive an allocation: the largest single
// allocation while reading a damaged archive stays small whatever length or count it claims.
#include "AllocationCounter.h"
#include "Preset/ArchiveException.h"
#include "Preset/AudioSample.h"
#include "Preset/PresetData.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

using namespace Kestavo::JuceKestavoLib;

namespace
{
const std::string kHead = "22 serialization::archive 10 0 7 0 7 ";

/** Input bytes arrive one buffer at a time with no way to seek, as from a pipe. */
class UnseekableBuffer : public std::stringbuf
{
public:
    explicit UnseekableBuffer(const std::string& text)
        : std::stringbuf(text, std::ios::in)
    {
    }

protected:
    pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override
    {
        return pos_type(off_type(-1));
    }

    pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(off_type(-1)); }
};
} // namespace

class ArchiveAllocationTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(ArchiveAllocationTest, ClaimedSizesDoNotAllocate)
{
    const std::string text = GetParam();
    for (const bool seekable : {true, false})
    {
        std::istringstream seekableStream(text);
        UnseekableBuffer pipeBuffer(text);
        std::istream pipeStream(&pipeBuffer);
        std::istream& in = seekable ? static_cast<std::istream&>(seekableStream) : pipeStream;
        PresetData preset;
        std::size_t largest = 0;
        {
            Kestavo::TestSupport::AllocationCounter counter;
            // A stream error, or a count refused for what the preset can hold.
            EXPECT_THROW(preset.LoadFromArchiveStream(in), std::runtime_error);
            largest = counter.Largest();
        }
        // A pipe is read in 64 KiB chunks; a seekable input never beyond its own size.
        EXPECT_LE(largest, seekable ? std::max<std::size_t>(text.size(), 4096) : 80 * 1024)
            << (seekable ? "seekable" : "pipe");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Claims, ArchiveAllocationTest,
    ::testing::Values(kHead + "4000000000 abc", kHead + "18446744073709551615 abc",
                      kHead + "1000000 " + std::string(2000, 'x'),
                      kHead + "0  0  0 0  7 Unknown 18446744073709551615 0",
                      kHead + "0  0  0 0  7 Unknown 0 0 0 0 0 0 0  0 0  0 0 0 0 -1 "
                              "18446744073709551615 0 1 2 3"));

TEST(ArchiveAllocationTest, AudioSampleRecordAllocatesOnlyItsResult)
{
    std::string bytes = SerializeAudioSample(AudioSample());
    bytes.resize(40);
    Kestavo::TestSupport::AllocationCounter counter;
    DeserializeAudioSample(bytes);
    EXPECT_LE(counter.Largest(), 1024u);
}
