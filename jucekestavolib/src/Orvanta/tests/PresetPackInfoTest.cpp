/*
 * Covers the pack record and the text conversions around it: parent lists, issue dates, and
 * catalogue columns holding numbers or flags. Most conversions are checked by the value that
 * unreadable text yields, such as 0, false or a date that is not set.
 */
#include "Orvanta/PresetPackInfo.h"

#include "LogCapture.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Kestavo::JuceKestavoLib;
namespace Support = Kestavo::TestSupport;
using Kestavo::LogLevel;

TEST(PresetPackInfoTest, EmptyRecordsAndSlicing)
{
    PresetPackInfo pack;
    EXPECT_EQ(pack.mProductId, 0);
    EXPECT_TRUE(pack.mIssuedOn.is_not_a_date());
    EXPECT_FALSE(pack.mHashComputed);
    pack.mProductId = 12;
    pack.mName = "Alpha";
    pack.mDescription = "long";
    // Copies only the short base part of the full record, so the description is dropped while id
    // and name survive.
    const PresetPackShortInfo shortInfo = pack;
    EXPECT_EQ(shortInfo.mProductId, 12);
    EXPECT_EQ(shortInfo.mName, "Alpha");
}

TEST(PresetPackInfoTest, ParentsReadSortedByNameAndWritten)
{
    // The empty piece between the two semicolons is skipped, and "7" without a comma gets an empty
    // name. Sorting goes by name, not id, so 7 comes first and 12 "Alpha" stands before 3 "Beta".
    const std::vector<PackParent> parents = ParseParents("12,Alpha;;7;3,Beta");
    const std::vector<PackParent> expected{{7, ""}, {12, "Alpha"}, {3, "Beta"}};
    EXPECT_EQ(parents, expected);
    EXPECT_EQ(ParentsToText(expected), "7,;12,Alpha;3,Beta");
    EXPECT_EQ(ParentsToText({}), "");
    EXPECT_TRUE(ParseParents("").empty());
    // An unreadable id doesn't drop the parent: it is kept with id 0.
    EXPECT_EQ(ParseParents("x,Name").at(0).mProductId, 0);
}

TEST(PresetPackInfoTest, IssuedOnDates)
{
    struct Case
    {
        const char* text;
        bool valid;
        const char* stored;
    };

    const Case cases[] = {
        {"2021-03-05", true, "2021-03-05"},
        {"2021/3/5", true, "2021-03-05"},
        {"2021-02-30", false, nullptr},
        {"20x1-01-01", false, nullptr},
        {"", false, nullptr},
        {"not-a-date-time", true, "not-a-date-time"},
        {"+infinity", true, "+infinity"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Support::LogCapture capture;
        // Starts as no date, so the check after a refused text shows that no half-read date was
        // stored.
        boost::gregorian::date date(boost::date_time::not_a_date_time);
        EXPECT_EQ(ReadIssuedOn(c.text, 42, date), c.valid);
        if (c.valid)
            EXPECT_EQ(IssuedOnToText(date), c.stored);
        else
        {
            EXPECT_TRUE(date.is_not_a_date());
            EXPECT_TRUE(
                capture.Contains("database", LogLevel::Error,
                                 std::string("Invalid value for the field 'issued_on' of the "
                                             "pack 42: ") +
                                     c.text + " is not a date."));
        }
    }
}

TEST(PresetPackInfoTest, ColumnTextsReadStrictly)
{
    EXPECT_EQ(ReadCatalogueInt("2147483647"), std::numeric_limits<std::int32_t>::max());
    // One above the 32-bit maximum reads as 0; it neither wraps round nor stops at the limit.
    EXPECT_EQ(ReadCatalogueInt("2147483648"), 0);
    EXPECT_EQ(ReadCatalogueInt(nullptr), 0);
    EXPECT_EQ(ReadCatalogueInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(ReadCatalogueFlag("1"));
    EXPECT_FALSE(ReadCatalogueFlag("01"));
    EXPECT_FALSE(ReadCatalogueFlag("true"));
    EXPECT_FALSE(ReadCatalogueFlag(nullptr));
}
