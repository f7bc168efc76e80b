/*
 * Paints soft shadows around or inside shapes and fills the shadow record from XML attributes. The
 * three painting routines start with GetScaled, which turns the unscaled record into whole pixels
 * for one render scale; an empty result means nothing is painted. DrawForShape picks the route: a
 * path is rasterised into a mask, blurred by StackBlur and tinted, while rectangles and ellipses
 * can be approximated by gradients without an off-screen image. Clip and fill changes happen under
 * a saved graphics state, so the caller's context comes back unchanged. The readers work on a copy
 * of the record and store it last.
 */
#include "graphics/ShadowEffect.h"

#include "CException.h"
#include "Utils/BasicShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/StackBlur.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Offsets are kept within this many scaled pixels so that no sum of them overflows. */
constexpr double kMaxScaledOffset = 1 << 24;

// Truncation goes towards zero, so -3 at scale 1.5 gives -4.5 and then -4. The clamp has to come
// before the cast, because converting a double outside the int32_t range is undefined.
int32_t ScaleOffset(int32_t offset, double scale)
{
    return static_cast<int32_t>(
        std::clamp(std::trunc(offset * scale), -kMaxScaledOffset, kMaxScaledOffset));
}

/** The 10 fall-off stops i = 0.05, 0.15, .., 0.95 of the gradients. */
template <class AddStop> void ForEachFallOffStop(AddStop&& addStop)
{
    // Counting in integers fixes the number of stops at ten; adding 0.1 repeatedly to a double
    // could gain or lose one through rounding.
    for (int step = 0; step < 10; ++step)
    {
        addStop(0.05 + 0.1 * step);
    }
}

/** Full colour at position 0 fading to transparent at 1, alpha x (1 - p)^2 in between. */
juce::ColourGradient OuterBandGradient(juce::Colour colour)
{
    // Both end points are placeholders that FillSection replaces for each section. The stop for i
    // = 0.05 lands at position 0.95 with 0.0025 of the alpha, the one for i = 0.95 at position
    // 0.05 with 0.9025.
    juce::ColourGradient gradient(colour, 0.0f, 0.0f, colour.withAlpha(0.0f), 0.0f, 0.0f, false);
    ForEachFallOffStop([&](double i)
                       { gradient.addColour(1.0 - i, colour.withMultipliedAlpha(float(i * i))); });
    return gradient;
}

/** OuterBandGradient seen from the other side: transparent at position 0, full colour at 1,
    alpha x p^2 in between. */
juce::ColourGradient InnerBandGradient(juce::Colour colour)
{
    juce::ColourGradient gradient(colour.withAlpha(0.0f), 0.0f, 0.0f, colour, 0.0f, 0.0f, false);
    ForEachFallOffStop(
        [&](double i)
        { gradient.addColour(1.0 - i, colour.withMultipliedAlpha(float((1.0 - i) * (1.0 - i)))); });
    return gradient;
}

// Changes the passed gradient in place, so one set of stops serves all eight sections of a frame.
// For that reason the end points and isRadial are set on every call. In a corner, from is the
// centre and the distance to the second point is the radius; the part of the square beyond that
// radius takes the gradient's last colour.
void FillSection(juce::Graphics& g, juce::ColourGradient& gradient, juce::Rectangle<float> section,
                 bool corner, juce::Point<float> from, juce::Point<float> to)
{
    if (section.isEmpty())
    {
        return;
    }
    gradient.point1 = from;
    gradient.point2 = to;
    gradient.isRadial = corner;
    g.setGradientFill(gradient);
    g.fillRect(section);
}

/**
 * Fills the frame between the core and the core grown by band on every side: four edge
 * sections running from the core's edge (position 0) outwards to band (position 1) and four
 * corner sections centred on the core's corners.
 */
