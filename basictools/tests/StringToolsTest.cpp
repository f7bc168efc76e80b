/*
 * Checks splitting, replacing, number parsing, hex conversion, natural ordering and logging on
 * plain strings. Many inputs are edge cases in which a text is only partly a number, since some
 * functions need the whole text to match while others read just its start. The number recognition
 * tests run a second time under a German numeric locale and must give the same answers. Where a
 * function reports a problem through the log, a LogCapture is created before the call to collect
 * it.
 */
#include "StringTools.h"

#include "LogCapture.h"
#include "ScopedLocale.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <regex>
#include <stdexcept>

using namespace Kestavo;

namespace
{
// Returns the result by value so that an expectation can compare it directly; the vector starts
// empty because SplitString appends.
std::vector<std::string> Split(std::string_view text, std::string_view separator, bool whole)
{
    std::vector<std::string> out;
    SplitString(text, out, separator, whole);
    return out;
}
} // namespace

// With false, each character of the separator splits and empty pieces are dropped. With true, the
// separator is matched as a whole and empty pieces are kept, except for one at the very start:
// ",a,b" gives two pieces, while "a,b," gives three.
TEST(StringToolsTest, SplitStringByCharacterSetOrWholeSeparator)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Split("a,,b", ",", false), (V{"a", "b"}));
    EXPECT_EQ(Split("a,,b", ",", true), (V{"a", "", "b"}));
    EXPECT_EQ(Split(",a,b", ",", true), (V{"a", "b"}));
    EXPECT_EQ(Split("a,b,", ",", true), (V{"a", "b", ""}));
    EXPECT_EQ(Split("", ",", true), (V{""}));
    EXPECT_EQ(Split("", ",", false), (V{}));
    EXPECT_EQ(Split("  gui \t debug ", " \t", false), (V{"gui", "debug"}));
    // The single colon is not the whole separator, so "b:c" stays in one piece.
    EXPECT_EQ(Split("a::b:c", "::", true), (V{"a", "b:c"}));
    EXPECT_EQ(SplitString("x;y", ";"), (V{"x", "y"}));

    V appended = {"kept"};
    SplitString("q", appended, ",", false);
    EXPECT_EQ(appended, (V{"kept", "q"}));

    std::vector<std::string_view> views;
    const std::string text = "1..2";
    SplitStringView(text, views, ".");
    ASSERT_EQ(views.size(), 2u);
    // In "1..2" the second piece starts at index 3. Since the views share the text's memory, they
    // are valid only while the text lives and is not changed.
    EXPECT_EQ(views[1].data(), text.data() + 3) << "views point into the text";
}

TEST(StringToolsTest, ReplaceAllNeverSearchesInsertedText)
{
    // Each of the three letters is replaced once, giving six. Searching the inserted text again
    // would never end here.
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAll("say \"x\"", "\"", "\"\""), "say \"\"x\"\"");
    // An empty search text matches nothing and leaves the input alone.
    EXPECT_EQ(ReplaceAll("abc", "", "z"), "abc");
    std::string text = "one two one";
    EXPECT_TRUE(ReplaceAllInPlace(text, "one", "1"));
    EXPECT_EQ(text, "1 two 1");
    EXPECT_FALSE(ReplaceAllInPlace(text, "three", "3"));
}

/** Texts that are one float and texts that are not, as a batch parameter edit tells a value
    from a text: the whole text read, no blank before or after. */
const char* const kFloatTexts[] = {"1.5", "-2", "3e2", "0", "0.5", ".5", "5.", "1e-3"};
// These include numbers with a blank, a letter or a comma added, where a parser that stops at the
// first bad character would still find a value.
const char* const kOtherTexts[] = {"1.5 ", " 1.5", "", "abc", "1.5x", "1,5", " 0.5", "0.5 "};

TEST(StringToolsTest, StringIsFloatNeedsTheWholeText)
{
    for (const char* accepted : kFloatTexts)
    {
        EXPECT_TRUE(StringIsFloat(accepted)) << accepted;
    }
    for (const char* refused : kOtherTexts)
    {
        EXPECT_FALSE(StringIsFloat(refused)) << refused;
    }
}

TEST(StringToolsTest, StringIsFloatReadsTheSameUnderAGermanNumericLocale)
{
    // The host's numeric locale, also as the C++ global one, changes nothing: "1,5" stays a text.
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8", LC_NUMERIC, true);
    for (const char* accepted : kFloatTexts)
    {
        EXPECT_TRUE(StringIsFloat(accepted)) << accepted;
    }
    for (const char* refused : kOtherTexts)
    {
        EXPECT_FALSE(StringIsFloat(refused)) << refused;
    }
}

/** The value of a parameter edit as the sound-design tools tell a number from a text. */
struct NumberCase
{
    const char* text;
    bool number;
};

