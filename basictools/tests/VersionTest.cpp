/*
 * Checks how version text becomes three numbers, which irregular forms are tolerated with or
 * without a notice in the log, and how two versions are ordered.
 */
#include "LogCapture.h"
#include "Version.h"

#include <gtest/gtest.h>

using namespace Kestavo;

TEST(VersionTest, ParseVersion)
{
    TestSupport::LogCapture capture;
    EXPECT_EQ(ParseVersion("2.1"), (Version{2, 1, 0}));
    // An empty part is skipped, so 2 moves up to second place, while a part that is no number
    // reads as 0 and keeps its place.
    EXPECT_EQ(ParseVersion("1..2"), (Version{1, 2, 0}));
    EXPECT_EQ(ParseVersion(" 3.x.-4"), (Version{3, 0, -4}));
    // Has to run before the four-number parse below, which logs this very text.
    EXPECT_FALSE(capture.Contains("common", LogLevel::Notice, "more than 3"));

    EXPECT_EQ(ParseVersion("2.1.3.4"), (Version{2, 1, 3}));
    EXPECT_TRUE(capture.Contains("common", LogLevel::Notice,
                                 "Version provided with more than 3 numbers. Be careful, comparison "
                                 "is only performed on the 3 first numbers"));
    EXPECT_EQ(ParseVersion(""), (Version{0, 0, 0}));
    EXPECT_TRUE(capture.Contains("common", LogLevel::Notice, "Empty version"));
}

TEST(VersionTest, IsVersionLessOrEqual)
{
    EXPECT_TRUE(IsVersionLessOrEqual(Version{2, 1, 1}, Version{2, 1, 1}));
    EXPECT_FALSE(IsVersionLessOrEqual(Version{2, 1, 2}, Version{2, 1, 1}));
    EXPECT_TRUE(IsVersionLessOrEqual(Version{1, 9, 9}, Version{2, 0, 0}));
    // The text reads as 2.1.0, and 0 < 1 in the second number decides before the 9 is looked at.
    EXPECT_TRUE(IsVersionLessOrEqual(Version{2, 0, 9}, "2.1"));
    EXPECT_FALSE(IsVersionLessOrEqual(Version{2, 13, 4}, "2.13.3"));
}
