#include "Utils/SubstituteConstantsInString.h"

#include "CException.h"

#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;

namespace
{
struct SubstitutionCase
{
    const char* mText;
    const char* mTolerant; // nullptr: throws
    const char* mStrict;   // nullptr: throws
};

const StringConstantMap& Constants()
{
    static const StringConstantMap constants = {
        {"A", "x"}, {"B", "1"}, {"A1", "y"}, {"W", "10"}, {"REF", "${A}"}, {"E", ""}, {"AX", "z"}};
    return constants;
}

const SubstitutionCase kCases[] = {
    {"plain text", "plain text", "plain text"},
    {"cost $5 {and} }", "cost $5 {and} }", "cost $5 {and} }"},
    {"${A}", "x", "x"},
    {"pre ${A} post", "pre x post", "pre x post"},
    {"${A}${A}", "xx", "xx"},
    {"${A}}", "x}", "x}"},
    {"${W}px", "10px", "10px"},
    {"${A${B}}", "y", "y"},
    {"${UNKNOWN}", "${UNKNOWN}", nullptr},
    {"${A${UNKNOWN}}", "${A${UNKNOWN}}", nullptr},
    {"${}", "${}", nullptr},
    {"${REF}", "${A}", "${A}"},
    // An empty nested value: the outer name is the outer text with nothing inserted.
    {"${A${E}X}", "z", "z"},
    {"${A", nullptr, nullptr},
    {"${A${B}", nullptr, nullptr},
};

class BracedSubstitution : public ::testing::TestWithParam<SubstitutionCase>
{
};

TEST_P(BracedSubstitution, ResolvesOrRefuses)
{
    const SubstitutionCase& row = GetParam();
    if (row.mTolerant != nullptr)
    {
        EXPECT_EQ(SubstituteConstantsInString(row.mText, Constants()), row.mTolerant);
    }
    else
    {
        try
        {
            SubstituteConstantsInString(row.mText, Constants());
            FAIL() << row.mText;
        }
        catch (const CException& error)
        {
            EXPECT_EQ(std::string(error.what())
                          .rfind(std::string("Brackets mismatch in string: ") + row.mText + "(", 0),
                      0u)
                << error.what();
        }
    }
    if (row.mStrict != nullptr)
    {
        EXPECT_EQ(ResolveBracedConstants(row.mText, Constants()), row.mStrict);
    }
    else
    {
        EXPECT_THROW(ResolveBracedConstants(row.mText, Constants()), CException);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BracedSubstitution, ::testing::ValuesIn(kCases));

TEST(BracedSubstitution, UnknownNameMessageQuotesTheWholeText)
{
    try
    {
        ResolveBracedConstants("a ${A_${B}} b", Constants());
        FAIL();
    }
    catch (const CException& error)
    {
        EXPECT_EQ(std::string(error.what())
                      .rfind("In string \"a ${A_${B}} b\", constant not "
                             "found: A_1(",
                             0),
                  0u)
            << error.what();
    }
}

TEST(BracedSubstitution, RefusesRunawayGrowthAndDeepNesting)
{
    StringConstantMap constants = {{"BIG", std::string(40000, 'b')}};
    EXPECT_THROW(SubstituteConstantsInString("${BIG}${BIG}", constants), CException);
    std::string deep;
    for (int i = 0; i < 100; ++i)
    {
        deep += "${";
    }
    EXPECT_THROW(SubstituteConstantsInString(deep, constants), CException);
}

TEST(PlainSubstitution, FollowsNameOrder)
{
    const StringConstantMap constants = {{"WIDTH", "100"}, {"A", "B"}, {"B", "7"}};
    EXPECT_EQ(ResolvePlainConstants("WIDTH", constants), "100");
    EXPECT_EQ(ResolvePlainConstants("WIDTH+2", constants), "100+2");
    // A whole-text match is not resolved further.
    EXPECT_EQ(ResolvePlainConstants("A", constants), "B");
    // Later names act on text that earlier ones inserted; a resulting name gives its value.
    EXPECT_EQ(ResolvePlainConstants("A-A", constants), "7-7");
    EXPECT_EQ(ResolvePlainConstants("nothing", constants), "nothing");

    const StringConstantMap exploding = {{"X", "YYYYYYYYYYYYYYYY"}, {"Y", "ZZZZZZZZZZZZZZZZ"}};
    EXPECT_THROW(ResolvePlainConstants(std::string(300, 'X'), exploding), CException);
}
} // namespace
