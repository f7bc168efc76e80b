#pragma once

#include "graphics/DrawableShape.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class BasicShared;
} // namespace DeclarativeUI

/**
 * A soft shadow: cast outside a shape (a drop shadow) or falling inside it (an inner shadow),
 * blurred over a radius and moved by an offset. Radius and offset are unscaled pixels; every
 * drawing multiplies them by the render scale it is given. A plain record, copied by value.
 * @thread message
 */
struct ShadowEffect
{
    /** The blur never spreads further than this many scaled pixels. */
    static constexpr int32_t kMaxScaledRadius = 254;

    /** The values a drawing uses at one render scale. */
    struct Scaled
    {
        juce::Colour mColour;
        /** trunc(radius x scale), at most kMaxScaledRadius. */
        int32_t mRadius = 0;
        int32_t mOffsetX = 0;
        int32_t mOffsetY = 0;
    };

    bool mEnabled = false;
    /** Alpha 0 draws nothing. */
    juce::Colour mColour{0xFF000000u};
    float mRadius = 0.0f;
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
    bool mInner = false;

    /** The scaled values; empty when nothing is to be drawn: not enabled, a colour of alpha 0,
        or a scaled radius below 1. */
    std::optional<Scaled> GetScaled(float scale) const;

    /** (trunc(offsetX x scale), trunc(offsetY x scale)), kept within 2^24 pixels. */
    juce::Point<int32_t> GetScaledOffset(float scale) const;

    /**
     * The exact shadow of a path: the shape (without inner) or everything outside it (with
     * inner), moved by the offset, blurred by a stack blur of the scaled radius into a
     * single-channel mask and painted in the colour, outside the path (without inner) or inside
     * it (with inner). Nothing for an empty path or a painted area of 2 pixels or less.
     */
    void DrawForPath(juce::Graphics& g, const juce::Path& path, float scale) const;

    /** A gradient approximation of DrawForPath for a rectangle: bands of 1.5 x radius with
        quadratic fall-off, corners radial. Nothing for a rectangle without area. */
    void DrawForRectangle(juce::Graphics& g, juce::Rectangle<float> rectangle, float scale) const;

    /** A radial-gradient approximation of DrawForPath for the ellipse inscribed in the box.
        Nothing for a box without area. */
    void DrawForEllipse(juce::Graphics& g, juce::Rectangle<float> box, float scale) const;

    /**
     * The shadow of a drawable's outline: with allowApproximation a rectangle goes to
     * DrawForRectangle and an ellipse to DrawForEllipse; otherwise, and for a path, the shape's
     * path goes to DrawForPath.
     */
    void DrawForShape(juce::Graphics& g, const DrawableShape& shape, float scale,
                      bool allowApproximation) const;
};

/**
 * Reads a shadow record from the attributes S = prefix + "shadow" (bool, switches the shadow
 * on; absent: off), S + "-color" (colour), S + "-radius" (number) and S + "-offset" ("x,y", each
 * part a number truncated to an integer); an absent attribute (or an empty offset) keeps the
 * record's value. Each is looked up on the element, then on its predefined style; texts have the
 * builder's constants substituted and numbers are expressions over its constants. An offset that
 * is not two parts throws CException "[ShadowEffect] wrong offset declaration, expecting
 * \"x,y\", but using \"" + text + "\"."; expression and colour errors throw their readers'
 * texts. The record is only written once everything was read.
 * @thread message
 */
void ReadShadowEffect(ShadowEffect& effect, const XmlNode* node, const XmlNode* style,
                      const DeclarativeUI::BasicShared& builder, std::string_view prefix);

/** ReadShadowEffect with the prefix + "drop-" (prefix + "drop-shadow", ...). */
void ReadDropShadowEffect(ShadowEffect& effect, const XmlNode* node, const XmlNode* style,
                          const DeclarativeUI::BasicShared& builder, std::string_view prefix);

/** ReadShadowEffect with the prefix + "inner-" (prefix + "inner-shadow", ...). */
void ReadInnerShadowEffect(ShadowEffect& effect, const XmlNode* node, const XmlNode* style,
                           const DeclarativeUI::BasicShared& builder, std::string_view prefix);
} // namespace Kestavo::JuceKestavoLib
