#pragma once

#include "Utils/BasicShared.h"
#include "xml_tools.h"

#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
// The colour text syntax of every colour attribute of GUI and look-and-feel XML. Failures are
// CException with the texts given below; nothing is logged. @thread message (reads the context)

// The full syntax, in this order:
//   - "mix(A,B,amount)": A blended towards B by the amount (0..1, clamped), A and B in the full
//     syntax; the text is split as mix\((.*),(.*),([+-]?([0-9]*[.])?[0-9]+)\) splits it (greedy
//     groups), so any text holding "mix" takes this road;
//   - "CONSTANT/percent": a colour constant with its alpha scaled by the percentage (0..100);
//   - a colour constant (also "{NAME}" or "${NAME}"), directly or after constant substitution;
//   - a JUCE colour name or hexadecimal ARGB (ParseColourText), as written or after
//   ResolveConstant.
// Throws "Attribute color empty", "Attribute color malformed " + text [+ the expected form], or
// name + " is not a valid color constant name.".
juce::Colour ParseColourValue(const DeclarativeUI::BasicShared& context, std::string_view text);

// JUCE colour names (trimmed, any case; "white" only exactly so) and hexadecimal "#RRGGBB",
// "#AARRGGBB", with "0x" or nothing in place of "#". Never throws.
std::optional<juce::Colour> ParseColourText(std::string_view text);

// ParseColourText; nothing found throws "Attribute color malformed " + text.
juce::Colour ParseColourTextOrThrow(std::string_view text);

// The colour constant of a name written bare, as "{NAME}" or as "${NAME}".
std::optional<juce::Colour> FindColourConstant(const DeclarativeUI::BasicShared& context,
                                               std::string_view name);

// ParseColourValue of the attribute's text; null throws
// "Attribute color empty - should be tested before calling function".
juce::Colour ParseColourAttribute(const XmlAttribute* attribute,
                                  const DeclarativeUI::BasicShared& context);

// The attribute of the node, else of its style, parsed; missing throws
// [messagePrefix + ": "] + "Attribute (" + name + ") required not defined".
juce::Colour ReadColourAttribute(std::string_view name, const XmlNode* node, const XmlNode* style,
                                 const DeclarativeUI::BasicShared& context,
                                 std::string_view messagePrefix);

// As ReadColourAttribute, a missing attribute giving the default.
juce::Colour ReadColourAttributeOrDefault(std::string_view name, const XmlNode* node,
                                          const XmlNode* style, juce::Colour defaultColour,
                                          const DeclarativeUI::BasicShared& context);

// The three groups of the blend expression when the whole text matches it, as the ECMAScript
// expression with greedy groups would split it (no recursion, any length).
struct ColourBlendParts
{
    std::string_view mFirst;
    std::string_view mSecond;
    std::string_view mAmount;
};

std::optional<ColourBlendParts> SplitColourBlend(std::string_view text);
} // namespace Kestavo::JuceKestavoLib
