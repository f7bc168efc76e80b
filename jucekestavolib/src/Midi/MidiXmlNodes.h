#pragma once

#include "xml_tools.h"

#include <string_view>

// How the MIDI configuration readers look at their XML: an attribute's value and an element's name
// as views into the document (valid while it is).

namespace Kestavo::JuceKestavoLib
{
inline std::string_view ValueOf(const XmlAttribute* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

// Whether node is an element named name.
inline bool IsElement(const XmlNode* node, std::string_view name)
{
    return node->type() == rapidxml::node_element &&
           std::string_view(node->name(), node->name_size()) == name;
}
} // namespace Kestavo::JuceKestavoLib
