#pragma once

#include "xml_tools.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
// The name of a drawable's element, as its error messages quote it.
inline std::string NodeName(const XmlNode* element)
{
    return std::string(element->name(), element->name_size());
}
} // namespace Kestavo::JuceKestavoLib