void FillFrame(juce::Graphics& g, juce::ColourGradient gradient, juce::Rectangle<float> core,
               float band)
{
    // The eight sections touch but do not overlap; an overlap would paint translucent colour twice
    // and show as a darker seam. With a core from 10 to 50 and a band of 6, the left sections
    // cover 4 to 10 and the right ones 50 to 56.
    const float left = core.getX();
    const float top = core.getY();
    const float right = core.getRight();
    const float bottom = core.getBottom();
    const float width = core.getWidth();
    const float height = core.getHeight();
    FillSection(g, gradient, {left - band, top - band, band, band}, true, {left, top},
                {left - band, top});
    FillSection(g, gradient, {right, top - band, band, band}, true, {right, top},
                {right + band, top});
    FillSection(g, gradient, {left - band, bottom, band, band}, true, {left, bottom},
                {left - band, bottom});
    FillSection(g, gradient, {right, bottom, band, band}, true, {right, bottom},
                {right + band, bottom});
    FillSection(g, gradient, {left, top - band, width, band}, false, {left, top},
                {left, top - band});
    FillSection(g, gradient, {left, bottom, width, band}, false, {left, bottom},
                {left, bottom + band});
    FillSection(g, gradient, {left - band, top, band, height}, false, {left, top},
                {left - band, top});
    FillSection(g, gradient, {right, top, band, height}, false, {right, top}, {right + band, top});
}

/** The rectangle reduced by amount on every side (grown when negative), kept centred, its
    width and height not below 0. */
juce::Rectangle<float> ReducedCentred(juce::Rectangle<float> rectangle, float amount)
{
    // A width of 10 reduced by 8 would be -6 and becomes 0, leaving the centre in place; an amount
    // of -5 grows it to 20.
    const float width = std::max(0.0f, rectangle.getWidth() - 2.0f * amount);
    const float height = std::max(0.0f, rectangle.getHeight() - 2.0f * amount);
    return juce::Rectangle<float>(width, height).withCentre(rectangle.getCentre());
}

// Points inside both shapes are crossed twice and stay empty. Parts of the hole that stick out of
// outer are crossed once and count as filled, so a caller must either pass an outer that contains
// the hole or paint only within outer.
juce::Path EvenOdd(juce::Rectangle<float> outer, const juce::Path& hole)
{
    juce::Path path;
    path.addRectangle(outer);
    path.addPath(hole);
    path.setUsingNonZeroWinding(false);
    return path;
}

std::vector<std::string> SplitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        const size_t comma = text.find(',', start);
        // For the last part comma is npos, and substr cuts the oversized count at the end of the
        // text. Empty parts are kept: "3," gives "3" and "", and an empty text gives one empty
        // part.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
        {
            return parts;
        }
        start = comma + 1;
    }
}

int32_t ReadOffsetPart(const std::string& part, const std::string& text,
                       const DeclarativeUI::BasicShared& builder)
{
    const double value = std::trunc(builder.EvaluateExpression(part));
    // The negated comparison also rejects NaN, which fails both tests. Checking the truncated
    // value in double keeps the cast below defined.
    if (!(value >= std::numeric_limits<int32_t>::min() &&
          value <= std::numeric_limits<int32_t>::max()))
    {
        KESTAVO_THROW("[ShadowEffect] offset out of the integer range in \"" + text + "\".");
    }
    return static_cast<int32_t>(value);
}
} // namespace

std::optional<ShadowEffect::Scaled> ShadowEffect::GetScaled(float scale) const
{
    // Written as !(scale > 0) so that NaN is refused along with zero and negative scales; infinity
    // needs the separate test.
    if (!mEnabled || mColour.getAlpha() == 0 || !(scale > 0.0f) || !std::isfinite(scale))
    {
        return std::nullopt;
    }
    // A radius of 3.5 at scale 1.5 is 5.25 and becomes 5, while 0.8 at scale 1 becomes 0 and gives
    // no shadow.
    const double radius = std::trunc(static_cast<double>(mRadius) * scale);
    if (!(radius >= 1.0))
    {
        return std::nullopt;
    }
    Scaled scaled;
    scaled.mColour = mColour;
    // The cap is applied while the value is still a double, since a huge radius would not fit the
    // integer type.
    scaled.mRadius = static_cast<int32_t>(std::min(radius, double(kMaxScaledRadius)));
    const juce::Point<int32_t> offset = GetScaledOffset(scale);
    scaled.mOffsetX = offset.x;
    scaled.mOffsetY = offset.y;
    return scaled;
}

