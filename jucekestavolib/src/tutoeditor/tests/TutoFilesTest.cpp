/*
 * Checks the two things a new tutorial starts from: the timestamp text made from a local time, and
 * the template document, which must parse and read as a single step.
 */
#include "tutoeditor/TutoFiles.h"

#include "tutoeditor/StepController.h"

#include <ctime>
#include <gtest/gtest.h>
#include <locale>
#include <memory>
#include <stdexcept>

namespace Kestavo::TutoEditorTest
{
namespace
{
using JuceKestavoLib::TutoEditor::MakeTimestamp;

// Builds the time from local calendar fields, so the expected text holds in whatever time zone the
// test runs. The fields are shifted for std::tm: 2026 becomes 126 and March becomes 2.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Leaves it to mktime to decide whether daylight saving applies on that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

TEST(TutoFilesTest, TimestampsAreDayMonthNameAndTimeInEnglish)
{
    EXPECT_EQ(MakeTimestamp(LocalTime(2026, 3, 5, 14, 7, 9)), "05-March_14-07-09");
    EXPECT_EQ(MakeTimestamp(LocalTime(2026, 12, 31, 0, 0, 0)), "31-December_00-00-00");
    // Whatever the process's locale says, where the machine has another one.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"})
    {
        try
        {
            // An unknown locale name throws before the global locale is replaced, so the handler
            // has nothing to restore.
            const std::locale previous = std::locale::global(std::locale(name));
            // EXPECT and not ASSERT, because a return here would leave the changed locale to later
            // tests.
            EXPECT_EQ(MakeTimestamp(LocalTime(2026, 3, 5, 14, 7, 9)), "05-March_14-07-09") << name;
            std::locale::global(previous);
        }
        catch (const std::runtime_error&)
        {
            // Not installed here.
        }
    }
}

TEST(TutoFilesTest, ANewTutorialIsOneStepTitledEmptyTitle)
{
    EXPECT_STREQ(JuceKestavoLib::TutoEditor::kNewTutorialTemplate,
                 "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n"
                 "</rootnode>");
    const std::unique_ptr<XmlDocument> document =
        ParseXmlString(JuceKestavoLib::TutoEditor::kNewTutorialTemplate);
    ASSERT_NE(document, nullptr);
    XmlNode* screen = document->mFirstNode->first_node("screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->next_sibling("screen"), nullptr);
    // A step can be read without a zone selection.
    const JuceKestavoLib::TutoEditor::StepController step(0, screen, nullptr);
    EXPECT_EQ(step.mTitle, "Empty Title");
    EXPECT_TRUE(step.mTexts.empty());
}
} // namespace
} // namespace Kestavo::TutoEditorTest
