/*
 * Checks that CTiming logs its label and elapsed time when it goes out of scope, in milliseconds
 * by default and in microseconds when the last argument is false, provided the level passes the
 * threshold. The timers stand in inner blocks so that their destructors have run before the
 * captured lines are read.
 */
#include "CTiming.h"

#include "LogCapture.h"

#include <gtest/gtest.h>
#include <regex>
#include <thread>

TEST(CTimingTest, LogsElapsedTimeInItsUnit)
{
    Kestavo::TestSupport::LogCapture capture;
    {
        const CTiming timer("Load description", "timing", LogLevel::Notice);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        EXPECT_GE(timer.GetElapsed(), 3);
    }
    {
        const CTiming timer("Parse", "timing", LogLevel::Info, false);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].mCategory, "timing");
    EXPECT_EQ(lines[0].mLevel, LogLevel::Notice);
    EXPECT_TRUE(std::regex_match(lines[0].mText, std::regex("Load description : [0-9]+ ms")))
        << lines[0].mText;
    EXPECT_TRUE(std::regex_match(lines[1].mText, std::regex("Parse : [0-9]+ micros")))
        << lines[1].mText;
}

TEST(CTimingTest, SilentBelowTheThreshold)
{
    Kestavo::TestSupport::LogCapture capture(LogLevel::Warning);
    {
        const CTiming timer("Quiet", "timing", LogLevel::Info);
    }
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(CTimingTest, TheFirstGetElapsedStopsTheClock)
{
    Kestavo::TestSupport::LogCapture capture;
    int64_t early = 0;
    {
        const CTiming timer("Early", "timing", LogLevel::Notice, false);
        early = timer.GetElapsed();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The first call fixed the value, so the 5 ms sleep shows neither here nor in the line
        // logged at the end of the block, and that text can be compared exactly.
        EXPECT_EQ(timer.GetElapsed(), early);
        EXPECT_EQ(timer.GetUnit(), "micros");
    }
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].mText, "Early : " + std::to_string(early) + " micros");
}