juce::Point<int32_t> ShadowEffect::GetScaledOffset(float scale) const
{
    // This can be called without GetScaled's checks, so a scale that is not finite is replaced by
    // 0 and yields no offset instead of reaching the integer cast.
    const double s = std::isfinite(scale) ? scale : 0.0;
    return {ScaleOffset(mOffsetX, s), ScaleOffset(mOffsetY, s)};
}

void ShadowEffect::DrawForPath(juce::Graphics& g, const juce::Path& path, float scale) const
{
    const std::optional<Scaled> scaled = GetScaled(scale);
    if (!scaled || path.isEmpty())
    {
        return;
    }
    const int r = scaled->mRadius;
    const juce::Point<int> offset(scaled->mOffsetX, scaled->mOffsetY);
    const juce::Rectangle<int> pathArea = path.getBounds().getSmallestIntegerContainer();
    // The mask covers the moved path plus the blur's reach, cut to the visible region plus the
    // same margin. Pixels just outside the clip must stay because they blur into view. Along one
    // axis, a path from 0 to 100 with offset 5 and r = 10 gives -6 to 116; a clip from 0 to 50
    // allows -11 to 61, leaving -6 to 61.
    juce::Rectangle<int> area =
        (pathArea + offset).expanded(r + 1).getIntersection(g.getClipBounds().expanded(r + 1));
    // An inner shadow is painted over the path where it stands, not only where it was moved to. A
    // path from 0 to 20 moved by 30 with r = 4 has an area from 25 to 55, which misses the path
    // until the union extends it to 0.
    if (mInner && !area.isEmpty() && !pathArea.isEmpty())
    {
        area = area.getUnion(pathArea);
    }
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
    {
        return;
    }

    juce::Image mask(juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true,
                     juce::SoftwareImageType());
    {
        // The inner scope destroys this Graphics before StackBlur accesses the same pixels.
        juce::Graphics maskGraphics(mask);
        maskGraphics.setColour(juce::Colours::white);
        juce::Path moved(path);
        // Shifts from drawing coordinates to mask coordinates: with offset 5 and an area starting
        // at -6, a path starting at 0 lands at 11, which is the margin r + 1.
        moved.applyTransform(juce::AffineTransform::translation(float(offset.x - area.getX()),
                                                                float(offset.y - area.getY())));
        maskGraphics.fillPath(mInner ? EvenOdd(mask.getBounds().toFloat(), moved) : moved);
    }
    // StackBlur raises a radius of 1 to 2, which the margin of r + 1 = 2 pixels still holds.
    StackBlur(mask, r);

    const juce::Graphics::ScopedSaveState state(g);
    // A drop shadow is cut away under the path itself, so it does not show through a translucent
    // shape.
    g.reduceClipRegion(mInner ? path : EvenOdd(area.toFloat(), path));
    g.setColour(scaled->mColour);
    // The last argument makes the mask act as a stencil for the current colour instead of being
    // drawn as an image of its own.
    g.drawImageAt(mask, area.getX(), area.getY(), true);
}

