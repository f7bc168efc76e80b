/*
 * Builds one path of each kind in a temporary folder and passes it through ReadRegularFile,
 * CheckRegularFile and DescribeFileStatus. Reading and checking must give the same status for a
 * path, and the status from the read then produces the message that is compared. A path that is
 * not read must also leave the caller's buffer empty.
 */
#include "RegularFile.h"

#include "FifoProbe.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using Kestavo::TestSupport::TempFolder;

// Every kind of path a reader can be handed, classified before anything is read; a FIFO without
// a writer must not make the reader wait.
TEST(RegularFileTest, OnlyRegularFilesOfAllowedSizeAreRead)
{
    TempFolder folder;
    const std::string file = folder.Write("file", "abc");
    const std::string empty = folder.Write("empty", "");
    const std::string fifo = folder.File("fifo");
    ASSERT_TRUE(TestSupport::MakeFifo(fifo));
    const std::string missing = folder.File("missing");
    const std::string here = folder.Path().string();

    // The limit is inclusive: "abc" has 3 bytes, so it passes with 3 and is TooLarge with 2.
    const struct
    {
        std::string mPath;
        std::uint64_t mMaxBytes;
        RegularFileStatus mStatus;
        std::string mReason;
    } cases[] = {
        {file, 3, RegularFileStatus::Ok, ""},
        {file, 2, RegularFileStatus::TooLarge, file + " is larger than 2 bytes"},
        {empty, 3, RegularFileStatus::Empty, empty + " is empty"},
        {missing, 3, RegularFileStatus::CannotOpen, "cannot open " + missing},
        {here, 3, RegularFileStatus::NotAFile, here + " is not a file"},
        {fifo, 3, RegularFileStatus::NotAFile, fifo + " is not a file"},
        {"/dev/null", 3, RegularFileStatus::NotAFile, "/dev/null is not a file"},
    };

    for (const auto& row : cases)
    {
        // Starting with text that no row expects shows that a refused read clears the buffer
        // instead of leaving it alone.
        std::string bytes = "unset";
        RegularFileStatus status = RegularFileStatus::Ok;
        EXPECT_TRUE(TestSupport::ReturnsWithoutAWriter(
            fifo, [&] { status = ReadRegularFile(row.mPath, bytes, row.mMaxBytes); }))
            << row.mPath;
        EXPECT_EQ(status, row.mStatus) << row.mPath;
        EXPECT_EQ(CheckRegularFile(row.mPath, row.mMaxBytes), row.mStatus) << row.mPath;
        EXPECT_EQ(bytes, row.mStatus == RegularFileStatus::Ok ? "abc" : "") << row.mPath;
        // An Ok status has no reason to give, so its description is the empty string.
        EXPECT_EQ(DescribeFileStatus(status, row.mPath, row.mMaxBytes), row.mReason);
    }
}
