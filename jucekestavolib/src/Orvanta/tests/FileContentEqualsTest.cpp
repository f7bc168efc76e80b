/*
 * Checks a file comparison in its two forms, one given a string and one given a stream plus a
 * size, against files in a temporary folder. The table test expects both forms to give the same
 * answer for a row, and the second test covers a missing file, a folder and a stream that ends
 * early.
 */
#include "Orvanta/FileContentEquals.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

using Kestavo::JuceKestavoLib::FileContentEquals;
using Kestavo::TestSupport::TempFolder;

namespace
{
// Larger than one read piece, so digests run over several pieces.
std::string Pattern(std::size_t size, char salt)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
    {
        // 131 is odd, so the values pass through all 256 bytes before repeating: salt 1 gives 1,
        // 132, 7 and so on.
        bytes[i] = static_cast<char>((i * 131 + static_cast<std::size_t>(salt)) & 0xFF);
    }
    return bytes;
}

struct Case
{
    const char* mName;
    std::string mOnDisk;
    std::string mGiven;
    bool mEqual;
};
} // namespace

TEST(FileContentEqualsTest, ComparesSizeAndDigest)
{
    const std::string big = Pattern(200 * 1024 + 7, 1);
    std::string lastByteChanged = big;
    // Flipping one bit of the final byte keeps the size equal, so only a comparison that reads to
    // the end notices.
    lastByteChanged.back() ^= 1;
    const Case cases[] = {
        {"same", big, big, true},
        {"empty", "", "", true},
        {"same size, other bytes", big, lastByteChanged, false},
        {"shorter", big, big.substr(1), false},
        {"with a NUL", std::string("a\0b", 3), std::string("a\0b", 3), true},
    };
    for (const Case& row : cases)
    {
        TempFolder folder;
        const std::string path = folder.Write("file.bin", row.mOnDisk);
        EXPECT_EQ(FileContentEquals(path, row.mGiven), row.mEqual) << row.mName;
        std::istringstream stream(row.mGiven);
        EXPECT_EQ(FileContentEquals(path, stream, row.mGiven.size()), row.mEqual) << row.mName;
    }
}

TEST(FileContentEqualsTest, MissingFileFolderAndShortStreamAreNotEqual)
{
    TempFolder folder;
    EXPECT_FALSE(FileContentEquals(folder.File("missing"), ""));
    EXPECT_FALSE(FileContentEquals(folder.Path(), ""));
    const std::string path = folder.Write("file.bin", "abcd");
    std::istringstream shortStream("abc");
    // The stated size matches the file's 4 bytes, but the stream runs out after 3.
    EXPECT_FALSE(FileContentEquals(path, shortStream, 4));
}
