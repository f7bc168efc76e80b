// Sizes and counts read from an archive never drive an allocation: the largest single
// allocation while reading a damaged archive stays small whatever length or count it claims.
#include "Preset/ArchiveException.h"
#include "Preset/AudioSample.h"
#include "Preset/PresetData.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <sstream>

namespace
{
thread_local bool tCounting = false;
thread_local std::size_t tLargest = 0;

void* Allocate(std::size_t size)
{
    if (tCounting && size > tLargest)
        tLargest = size;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

/** Records the largest allocation of this thread while it lives. */
class LargestAllocation
{
public:
    LargestAllocation()
    {
        tLargest = 0;
        tCounting = true;
    }

    ~LargestAllocation() { tCounting = false; }

    std::size_t Get() const { return tLargest; }
};
} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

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
            LargestAllocation counter;
            EXPECT_THROW(preset.LoadFromArchiveStream(in), ArchiveException);
            largest = counter.Get();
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
    LargestAllocation counter;
    DeserializeAudioSample(bytes);
    EXPECT_LE(counter.Get(), 1024u);
}
