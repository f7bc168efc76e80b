#include "Utils/AttributeValue.h"

#include "math/FloatToString.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Both powers of two are exact as doubles, whereas the largest 64-bit integers are not:
// 9223372036854775807 would round up to 2^63. The range checks therefore use these as exclusive
// upper bounds.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;
constexpr double kLargestFloat = 3.4028234663852886e38;

// Merges the call operators of several lambdas into one overload set, so std::visit picks the
// lambda whose parameter matches the held alternative. An exact match wins, so a bool reaches the
// bool lambda and not an integer one.
template <class... Functions> struct Overloaded : Functions...
{
    using Functions::operator()...;
};

// Spelled out for compilers without class template argument deduction for aggregates (clang
// before 17, which the fuzz build uses).
template <class... Functions> Overloaded(Functions...) -> Overloaded<Functions...>;

// Never returns, so the casts that follow a range check run only for values that passed it. ToInt
// on 3000000000 gives "Attribute value '3000000000' doesn't fit in an int."
[[noreturn]] void DoesNotFit(const std::string& number, const char* target)
{
    throw std::out_of_range("Attribute value '" + number + "' doesn't fit in " + target + ".");
}

// The prefix names the kind of value held, not the target: text abc asked for a bool gives
// "std::string attribute 'abc' can't convert to bool."
std::string QuotedText(const std::string& prefix, const std::string& text,
                       const std::string& suffix)
{
    return prefix + " attribute '" + text + "' " + suffix;
}
} // namespace

std::string ColourHexText(ArgbColour colour)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i)
    {
        // Digit i counts from the low end while text fills from the left. For 0x80FF0000, i = 7
        // shifts by 28 and puts 8 in text[0]; i = 0 puts the lowest digit in text[7].
        text[static_cast<size_t>(7 - i)] = kDigits[(colour.mArgb >> (4 * i)) & 0xF];
    }
    return text;
}

AttributeType AttributeValue::GetType() const
{
    // The index can't simply be cast to the enum: owned and borrowed text share String, so colour
    // at index 6 has to map to 5.
    switch (Index())
    {
        case 0:
            return AttributeType::Bool;
        case 1:
            return AttributeType::Int;
        case 2:
            return AttributeType::UInt;
        case 3:
            return AttributeType::Double;
        case 4:
        case 5:
            return AttributeType::String;
        default:
            return AttributeType::Colour;
    }
}

std::string AttributeValue::DescribeNumber() const
{
    return std::visit(Overloaded{[](bool value) { return std::string(value ? "1" : "0"); },
                                 [](int64_t value) { return std::to_string(value); },
                                 [](uint64_t value) { return std::to_string(value); },
                                 [](double value) { return FormatFixed(value, 6); },
                                 [](const std::string& text) { return text; },
                                 [](const std::string* text) { return *text; },
                                 [](ArgbColour colour) { return ColourHexText(colour); }},
                      mValue);
}

// A number is true when it is nonzero. A NaN is neither below nor above zero and so gives false,
// while the integer conversions reject it.
bool AttributeValue::ToBool() const
{
    return std::visit(
        Overloaded{[](bool value) { return value; }, [](int64_t value) { return value != 0; },
                   [](uint64_t value) { return value != 0; },
                   [](double value) { return value < 0.0 || value > 0.0; },
                   [](const std::string& text) -> bool {
                       throw std::invalid_argument(
                           QuotedText("std::string", text, "can't convert to bool."));
                   },
                   [](const std::string* text) -> bool {
                       throw std::invalid_argument(
                           QuotedText("std::string", *text, "can't convert to bool."));
                   },
                   [](ArgbColour colour) -> bool
                   {
                       throw std::invalid_argument(
                           QuotedText("Colour", ColourHexText(colour), "can't convert to bool"));
                   }},
        mValue);
}

int64_t AttributeValue::ToInt64() const
{
    const auto text = [](const std::string& value) -> int64_t
    {
        throw std::invalid_argument(
            QuotedText("std::string", value, "can't implicitly convert to int. Use ToInt()"));
    };
    return std::visit(Overloaded{[](bool value) { return int64_t(value ? 1 : 0); },
                                 [](int64_t value) { return value; },
                                 [](uint64_t value)
                                 {
                                     // The limit is cast to unsigned so that both sides of the
                                     // comparison have the same signedness.
                                     if (value > uint64_t(std::numeric_limits<int64_t>::max()))
                                     {
                                         DoesNotFit(std::to_string(value), "an int64");
                                     }
                                     return int64_t(value);
                                 },
                                 [](double value)
                                 {
                                     // Written as a negated in-range test because a NaN fails both
                                     // comparisons and must end up in the throw. -2^63 itself fits
                                     // and is accepted; 2^63 is not.
                                     if (!(value >= -kTwoTo63 && value < kTwoTo63))
                                     {
                                         DoesNotFit(FormatFixed(value, 6), "an int64");
                                     }
                                     // The cast drops the fraction toward zero: 2.9 becomes 2 and
                                     // -2.9 becomes -2.
                                     return int64_t(value);
                                 },
                                 [&](const std::string& value) { return text(value); },
                                 [&](const std::string* value) { return text(*value); },
                                 [](ArgbColour colour) -> int64_t
                                 {
                                     throw std::invalid_argument(QuotedText(
                                         "Colour", ColourHexText(colour), "can't convert to int"));
                                 }},
                      mValue);
}