// The tab row matters because strtod and its relatives skip leading white space, while this check
// must not.
const NumberCase kNumberCases[] = {{"0.5", true},  {".5", true},    {"5.", true},    {"1e-3", true},
                                   {"", false},    {" 0.5", false}, {"0.5 ", false}, {"abc", false},
                                   {"0,5", false}, {"0.5x", false}, {"\t0.5", false}};

class IsNumberTest : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(IsNumberTest, TrueExactlyWhenTheWholeTextIsOneFloat)
{
    EXPECT_EQ(IsNumber(GetParam().text), GetParam().number) << "'" << GetParam().text << "'";
}

TEST_P(IsNumberTest, AGermanNumericLocaleChangesNothing)
{
    // Also as the C++ global locale: a comma never becomes the decimal point.
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8", LC_NUMERIC, true);
    EXPECT_EQ(IsNumber(GetParam().text), GetParam().number) << "'" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(Texts, IsNumberTest, ::testing::ValuesIn(kNumberCases));

TEST(StringToolsTest, HexStringToBytes)
{
    EXPECT_EQ(HexStringToBytes("4A6B"), "\x4A\x6B");
    EXPECT_EQ(HexStringToBytes("4a6b"), "\x4A\x6B");
    // An odd number of digits is refused as a whole. A bad digit is not: the pair gives the value
    // read before it, so "4z" becomes 4 and "zz" becomes 0.
    EXPECT_EQ(HexStringToBytes("4A6"), "");
    EXPECT_EQ(HexStringToBytes(""), "");
    EXPECT_EQ(HexStringToBytes("zz"), std::string(1, '\0'));
    EXPECT_EQ(HexStringToBytes("4z"), "\x04");
    // The explicit length keeps the zero byte, at which the literal would otherwise end.
    EXPECT_EQ(HexStringToBytes("FF00"), std::string("\xFF\x00", 2));
}

TEST(StringToolsTest, NaturalOrder)
{
    // Digit runs compare by value, so 9 comes before 10 although the character '9' sorts after
    // '1'.
    EXPECT_TRUE(NaturalLess("file9", "file10"));
    EXPECT_FALSE(NaturalLess("file10", "file9"));
    EXPECT_TRUE(NaturalLess("Track2", "track3"));
    // Names that differ only in case are equal: neither is less than the other, as std::sort needs
    // for equal elements.
    EXPECT_FALSE(NaturalLess("FILE1", "file1"));
    EXPECT_FALSE(NaturalLess("file1", "FILE1"));
    EXPECT_TRUE(NaturalLess("", "a"));
    EXPECT_FALSE(NaturalLess("a", ""));
    EXPECT_TRUE(NaturalLess("ab", "abc"));
    EXPECT_TRUE(NaturalLess("a", "B"));

    std::vector<std::string> names = {"pad 10", "Pad 2", "pad 1", "bass", "pad 02x"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    // Only the two ends are checked: "bass" is first by its letters and "pad 10" last because 10
    // is greater than the other numbers.
    EXPECT_EQ(names.front(), "bass");
    EXPECT_EQ(names.back(), "pad 10");
}

TEST(StringToolsTest, NaturalOrderSurvivesHugeNumbers)
{
    TestSupport::LogCapture capture;
    // The second number does not fit in 64 bits. It must still sort as the larger one, and the
    // overflow is logged as an error.
    EXPECT_TRUE(NaturalLess("x5", "x99999999999999999999999"));
    EXPECT_TRUE(capture.Contains("common", LogLevel::Error,
                                 "Conversion from string to Long Long Int reached out of range."));
}

TEST(StringToolsTest, NaturalLessNoCaseTable)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool less;
    };

    // Equal numbers with different leading zeros are still ordered: "a01" comes before "a1" and
    // not the other way round.
    const Case cases[] = {
        {"Item 2", "Item 10", true},
        {"Item 10", "Item 2", false},
        {"alpha", "Alpha", false},
        {"Alpha", "alpha", false},
        {"", "", false},
        {"", "x", true},
        {"AB", "abc", true},
        {"abc", "AB", false},
        {"a01", "a1", true},
        {"a1", "a01", false},
        {"b", "A", false},
        {"x7y", "x7z", true},
    };
    for (const Case& row : cases)
    {
        EXPECT_EQ(NaturalLessNoCase(row.a, row.b), row.less) << row.a << " < " << row.b;
    }
    TestSupport::LogCapture capture;
    EXPECT_FALSE(NaturalLessNoCase("x99999999999999999999999", "x5"));
    EXPECT_TRUE(capture.Contains("common", LogLevel::Error,
                                 "Conversion from string to Long Long Int reached out of range."));
}

