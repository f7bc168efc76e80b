#pragma once

#include "xml_tools.h"

#include <functional>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// What the preprocessing walk hands every element that remains after the directives.
using NodeHandler = std::function<void(const XmlNode*)>;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
