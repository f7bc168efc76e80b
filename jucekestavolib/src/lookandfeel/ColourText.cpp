/*
 * Turns attribute text into a juce::Colour by trying the forms in a fixed order, with colour
 * constants looked up in the context. ParseColourValue and the attribute readers lead to
 * ParseColourValueAt, which hands blends to ParseBlend and alpha overrides to ParseAlphaOverride;
 * ParseBlend calls it back for both colours, one level deeper. The finders and splitters return an
 * empty optional for no match, and their callers decide whether to try the next form or throw. No
 * state is kept between calls.
 */
#include "lookandfeel/ColourText.h"

#include "CException.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Blends nest at most this deep; deeper texts are refused instead of recursing further.
constexpr int kMaxBlendDepth = 32;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool AllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsDigit);
}

// [+-]?([0-9]*[.])?[0-9]+ over the whole text.
bool IsBlendAmount(std::string_view text)
{
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
    {
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    if (point == std::string_view::npos)
    {
        return !text.empty() && AllDigits(text);
    }
    const std::string_view before = text.substr(0, point);
    const std::string_view after = text.substr(point + 1);
    // AllDigits holds for an empty text, so ".5" passes, while "5.", "1.2.3" and " 0.5" with its
    // blank don't.
    return AllDigits(before) && !after.empty() && AllDigits(after);
}

// A number as the standard float conversion reads its start (blanks, sign, digits, point,
// exponent, "inf", "nan"); empty when the text does not start with one.
std::optional<double> ReadLeadingNumber(std::string_view text)
{
    // std::from_chars takes neither leading blanks nor a plus sign, so both are consumed by hand.
    // Text after the number is ignored: "50%" reads as 50.
    size_t position = 0;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
    {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
    {
        negative = text[position] == '-';
        ++position;
    }
    const char* begin = text.data() + position;
    const char* end = text.data() + text.size();
    double value = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (stop == begin)
    {
        return std::nullopt;
    }
    // from_chars leaves value untouched in this case, so it is set by hand: "1e400" becomes
    // infinity and "1e-400" becomes 0, which the callers' clamps then handle.
    if (error == std::errc::result_out_of_range)
    {
        // Overflow or underflow: the magnitude is what the exponent's sign says.
        const std::string_view digits(begin, static_cast<size_t>(stop - begin));
        const size_t exponent = digits.find_first_of("eE");
        const bool tiny = exponent != std::string_view::npos && exponent + 1 < digits.size() &&
                          digits[exponent + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

[[noreturn]] void ThrowMalformed(std::string_view text, std::string_view expected)
{
    KESTAVO_THROW("Attribute color malformed " + std::string(text) + std::string(expected));
}

juce::Colour ParseColourValueAt(const DeclarativeUI::BasicShared& context, std::string_view text,
                                int depth);

juce::Colour ParseBlend(const DeclarativeUI::BasicShared& context, std::string_view text, int depth)
{
    static constexpr std::string_view kExpected =
        ". Expecting color formated as mix(colorA,colorB,amountOfB).";
    const std::optional<ColourBlendParts> parts = SplitColourBlend(text);
    if (!parts)
    {
        ThrowMalformed(text, kExpected);
    }
    // The outermost blend has depth 0, so depths 0 to 31 are parsed and a 33rd level throws.
    if (depth >= kMaxBlendDepth)
    {
        ThrowMalformed(text, ". Colour blends nest more than 32 levels deep.");
    }
    const juce::Colour first = ParseColourValueAt(context, parts->mFirst, depth + 1);
    const juce::Colour second = ParseColourValueAt(context, parts->mSecond, depth + 1);
    const double read = ReadLeadingNumber(parts->mAmount).value_or(0.0);
    // std::clamp can't order a NaN, hence the separate test. An amount of 0.25 goes a quarter of
    // the way to the second colour; 2 is clamped to 1 and gives the second colour itself.
    const float amount = std::isnan(read) ? 0.0f : static_cast<float>(std::clamp(read, 0.0, 1.0));
    return first.interpolatedWith(second, amount);
}

juce::Colour ParseAlphaOverride(const DeclarativeUI::BasicShared& context, std::string_view text)
{
    static constexpr std::string_view kExpected =
        ". Expecting color formated as COLOR_NAME/alpha_value.";
    std::vector<std::string> pieces;
    SplitString(text, pieces, "/", false);
    if (pieces.size() != 2)
    {
        ThrowMalformed(text, kExpected);
    }
    // Only colour constants are accepted before the slash, first as written and then with
    // constants substituted; a JUCE colour name or a hexadecimal value ends in the exception below
    // unless a constant bears that name.
    std::optional<juce::Colour> colour = FindColourConstant(context, pieces[0]);
    if (!colour)
    {
        colour = FindColourConstant(context, context.SubstituteConstantsTolerant(pieces[0]));
    }
    if (!colour)
    {
        KESTAVO_THROW(pieces[0] + " is not a valid color constant name.");
    }
    const std::optional<double> read = ReadLeadingNumber(pieces[1]);
    if (!read)
    {
        ThrowMalformed(text, kExpected);
    }
    const float percent =
        std::isnan(*read) ? 0.0f : static_cast<float>(std::clamp(*read, 0.0, 100.0));
    // The percentage scales the constant's own alpha instead of replacing it: alpha 200 with "/50"
    // gives 200 * 50 * 0.01 = 100.
    const int alpha =
        std::min(255, juce::roundToInt(static_cast<float>(colour->getAlpha()) * percent * 0.01f));
    return colour->withAlpha(static_cast<juce::uint8>(alpha));
}

juce::Colour ParseColourValueAt(const DeclarativeUI::BasicShared& context, std::string_view text,
                                int depth)
{
    if (text.empty())
    {
        KESTAVO_THROW("Attribute color empty");
    }
    // Tested before the slash because a blend can hold an alpha override, as in "mix(A/50,B,0.5)".
    if (text.find("mix") != std::string_view::npos)
    {
        return ParseBlend(context, text, depth);
    }
    if (text.find('/') != std::string_view::npos)
    {
        return ParseAlphaOverride(context, text);
    }
    // Constants come before JUCE's names, so a constant called "red" overrides the built-in
    // colour.
    if (const auto constant = FindColourConstant(context, text))
    {
        return *constant;
    }
    if (const auto constant =
            FindColourConstant(context, context.SubstituteConstantsTolerant(text)))
    {
        return *constant;
    }
    if (const auto colour = ParseColourText(text))
    {
        return *colour;
    }
    // The resolved text gets only the name and hexadecimal forms, so a constant can't expand to a
    // blend or an alpha override here.
    return ParseColourTextOrThrow(context.ResolveConstant(text));
}
} // namespace

std::optional<ColourBlendParts> SplitColourBlend(std::string_view text)
{
    constexpr std::string_view kOpen = "mix(";
    if (text.size() < kOpen.size() + 1 || !text.starts_with(kOpen) || !text.ends_with(')'))
    {
        return std::nullopt;
    }
    const std::string_view inner = text.substr(kOpen.size(), text.size() - kOpen.size() - 1);
    // The groups' "." matches anything but line terminators.
    if (inner.find_first_of("\r\n") != std::string_view::npos)
    {
        return std::nullopt;
    }
    // The amount holds no comma, so the second comma is the last one; the greedy first group
    // then ends at the last comma before it.
    const size_t second = inner.rfind(',');
    // With second at 0 there is no room for an earlier comma, and second - 1 would wrap around to
    // the largest size_t and search the whole text.
    if (second == std::string_view::npos || second == 0)
    {
        return std::nullopt;
    }
    const size_t first = inner.rfind(',', second - 1);
    if (first == std::string_view::npos)
    {
        return std::nullopt;
    }
    const std::string_view amount = inner.substr(second + 1);
    if (!IsBlendAmount(amount))
    {
        return std::nullopt;
    }
    // For "mix(mix(A,B,0.5),C,0.25)" the parts are "mix(A,B,0.5)", "C" and "0.25". The first two
    // may be empty, which ParseColourValueAt then refuses. All three are views into text, so they
    // last only as long as its buffer.
    return ColourBlendParts{inner.substr(0, first), inner.substr(first + 1, second - first - 1),
                            amount};
}

juce::Colour ParseColourValue(const DeclarativeUI::BasicShared& context, std::string_view text)
{
    return ParseColourValueAt(context, text, 0);
}

std::optional<juce::Colour> ParseColourText(std::string_view text)
{
    // JUCE's names are ASCII; other texts skip the name table (and JUCE's UTF-8 checks).
    if (IsAscii(text))
    {
        // findColourForName returns the given default for an unknown name, so a white result is
        // ambiguous; the exact text "white" settles it, and anything else goes on to the
        // hexadecimal test.
        const juce::Colour white = juce::Colours::white;
        const juce::Colour named = juce::Colours::findColourForName(ToJuceString(text), white);
        if (named != white)
        {
            return named;
        }
        if (text == "white")
        {
            return white;
        }
    }
    std::string_view digits = text;
    if (!digits.empty() && digits[0] == '#')
    {
        digits.remove_prefix(1);
    }
    else if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    {
        digits.remove_prefix(2);
    }
    // The length is checked after the prefix is gone, so "0x336699" counts as 6 digits. With
    // exactly 6 or 8 hex digits left, the value fits 32 bits and from_chars can't fail, so its
    // result isn't tested.
    if ((digits.size() != 6 && digits.size() != 8) ||
        !std::all_of(digits.begin(), digits.end(), IsHexDigit))
    {
        return std::nullopt;
    }
    uint32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // Six digits carry no alpha and get an opaque one: "#336699" becomes 0xFF336699, while
    // "#80336699" keeps its alpha of 0x80.
    return juce::Colour(digits.size() == 6 ? (0xFF000000u | value) : value);
}

juce::Colour ParseColourTextOrThrow(std::string_view text)
{
    if (const auto colour = ParseColourText(text))
    {
        return *colour;
    }
    ThrowMalformed(text, "");
}

std::optional<juce::Colour> FindColourConstant(const DeclarativeUI::BasicShared& context,
                                               std::string_view name)
{
    // Braces are stripped only at the two ends of the name: "${ACCENT}" has 9 characters, so
    // substr(2, 6) leaves "ACCENT".
    if (name.size() >= 2 && name.starts_with("${") && name.ends_with('}'))
    {
        name = name.substr(2, name.size() - 3);
    }
    else if (name.size() >= 2 && name.starts_with('{') && name.ends_with('}'))
    {
        name = name.substr(1, name.size() - 2);
    }
    const auto& constants = context.GetColorConstants();
    const auto found = constants.find(name);
    if (found == constants.end())
    {
        return std::nullopt;
    }
    return juce::Colour(found->second);
}

juce::Colour ParseColourAttribute(const XmlAttribute* attribute,
                                  const DeclarativeUI::BasicShared& context)
{
    if (attribute == nullptr)
    {
        KESTAVO_THROW("Attribute color empty - should be tested before calling function");
    }
    // The view takes its length from value_size, so the text needs no terminator.
    return ParseColourValue(context, std::string_view(attribute->value(), attribute->value_size()));
}

juce::Colour ReadColourAttribute(std::string_view name, const XmlNode* node, const XmlNode* style,
                                 const DeclarativeUI::BasicShared& context,
                                 std::string_view messagePrefix)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        ThrowRequiredAttribute(name, messagePrefix);
    }
    return ParseColourAttribute(attribute, context);
}

juce::Colour ReadColourAttributeOrDefault(std::string_view name, const XmlNode* node,
                                          const XmlNode* style, juce::Colour defaultColour,
                                          const DeclarativeUI::BasicShared& context)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    // The default stands in only for a missing attribute; one that is present but malformed still
    // throws.
    return attribute != nullptr ? ParseColourAttribute(attribute, context) : defaultColour;
}
} // namespace Kestavo::JuceKestavoLib
