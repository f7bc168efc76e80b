/*
 * Covers turning a resolution name such as "90%" into a number and finding a requested name among
 * the entries, together with the log lines each failure leaves. One table of names serves both the
 * silent GetNumber and the logging GetCurrentPercent, so the two must agree on every row. A fresh
 * LogCapture for each row keeps the line counts separate.
 */
#include "DeclarativeUI/buildercore/ResolutionNames.h"

#include "LogCapture.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib::DeclarativeUI;

namespace
{
struct NumberCase
{
    const char* mName;
    std::optional<int32_t> mNumber;
};

// The last character is dropped first, then leading white space is skipped and digits are read up
// to the first other character: "75px%" becomes "75px" and gives 75. A sign must touch its digits,
// and a value outside int32_t gives no number instead of being clamped.
const NumberCase kNumberCases[] = {
    {"90%", 90},
    {"100%", 100},
    {" 75%", 75},
    {"\t\n75%", 75},
    {"75px%", 75},
    {"120", 12}, // the last character goes whatever it is
    {"+7%", 7},
    {"-5%", -5},
    {"2147483647%", std::numeric_limits<int32_t>::max()},
    {"-2147483648%", std::numeric_limits<int32_t>::min()},
    {"%", std::nullopt},
    {"", std::nullopt},
    {"abc%", std::nullopt},
    {"- 5%", std::nullopt},
    {"99999999999%", std::nullopt},
    {"2147483648%", std::nullopt},
    {"-2147483649%", std::nullopt},
    {"\xC2\xA0"
     "90%",
     std::nullopt}, // a non-breaking space is not white space
};

TEST(ResolutionNames, NumberOfAName)
{
    for (const NumberCase& row : kNumberCases)
    {
        EXPECT_EQ(ResolutionNames::GetNumber(row.mName), row.mNumber) << '"' << row.mName << '"';
    }
}

TEST(ResolutionNames, InvalidNameReport)
{
    for (const NumberCase& row : kNumberCases)
    {
        TestSupport::LogCapture capture;
        EXPECT_EQ(ResolutionNames::GetCurrentPercent(row.mName), row.mNumber) << row.mName;
        // The trailing space is part of the logged text, and the last check of the loop requires
        // the line to end with it.
        const std::string text =
            std::string("Resolution ") + row.mName + " Invalid name, should be of type 90% ";
        if (row.mNumber)
        {
            EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
            continue;
        }
        ASSERT_EQ(capture.Lines().size(), 1u) << row.mName;
        const TestSupport::LogLine line = capture.Lines().front();
        EXPECT_EQ(line.mCategory, "gui");
        EXPECT_EQ(line.mLevel, LogLevel::Error);
        EXPECT_NE(line.mText.find(" [UpdateRootCompSize] " + text), std::string::npos)
            << line.mText;
        EXPECT_EQ(line.mText.substr(line.mText.size() - text.size()), text) << line.mText;
    }
}

TEST(ResolutionNames, NotFoundReport)
{
    const std::vector<ResolutionEntry> entries = {{"90%", "90%", 900, 600},
                                                  {"100%", "100%", 1000, 666}};

    struct Case
    {
        const char* mName;
        // Points into entries, so the lookup must return the caller's own element and not a copy.
        const ResolutionEntry* mFound;
        bool mReported;
    };

    // Names match as whole strings, so an extra space or a lacking percent sign is a miss. An
    // empty name finds nothing either, but isn't reported.
    const Case cases[] = {
        {"85%", nullptr, true},  {"", nullptr, false},  {"100%", &entries[1], false},
        {"90% ", nullptr, true}, {"90", nullptr, true},
    };
    for (const Case& row : cases)
    {
        TestSupport::LogCapture capture;
        EXPECT_EQ(ResolutionNames::FindRequested(entries, row.mName), row.mFound) << row.mName;
        const std::string text = std::string("Resolution ") + row.mName + " not found in UIBuilder";
        EXPECT_EQ(capture.Contains("gui", LogLevel::Error, " [SetResolution] " + text),
                  row.mReported)
            << capture.Dump();
        EXPECT_EQ(capture.Lines().size(), row.mReported ? 1u : 0u) << row.mName;
    }
}
} // namespace
