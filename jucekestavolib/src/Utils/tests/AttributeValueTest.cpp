#include "Utils/AttributeValue.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

using namespace Kestavo::JuceKestavoLib;

namespace
{
enum class Outcome
{
    Value,
    Invalid,
    Range
};

struct ConversionRow
{
    const char* mLabel;
    AttributeValue mValue;
    std::function<std::string(const AttributeValue&)> mConvert;
    Outcome mOutcome;
    std::string mExpected; // the converted value, or the exception text
};

std::string Text(int64_t value)
{
    return std::to_string(value);
}

const std::string kBorrowed = "borrowed";

std::vector<ConversionRow> Rows()
{
    const auto toBool = [](const AttributeValue& v) { return std::string(v.ToBool() ? "1" : "0"); };
    const auto toInt64 = [](const AttributeValue& v) { return Text(v.ToInt64()); };
    const auto toUInt64 = [](const AttributeValue& v) { return std::to_string(v.ToUInt64()); };
    const auto toInt = [](const AttributeValue& v) { return Text(v.ToInt()); };
    const auto toUnsigned = [](const AttributeValue& v) { return std::to_string(v.ToUnsigned()); };
    const auto toFloat = [](const AttributeValue& v) { return std::to_string(v.ToFloat()); };
    const auto toDouble = [](const AttributeValue& v) { return std::to_string(v.ToDouble()); };
    const auto toText = [](const AttributeValue& v) { return v.ToString(); };
    const auto toColour = [](const AttributeValue& v) { return ColourHexText(v.ToColour()); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ArgbColour red(0xFFFF0000u);
    return {
        {"int to bool", AttributeValue(int64_t(-3)), toBool, Outcome::Value, "1"},
        {"nan to bool", AttributeValue(nan), toBool, Outcome::Value, "0"},
        {"text to bool", AttributeValue("x"), toBool, Outcome::Invalid,
         "std::string attribute 'x' can't convert to bool."},
        {"colour to bool", AttributeValue(red), toBool, Outcome::Invalid,
         "Colour attribute 'FFFF0000' can't convert to bool"},
        {"true to int64", AttributeValue(true), toInt64, Outcome::Value, "1"},
        {"big unsigned to int64", AttributeValue(uint64_t(1) << 63), toInt64, Outcome::Range,
         "Attribute value '9223372036854775808' doesn't fit in an int64."},
        {"double truncates", AttributeValue(-2.9), toInt64, Outcome::Value, "-2"},
        {"2^63 to int64", AttributeValue(9223372036854775808.0), toInt64, Outcome::Range,
         "Attribute value '9223372036854775808.000000' doesn't fit in an int64."},
        {"nan to int64", AttributeValue(nan), toInt64, Outcome::Range,
         "Attribute value 'nan' doesn't fit in an int64."},
        {"text to int64", AttributeValue("7"), toInt64, Outcome::Invalid,
         "std::string attribute '7' can't implicitly convert to int. Use ToInt()"},
        {"negative to uint64", AttributeValue(int64_t(-1)), toUInt64, Outcome::Range,
         "Attribute value '-1' doesn't fit in an uint64."},
        {"text to uint64", AttributeValue::Borrow(kBorrowed), toUInt64, Outcome::Invalid,
         "std::string attribute 'borrowed' can't implicitly convert to unsigned. Use ToUnsigned()"},
        {"colour to uint64", AttributeValue(red), toUInt64, Outcome::Invalid,
         "Colour attribute 'FFFF0000' can't convert to int"},
        {"int range", AttributeValue(int64_t(1) << 31), toInt, Outcome::Range,
         "Attribute value '2147483648' doesn't fit in an int."},
        {"int low edge", AttributeValue(int64_t(-2147483648LL)), toInt, Outcome::Value,
         "-2147483648"},
        {"unsigned range", AttributeValue(int64_t(1) << 32), toUnsigned, Outcome::Range,
         "Attribute value '4294967296' doesn't fit in an unsigned."},
        {"float range", AttributeValue(std::ldexp(1.0, 128)), toFloat, Outcome::Range,
         "Attribute value '340282366920938463463374607431768211456.000000' doesn't fit in a "
         "float."},
        {"nan to float", AttributeValue(nan), toFloat, Outcome::Range,
         "Attribute value 'nan' doesn't fit in a float."},
        {"double to float", AttributeValue(2.5), toFloat, Outcome::Value, "2.500000"},
        {"bool to double", AttributeValue(true), toDouble, Outcome::Value, "1.000000"},
        {"text to double", AttributeValue("1.5"), toDouble, Outcome::Invalid,
         "std::string attribute '1.5' can't implicitly convert to double. Use ToDouble()"},
        {"colour to double", AttributeValue(red), toDouble, Outcome::Invalid,
         "Colour attribute 'FFFF0000' can't convert to double"},
        {"borrowed text", AttributeValue::Borrow(kBorrowed), toText, Outcome::Value, "borrowed"},
        {"number to text", AttributeValue(int64_t(12)), toText, Outcome::Invalid,
         "Number attribute '12' can't implicitly convert to string. Use ToString()."},
        {"colour to text", AttributeValue(red), toText, Outcome::Invalid,
         "Colour attribute 'FFFF0000' can't implicitly convert to string. Use ToString()."},
        {"text to colour", AttributeValue("red"), toColour, Outcome::Invalid,
         "std::string attribute 'red' can't implicitly convert to Colour. Use ToColour()"},
        {"number to colour", AttributeValue(int64_t(5)), toColour, Outcome::Invalid,
         "Number attribute '5' can't convert to juce::Colour."},
        {"colour", AttributeValue(red), toColour, Outcome::Value, "FFFF0000"},
        {"padded colour", AttributeValue(ArgbColour(0x0000A0B1u)), toColour, Outcome::Value,
         "0000A0B1"},
        {"-2^63 to int64", AttributeValue(-9223372036854775808.0), toInt64, Outcome::Value,
         "-9223372036854775808"},
        {"text to int64 as borrowed", AttributeValue::Borrow(kBorrowed), toInt64, Outcome::Invalid,
         "std::string attribute 'borrowed' can't implicitly convert to int. Use ToInt()"},
        {"-0.5 to uint64", AttributeValue(-0.5), toUInt64, Outcome::Range,
         "Attribute value '-0.500000' doesn't fit in an uint64."},
        {"-0.0 to uint64", AttributeValue(-0.0), toUInt64, Outcome::Value, "0"},
        {"2^64 to uint64", AttributeValue(18446744073709551616.0), toUInt64, Outcome::Range,
         "Attribute value '18446744073709551616.000000' doesn't fit in an uint64."},
        {"int below range", AttributeValue(int64_t(-2147483649LL)), toInt, Outcome::Range,
         "Attribute value '-2147483649' doesn't fit in an int."},
        {"true to text", AttributeValue(true), toText, Outcome::Invalid,
         "Number attribute '1' can't implicitly convert to string. Use ToString()."},
        {"1.5 to colour", AttributeValue(1.5), toColour, Outcome::Invalid,
         "Number attribute '1.500000' can't convert to juce::Colour."},
        {"colour to unsigned", AttributeValue(red), toUnsigned, Outcome::Invalid,
         "Colour attribute 'FFFF0000' can't convert to int"},
        {"infinity to float", AttributeValue(std::numeric_limits<double>::infinity()), toFloat,
         Outcome::Range, "Attribute value 'inf' doesn't fit in a float."},
    };
}

class AttributeValueConversionTest : public ::testing::TestWithParam<ConversionRow>
{
};

TEST_P(AttributeValueConversionTest, ConvertsOrNamesTheProblem)
{
    const ConversionRow& row = GetParam();
    switch (row.mOutcome)
    {
        case Outcome::Value:
            EXPECT_EQ(row.mConvert(row.mValue), row.mExpected);
            break;
        case Outcome::Invalid:
            try
            {
                row.mConvert(row.mValue);
                ADD_FAILURE() << "no exception";
            }
            catch (const std::invalid_argument& error)
            {
                EXPECT_EQ(std::string(error.what()), row.mExpected);
            }
            break;
        case Outcome::Range:
            try
            {
                row.mConvert(row.mValue);
                ADD_FAILURE() << "no exception";
            }
            catch (const std::out_of_range& error)
            {
                EXPECT_EQ(std::string(error.what()), row.mExpected);
            }
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AttributeValueConversionTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<ConversionRow>& row)
                         {
                             std::string name = row.param.mLabel;
                             for (char& c : name)
                             {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });
} // namespace

TEST(AttributeValueTest, TypesFollowTheAlternative)
{
    EXPECT_EQ(AttributeValue(true).GetType(), AttributeType::Bool);
    EXPECT_EQ(AttributeValue(3).GetType(), AttributeType::Int);
    EXPECT_EQ(AttributeValue(3u).GetType(), AttributeType::UInt);
    EXPECT_EQ(AttributeValue(0.5f).GetType(), AttributeType::Double);
    EXPECT_EQ(AttributeValue("a").GetType(), AttributeType::String);
    EXPECT_EQ(AttributeValue::Borrow(kBorrowed).GetType(), AttributeType::String);
    EXPECT_EQ(AttributeValue(ArgbColour(1)).GetType(), AttributeType::Colour);
    EXPECT_EQ(AttributeValue(ArgbColour(1)).Index(), 6u);
}

TEST(AttributeValueTest, EqualityConvertsTheOtherSide)
{
    EXPECT_TRUE(AttributeValue("borrowed") == AttributeValue::Borrow(kBorrowed));
    EXPECT_TRUE(AttributeValue("borrowed").SameKind(AttributeValue::Borrow(kBorrowed)));
    EXPECT_TRUE(AttributeValue(1.0) == AttributeValue(true));
    EXPECT_FALSE(AttributeValue(1.0).SameKind(AttributeValue(true)));
    EXPECT_TRUE(AttributeValue(int64_t(2)) == AttributeValue(2.7));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(AttributeValue(nan) == AttributeValue(1.0)) << "neither less nor greater";
    EXPECT_THROW((void)(AttributeValue(1.0) == AttributeValue("1")), std::invalid_argument);
}
