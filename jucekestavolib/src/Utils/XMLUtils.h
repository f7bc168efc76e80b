#pragma once

#include "CException.h"
#include "Utils/ConstantTables.h"
#include "math/ArithmeticExpression.h"
#include "math/FloatToString.h"
#include "xml_tools.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Kestavo::JuceKestavoLib
{
// The attribute readers of declarative XML: an element's own attribute first, then the one style
// element passed (a style's own style is not consulted), typed conversions with defaults and
// maxima, and uniform failure texts. Every failure is a CException; nothing is logged or caught.
// @thread any (one document per thread)

// The element's attribute of that name, else the style's, else null. A null element throws
// "Node null when accessing to attribute " + name.
const XmlAttribute* GetAttributeFromNodeOrStyle(std::string_view name, const XmlNode* node,
                                                const XmlNode* style);

// The attribute named prefix + name, searched like GetAttributeFromNodeOrStyle.
const XmlAttribute* GetAttributeTextFromNodeOrStyle(std::string_view name, std::string_view prefix,
                                                    const XmlNode* node, const XmlNode* style);

// Whether the element (or else the style) has an attribute whose name begins with prefix. A null
// element is allowed: only the style is searched then.
bool HasAttributeInNodeOrStyle(std::string_view prefix, const XmlNode* node, const XmlNode* style);

// The attribute's value text.
std::string AttributeText(const XmlAttribute* attribute);

// context + ": " (when context is not empty) + "Attribute (" + name + ") required not defined".
[[noreturn]] void ThrowRequiredAttribute(std::string_view name, std::string_view context);

// The raw value; missing: ThrowRequiredAttribute.
std::string ReadRequiredAttribute(std::string_view name, const XmlNode* node, const XmlNode* style,
                                  std::string_view context);

// The raw value, or the default when missing.
std::string ReadAttributeOrDefault(std::string_view name, const XmlNode* node, const XmlNode* style,
                                   std::string_view defaultValue);

// "0", "false", "1", "true", or "${NAME}" naming a numeric constant whose rounded value is 0 or
// 1; the default when missing.
bool ReadBoolAttribute(std::string_view name, const XmlNode* node, const XmlNode* style,
                       bool defaultValue, const DoubleConstantMap& constants);

// The boolean of an attribute whose text may name a numeric constant, bare or as "${NAME}": the
// constant's value rounded to the nearest integer must then be 0 or 1. Otherwise "0", "false",
// "1" or "true".
bool ReadConstantBool(const XmlAttribute* attribute, const DoubleConstantMap& constants);

// "0", "false", "1" or "true" only; the default when missing.
bool ReadLiteralBoolAttribute(std::string_view name, const XmlNode* node, const XmlNode* style,
                              bool defaultValue);

// The attribute's text evaluated as an arithmetic expression without named values; empty when
// missing.
std::optional<double> EvaluateArithmeticAttribute(std::string_view name, const XmlNode* node,
                                                  const XmlNode* style);

namespace Detail
{
double EvaluateAttribute(const XmlAttribute* attribute, const DoubleConstantMap* constants);

// Fixed notation with six decimals (C locale) for floating values, decimal for integers.
template <typename T> std::string NumberText(T value)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        return FormatFixed(static_cast<double>(value), 6);
    }
    else
    {
        return std::to_string(value);
    }
}

// The evaluated value in T (integers truncated toward zero, float narrowed), checked against the
// maximum: above it throws prefix + "attribute " + name + " too big: " + value + " (max " +
// maximum + ")". A value T cannot hold otherwise (not a number for an integer, negative for an
// unsigned type) is refused before any conversion.
template <typename T>
T ConvertChecked(double value, T maximum, std::string_view name, std::string_view prefix)
{
    const auto tooBig = [&](const std::string& shown)
    {
        KESTAVO_THROW(std::string(prefix) + "attribute " + std::string(name) +
                      " too big: " + shown + " (max " + NumberText(maximum) + ")");
    };
    if constexpr (std::is_floating_point_v<T>)
    {
        const T converted = static_cast<T>(value);
        if (!std::isnan(converted) && converted > maximum)
        {
            tooBig(NumberText(converted));
        }
        return converted;
    }
    else
    {
        const double truncated = std::trunc(value);
        if (truncated > static_cast<double>(maximum))
        {
            tooBig(FormatFixed(truncated, 0));
        }
        if (!(truncated >= static_cast<double>(std::numeric_limits<T>::lowest())) ||
            !(truncated < std::ldexp(1.0, std::numeric_limits<T>::digits)))
        {
            KESTAVO_THROW("attribute " + std::string(name) + " out of range: " + NumberText(value));
        }
        return static_cast<T>(truncated);
    }
}
} // namespace Detail

