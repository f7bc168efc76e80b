/*
 * Draws a shape given as a list of points, either a closed area or an open line, and reports its
 * outline. Create reads and checks the points. UpdateAfterChildrenLoading then divides them by the
 * component's size at that moment into a path in fractions of it, and LayoutChildren scales that
 * path to the current size for painting and outlines. The loading step therefore has to run with a
 * size before anything but the background image can appear. Corners are rounded in one of these
 * two steps, depending on the cubic option.
 */
#include "widgets/screens/CustomShapedComponent.h"

#include "CException.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A reader's message without the "(file:line)" of its throw site. */
std::string MessageOf(const std::exception& error)
{
    // Cuts from the last opening parenthesis, so earlier ones in the message survive: "bad (x)
    // value (a.cpp:12)" becomes "bad (x) value ". Text that does not end in a closing parenthesis
    // is returned whole.
    const std::string text = error.what();
    const size_t open = text.rfind('(');
    return open != std::string::npos && !text.empty() && text.back() == ')' ? text.substr(0, open)
                                                                            : text;
}

/** A required, finite coordinate of a point; failures name the point. */
float ReadCoordinate(const char* attribute, const XmlNode* point, const std::string& context,
                     const DoubleConstantMap& constants)
{
    // Tested before the read, so that an absent coordinate is reported as a missing attribute and
    // not as a bad value. The null style means that only the point's own attributes are looked at.
    if (GetAttributeFromNodeOrStyle(attribute, point, nullptr) == nullptr)
    {
        ThrowRequiredAttribute(attribute, context);
    }
    std::optional<float> value;
    try
    {
        value = ReadBoundedFloatAttribute(attribute, point, nullptr, constants,
                                          std::numeric_limits<float>::max());
    }
    catch (const std::exception& error)
    {
        KESTAVO_THROW(context + ": " + MessageOf(error));
    }
    return *value;
}

/** The unit step from the corner towards a point on the same vertical or horizontal line;
    none when the point lies on neither (or on the corner). */
std::optional<juce::Point<float>> AxisDirection(juce::Point<float> corner, juce::Point<float> to,
                                                bool& vertical)
{
    // The comparison is exact: a point even slightly off the line counts as diagonal, and its
    // corner stays sharp. The flag is written only when a direction is returned, so callers must
    // test the result first.
    if (to.x == corner.x && to.y != corner.y)
    {
        vertical = true;
        return juce::Point<float>(0.0f, to.y > corner.y ? 1.0f : -1.0f);
    }
    if (to.y == corner.y && to.x != corner.x)
    {
        vertical = false;
        return juce::Point<float>(to.x > corner.x ? 1.0f : -1.0f, 0.0f);
    }
    return std::nullopt;
}
} // namespace

CustomShapedComponent::CustomShapedComponent(const std::string& name,
                                             std::vector<juce::Point<float>> points, bool closed)
    : SmartComponent(name)
    , mPoints(std::move(points))
    , mClosed(closed)
{
}

CustomShapedComponent::~CustomShapedComponent() = default;

std::unique_ptr<CustomShapedComponent> CustomShapedComponent::Create(const XmlNode* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const bool closed = ReadBoolAttribute("closed-shape", node, style, true, constants);
    std::vector<juce::Point<float>> points;
    DeclarativeUI::BuildArrayNodes(
        node, shared, "point",
        [&](const XmlNode* point)
        {
            // The point being read is not in the list yet, hence the + 1: messages count points
            // from 1.
            const std::string context =
                "CustomShapedComponent " + name + " point " + std::to_string(points.size() + 1);
            const float x = ReadCoordinate("x", point, context, constants);
            const float y = ReadCoordinate("y", point, context, constants);
            points.emplace_back(x, y);
        },
        DeclarativeUI::BuildArrayOption::kNumericAsDouble);
    if (points.size() < 2 || (closed && points.size() < 3))
    {
        KESTAVO_THROW("CustomShapedComponent " + name +
                      " needs at least 2 points to be drawn, 3 points if closed");
    }
    auto component = std::make_unique<CustomShapedComponent>(name, std::move(points), closed);
    // Runs on the finished object because it depends on the closed flag and names the component in
    // its error.
    component->ReadShapeAttributes(node, style, shared);
    return component;
}

