#pragma once

#include "xml_tools.h"

#include <string>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
// The name of an element of the description, as it stands in the file.
inline std::string_view NodeName(const XmlNode* node)
{
    return {node->name(), node->name_size()};
}

// The text of an attribute, empty when the attribute is missing.
inline std::string AttributeText(const XmlAttribute* attribute)
{
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size())
                                : std::string();
}
} // namespace Kestavo::ZuzevuvEda
