/*
 * Sorts one child by its element name: a style goes to the callback, or is passed over when the
 * callback is empty, while a null child counts as unnamed and ends in the throw.
 */
#include "DeclarativeUI/buildercore/PredefinedStylesCheck.h"

#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
void PredefinedStylesCheck::CheckChild(const XmlNode* child, const StyleRemover& removeStyle)
{
    const std::string_view name =
        child != nullptr ? std::string_view(child->name(), child->name_size()) : std::string_view();
    if (name == "predefined-style")
    {
        if (removeStyle)
        {
            removeStyle(child);
        }
        return;
    }
    if (name == "predef-xml-file")
    {
        return;
    }
    KESTAVO_THROW("predefined-styles    - Node not existing    " + std::string(name));
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
