/*
 * Checks how folder and file paths are turned into one comparable text, and the fixed table of
 * slots that stores them. Pure text folding runs from a table of cases, while the functions that
 * look at the disk get a temporary folder with a symbolic link in it. The indexer tests go through
 * AddPath and SetSlot and then compare slots and count. Each test builds its own indexer, so slot
 * numbers start at 0 and no test depends on another.
 */
#include "actions/FilePathIndexer.h"

#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace Kestavo::ZuzevuvEda;
using Kestavo::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{
// mInput is also printed when a row fails, since the rows carry no name of their own.
struct PathCase
{
    const char* mInput;
    const char* mExpected;
};

class NormalizePathTest : public ::testing::TestWithParam<PathCase>
{
};

// A step up removes the segment before it: a/b/../../.. uses up b and a, and the third one has
// nothing left to remove, so it stays as "..". Under a root the surplus step is dropped, so /../x
// gives /x. A path that folds away completely becomes empty, yet a lone dot stays a dot.
// Backslashes count as separators, and letter case is kept.
const PathCase kNormalizeCases[] = {
    {"a/b/../../..", ".."},
    {"./", "."},
    {".", "."},
    {"a/./b/", "a/b"},
    {"/a/./b/../c", "/a/c"},
    {"../x", "../x"},
    {"/../x", "/x"},
    {"a/..", ""},
    {"", ""},
    {"/", "/"},
    {"//a//b", "/a/b"},
    {"a\\b\\..\\c", "a/c"},
    {"Factory/Pads/A.WAV", "Factory/Pads/A.WAV"},
};
} // namespace

TEST_P(NormalizePathTest, FoldsDotSegments)
{
    EXPECT_EQ(NormalizePath(GetParam().mInput), GetParam().mExpected) << GetParam().mInput;
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalizePathTest, ::testing::ValuesIn(kNormalizeCases));

TEST(FilePathIndexerTest, OneFolderInSeveralSpellingsTakesOneSlot)
{
    FilePathIndexer indexer;
    int32_t first = -1;
    int32_t again = -1;
    int32_t dotted = -1;
    // The out argument receives the slot of the stored folder, whether the call added it or found
    // it. All three spellings fold to /data/Samples: the trailing slash goes, and x is cancelled
    // by the step up after it.
    ASSERT_TRUE(indexer.AddPath("/data/Samples/", first));
    ASSERT_TRUE(indexer.AddPath("/data/Samples", again));
    ASSERT_TRUE(indexer.AddPath("/data/./x/../Samples", dotted));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(dotted, 0);
    EXPECT_EQ(indexer.GetSlot(0), "/data/Samples");
    EXPECT_EQ(indexer.GetCount(), 1);
    // Names are case-sensitive.
    int32_t upper = -1;
    ASSERT_TRUE(indexer.AddPath("/data/SAMPLES", upper));
    EXPECT_EQ(upper, 1);
}

TEST(FilePathIndexerTest, FullTableAndLongPathsAreRefused)
{
    FilePathIndexer indexer;
    int32_t slot = -1;
    for (int i = 0; i < FilePathIndexer::kCapacity; ++i)
    {
        // The names must differ, because a repeated path would return its old slot and the table
        // would never fill up.
        ASSERT_TRUE(indexer.AddPath("/f" + std::to_string(i), slot));
        EXPECT_EQ(slot, i);
    }
    // A full table refuses a new path and sets the out argument to -1, so the slot of the last
    // successful call does not linger in it.
    EXPECT_FALSE(indexer.AddPath("/f16", slot));
    EXPECT_EQ(slot, -1);

    FilePathIndexer lengths;
    // The length limit lies between these two calls: with the leading slash this text has 259
    // characters and is refused, while 258 characters are accepted below.
    EXPECT_FALSE(lengths.AddPath("/" + std::string(258, 'a'), slot));
    EXPECT_EQ(slot, -1);
    EXPECT_TRUE(lengths.AddPath("/" + std::string(257, 'a'), slot));
    // An empty text reports the first free slot without filling it.
    EXPECT_TRUE(lengths.AddPath("", slot));
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(lengths.GetCount(), 1);
}

