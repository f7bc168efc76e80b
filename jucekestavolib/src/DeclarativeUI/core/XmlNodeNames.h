#pragma once

#include "xml_tools.h"

#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// A node's name as the walk compares it (no copy; valid while the document is).
inline std::string_view NodeName(const XmlNode* node)
{
    return {node->name(), node->name_size()};
}

// Whether node is an element, not text, a comment or a declaration.
inline bool IsElement(const XmlNode* node)
{
    return node->type() == rapidxml::node_element;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