void ShadowEffect::DrawForRectangle(juce::Graphics& g, juce::Rectangle<float> rectangle,
                                    float scale) const
{
    const std::optional<Scaled> scaled = GetScaled(scale);
    if (!scaled || !(rectangle.getWidth() > 0.0f && rectangle.getHeight() > 0.0f))
    {
        return;
    }
    const float r = static_cast<float>(scaled->mRadius);
    // The fade runs from r / 2 on one side of the moved edge to r on the other. For a drop shadow
    // 100 wide with r = 10, the core is 90 wide and the band 15, so the shadow ends 120 wide, 10
    // beyond each side.
    const float band = 1.5f * r;
    const juce::Point<float> offset(float(scaled->mOffsetX), float(scaled->mOffsetY));
    const juce::Colour colour = scaled->mColour;
    const juce::Graphics::ScopedSaveState state(g);
    if (!mInner)
    {
        // Solid from half the radius inside the shape's edge, fading out to the radius beyond it.
        const juce::Rectangle<float> core = ReducedCentred(rectangle, r / 2.0f) + offset;
        juce::Path shape;
        shape.addRectangle(rectangle);
        // The union keeps the rectangle inside the outer area even when a large offset moves the
        // shadow away, as EvenOdd needs in order to leave the whole rectangle out.
        g.reduceClipRegion(EvenOdd(core.expanded(band).getUnion(rectangle), shape));
        FillFrame(g, OuterBandGradient(colour), core, band);
        g.setColour(colour);
        g.fillRect(core);
        return;
    }
    // Everything outside the moved shape grown by half the radius is solid; the shadow fades
    // out over the band inwards from there.
    const juce::Rectangle<float> solidEdge = ReducedCentred(rectangle, -r / 2.0f) + offset;
    // For a width of 100 and r = 10 the solid edge is 110 wide and this core 80, so the fade ends
    // 10 inside the moved edge. The core itself stays unpainted.
    const juce::Rectangle<float> core = ReducedCentred(solidEdge, band);
    juce::Path shape;
    shape.addRectangle(rectangle);
    g.reduceClipRegion(shape);
    FillFrame(g, InnerBandGradient(colour), core, band);
    juce::Path outside;
    // Uses the frame's real outer edge, not solidEdge: when the core has collapsed to 0 the frame
    // is larger than solidEdge, and filling from solidEdge would paint over the fade.
    outside.addRectangle(core.expanded(band));
    g.setColour(colour);
    g.fillPath(EvenOdd(rectangle.getUnion(core.expanded(band)), outside));
}

void ShadowEffect::DrawForEllipse(juce::Graphics& g, juce::Rectangle<float> box, float scale) const
{
    const std::optional<Scaled> scaled = GetScaled(scale);
    if (!scaled || !(box.getWidth() > 0.0f && box.getHeight() > 0.0f))
    {
        return;
    }
    const float a = mInner ? -1.0f : 1.0f;
    const float r = static_cast<float>(scaled->mRadius);
    // The sign of a mirrors the geometry: e0 is the shape shrunk by r / 2 for a drop shadow and
    // grown by r / 2 for an inner one, and m is 1.5 x r with the same sign. The larger of e0 and
    // e1 becomes reach, where the fade has its outer end.
    const float h = a * r / 2.0f;
    const juce::Rectangle<float> e0(
        box.getX() + float(scaled->mOffsetX) + h, box.getY() + float(scaled->mOffsetY) + h,
        std::max(0.0f, box.getWidth() - 2.0f * h), std::max(0.0f, box.getHeight() - 2.0f * h));
    const float m = a * r + h;
    const juce::Rectangle<float> e1 = ReducedCentred(e0, -m);
    const juce::Rectangle<float> reach = mInner ? e0 : e1;
    if (!(reach.getWidth() > 0.0f && reach.getHeight() > 0.0f))
    {
        return;
    }
    // The share of the half width taken by the fade. A drop shadow of a circle 100 wide with r =
    // 10 has e0 = 90, m = 15 and e1 = 120, so k = 30 / 120 = 0.25 and the fade occupies positions
    // 0.75 to 1.
    const float k = 2.0f * a * m / reach.getWidth();
    const juce::Colour colour = scaled->mColour;
    const juce::Colour clear = colour.withAlpha(0.0f);
    const juce::Point<float> centre = reach.getCentre();
    juce::ColourGradient gradient(mInner ? clear : colour, centre, mInner ? colour : clear,
                                  centre.translated(0.0f, reach.getHeight() / 2.0f), true);
    ForEachFallOffStop(
        [&](double i)
        {
            const double position = 1.0 - i * k;
            // For an inner shadow k can exceed 1: a circle 10 wide with r = 10 has a reach of 20
            // and k = 1.5, so i = 0.75 falls at -0.125. Such stops lie past the centre and are
            // dropped.
            if (position > 0.0)
            {
                const double alpha = mInner ? 1.0 - i * i : i * i;
                gradient.addColour(position, colour.withMultipliedAlpha(float(alpha)));
            }
        });
    // Ends the fade at the core's edge. Without this stop the colour would keep blending all the
    // way from the last fall-off stop to the centre.
    if (1.0f - k > 0.0f)
    {
        gradient.addColour(1.0 - k, mInner ? clear : colour);
    }

    const juce::Graphics::ScopedSaveState state(g);
    juce::Path ellipse;
    ellipse.addEllipse(box);
    g.setGradientFill(gradient);
    if (mInner)
    {
        g.reduceClipRegion(ellipse);
        g.fillRect(box);
    }
    else
    {
        g.reduceClipRegion(EvenOdd(e1, ellipse));
        g.fillRect(e1);
    }
}

