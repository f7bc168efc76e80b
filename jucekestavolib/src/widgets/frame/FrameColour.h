#pragma once

#include "Utils/BasicShared.h"
#include "xml_tools.h"

#include <juce_graphics/juce_graphics.h>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** A colour attribute of the frame widgets, on the element or its style: a named colour of the
    look-and-feel ("window-bg"...) or any colour text of the context (constants, "#AARRGGBB",
    JUCE names); missing gives the default. Malformed texts throw as ParseColourValue does. */
juce::Colour ReadFrameColour(std::string_view name, const XmlNode* node, const XmlNode* style,
                             juce::Colour defaultColour, const DeclarativeUI::BasicShared& context);
} // namespace Kestavo::JuceKestavoLib