void CustomShapedComponent::ReadShapeAttributes(const XmlNode* node, const XmlNode* style,
                                                DeclarativeUI::SShared& shared)
{
    // A closed shape has no ends, so the attribute is not read for it, and an invalid value goes
    // unreported there.
    if (!mClosed)
    {
        const std::string cap = ReadAttributeOrDefault("end-cap-style", node, style, "");
        if (cap.empty() || cap == "butt")
        {
            mEndCap = kButt;
        }
        else if (cap == "square")
        {
            mEndCap = kSquare;
        }
        else if (cap == "rounded")
        {
            mEndCap = kRounded;
        }
        else
        {
            KESTAVO_THROW("CustomShapedComponent " + GetName() +
                          " has invalid end-cap-style : " + cap);
        }
    }
    mCubicRoundedCorners =
        ReadBoolAttribute("cubic-rounded-corners", node, style, false, shared.GetDoubleConstants());
}

CustomShapedComponent::Corner CustomShapedComponent::RoundCorner(juce::Point<float> point,
                                                                 juce::Point<float> previous,
                                                                 juce::Point<float> next, float r)
{
    bool previousVertical = false;
    bool nextVertical = false;
    const std::optional<juce::Point<float>> towardsPrevious =
        AxisDirection(point, previous, previousVertical);
    const std::optional<juce::Point<float>> towardsNext = AxisDirection(point, next, nextVertical);
    Corner corner;
    if (!towardsPrevious || !towardsNext || previousVertical == nextVertical)
    {
        // A corner is rounded only between one horizontal and one vertical side. Otherwise its
        // points all collapse onto the corner itself, so the path builder can draw a line to
        // mStart in both cases.
        corner.mStart = corner.mEnd = corner.mControl1 = corner.mControl2 = point;
        return corner;
    }
    // For a corner at (100, 0) between (0, 0) and (100, 50) with r = 10, the curve runs from (90,
    // 0) to (100, 10) with controls (95.5, 0) and (100, 4.5). That is close to a quarter circle,
    // whose controls would lie about 0.448 r from the corner. A side between two rounded corners
    // needs a length of at least 2 r to hold both curves.
    corner.mStart = point + *towardsPrevious * r;
    corner.mEnd = point + *towardsNext * r;
    corner.mControl1 = point + *towardsPrevious * (0.45f * r);
    corner.mControl2 = point + *towardsNext * (0.45f * r);
    corner.mRounded = true;
    return corner;
}

void CustomShapedComponent::UpdateAfterChildrenLoading()
{
    mNormalizedPath.clear();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (width > 0.0f && height > 0.0f && !mPoints.empty())
    {
        // The size at loading is the reference for the points: in a component of 200 by 100, (100,
        // 50) becomes (0.5, 0.5), and after a resize to 400 by 100 it is drawn at (200, 50).
        const auto normalized = [width, height](juce::Point<float> p)
        { return juce::Point<float>(p.x / width, p.y / height); };
        const float r = GetRoundedCornersSize();
        const size_t n = mPoints.size();
        // Without cubic corners the path keeps its sharp points here, and LayoutChildren rounds
        // them after scaling.
        if (!mCubicRoundedCorners || r <= 0.0f)
        {
            mNormalizedPath.startNewSubPath(normalized(mPoints[0]));
            for (size_t i = 1; i < n; ++i)
            {
                mNormalizedPath.lineTo(normalized(mPoints[i]));
            }
        }
        else
        {
            // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at
            // corner 0, whose previous point is the last one. An open line never asks for its two
            // end points here.
            const auto cornerAt = [&](size_t i)
            { return RoundCorner(mPoints[i], mPoints[(i + n - 1) % n], mPoints[(i + 1) % n], r); };
            const auto addCorner = [&](const Corner& corner, bool first)
            {
                if (first)
                {
                    mNormalizedPath.startNewSubPath(normalized(corner.mStart));
                }
                else
                {
                    mNormalizedPath.lineTo(normalized(corner.mStart));
                }
                if (corner.mRounded)
                {
                    mNormalizedPath.cubicTo(normalized(corner.mControl1),
                                            normalized(corner.mControl2), normalized(corner.mEnd));
                }
            };
            if (mClosed)
            {
                // The path starts where corner 0's curve begins, on the side coming from the last
                // point, so closing it later draws exactly the rest of that side.
                addCorner(cornerAt(0), true);
            }
            else
            {
                mNormalizedPath.startNewSubPath(normalized(mPoints[0]));
            }
            for (size_t i = 1; i < n; ++i)
            {
                if (!mClosed && i == n - 1)
                {
                    mNormalizedPath.lineTo(normalized(mPoints[i]));
                }
                else
                {
                    addCorner(cornerAt(i), false);
                }
            }
        }
        if (mClosed)
        {
            mNormalizedPath.closeSubPath();
        }
    }
    LayoutChildren();
}

