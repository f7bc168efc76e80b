/*
 * Looks up a colour in a fixed order: a missing attribute gives the default, then the whole text
 * is matched against the look-and-feel's names, and only a text that matches none is parsed.
 */
#include "widgets/frame/FrameColour.h"

#include "Utils/XMLUtils.h"
#include "lookandfeel/AColour.h"
#include "lookandfeel/ColourText.h"

namespace Kestavo::JuceKestavoLib
{
juce::Colour ReadFrameColour(std::string_view name, const XmlNode* node, const XmlNode* style,
                             juce::Colour defaultColour, const DeclarativeUI::BasicShared& context)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return defaultColour;
    }
    const std::string text = AttributeText(attribute);
    const auto& named = AColour::GetInstance().GetColours();
    // A name known to both sources gets the look-and-feel's colour.
    if (const auto found = named.find(text); found != named.end())
    {
        return found->second;
    }
    return ParseColourValue(context, text);
}
} // namespace Kestavo::JuceKestavoLib
