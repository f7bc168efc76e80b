#pragma once

#include "xml_tools.h"

#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::ZuzevuvEda::MappingXml
{
// Small reading aids over rapidxml for the mapping files: names are compared exactly
// (case-sensitive) and only element children count. @thread any

inline std::string_view Name(const XmlNode* node)
{
    return {node->name(), node->name_size()};
}

inline std::string Text(const XmlAttribute* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

// The element children of node in document order; with a name, only those of that name.
inline std::vector<const XmlNode*> Children(const XmlNode* node, std::string_view name = {})
{
    std::vector<const XmlNode*> children;
    if (node == nullptr)
    {
        return children;
    }
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element && (name.empty() || Name(child) == name))
        {
            children.push_back(child);
        }
    }
    return children;
}
} // namespace Kestavo::ZuzevuvEda::MappingXml