// A required number: the text is an arithmetic expression over constants (none when null),
// converted to T (int32_t, uint32_t, uint64_t, float or double). Above maximum: context +
// ": attribute " + name + " too big: " + value + " (max " + maximum + ")".
template <typename T>
T ReadRequiredNumberAttribute(std::string_view name, const XmlNode* node, const XmlNode* style,
                              std::string_view context, T maximum,
                              const DoubleConstantMap* constants)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        ThrowRequiredAttribute(name, context);
    }
    return Detail::ConvertChecked<T>(Detail::EvaluateAttribute(attribute, constants), maximum, name,
                                     std::string(context) + ": ");
}

// An optional number: missing gives the default unchanged (not compared with the maximum).
// Above maximum: "attribute " + name + " too big: " + value + " (max " + maximum + ")".
template <typename T>
T ReadOptionalNumberAttribute(std::string_view name, const XmlNode* node, const XmlNode* style,
                              T defaultValue, T maximum, const DoubleConstantMap* constants)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return defaultValue;
    }
    return Detail::ConvertChecked<T>(Detail::EvaluateAttribute(attribute, constants), maximum, name,
                                     "");
}

// Required double over the numeric constants.
double ReadAttributeWithMax(std::string_view name, const XmlNode* node, const XmlNode* style,
                            std::string_view context, double maximum,
                            const DoubleConstantMap& constants);

// Optional double over the numeric constants.
double CheckAttributeMax(std::string_view name, const XmlNode* node, const XmlNode* style,
                         double defaultValue, double maximum, const DoubleConstantMap& constants);

// Optional unsigned byte over the numeric constants, truncated toward zero. A value outside 0 ..
// maximum is refused, never wrapped: "attribute " + name + " too big: " + value + " (max " +
// maximum + ")", below 0 "attribute " + name + " out of range: " + value.
uint8_t CheckAttributeMax(std::string_view name, const XmlNode* node, const XmlNode* style,
                          uint8_t defaultValue, uint8_t maximum,
                          const DoubleConstantMap& constants);

// The bounded readers of drawables and components: the attribute prefix + name (element first,
// then style) evaluated as an arithmetic expression over the numeric constants; empty when
// neither has it. Floats round to nearest, ints truncate toward zero; above maximum throws
// "attribute " + name + " too big: " + value + " (max " + maximum + ")" with the name given,
// without the prefix (floats with six decimals). No lower bound; a value that is not finite or
// that the type cannot hold throws "attribute " + name + " out of range: " + text.
std::optional<float> ReadBoundedFloatAttribute(std::string_view name, std::string_view prefix,
                                               const XmlNode* node, const XmlNode* style,
                                               const DoubleConstantMap& constants, float maximum);
std::optional<int32_t> ReadBoundedIntAttribute(std::string_view name, std::string_view prefix,
                                               const XmlNode* node, const XmlNode* style,
                                               const DoubleConstantMap& constants, int32_t maximum);
std::optional<float> ReadBoundedFloatAttribute(std::string_view name, const XmlNode* node,
                                               const XmlNode* style,
                                               const DoubleConstantMap& constants, float maximum);
std::optional<int32_t> ReadBoundedIntAttribute(std::string_view name, const XmlNode* node,
                                               const XmlNode* style,
                                               const DoubleConstantMap& constants, int32_t maximum);

// Optional 32-bit integer without named values.
int32_t GetIntAttributeInRange(std::string_view name, const XmlNode* node, const XmlNode* style,
                               int32_t defaultValue, int32_t maximum);
} // namespace Kestavo::JuceKestavoLib