void ShadowEffect::DrawForShape(juce::Graphics& g, const DrawableShape& shape, float scale,
                                bool allowApproximation) const
{
    if (allowApproximation && shape.mKind == DrawableShape::Rectangle)
    {
        DrawForRectangle(g, shape.mRectangle, scale);
    }
    else if (allowApproximation && shape.mKind == DrawableShape::Ellipse)
    {
        DrawForEllipse(g, shape.mRectangle, scale);
    }
    else
    {
        DrawForPath(g, shape.ToPath(), scale);
    }
}

void ReadShadowEffect(ShadowEffect& effect, const XmlNode* node, const XmlNode* style,
                      const DeclarativeUI::BasicShared& builder, std::string_view prefix)
{
    const std::string name = std::string(prefix) + "shadow";
    // mInner is not read from XML, so it keeps the value the caller gave the record.
    ShadowEffect read = effect;
    read.mEnabled = ReadBoolAttribute(name, node, style, false, builder.GetDoubleConstants());
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle(name + "-color", node, style))
    {
        read.mColour = ParseColourAttribute(colour, builder);
    }
    // No limit of 254 is applied here because that limit counts scaled pixels; GetScaled enforces
    // it after multiplying.
    if (const std::optional<float> radius =
            ReadBoundedFloatAttribute(name + "-radius", node, style, builder.GetDoubleConstants(),
                                      std::numeric_limits<float>::max()))
    {
        read.mRadius = *radius;
    }
    if (const XmlAttribute* offset = GetAttributeFromNodeOrStyle(name + "-offset", node, style))
    {
        // Constants are substituted before the split, so a single constant can supply the whole
        // "x,y" pair.
        const std::string text = builder.ResolveConstant(AttributeText(offset));
        if (!text.empty())
        {
            const std::vector<std::string> parts = SplitAtCommas(text);
            if (parts.size() != 2)
            {
                KESTAVO_THROW(
                    "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"" +
                    text + "\".");
            }
            read.mOffsetX = ReadOffsetPart(parts[0], text, builder);
            read.mOffsetY = ReadOffsetPart(parts[1], text, builder);
        }
    }
    effect = read;
}

void ReadDropShadowEffect(ShadowEffect& effect, const XmlNode* node, const XmlNode* style,
                          const DeclarativeUI::BasicShared& builder, std::string_view prefix)
{
    // With the prefix "a-" the radius is read from "a-drop-shadow-radius". Only the attribute
    // names depend on this choice; mInner must be set separately.
    ReadShadowEffect(effect, node, style, builder, std::string(prefix) + "drop-");
}

void ReadInnerShadowEffect(ShadowEffect& effect, const XmlNode* node, const XmlNode* style,
                           const DeclarativeUI::BasicShared& builder, std::string_view prefix)
{
    ReadShadowEffect(effect, node, style, builder, std::string(prefix) + "inner-");
}
} // namespace Kestavo::JuceKestavoLib
