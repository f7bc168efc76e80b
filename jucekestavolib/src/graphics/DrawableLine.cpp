/*
 * Turns a line's pixel end points into fractions of the bounds and back into a stroked path. XML
 * reading sets up the stroke first and then passes the points to SetLinePoints, while Draw and
 * GetFirstPointX multiply the fractions by whatever FindBounds returns at that moment. The bounds
 * must therefore be known before points are set.
 */
#include "graphics/DrawableLine.h"

#include "Utils/XMLUtils.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
void DrawableLine::InitFromXML(const XmlNode* element, const XmlNode* style,
                               const DeclarativeUI::BasicShared& context, std::string_view, bool)
{
    StrokeDrawable::InitFromXML(element, style, context, "line-", false);
    const DoubleConstantMap& constants = context.GetDoubleConstants();
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    const auto x1 = ReadBoundedFloatAttribute("x1", element, style, constants, kNoLimit);
    const auto x2 = ReadBoundedFloatAttribute("x2", element, style, constants, kNoLimit);
    const auto y1 = ReadBoundedFloatAttribute("y1", element, style, constants, kNoLimit);
    const auto y2 = ReadBoundedFloatAttribute("y2", element, style, constants, kNoLimit);
    // One attribute is enough to replace all four values: x2 = 50 alone gives (0, 0) to (50, 0)
    // and hides a parent line's points.
    if (!x1 && !x2 && !y1 && !y2)
    {
        return;
    }
    SetLinePoints(x1.value_or(0.0f), y1.value_or(0.0f), x2.value_or(0.0f), y2.value_or(0.0f));
}

void DrawableLine::SetLinePoints(float x1, float y1, float x2, float y2)
{
    const juce::Rectangle<float> reference = FindBounds();
    const float width = reference.getWidth();
    const float height = reference.getHeight();
    if (width > 0.0f && height > 0.0f)
    {
        // In 200 x 100 bounds, (50, 25) to (150, 75) is kept as 0.25, 0.25, 0.75, 0.75.
        mLinePoints = Points{x1 / width, y1 / height, x2 / width, y2 / height};
    }
    else
    {
        mLinePoints = Points{0.0f, 0.0f, 0.0f, 0.0f};
    }
}

DrawableLine::Points DrawableLine::GetLinePoints() const
{
    if (mLinePoints)
    {
        return *mLinePoints;
    }
    // Inherited fractions are scaled by this line's own bounds, not by the parent's.
    if (const auto* parent = dynamic_cast<const DrawableLine*>(GetParentDrawable()))
    {
        return parent->GetLinePoints();
    }
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

float DrawableLine::GetFirstPointX() const
{
    return GetLinePoints()[0] * FindBounds().getWidth();
}

void DrawableLine::Draw(juce::Graphics& g)
{
    const juce::Rectangle<float> reference = FindBounds();
    const Points points = GetLinePoints();
    juce::Path path;
    path.startNewSubPath(reference.getWidth() * points[0], reference.getHeight() * points[1]);
    path.lineTo(reference.getWidth() * points[2], reference.getHeight() * points[3]);
    DrawableShape shape;
    shape.mKind = DrawableShape::PathShape;
    const juce::Rectangle<float> area = GetRelativeBounds();
    // A horizontal or vertical path has bounds with a zero side, which count as an empty shape, so
    // they serve only when the relative area is empty.
    shape.mRectangle = area.getWidth() > 0.0f && area.getHeight() > 0.0f ? area : path.getBounds();
    shape.mPath = std::move(path);
    StrokeShape(g, shape);
}
} // namespace Kestavo::JuceKestavoLib
