/*
 * Collects a colour and its hover and disabled variants in a working copy, which replaces the
 * caller's record only in the last statement, so an exception while parsing any of them loses
 * nothing.
 */
#include "graphics/ColourWithStateVariants.h"

#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
void ReadAttributeWithStateVariants(ColourWithStateVariants& record, std::string_view name,
                                    const XmlNode* node, const XmlNode* style,
                                    const DeclarativeUI::BasicShared& builder,
                                    juce::Colour fallback)
{
    ColourWithStateVariants read = record;
    const auto variant = [&](const std::string& attributeName, juce::Colour& colour, bool& present)
    {
        const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(attributeName, node, style);
        present = attribute != nullptr;
        // A missing variant is reset to the fallback even if the record held a colour from an
        // earlier read, whereas a missing normal colour keeps its old value.
        colour = present ? ParseColourAttribute(attribute, builder) : fallback;
    };
    if (const XmlAttribute* normal = GetAttributeFromNodeOrStyle(name, node, style))
    {
        read.mNormal = ParseColourAttribute(normal, builder);
    }
    variant("hover-" + std::string(name), read.mHover, read.mHoverPresent);
    variant("disable-" + std::string(name), read.mDisabled, read.mDisabledPresent);
    read.mFallback = fallback;
    record = read;
}
} // namespace Kestavo::JuceKestavoLib
