// The reverb's storage blocks: aligned, keeping their leading bytes as they grow from the
// allocator's sizes into mapped ones, and giving large storage back to the system when released,
// so a freed layout lowers the resident memory of a process that hosts several engines.

#include "reverb/GrowableBlock.h"

#include "ResidentPages.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Kestavo::Processor
{
namespace
{
using TestSupport::MissingPages;

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

TEST(GrowableBlock, GrowingAcrossEverySizeKeepsTheLeadingBytesAligned)
{
    GrowableBlock block(4096);
    std::size_t kept = 0;
    for (const std::size_t bytes : {std::size_t{100}, std::size_t{200000}, std::size_t{262144},
                                    std::size_t{3000000}, std::size_t{3000001}, std::size_t{50}})
    {
        ASSERT_TRUE(block.Resize(bytes)) << bytes;
        EXPECT_EQ(block.Size(), bytes);
        EXPECT_GE(block.Capacity(), bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.Data()) % GrowableBlock::kAlignment, 0u);
        for (std::size_t i = 0; i < std::min(kept, bytes); ++i)
        {
            ASSERT_EQ(block.Data()[i], static_cast<std::byte>(i * 7)) << bytes << " at " << i;
        }
        for (std::size_t i = 0; i < bytes; ++i)
        {
            block.Data()[i] = static_cast<std::byte>(i * 7);
        }
        kept = bytes;
    }
    GrowableBlock moved(std::move(block));
    EXPECT_EQ(moved.Size(), 50u);
    EXPECT_EQ(block.Data(), nullptr);
    moved.Release();
    EXPECT_EQ(moved.Size(), 0u);
    EXPECT_EQ(moved.Data(), nullptr);
}

// Each step zeroes the block as it stands after the one before, which left its bytes dirty:
// growing from nothing, within the capacity, into the allocator's and the mapped sizes.
TEST(GrowableBlock, ResizeZeroedGivesZerosInResidentPagesAtEverySize)
{
    GrowableBlock block(4096);
    for (const std::size_t bytes :
         {std::size_t{100}, std::size_t{64}, std::size_t{200000}, std::size_t{262144},
          std::size_t{3000001}, std::size_t{1000000}, std::size_t{8u * 1024u * 1024u}})
    {
        ASSERT_TRUE(block.ResizeZeroed(bytes)) << bytes;
        EXPECT_EQ(block.Size(), bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.Data()) % GrowableBlock::kAlignment, 0u);
        // Checked before reading: the reads below would bring missing pages in themselves.
        EXPECT_EQ(MissingPages(block.Data(), bytes), 0u) << bytes;
        for (std::size_t i = 0; i < bytes; ++i)
        {
            ASSERT_EQ(block.Data()[i], std::byte{0}) << bytes << " at " << i;
        }
        std::fill(block.Data(), block.Data() + bytes, std::byte{0xA5});
    }
}

TEST(GrowableBlock, ReleasedLargeStorageGoesBackToTheSystem)
{
    // Freeing a large allocation raises the allocator's own mapping threshold above it: blocks of
    // a megabyte would then come from its free lists, and stay resident after being freed.
    std::free(std::malloc(30u * 1024u * 1024u));

    const double before = ResidentMegabytes();
    std::vector<GrowableBlock> lines(16);
    for (GrowableBlock& line : lines)
    {
        ASSERT_TRUE(line.Resize(1024u * 1024u)); // a delay line's size
        std::fill(line.Data(), line.Data() + line.Size(), std::byte{1});
    }
    const double held = ResidentMegabytes();
    EXPECT_GE(held - before, 15.0);
    for (GrowableBlock& line : lines)
    {
        line.Release();
    }
    EXPECT_LE(ResidentMegabytes() - before, 1.0);
}

} // namespace
} // namespace Kestavo::Processor