TEST(StringToolsTest, SubstituteValues)
{
    const std::map<std::string, double> values = {{"gain", 0.5}, {"rate", 44100}, {"skip", 1}};
    // Names in the last argument are left as text even though they have a value.
    EXPECT_EQ(SubstituteValues("gain*rate+skip", values, {"skip"}), "0.5*44100+skip");
    EXPECT_EQ(SubstituteValues("x", {{"", 3.0}}), "x");
    // Values are written with six digits, so 1/3 loses the rest of its precision.
    EXPECT_EQ(SubstituteValues("third", {{"third", 1.0 / 3.0}}), "0.333333");
}

TEST(StringToolsTest, FillRandomHex)
{
    // Each percent sign becomes one lowercase hex digit and other characters are copied. Sixteen
    // digits give 64 bits, which makes two equal results very unlikely in the comparison below.
    const std::string id = FillRandomHex("%%%%-%%%%-%%%%-%%%%");
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}")))
        << id;
    EXPECT_NE(FillRandomHex("%%%%%%%%%%%%%%%%"), FillRandomHex("%%%%%%%%%%%%%%%%"));
    EXPECT_EQ(FillRandomHex("plain"), "plain");
}

TEST(StringToolsTest, ParseLeadingIntActsLikeAtoi)
{
    EXPECT_EQ(ParseLeadingInt("42abc"), 42);
    EXPECT_EQ(ParseLeadingInt("  -7"), -7);
    EXPECT_EQ(ParseLeadingInt("yes"), 0);
    EXPECT_EQ(ParseLeadingInt(""), 0);
    // Values beyond the int range are clamped to its nearest end.
    EXPECT_EQ(ParseLeadingInt("99999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(ParseLeadingInt("-99999999999999"), std::numeric_limits<int>::min());
}

// mError is null for a text that can be read; otherwise it holds the expected exception text and
// mValue is not looked at.
struct StoiCase
{
    const char* mText;
    int32_t mValue;
    const char* mError;
};

class ParseIntAsStoiTest : public ::testing::TestWithParam<StoiCase>
{
};

TEST_P(ParseIntAsStoiTest, ReadsTheLeadingNumberOrThrowsTheStandardTexts)
{
    const StoiCase& row = GetParam();
    if (row.mError == nullptr)
    {
        EXPECT_EQ(ParseIntAsStoi(row.mText), row.mValue);
        return;
    }
    try
    {
        ParseIntAsStoi(row.mText);
        // Reached only if nothing was thrown, so a text that is wrongly accepted cannot pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_STREQ(error.what(), row.mError);
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), row.mError);
    }
}

// Reading stops at the first character that does not fit, so "0x10" gives 0. The smallest value is
// written as a subtraction because 2147483648 does not fit in an int. Its neighbour -2147483649 is
// the first one out of range below.
const StoiCase kStoiCases[] = {
    {"12px", 12, nullptr},
    {" \t\n-40", -40, nullptr},
    {"+7", 7, nullptr},
    {"2147483647", 2147483647, nullptr},
    {"-2147483648", -2147483647 - 1, nullptr},
    {"0x10", 0, nullptr},
    {"abc", 0, "invalid stoi argument"},
    {"", 0, "invalid stoi argument"},
    {"+-1", 0, "invalid stoi argument"},
    {"- 1", 0, "invalid stoi argument"},
    {"99999999999", 0, "stoi argument out of range"},
    {"-2147483649", 0, "stoi argument out of range"},
    {"999999999999999999999999", 0, "stoi argument out of range"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseIntAsStoiTest, ::testing::ValuesIn(kStoiCases));

TEST(StringToolsTest, ParseLeadingDoubleActsLikeAtofInTheCLocale)
{
    // A text without a number gives 0 instead of an error, and a comma ends the number. "1e-999"
    // is too small for a double and becomes 0, while "-1e999" below becomes infinite.
    const std::pair<const char*, double> cases[] = {
        {"0.5", 0.5}, {" +1e3x", 1000.0}, {"-0.25,7", -0.25}, {"abc", 0.0},
        {"", 0.0},    {"+-1", 0.0},       {"1,5", 1.0},       {"1e-999", 0.0},
    };
    for (const auto& [text, value] : cases)
    {
        EXPECT_EQ(ParseLeadingDouble(text), value) << text;
    }
    EXPECT_TRUE(std::isinf(ParseLeadingDouble("-1e999")));
    EXPECT_TRUE(std::isnan(ParseLeadingDouble("nan")));
}

TEST(StringToolsTest, LogCategoryMessageLogsAnError)
{
    TestSupport::LogCapture capture;
    LogCategoryMessage("playlist", "cannot read");
    EXPECT_TRUE(capture.Contains("playlist", LogLevel::Error, "cannot read"));
}