void CustomShapedComponent::LayoutChildren()
{
    mScaledPath.clear();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (width > 0.0f && height > 0.0f && !mNormalizedPath.isEmpty())
    {
        // Starts from the normalized path at every layout, so repeated resizes do not accumulate
        // errors. Cubic corners are already part of that path and stretch with the component,
        // whereas the rounding below follows the scaling and so keeps its radius in pixels.
        mScaledPath = mNormalizedPath;
        mScaledPath.applyTransform(juce::AffineTransform::scale(width, height));
        const float r = GetRoundedCornersSize();
        if (r > 0.0f && !mCubicRoundedCorners)
        {
            mScaledPath = mScaledPath.createPathWithRoundedCorners(r);
        }
    }
    repaint();
}

float CustomShapedComponent::BorderThickness() const
{
    // The cast is needed because GetCurrentDrawable is not const, while the outline methods that
    // need the thickness are.
    const ADrawable& look = const_cast<CustomShapedComponent*>(this)->GetCurrentDrawable();
    if (!look.GetBorder())
    {
        return 0.0f;
    }
    const float thickness = look.GetBorderPart().GetThickness();
    // A positive thickness is raised to at least 0.1, so 0.02 gives 0.1, but zero or less means no
    // border.
    return thickness > 0.0f ? std::max(thickness, 0.1f) : 0.0f;
}

juce::PathStrokeType CustomShapedComponent::StrokeType(float thickness) const
{
    const juce::PathStrokeType::EndCapStyle cap = mEndCap == kSquare ? juce::PathStrokeType::square
                                                  : mEndCap == kRounded
                                                      ? juce::PathStrokeType::rounded
                                                      : juce::PathStrokeType::butt;
    return juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, cap);
}

void CustomShapedComponent::PaintSmartComponent(juce::Graphics& g)
{
    ADrawable& look = GetCurrentDrawable();
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    const juce::Graphics::ScopedSaveState state(g);
    if (mScaledPath.isEmpty())
    {
        // No size when the children were loaded: there is no shape to fill, clip or outline.
        DrawBackgroundImage(g, look);
        return;
    }
    if (mClosed)
    {
        // Everything drawn after this, the background image included, is cut to the shape until
        // the saved state is restored. An open line sets no such clip.
        g.reduceClipRegion(mScaledPath);
        const juce::Colour background = look.GetBackground().GetColour();
        if (background.getAlpha() > 0)
        {
            g.setColour(background);
            g.fillRect(bounds);
        }
    }
    const juce::Colour border = look.GetBorderPart().GetColour();
    if (border.getAlpha() > 0)
    {
        // Half of a closed shape's stroke lies outside its clip.
        const float thickness = (mClosed ? 2.0f : 1.0f) * BorderThickness();
        // A border of 3 on a closed shape is stroked 6 wide, and the clip leaves the inner 3
        // visible. A thickness of 0 yields an empty stroke, which the test below skips.
        juce::Path stroke;
        StrokeType(thickness).createStrokedPath(
            stroke, mScaledPath, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
        if (!g.getClipBounds().isEmpty() && !stroke.isEmpty())
        {
            g.setColour(border);
            g.fillPath(stroke);
        }
    }
    // The image goes over the background and border, and the foreground colour of a closed shape
    // then covers all of them, so a translucent one acts as a tint.
    DrawBackgroundImage(g, look);
    if (mClosed)
    {
        const juce::Colour foreground = look.GetForeground().GetColour();
        if (foreground.getAlpha() > 0)
        {
            g.setColour(foreground);
            g.fillRect(bounds);
        }
    }
}

DrawableShape CustomShapedComponent::GetOutline() const
{
    // A closed shape is outlined by its own path. An open line encloses nothing, so its outline is
    // the area of its stroke, at the same single width as painted, or an empty shape without a
    // border.
    if (mClosed)
    {
        return {DrawableShape::PathShape, mScaledPath, mScaledPath.getBounds()};
    }
    const float thickness = BorderThickness();
    if (thickness <= 0.0f)
    {
        return {};
    }
    juce::Path stroke;
    StrokeType(thickness).createStrokedPath(stroke, mScaledPath);
    return {DrawableShape::PathShape, stroke, stroke.getBounds()};
}

DrawableShape CustomShapedComponent::GetBorderOutline() const
{
    if (mClosed)
    {
        return SmartComponent::GetBorderOutline();
    }
    // For an open line the border's stroke is already what GetOutline returns.
    return {};
}
} // namespace Kestavo::JuceKestavoLib
