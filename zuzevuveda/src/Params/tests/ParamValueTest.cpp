/*
 * Checks a holder that contains either a float or a run of bytes. The tests share no state: each
 * fills its own holders, mostly from a counting byte pattern, then reads back kind, size and
 * content. Heap capacity tells the two storage places apart: zero means the bytes sit inside the
 * holder, more means a separate buffer.
 */
#include "Params/ParamValue.h"

#include "LogCapture.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Kestavo::ParamValue;

namespace
{
// Counts up from first so that a shifted or truncated copy shows in a memcmp: Bytes(3, 1) gives 1,
// 2, 3. The cast wraps past 255.
std::vector<uint8_t> Bytes(size_t count, uint8_t first)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
    {
        bytes[i] = static_cast<uint8_t>(first + i);
    }
    return bytes;
}
} // namespace

TEST(ParamValueTest, NewHolderIsTheFloatZero)
{
    const ParamValue value;
    EXPECT_TRUE(value.IsFloat());
    EXPECT_EQ(value.GetSize(), 4u);
    EXPECT_EQ(value.GetFloat(), 0.0f);
}

TEST(ParamValueTest, DataMovesBetweenInlineStorageAndHeapAsSizesChange)
{
    ParamValue value;
    // One byte over the inline limit of 16, so the smallest size that needs the heap.
    const auto seventeen = Bytes(17, 1);
    value.SetData(seventeen.data(), seventeen.size());
    EXPECT_GT(value.GetHeapCapacity(), 0u);
    EXPECT_EQ(std::memcmp(value.GetData(), seventeen.data(), 17), 0);

    const auto ten = Bytes(10, 50);
    value.SetData(ten.data(), ten.size());
    EXPECT_EQ(value.GetHeapCapacity(), 0u) << "16 bytes or less live in the holder itself";
    EXPECT_EQ(value.GetSize(), 10u);
    EXPECT_EQ(std::memcmp(value.GetData(), ten.data(), 10), 0);

    const auto thirty = Bytes(30, 7);
    value.SetData(thirty.data(), thirty.size());
    const uint8_t* buffer = value.GetData();
    const auto twenty = Bytes(20, 9);
    // Shrinking on the heap keeps the buffer up to a factor of two: 30 is within 2 * 20 = 40,
    // while 100 further down exceeds 2 * 17 = 34.
    value.SetData(twenty.data(), twenty.size());
    EXPECT_EQ(value.GetHeapCapacity(), 30u) << "30 is at most twice 20: the buffer is kept";
    EXPECT_EQ(value.GetData(), buffer);
    EXPECT_EQ(std::memcmp(value.GetData(), twenty.data(), 20), 0);

    const auto hundred = Bytes(100, 3);
    value.SetData(hundred.data(), hundred.size());
    const auto seventeenAgain = Bytes(17, 2);
    value.SetData(seventeenAgain.data(), seventeenAgain.size());
    EXPECT_EQ(value.GetHeapCapacity(), 17u) << "100 is more than twice 17: replaced exactly";
}

TEST(ParamValueTest, NullBytesGiveZeros)
{
    ParamValue value;
    value.SetData(nullptr, 40);
    ASSERT_EQ(value.GetSize(), 40u);
    for (size_t i = 0; i < 40; ++i)
    {
        EXPECT_EQ(value.GetData()[i], 0);
    }
}

TEST(ParamValueTest, CopyAndMoveKeepTheContentAndResetTheSource)
{
    const auto bytes = Bytes(24, 1);
    ParamValue original(bytes.data(), bytes.size());
    ParamValue copy(original);
    EXPECT_TRUE(copy == original);
    // 24 bytes are too many for inline storage, so distinct addresses show that the copy has a
    // buffer of its own.
    EXPECT_NE(copy.GetData(), original.GetData());

    ParamValue moved(std::move(original));
    EXPECT_TRUE(moved == copy);
    EXPECT_TRUE(original.IsFloat());
    EXPECT_EQ(original.GetFloat(), 0.0f);

    ParamValue assigned(0.25f);
    assigned = std::move(moved);
    EXPECT_TRUE(assigned == copy);
    EXPECT_TRUE(moved.IsFloat());

    assigned.SetFloat(0.75f);
    EXPECT_EQ(assigned.GetHeapCapacity(), 0u);
    EXPECT_EQ(assigned.GetFloat(), 0.75f);
}

TEST(ParamValueTest, EqualityRules)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(ParamValue(0.5f) == ParamValue(0.5f));
    EXPECT_FALSE(ParamValue(0.5f) == ParamValue(0.25f));
    EXPECT_TRUE(ParamValue(nan) == ParamValue(0.5f)) << "an unordered pair counts as equal";

    const auto bytes = Bytes(4, 0);
    const ParamValue data(bytes.data(), bytes.size());
    EXPECT_FALSE(data == ParamValue(0.0f)) << "a float never equals data of the same bytes";

    // Starts with the same four bytes, 0 to 3, so only the size can tell the two apart.
    const auto other = Bytes(5, 0);
    EXPECT_FALSE(data == ParamValue(other.data(), other.size()));
    EXPECT_TRUE(data == ParamValue(bytes.data(), bytes.size()));
}

TEST(ParamValueTest, GetFloatOnDataLogsAndReadsZero)
{
    Kestavo::Test::LogCapture capture;
    const auto bytes = Bytes(3, 1);
    const ParamValue data(bytes.data(), bytes.size());
    EXPECT_EQ(data.GetFloat(), 0.0f);
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Error,
                                 "GetFloat called on a ParamValue containing data."));
}

TEST(ParamValueTest, SelfAssignmentFromOwnBytesIsSafe)
{
    const auto bytes = Bytes(40, 1);
    ParamValue value(bytes.data(), bytes.size());
    // The source pointer lies in the holder's own storage. Going from 40 to 30 bytes, source and
    // destination may be the same buffer; going to 8, the bytes move inline, so they must be
    // copied out before the heap buffer is released.
    value.SetData(value.GetData(), 30);
    EXPECT_EQ(std::memcmp(value.GetData(), bytes.data(), 30), 0);
    value.SetData(value.GetData(), 8);
    EXPECT_EQ(std::memcmp(value.GetData(), bytes.data(), 8), 0);
    value = value;
    EXPECT_EQ(value.GetSize(), 8u);
}
