#pragma once

// How the file browsers of this folder read the attributes of their GUI XML nodes.

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "xml_tools.h"

#include <string_view>

namespace Kestavo::JuceKestavoLib::FileBrowserAttributes
{
// A boolean of the node alone (no style), which may name a numeric constant; false when absent.
inline bool ReadBool(const XmlNode* node, std::string_view name, DeclarativeUI::SShared& shared)
{
    return ReadBoolAttribute(name, node, nullptr, false, shared.GetDoubleConstants());
}
} // namespace Kestavo::JuceKestavoLib::FileBrowserAttributes
