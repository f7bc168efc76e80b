#include "Utils/XMLUtils.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
const XmlAttribute* FindOwnAttribute(const XmlNode* node, std::string_view name)
{
    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        if (std::string_view(attribute->name(), attribute->name_size()) == name)
        {
            return attribute;
        }
    }
    return nullptr;
}

// The attribute named prefix + name, compared piecewise so no joined text is built.
const XmlAttribute* FindOwnPrefixedAttribute(const XmlNode* node, std::string_view prefix,
                                             std::string_view name)
{
    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string_view full(attribute->name(), attribute->name_size());
        if (full.size() == prefix.size() + name.size() && full.starts_with(prefix) &&
            full.ends_with(name))
        {
            return attribute;
        }
    }
    return nullptr;
}

bool HasOwnAttributeWithPrefix(const XmlNode* node, std::string_view prefix)
{
    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        if (std::string_view(attribute->name(), attribute->name_size()).starts_with(prefix))
        {
            return true;
        }
    }
    return false;
}

const DoubleConstantMap& EmptyConstants()
{
    static const DoubleConstantMap empty;
    return empty;
}
} // namespace

const XmlAttribute* GetAttributeFromNodeOrStyle(std::string_view name, const XmlNode* node,
                                                const XmlNode* style)
{
    if (node == nullptr)
    {
        KESTAVO_THROW("Node null when accessing to attribute " + std::string(name));
    }
    if (const XmlAttribute* own = FindOwnAttribute(node, name))
    {
        return own;
    }
    return style != nullptr ? FindOwnAttribute(style, name) : nullptr;
}

const XmlAttribute* GetAttributeTextFromNodeOrStyle(std::string_view name, std::string_view prefix,
                                                    const XmlNode* node, const XmlNode* style)
{
    if (node == nullptr)
    {
        KESTAVO_THROW("Node null when accessing to attribute " + std::string(prefix) +
                      std::string(name));
    }
    if (const XmlAttribute* own = FindOwnPrefixedAttribute(node, prefix, name))
    {
        return own;
    }
    return style != nullptr ? FindOwnPrefixedAttribute(style, prefix, name) : nullptr;
}

bool HasAttributeInNodeOrStyle(std::string_view prefix, const XmlNode* node, const XmlNode* style)
{
    if (node != nullptr && HasOwnAttributeWithPrefix(node, prefix))
    {
        return true;
    }
    return style != nullptr && HasOwnAttributeWithPrefix(style, prefix);
}

std::string AttributeText(const XmlAttribute* attribute)
{
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size())
                                : std::string();
}

void ThrowRequiredAttribute(std::string_view name, std::string_view context)
{
    std::string message;
    if (!context.empty())
    {
        message.append(context).append(": ");
    }
    message.append("Attribute (").append(name).append(") required not defined");
    KESTAVO_THROW(message);
}

std::string ReadRequiredAttribute(std::string_view name, const XmlNode* node, const XmlNode* style,
                                  std::string_view context)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        ThrowRequiredAttribute(name, context);
    }
    return AttributeText(attribute);
}

std::string ReadAttributeOrDefault(std::string_view name, const XmlNode* node, const XmlNode* style,
                                   std::string_view defaultValue)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    return attribute != nullptr ? AttributeText(attribute) : std::string(defaultValue);
}

bool ReadBoolAttribute(std::string_view name, const XmlNode* node, const XmlNode* style,
                       bool defaultValue, const DoubleConstantMap& constants)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return defaultValue;
    }
    return GetAttributeValue(attribute, name, constants);
}

bool ReadConstantBool(const XmlAttribute* attribute, const DoubleConstantMap& constants)
{
    const std::string_view text(attribute->value(), attribute->value_size());
    const std::string_view name(attribute->name(), attribute->name_size());
    std::string_view reference = GetConstantReference(text);
    if (reference.empty())
    {
        reference = text;
    }
    const auto found = constants.find(reference);
    if (found != constants.end())
    {
        return StringToBool(RoundedConstantText(found->second), name, name);
    }
    return StringToBool(text, name, name);
}

bool ReadLiteralBoolAttribute(std::string_view name, const XmlNode* node, const XmlNode* style,
                              bool defaultValue)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return defaultValue;
    }
    return GetAttributeAsBool(attribute, name);
}