uint64_t AttributeValue::ToUInt64() const
{
    const auto text = [](const std::string& value) -> uint64_t
    {
        throw std::invalid_argument(QuotedText(
            "std::string", value, "can't implicitly convert to unsigned. Use ToUnsigned()"));
    };
    return std::visit(Overloaded{[](bool value) { return uint64_t(value ? 1 : 0); },
                                 [](int64_t value)
                                 {
                                     if (value < 0)
                                     {
                                         DoesNotFit(std::to_string(value), "an uint64");
                                     }
                                     return uint64_t(value);
                                 },
                                 [](uint64_t value) { return value; },
                                 [](double value)
                                 {
                                     // The sign is tested before truncation, so -0.5 is refused
                                     // although it would truncate to 0; -0.0 passes.
                                     if (!(value >= 0.0 && value < kTwoTo64))
                                     {
                                         DoesNotFit(FormatFixed(value, 6), "an uint64");
                                     }
                                     return uint64_t(value);
                                 },
                                 [&](const std::string& value) { return text(value); },
                                 [&](const std::string* value) { return text(*value); },
                                 [](ArgbColour colour) -> uint64_t
                                 {
                                     throw std::invalid_argument(QuotedText(
                                         "Colour", ColourHexText(colour), "can't convert to int"));
                                 }},
                      mValue);
}

int32_t AttributeValue::ToInt() const
{
    // A double of 1e30 already fails in here with "an int64" in the message; 3e9 passes and is
    // refused by the 32-bit check below.
    const int64_t value = ToInt64();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    {
        DoesNotFit(std::to_string(value), "an int");
    }
    return int32_t(value);
}

uint32_t AttributeValue::ToUnsigned() const
{
    // Negative input is stopped here with "an uint64" in the message, so only the upper limit is
    // left to check.
    const uint64_t value = ToUInt64();
    if (value > std::numeric_limits<uint32_t>::max())
    {
        DoesNotFit(std::to_string(value), "an unsigned");
    }
    return uint32_t(value);
}

float AttributeValue::ToFloat() const
{
    const double value = ToDouble();
    // Infinities and NaN fail this test too. A value inside the range may still lose precision in
    // the cast.
    if (!(value >= -kLargestFloat && value <= kLargestFloat))
    {
        DoesNotFit(FormatFixed(value, 6), "a float");
    }
    return float(value);
}

// Needs no range check, since every 64-bit integer lies within a double's range, but integers
// beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
double AttributeValue::ToDouble() const
{
    const auto text = [](const std::string& value) -> double
    {
        throw std::invalid_argument(
            QuotedText("std::string", value, "can't implicitly convert to double. Use ToDouble()"));
    };
    return std::visit(
        Overloaded{[](bool value) { return value ? 1.0 : 0.0; },
                   [](int64_t value) { return double(value); },
                   [](uint64_t value) { return double(value); }, [](double value) { return value; },
                   [&](const std::string& value) { return text(value); },
                   [&](const std::string* value) { return text(*value); },
                   [](ArgbColour colour) -> double
                   {
                       throw std::invalid_argument(
                           QuotedText("Colour", ColourHexText(colour), "can't convert to double"));
                   }},
        mValue);
}

// Returns a reference without copying. For owned text it is valid only while this value lives
// unchanged; for borrowed text it depends on the text's owner instead.
const std::string& AttributeValue::ToString() const
{
    if (const auto* owned = std::get_if<std::string>(&mValue))
    {
        return *owned;
    }
    if (const auto* borrowed = std::get_if<const std::string*>(&mValue))
    {
        return **borrowed;
    }
    if (const auto* colour = std::get_if<ArgbColour>(&mValue))
    {
        throw std::invalid_argument(
            QuotedText("Colour", ColourHexText(*colour),
                       "can't implicitly convert to string. Use ToString()."));
    }
    // Only bool, the two integer kinds and double get this far, so DescribeNumber describes a
    // number here.
    throw std::invalid_argument(QuotedText("Number", DescribeNumber(),
                                           "can't implicitly convert to string. Use ToString()."));
}

// Integers are not taken as packed ARGB; only a held colour converts.
ArgbColour AttributeValue::ToColour() const
{
    if (const auto* colour = std::get_if<ArgbColour>(&mValue))
    {
        return *colour;
    }
    if (IsText())
    {
        throw std::invalid_argument(QuotedText(
            "std::string", ToString(), "can't implicitly convert to Colour. Use ToColour()"));
    }
    throw std::invalid_argument(
        QuotedText("Number", DescribeNumber(), "can't convert to juce::Colour."));
}

bool AttributeValue::SameKind(const AttributeValue& other) const
{
    return Index() == other.Index() || (IsText() && other.IsText());
}

// The left operand picks the type compared, so the result can depend on the order: true == 5 holds
// because 5 converts to true, but 5 == true compares 5 with 1 and fails.
bool AttributeValue::operator==(const AttributeValue& other) const
{
    switch (Index())
    {
        case 0:
            return std::get<bool>(mValue) == other.ToBool();
        case 1:
            return std::get<int64_t>(mValue) == other.ToInt64();
        case 2:
            return std::get<uint64_t>(mValue) == other.ToUInt64();
        case 3:
        {
            const double mine = std::get<double>(mValue);
            const double theirs = other.ToDouble();
            // A NaN on either side counts as equal, because neither comparison holds.
            return !(mine < theirs || mine > theirs);
        }
        case 4:
        case 5:
            return ToString() == other.ToString();
        default:
            return std::get<ArgbColour>(mValue) == other.ToColour();
    }
}
} // namespace Kestavo::JuceKestavoLib
