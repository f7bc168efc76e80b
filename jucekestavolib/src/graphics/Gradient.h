#pragma once

#include "Utils/AttributeList.h"
#include "Utils/BasicShared.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <functional>
#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
struct GradientStop
{
    float mPosition = 0.0f; // 0..1 along the gradient
    juce::Colour mColour;

    bool operator==(const GradientStop& other) const = default;
};

enum class GradientType : int32_t
{
    Linear = 0,
    Radial = 1,  // around point 1, out to the distance of point 2
    Angular = 2, // one clockwise sweep around point 1, starting towards point 2
};

/** JUCE's colour gradient with the kind JUCE lacks (angular). */
struct ColourGradientFill
{
    juce::ColourGradient mGradient;
    GradientType mKind = GradientType::Linear;
};

/**
 * The gradient settings of a fill or a stroke: the direction as two points in fractions of the
 * painted rectangle, the colour stops, the share of the way over which the colours change, the
 * mirror switch and the kind. The default runs from the top (0, 0) to the bottom (0, 1) without
 * stops (the drawable's colour then gives both ends), size 1, linear.
 * @thread message
 */
struct Gradient
{
    float mX0 = 0.0f;
    float mY0 = 0.0f;
    float mX1 = 0.0f;
    float mY1 = 1.0f;
    std::vector<GradientStop> mStops;
    float mSize = 1.0f;
    bool mMirror = false;
    int32_t mType = 0;

    /** The static default gradient that drawables fall back to. */
    static const Gradient& Default();

    /**
     * Overwrites every member from prefix + "gradient-color", "gradient-size", "mirror-gradient",
     * "gradient-direction", "gradient-type" (or "radial-gradient"); texts pass through the
     * context's constant resolution. The component name appears only in messages. A failure
     * (CException) leaves the members assigned before it.
     */
    void ReadAttributes(const XmlNode* element, const XmlNode* style,
                        const DeclarativeUI::BasicShared& context, std::string_view componentName,
                        std::string_view prefix);

    /** The default gradient read by ReadAttributes when the elements carry any gradient
        attribute; otherwise nothing. */
    static std::optional<Gradient> ReadFromXML(const XmlNode* element, const XmlNode* style,
                                               const DeclarativeUI::BasicShared& context,
                                               std::string_view prefix);

    /** The test made before a gradient is replaced: a single stop compares by colour only. */
    bool Differs(const Gradient& other) const;

    bool operator==(const Gradient& other) const { return !Differs(other); }

    /**
     * The fill over the rectangle: no stops take the base colour at 0.9 and 1.1 times its
     * brightness, one stop runs from the base colour to it; size and mirror move point 1 and the
     * stops as the attributes describe.
     */
    ColourGradientFill ToColourGradient(juce::Rectangle<float> rectangle, juce::Colour base) const;

    /** The four direction numbers, six decimals each, joined by ",". */
    std::string DirectionToText() const;
};

/** Whether any of prefix + the six gradient attribute names is on the element or the style. */
bool HasGradientAttributes(const XmlNode* element, const XmlNode* style, std::string_view prefix);

/**
 * "gradient-color": empty gives no stops; a lone colour gives the stop (1, colour); otherwise
 * "pos,colour;pos,colour;..." with positions as arithmetic expressions over the context's numeric
 * constants (none without a context), at least two stops, the first at 0 and the last at 1.
 * Colours use the full colour syntax with a context, names and hexadecimal without one.
 */
std::vector<GradientStop> ParseGradientAttribute(std::string_view text,
                                                 const DeclarativeUI::BasicShared* context);

/** "up", "down", "left", "right", or four arithmetic expressions "x0,y0,x1,y1". */
std::array<float, 4> ParseGradientDirection(std::string_view text, std::string_view componentName);

/** "" without stops; "AARRGGBB" for one; "0.000000,FFFF0000;1.000000,FF0000FF" otherwise. */
std::string GradientColoursToText(const std::vector<GradientStop>& stops);

/**
 * Adds prefix + "gradient-size", "gradient-type", "mirror-gradient", "gradient-color" and
 * "gradient-direction" for a holder that owns an inherited gradient: the getters read through
 * `read`, the setters change the holder's own copy through `change` (made its own first) and
 * request no repaint.
 */
void AddGradientAttributes(AttributeList& list, std::string_view prefix,
                           std::function<const Gradient&(const AttributesHolder&)> read,
                           std::function<Gradient&(AttributesHolder&)> change);
} // namespace Kestavo::JuceKestavoLib
