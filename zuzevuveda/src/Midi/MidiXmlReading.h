#pragma once
// Small reading aids over the XML of the controller descriptions and their action files, shared by
// the readers of this library.

#include "xml_tools.h"

namespace Kestavo::ZuzevuvEda
{
// Whether the element has a child element of that name.
inline bool HasChild(const XmlNode* node, const char* name)
{
    return FindChildElement(node, name) != nullptr;
}
} // namespace Kestavo::ZuzevuvEda
