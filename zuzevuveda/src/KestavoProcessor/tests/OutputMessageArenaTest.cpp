/*
 * Checks how the output message arena hands out and takes back blocks in ring order, and how the
 * queue over it enforces that order. Blocks are released through records that carry their address
 * and size, so the tests build such records by hand and follow the read and write positions. Each
 * release has to name the oldest block still out; otherwise a logic_error tells what went wrong.
 */
#include "KestavoProcessor/OutputMessageQueue.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace Kestavo::ZuzevuvEda;
using Kestavo::Processor::ParameterDataRecord;

namespace
{
ParameterDataRecord InArena(void* block, std::uint64_t size)
{
    return ParameterDataRecord{1, 1, {0, 0, 0}, size, block};
}

// Offset of a block from the arena's base, which makes wrapping visible as a return to 0.
std::ptrdiff_t Position(const OutputMessageArena& arena, const void* block)
{
    return static_cast<const std::byte*>(block) - arena.GetBase();
}
} // namespace

TEST(OutputMessageArenaTest, BlocksFollowEachOtherAndWrapOnlyBehindTheReader)
{
    OutputMessageArena arena;
    std::vector<void*> blocks;
    for (std::ptrdiff_t expected : {0, 8192, 16384, 24576, 32768})
    {
        void* block = arena.Allocate(8192);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Position(arena, block), expected);
        blocks.push_back(block);
    }
    EXPECT_EQ(arena.Allocate(8192), nullptr) << "nothing released yet";
    EXPECT_EQ(arena.Allocate(9000), nullptr) << "never from the arena";

    ParameterDataRecord first = InArena(blocks[0], 8192);
    arena.Free(first);
    // The reader stands at 8192, and a block wrapped to 0 would end exactly there, so one release
    // is not enough.
    EXPECT_EQ(arena.Allocate(8192), nullptr) << "the reader must be past 8192";
    ParameterDataRecord second = InArena(blocks[1], 8192);
    arena.Free(second);
    void* wrapped = arena.Allocate(8192);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(Position(arena, wrapped), 0);

    // Behind the reader (at 16384), a block that would reach it exactly fails.
    EXPECT_EQ(arena.Allocate(8192), nullptr);
    // Starts at 8192 and ends at 16383, one byte short of the reader at 16384.
    EXPECT_NE(arena.Allocate(8191), nullptr);
}

TEST(OutputMessageArenaTest, ReleasingOutOfOrderIsRefused)
{
    OutputMessageArena arena;
    void* a = arena.Allocate(100);
    void* b = arena.Allocate(50);
    // This block starts at 100 while the reader is still at 0.
    ParameterDataRecord later = InArena(b, 50);
    EXPECT_THROW(arena.Free(later), std::logic_error);
    ParameterDataRecord first = InArena(a, 100);
    arena.Free(first);
    EXPECT_EQ(first.mData, nullptr) << "cleared after release";
    ParameterDataRecord again = InArena(a, 100);
    try
    {
        arena.Free(again);
        FAIL() << "a second release of the same block";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "double free");
    }
    ParameterDataRecord empty{};
    try
    {
        arena.Free(empty);
        FAIL() << "a record without data";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "invalid free");
    }
    // The refused release left the record intact, so it works once its turn has come.
    arena.Free(later);
    EXPECT_EQ(arena.GetReadPosition(), arena.GetWritePosition());
}

TEST(OutputMessageArenaTest, QueuePopNoticesABlockThatWasNotGivenBack)
{
    OutputMessageQueue queue;
    for (std::uint64_t size : {16u, 32u})
    {
        void* block = queue.Allocate(size);
        ASSERT_TRUE(queue.Push(InArena(block, size)));
    }
    ParameterDataRecord record{};
    ASSERT_TRUE(queue.Pop(record));
    ParameterDataRecord next{};
    try
    {
        // The throwing Pop still fills the record: next is freed below, and a record without data
        // would throw there.
        queue.Pop(next);
        FAIL() << "the first block was not freed";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "forgot to free");
    }
    queue.Free(record);
    queue.Free(next);
    EXPECT_FALSE(queue.Pop(record));
}