std::optional<double> EvaluateArithmeticAttribute(std::string_view name, const XmlNode* node,
                                                  const XmlNode* style)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return std::nullopt;
    }
    return Detail::EvaluateAttribute(attribute, nullptr);
}

namespace
{
template <typename T>
std::optional<T> ReadBounded(const XmlAttribute* attribute, std::string_view name,
                             const DoubleConstantMap& constants, T maximum)
{
    if (attribute == nullptr)
    {
        return std::nullopt;
    }
    const double value = Detail::EvaluateAttribute(attribute, &constants);
    // A value no number of the target can hold is refused before any conversion.
    constexpr double kLargest = static_cast<double>(std::numeric_limits<T>::max());
    if (!std::isfinite(value) || value < -kLargest - 1.0)
    {
        KESTAVO_THROW("attribute " + std::string(name) +
                      " out of range: " + AttributeText(attribute));
    }
    if (value > kLargest)
    {
        KESTAVO_THROW("attribute " + std::string(name) +
                      " too big: " + FormatFixed(value, std::is_floating_point_v<T> ? 6 : 0) +
                      " (max " + Detail::NumberText(maximum) + ")");
    }
    return Detail::ConvertChecked<T>(value, maximum, name, "");
}
} // namespace

std::optional<float> ReadBoundedFloatAttribute(std::string_view name, std::string_view prefix,
                                               const XmlNode* node, const XmlNode* style,
                                               const DoubleConstantMap& constants, float maximum)
{
    return ReadBounded<float>(GetAttributeTextFromNodeOrStyle(name, prefix, node, style), name,
                              constants, maximum);
}

std::optional<int32_t> ReadBoundedIntAttribute(std::string_view name, std::string_view prefix,
                                               const XmlNode* node, const XmlNode* style,
                                               const DoubleConstantMap& constants, int32_t maximum)
{
    return ReadBounded<int32_t>(GetAttributeTextFromNodeOrStyle(name, prefix, node, style), name,
                                constants, maximum);
}

std::optional<float> ReadBoundedFloatAttribute(std::string_view name, const XmlNode* node,
                                               const XmlNode* style,
                                               const DoubleConstantMap& constants, float maximum)
{
    return ReadBounded<float>(GetAttributeFromNodeOrStyle(name, node, style), name, constants,
                              maximum);
}

std::optional<int32_t> ReadBoundedIntAttribute(std::string_view name, const XmlNode* node,
                                               const XmlNode* style,
                                               const DoubleConstantMap& constants, int32_t maximum)
{
    return ReadBounded<int32_t>(GetAttributeFromNodeOrStyle(name, node, style), name, constants,
                                maximum);
}

double Detail::EvaluateAttribute(const XmlAttribute* attribute, const DoubleConstantMap* constants)
{
    const std::string_view text(attribute->value(), attribute->value_size());
    return ArithmeticExpression::Evaluate(text,
                                          constants != nullptr ? *constants : EmptyConstants());
}

double ReadAttributeWithMax(std::string_view name, const XmlNode* node, const XmlNode* style,
                            std::string_view context, double maximum,
                            const DoubleConstantMap& constants)
{
    return ReadRequiredNumberAttribute<double>(name, node, style, context, maximum, &constants);
}

double CheckAttributeMax(std::string_view name, const XmlNode* node, const XmlNode* style,
                         double defaultValue, double maximum, const DoubleConstantMap& constants)
{
    return ReadOptionalNumberAttribute<double>(name, node, style, defaultValue, maximum,
                                               &constants);
}

uint8_t CheckAttributeMax(std::string_view name, const XmlNode* node, const XmlNode* style,
                          uint8_t defaultValue, uint8_t maximum, const DoubleConstantMap& constants)
{
    return ReadOptionalNumberAttribute<uint8_t>(name, node, style, defaultValue, maximum,
                                                &constants);
}

int32_t GetIntAttributeInRange(std::string_view name, const XmlNode* node, const XmlNode* style,
                               int32_t defaultValue, int32_t maximum)
{
    return ReadOptionalNumberAttribute<int32_t>(name, node, style, defaultValue, maximum, nullptr);
}
} // namespace Kestavo::JuceKestavoLib
