#pragma once

#include "graphics/StrokeDrawable.h"

#include <array>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
/**
 * One straight stroke between two points given in the component's design pixels (element "line"
 * of a "graphics" element). The points are kept as fractions of the reference bounds, so the line
 * follows every resize of its component; they are not attributes. The stroke attributes are read
 * with the "line-" prefix and published under the "stroke-drawable" names. @thread message
 */
class DrawableLine : public StrokeDrawable
{
public:
    using Points = std::array<float, 4>; // x1, y1, x2, y2

    DrawableLine() = default;
    DrawableLine(const DrawableLine&) = default;
    DrawableLine& operator=(const DrawableLine&) = default;

    /** Strokes from (width * x1, height * y1) to (width * x2, height * y2) of the reference
        bounds, without their origin. */
    void Draw(juce::Graphics& g) override;

    /** The stroke part from "line-..." attributes, then the points "x1", "y1", "x2", "y2" (none
        present: the points stay; absent ones are 0). The prefix and flag are not used. */
    void InitFromXML(const XmlNode* element, const XmlNode* style,
                     const DeclarativeUI::BasicShared& context, std::string_view prefix,
                     bool readPosition) override;

    /** Points in pixels of the reference bounds, stored as fractions of them; (0, 0, 0, 0) when
        the bounds have no positive size, so points set before the bounds are lost. */
    void SetLinePoints(float x1, float y1, float x2, float y2);

    /** The own points, else a parent line's, else zeros. */
    Points GetLinePoints() const;

    /** The first point's x in pixels. */
    float GetFirstPointX() const;

private:
    std::optional<Points> mLinePoints;
};
} // namespace Kestavo::JuceKestavoLib