TEST(FilePathIndexerTest, CountFollowsTheSlots)
{
    FilePathIndexer indexer;
    int32_t slot = -1;
    indexer.AddPath("/a", slot);
    indexer.AddPath("/b", slot);
    // Emptying a slot twice and filling an empty one keep the count equal to the filled slots.
    EXPECT_TRUE(indexer.SetSlot(0, ""));
    EXPECT_TRUE(indexer.SetSlot(0, ""));
    EXPECT_EQ(indexer.GetCount(), 1);
    // Slots may be filled with gaps between them, and SetSlot folds its text just as AddPath does.
    EXPECT_TRUE(indexer.SetSlot(5, "/c/./d"));
    EXPECT_EQ(indexer.GetSlot(5), "/c/d");
    EXPECT_EQ(indexer.GetCount(), 2);
    // Indexes outside the table and texts that are too long are refused by the return value,
    // without an exception.
    EXPECT_FALSE(indexer.SetSlot(16, "/x"));
    EXPECT_FALSE(indexer.SetSlot(-1, "/x"));
    EXPECT_FALSE(indexer.SetSlot(1, "/" + std::string(260, 'a')));
}

TEST(FilePathIndexerTest, StatusTexts)
{
    EXPECT_EQ(FilePathIndexer::StatusText(0), "Success");
    EXPECT_EQ(FilePathIndexer::StatusText(SampleStatus::FolderMissing),
              "Path doesn't exist on filesystem");
    EXPECT_EQ(FilePathIndexer::StatusText(8), "Invalid node dependency");
    EXPECT_EQ(FilePathIndexer::StatusText(10), "Path to sample file is too long");
    // Codes past either end of the table give an empty text.
    EXPECT_EQ(FilePathIndexer::StatusText(11), "");
    EXPECT_EQ(FilePathIndexer::StatusText(-1), "");
}

TEST(FilePathIndexerTest, WeaklyCanonicalPathResolvesTheExistingPart)
{
    TempFolder temp;
    // The expected texts start from the canonical folder, because the temporary folder may itself
    // be reached through a link.
    const std::string real = fs::canonical(temp.Path()).string();
    fs::create_directories(temp.Path() / "real" / "inner");
    fs::create_directory_symlink(temp.Path() / "real", temp.Path() / "link");

    // The link is replaced by its target, real. The folder named missing does not exist, so it can
    // only be folded as text against the step up behind it.
    EXPECT_EQ(WeaklyCanonicalPath(temp.File("link/inner/missing/../x.wav")),
              real + "/real/inner/x.wav");
    EXPECT_EQ(WeaklyCanonicalPath(temp.File("link/inner/../x.wav")), real + "/real/x.wav");
    EXPECT_EQ(WeaklyCanonicalPath(""), "");
    // A relative path with no existing part is placed below the current directory.
    EXPECT_EQ(WeaklyCanonicalPath("no-such-folder/./a/../b.wav"),
              fs::canonical(fs::current_path()).string() + "/no-such-folder/b.wav");

    // Both arguments are resolved first, so a file reached through the link counts as inside real,
    // even though a.wav does not exist. The folder itself is not inside itself, and real2 is not
    // inside although its name begins with the same letters.
    EXPECT_TRUE(IsInsideFolder(temp.Path() / "real", temp.Path() / "link/inner/a.wav"));
    EXPECT_FALSE(IsInsideFolder(temp.Path() / "real", temp.Path() / "real"));
    EXPECT_FALSE(IsInsideFolder(temp.Path() / "real", temp.Path() / "real2/a.wav"));
    EXPECT_FALSE(IsInsideFolder(temp.Path() / "link", temp.Path() / "real/../x.wav"));
}

TEST(FilePathIndexerTest, NumberedNames)
{
    // The number goes before the last extension, so a.b.txt with 10 becomes a.b_10.txt; without an
    // extension it goes at the end.
    EXPECT_EQ(MakeNumberedFileName("Samples/Pad.wav", 2), fs::path("Samples/Pad_2.wav"));
    EXPECT_EQ(MakeNumberedFileName("/s/notes", 1), fs::path("/s/notes_1"));
    EXPECT_EQ(MakeNumberedFileName("a.b.txt", 10), fs::path("a.b_10.txt"));
    EXPECT_TRUE(IsAbsolutePath("/x"));
    EXPECT_FALSE(IsAbsolutePath("C:/x"));
    EXPECT_FALSE(IsAbsolutePath(""));
}
