/*
 * Builds the curve kept in a PotardMappingHolder, either from a type number or from a text such as
 * "Exp(3)" or "Inverse(1,5)". The text form splits off the name at the last opening bracket, finds
 * its type number in one of two tables and then goes through the same switch as the number form.
 * Names that take no parameters are tried first, before the bracket content is read. Both
 * functions fill the caller's holder and return that same holder; failures are reported by
 * exception.
 */
#include "math/mapping/PotardMappingUtils.h"

#include "CException.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

namespace Kestavo::PotardMappingUtils
{
using namespace MappingTools;

namespace
{
// PotA: order and scale fixed as float constants (the scale is the float nearest 1/(e^k - 1)).
constexpr float kPotAOrder = 4.429489f;
// e^4.429489 is about 83.89, and 1 / 82.89 gives 0.012064, so a change of the order needs a new
// scale as well.
constexpr float kPotAScale = 0.012064393f;

// The numbers must agree with the cases of MakeMapping. Names are distinct and compared whole, so
// the order of the rows has no effect.
constexpr std::array<std::pair<std::string_view, unsigned>, 12> kTypesWithParameters = {{
    {"linear", 1},
    {"reverse", 13},
    {"X", 2},
    {"InvX", 3},
    {"Exp", 4},
    {"BipolarExp", 5},
    {"BipolarX", 6},
    {"BipolarVariableCenterInvPow", 7},
    {"Harmonic", 12},
    {"PiecewiseLinear", 14},
    {"Inverse", 15},
    {"StToFreq", 16},
}};

// Bracket content after these names is never read: "PotA(abc)" gives type 8 just as "PotA" does.
constexpr std::array<std::pair<std::string_view, unsigned>, 4> kTypesWithoutParameters = {{
    {"PotA", 8},
    {"EnveloppeTime", 9},
    {"MixerTime", 10},
    {"VuMeter", 11},
}};

// Reads a float the way the standard string-to-float conversion does: leading blanks skipped, a
// number required at the start, trailing characters ignored; empty text, no number or a number
// out of the float range give nothing. Always in the C locale.
std::optional<float> ReadFloat(std::string_view text)
{
    // std::from_chars does not skip blanks itself; the range '\t' to '\r' covers tab, line feed,
    // vertical tab, form feed and carriage return.
    size_t start = 0;
    while (start < text.size() &&
           (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r')))
    {
        ++start;
    }
    // std::from_chars takes a minus sign but no plus sign, so the plus is stepped over here.
    // Without the check for a following minus, "+-3" would be read as -3.
    if (start < text.size() && text[start] == '+')
    {
        ++start;
        if (start < text.size() && text[start] == '-')
        {
            return std::nullopt;
        }
    }
    float value = 0.0f;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (result.ec != std::errc())
    {
        return std::nullopt;
    }
    return value;
}

// Being noreturn, it lets callers dereference their optional right after the check.
[[noreturn]] void ThrowMalformed(std::string_view text)
{
    KESTAVO_THROW("Not well formed mapping tag " + std::string(text) +
                  " - Expected: Type(Order,Center), where order is a float and type can be "
                  "X,InvX,Exp,BipolarExp,BipolarX");
}
} // namespace

// Order and center reach only the curves whose case passes them on; the other cases ignore them.
// The default branch assigns nothing, so an unknown type leaves the holder with its former curve.
PotardMappingHolder& MakeMapping(PotardMappingHolder& holder, unsigned type, float order,
                                 float center)
{
    switch (type)
    {
        // Both numbers give the same curve. They differ only in ValueRange, whose constructor
        // replaces the range by 0 to 1 for type 0.
        case 0:
        case 1:
            holder = PotardMappingHolder(LinearPotardMapping());
            break;
        case 2:
            holder = PotardMappingHolder(PolynomialPotardMapping(order));
            break;
        case 3:
            holder = PotardMappingHolder(InvPolynomialPotardMapping(order));
            break;
        case 4:
            holder = PotardMappingHolder(ExponentialPotardMapping(order));
            break;
        case 5:
            holder = PotardMappingHolder(BipolarExpPotardMapping(order));
            break;
        case 6:
            holder = PotardMappingHolder(BipolarPolynomialPotardMapping(order));
            break;
        case 7:
            holder = PotardMappingHolder(BipolarVariableCenterInvPowPotardMapping(order, center));
            break;
        case 8:
            holder = PotardMappingHolder(ExponentialPotardMapping(kPotAOrder, kPotAScale));
            break;
        case 9:
            holder = PotardMappingHolder(EnveloppeTimeMapping());
            break;
        case 10:
            holder = PotardMappingHolder(MixerTimeMapping());
            break;
        case 11:
            holder = PotardMappingHolder(VuMeterMapping());
            break;
        case 12:
            holder = PotardMappingHolder(HarmonicMapping(order));
            break;
        case 13:
            holder = PotardMappingHolder(ReversePotardMapping());
            break;
        case 14:
            holder = PotardMappingHolder(PiecewiseLinearPotardMapping(order));
            break;
        case 15:
            holder = PotardMappingHolder(InversePotardMapping(order, center));
            break;
        case 16:
            holder = PotardMappingHolder(SemiToneToFreqMapping(order, center));
            break;
        default:
            KESTAVO_THROW("Potard Mapping not found.");
    }
    return holder;
}

PotardMappingHolder& MakeMappingFromName(PotardMappingHolder& holder, std::string_view text)
{
    // Without a bracket the whole text is the name. A blank before the bracket stays part of the
    // name, so "Exp (2)" does not match "Exp".
    const size_t open = text.rfind('(');
    const std::string_view typeName = open == std::string_view::npos ? text : text.substr(0, open);

    for (const auto& [name, type] : kTypesWithoutParameters)
    {
        if (typeName == name)
        {
            // The two values only fill the signature; the cases for types 8 to 11 do not use them.
            return MakeMapping(holder, type, 1.0f, 0.5f);
        }
    }

    // These stay in force for what the text leaves out: "Exp" equals "Exp(1)", and without a comma
    // the center remains 0.5.
    float order = 1.0f;
    float center = 0.5f;
    if (open != std::string_view::npos)
    {
        // The final character is taken to be the closing bracket.
        const std::string_view inside = open + 2 <= text.size()
                                            ? text.substr(open + 1, text.size() - open - 2)
                                            : std::string_view();
        // The last comma separates the two: "2,0.3" gives order 2 and center 0.3. With "1,2,3" the
        // order text is "1,2", which reads as 1, and the center is 3.
        const size_t comma = inside.rfind(',');
        const auto readOrder =
            ReadFloat(comma == std::string_view::npos ? inside : inside.substr(0, comma));
        // Empty brackets end here too: "Exp()" and "Exp(" both leave an empty text, which holds no
        // number.
        if (!readOrder)
        {
            ThrowMalformed(text);
        }
        order = *readOrder;
        if (comma != std::string_view::npos)
        {
            const auto readCenter = ReadFloat(inside.substr(comma + 1));
            if (!readCenter)
            {
                ThrowMalformed(text);
            }
            center = *readCenter;
        }
    }

    // The parameters have been read by now, so an unknown name with unreadable parameters is
    // reported as malformed, not as not found.
    for (const auto& [name, type] : kTypesWithParameters)
    {
        if (typeName == name)
        {
            return MakeMapping(holder, type, order, center);
        }
    }
    KESTAVO_THROW("Potard Mapping not found " + std::string(text));
}
} // namespace Kestavo::PotardMappingUtils
