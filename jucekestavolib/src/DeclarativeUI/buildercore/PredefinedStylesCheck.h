#pragma once

#include "xml_tools.h"

#include <functional>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * The check the GUI builder runs over the children of a file's "predefined-styles" section once
 * that file's components are built, so that its styles do not leak into later files.
 */
class PredefinedStylesCheck
{
public:
    /** Takes one "predefined-style" node out of the builder's table of styles. */
    using StyleRemover = std::function<void(const XmlNode* style)>;

    /**
     * A "predefined-style" child goes to `removeStyle`; a "predef-xml-file" child is left to the
     * builder's loading of the section; any other child throws CException
     * "predefined-styles    - Node not existing    " + its name (empty for a child without one).
     * @thread message
     */
    static void CheckChild(const XmlNode* child, const StyleRemover& removeStyle);
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
