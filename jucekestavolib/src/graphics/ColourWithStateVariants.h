#pragma once

#include "xml_tools.h"

#include <juce_graphics/juce_graphics.h>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class BasicShared;
} // namespace DeclarativeUI

/**
 * A colour with the variants a widget shows while hovered and while disabled. A variant that
 * GUI XML does not give holds the fallback colour and is flagged absent, so that the widget can
 * tell "not given" from "given as the fallback". @thread message
 */
struct ColourWithStateVariants
{
    juce::Colour mNormal;
    juce::Colour mHover;
    bool mHoverPresent = false;
    juce::Colour mDisabled;
    bool mDisabledPresent = false;
    juce::Colour mFallback;
};

/**
 * Reads the colour attribute name into the normal colour (absent: unchanged), "hover-" + name
 * into the hover colour and "disable-" + name into the disabled colour (absent: the fallback,
 * flagged absent), and stores the fallback. Each attribute is looked up on the element, then on
 * its predefined style, and parsed with the builder's colour syntax; a colour that does not parse
 * throws its CException and leaves the record unchanged.
 */
void ReadAttributeWithStateVariants(ColourWithStateVariants& record, std::string_view name,
                                    const XmlNode* node, const XmlNode* style,
                                    const DeclarativeUI::BasicShared& builder,
                                    juce::Colour fallback);
} // namespace Kestavo::JuceKestavoLib
