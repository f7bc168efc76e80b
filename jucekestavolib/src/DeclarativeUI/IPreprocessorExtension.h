#pragma once

#include "xml_tools.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SShared;

// What the preprocessing walk hands every element that remains after the directives.
using NodeHandler = std::function<void(const XmlNode*)>;

// The directives that only a full declarative build understands: arrays (an "array" element, or
// an element with "replace" or "group" children) and "template:" instances. A build context
// without an extension refuses them. @thread message
class IPreprocessorExtension
{
public:
    virtual ~IPreprocessorExtension() = default;

    // Expands one array element with the walk's filter and handler.
    virtual void ExpandArrayNode(const XmlNode* element, SShared& shared,
                                 std::string_view nameFilter, const NodeHandler& handler,
                                 bool numericAsDouble) = 0;

    // Walks the body of the template that instance names (its tag after "template:").
    virtual void InstantiateTemplate(const XmlNode* instance, SShared& shared,
                                     std::string_view nameFilter, const NodeHandler& handler,
                                     uint32_t options) = 0;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
