#pragma once

#include "DeclarativeUI/components/ParamAttributes.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class BaseLookAndFeel;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** What the two parametric EQ editors share: attribute reading, the curve stroke and the checks
    of their GUI XML. @thread message */
namespace ParamEQShared
{
/** The largest "freq-lines" and "dB-lines": every paint draws that many lines. */
inline constexpr int32_t kMaximumGridLines = 1000;

/** The node's attribute (or its predefined style's) read as atoi reads it; a number beyond the
    int range throws CException; the default when absent. */
int32_t ReadInteger(std::string_view name, const XmlNode* node, const XmlNode* style,
                    int32_t defaultValue);

/** Whether the attribute's integer is exactly 1 ("true" is not). */
bool ReadFlag(std::string_view name, const XmlNode* node, const XmlNode* style, bool defaultValue);

/** The "pin-image" path with the string constants resolved; empty when absent. A path the image
    manager cannot find throws CException "Can't find image " + path + " for param-eq ". */
std::string ReadPinImage(const XmlNode* node, const XmlNode* style, DeclarativeUI::SShared& shared);

/** Refuses grid line counts below 1 or above kMaximumGridLines (std::runtime_error). */
void CheckGridLines(int32_t frequencyLines, int32_t decibelLines);

/** The "multiple_params" ids in order, else the "param" one. */
std::vector<int32_t> BoundIds(const DeclarativeUI::ParamAttributes& attributes);

/** A pixel coordinate truncated toward zero; 0 for a value that is not finite, and held far
    inside the int range. */
int32_t TruncatedPixel(double value);

BaseLookAndFeel& LookAndFeelOf(juce::Component& component);

/** The response curve: with glow the look-and-feel's glowing stroke (width 3s, glow 30s), else a
    plain stroke of width 3s with mitred joints and butt ends. */
void StrokeCurve(juce::Graphics& g, juce::Component& component, const juce::Path& curve,
                 juce::Colour colour, bool glow, float s);
} // namespace ParamEQShared
} // namespace Kestavo::JuceKestavoLib
