// The soft knob's painting: the ring arcs, the track, the centre disc with its outlines, value
// and text, the shadows, and the drawing hooks its features call.

#include "CLog.h"
#include "graphics/FilledDrawable.h"
#include "graphics/StrokeDrawable.h"
#include "lookandfeel/ALookAndFeel.h"
#include "lookandfeel/JuceText.h"
#include "widgets/sliders/SliderColours.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
constexpr float kPi = juce::MathConstants<float>::pi;

// Sine goes to x and negated cosine to y because angle 0 points up and y grows downwards: angle 0
// gives the point straight above the centre, pi / 2 the point to its right.
juce::Point<float> PointAt(juce::Point<float> centre, float angle, float radius)
{
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

/** The look-and-feel whose glows the knob draws: its own when it is one of ours, else the
    editor's global one. */
BaseLookAndFeel& GlowLook(juce::Component& component)
{
    if (auto* own = dynamic_cast<BaseLookAndFeel*>(&component.getLookAndFeel()))
    {
        return *own;
    }
    return ALookAndFeel::GetInstance();
}

// Scales the alpha and leaves red, green and blue alone. The clamp comes before the cast because a
// factor outside 0..1 would not fit in a byte. Alpha 255 with factor 0.5 gives 127.5, rounded to
// 128.
juce::Colour WithAlphaFactor(juce::Colour colour, float factor)
{
    const float alpha = std::round(static_cast<float>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f)));
}
} // namespace

juce::Colour SoftKnob::GetForegroundColour() const
{
    return GetForeground().GetColour();
}

juce::Colour SoftKnob::GetBackgroundColour() const
{
    return GetBackground().GetColour();
}

juce::Colour SoftKnob::GetCurrentForegroundColour()
{
    return GetCurrentDrawable().GetForeground().GetColour();
}

// Without an entry there is no parameter to ask. The unset colour has alpha 0, so callers can lay
// the result over their own colour without a test of their own.
juce::Colour SoftKnob::GetLearnOverlay()
{
    if (!IsActive() || GetEntryCount() == 0)
    {
        return juce::Colour(kUnsetColour);
    }
    return GetMidiAssignable(GetPaintedParamId()).GetLearnOverlayColour();
}

juce::Colour SoftKnob::GetStateColour(juce::Colour colour1, juce::Colour colour2)
{
    // The disabled colour goes on last, so it dims the overlay together with the colour below it.
    juce::Colour colour = colour1.overlaidWith(colour2);
    if (!isEnabled())
    {
        colour = colour.overlaidWith(GetDisabledOverlayColour());
    }
    return colour;
}

std::pair<juce::Colour, juce::Colour>
SoftKnob::GetOutlineGradientColours(const CenterOutline& outline, juce::Colour base)
{
    // Contrast 0 gives divisor 1, and both ends then equal the base colour. With contrast 0.1 a
    // channel of 128 becomes 139 at the start (255 - 127 / 1.1, truncated) and 116 at the end (128
    // / 1.1, truncated).
    const float divisor = 1.0f + outline.mContrast;
    const auto lighter = [divisor](uint8_t x)
    { return static_cast<uint8_t>(std::clamp(255.0f - (255.0f - x) / divisor, 0.0f, 255.0f)); };
    const auto darker = [divisor](uint8_t x)
    { return static_cast<uint8_t>(std::clamp(static_cast<float>(x) / divisor, 0.0f, 255.0f)); };
    juce::Colour start = outline.mGradientStart;
    juce::Colour end = outline.mGradientEnd;
    // A colour that was set is used as it is, with its own alpha; the two ends are decided
    // separately, so one may be set and the other derived.
    if (IsUnset(start))
    {
        start = juce::Colour(lighter(base.getRed()), lighter(base.getGreen()),
                             lighter(base.getBlue()), base.getAlpha());
    }
    if (IsUnset(end))
    {
        end = juce::Colour(darker(base.getRed()), darker(base.getGreen()), darker(base.getBlue()),
                           base.getAlpha());
    }
    return {start, end};
}

juce::Rectangle<float> SoftKnob::GetDiscBounds()
{
    const float c = GetCurrentCenterSize() * GetBaseRadius();
    const juce::Point<float> centre = GetCentre();
    return {centre.x - c, centre.y - c, 2.0f * c, 2.0f * c};
}

// Paints from back to front, and the order decides what covers what: background image, end ticks,
// outer outlines, track, border, value arc, state overlay. The centre disc and its shadow are
// slotted in at three points among these. Everything reads the current hover state, so radius and
// thickness agree between the steps of one painting.
void SoftKnob::PaintSmartComponent(juce::Graphics& g)
{
    DrawBackgroundImage(g);
    const float t = GetCurrentRingThickness();
    if (mMaxAngleColour.getAlpha() != 0)
    {
        ArcStyle tick;
        // Places the ticks outside the ring. DrawArc takes the thickness off inwards, so with t =
        // 0.4 the outer edge is at 1.75 R, the thickness 0.6 R and the inner edge at 1.15 R,
        // whatever t is.
        tick.radiusFactor = 1.5f * t + 1.15f;
        tick.thicknessFactor = 1.5f * t;
        tick.clamp = false;
        // Each tick covers 0.016 of the sweep, about 4.9 degrees for the default 306 degree range,
        // one at either end.
        DrawArc(g, 0.0f, 0.016f, mMaxAngleColour, tick);
        DrawArc(g, 0.984f, 0.016f, mMaxAngleColour, tick);
    }

    const bool hovered = IsHoveredOrDragged();
    const bool enabled = isEnabled();
    const juce::Colour hoverCentre =
        IsUnset(mCenterHoverColour) ? mCenterColour : mCenterHoverColour;
    const juce::Colour centre = hovered ? hoverCentre : mCenterColour;
    // Zone 2, the undivided one, counts as the centre too; pointing at a feature's ring band is
    // what keeps the disc in its normal look.
    const bool centreHovered = enabled && hovered && mPointerZone != 1;
    // Called once per layer value, so the shadow and the disc each appear at the step their own
    // position selects. The shadow is tested first and lies below the disc when both share a
    // layer.
    const auto centreAt = [&](int32_t layer)
    {
        if (mCenterShadowPosition == layer)
        {
            DrawCenterShadow(g, hovered);
        }
        if (mCenterPosition == layer)
        {
            DrawCenter(g, centreHovered, enabled);
        }
    };
    centreAt(kUnderEverything);
    DrawCenterOuterOutlines(g, hovered, centre);
    centreAt(kOverOutlines);
    DrawRingBackground(g);

    const bool active = IsActive();
    if (GetBorder())
    {
        juce::Colour border = GetBorderPart().GetColour();
        // While the pointer is over the centre the ring's border keeps its normal colour.
        if (active && hovered && mPointerZone != 0 && !IsUnset(mBorderHoverColour))
        {
            border = mBorderHoverColour;
        }
        float width = GetBorderPart().GetThickness();
        // A very thin but positive border is raised to 0.1; a thickness of 0 passes unchanged.
        if (width > 0.0f && width < 0.1f)
        {
            width = 0.1f;
        }
        ArcStyle outline;
        outline.thicknessFactor = t;
        outline.filled = false;
        outline.outlineWidth = width;
        DrawArc(g, 0.0f, 1.0f, border, outline);
    }

    // Display mode 2 leaves out the value arc, and without an entry there is no value to show.
    if (GetViewDisplayMode() != 2 && GetEntryCount() != 0)
    {
        const float v = GetViewValue(GetPaintedParamId());
        const juce::Colour colour =
            hovered && !IsUnset(mRingHoverColour) ? mRingHoverColour : GetCurrentForegroundColour();
        ArcStyle arc;
        arc.thicknessFactor = t;
        arc.glow = mSpanGlow;
        if (GetForeground().GetUseGradient())
        {
            arc.gradient = &mRingGradient;
            arc.alongArc = mRingGradientFit;
        }
        if (mBipolar)
        {
            // The arc grows from the middle of the range. A value of 0.2 gives length -0.3, which
            // DrawArc turns into the span 0.2..0.5 and remembers as reversed, so that a gradient
            // still begins at 0.5.
            DrawArc(g, 0.5f, v - 0.5f, colour, arc);
        }
        else if (mReverseRingDrawing)
        {
            // Grows backwards from the end: a value of 0.25 gives length -0.75 and fills 0.25..1.
            DrawArc(g, 1.0f, v - 1.0f, colour, arc);
        }
        else
        {
            DrawArc(g, 0.0f, v, colour, arc);
        }
    }

    juce::Colour overlay = GetLearnOverlay();
    // Over the centre (zone 0) the ring gets no hover tint; over a feature's band it depends on
    // mHoverColourOnRing.
    if (enabled && hovered && (mPointerZone == 2 || (mPointerZone == 1 && mHoverColourOnRing)))
    {
        const juce::Colour hoverColour = GetHoverLook().GetBackground().HasOwnColour()
                                             ? GetHoverLook().GetBackground().GetColour()
                                             : juce::Colour();
        // The hover colour lies below the learn colour, and the disabled colour goes over both
        // further down.
        overlay = hoverColour.overlaidWith(overlay);
    }
    if (!enabled)
    {
        overlay = overlay.overlaidWith(GetDisabledOverlayColour());
    }
    // A ring whose foreground and background are both fully transparent stays invisible; without
    // this test the overlay would make a ring appear on hover.
    if (overlay.getAlpha() != 0 &&
        (GetForegroundColour().getAlpha() != 0 || GetBackgroundColour().getAlpha() != 0))
    {
        ArcStyle ring;
        ring.thicknessFactor = t;
        DrawArc(g, 0.0f, 1.0f, overlay, ring);
    }

    centreAt(kOverOutlinesRing);
}

void SoftKnob::DrawBackgroundImage(juce::Graphics& g)
{
    const std::string key = GetCurrentBackgroundImagePath();
    if (!HasImage(key))
    {
        return;
    }
    const juce::Image image = GetImageFromCache(key);
    if (image.isValid())
    {
        // The whole image is stretched over the component, so its proportions follow the component
        // and not the image.
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(),
                    image.getHeight());
    }
}

void SoftKnob::AddPieSegment(juce::Path& path, juce::Rectangle<float> box, float from, float to,
                             float innerProportion)
{
    // Proportion 0 gives a full pie slice and 1 a band without width. The clamp is needed because
    // a thickness greater than the radius makes the callers' 1 - thickness / radius negative.
    path.addPieSegment(box, from, to, std::clamp(innerProportion, 0.0f, 1.0f));
}

// Chooses between a plain colour and a gradient. The angles come in ascending order after DrawArc
// has turned a negative length round; the reversed flag says that the arc was requested from its
// upper end, so the first stop belongs there.
void SoftKnob::SetArcFill(juce::Graphics& g, juce::Colour colour, const ArcStyle& style, float from,
                          float to, float radius, bool reversed)
{
    if (style.gradient == nullptr)
    {
        g.setColour(colour);
        return;
    }
    const juce::Point<float> centre = GetCentre();
    const juce::Rectangle<float> bounds(0.0f, 0.0f, static_cast<float>(getWidth()),
                                        static_cast<float>(getHeight()));
    const ColourGradientFill laid = style.gradient->ToColourGradient(bounds, colour);
    const juce::Rectangle<float> area(centre.x - radius, centre.y - radius, 2.0f * radius,
                                      2.0f * radius);
    const juce::ColourGradient& stops = laid.mGradient;
    if (style.alongArc)
    {
        ColourGradientFill angular;
        angular.mKind = GradientType::Angular;
        angular.mGradient = juce::ColourGradient();
        angular.mGradient.point1 = centre;
        angular.mGradient.point2 = PointAt(centre, from, radius);
        angular.mGradient.isRadial = false;
        // The angular gradient spans a full turn starting at the arc's lower end, so stop
        // positions shrink by the arc's share of the circle. For a quarter turn the factor is
        // 0.25: a stop at 0.5 lands at 0.125, and the last stop at 0.25, the arc's end.
        const float sweep = std::fabs(to - from) / kTwoPi;
        for (int i = 0; i < stops.getNumColours(); ++i)
        {
            const double position = stops.getColourPosition(i);
            // Mirrored positions arrive in descending order; addColour inserts by position, so
            // they need no sorting.
            angular.mGradient.addColour((reversed ? 1.0 - position : position) * sweep,
                                        stops.getColour(i));
        }
        mArcGradientImage.SetFill(g, angular, area);
        return;
    }
    if (laid.mKind == GradientType::Angular)
    {
        mArcGradientImage.SetFill(g, laid, area);
        return;
    }
    // Other gradient kinds keep their stops but are stretched between the two end points of the
    // arc. Swapping the points for a reversed arc keeps the first stop at the end where the arc
    // was requested to start.
    juce::ColourGradient along = stops;
    along.point1 = PointAt(centre, reversed ? to : from, radius);
    along.point2 = PointAt(centre, reversed ? from : to, radius);
    g.setGradientFill(along);
}

// Common path for track, border, value, overlay and feature spans. It converts normalised values
// to angles, sets the fill, draws the arc in one of three shapes (dots, rounded stroke, sector),
// then adds the ring shadows, and last calls itself for the part that wraps past an end.
void SoftKnob::DrawArc(juce::Graphics& g, float start, float length, juce::Colour colour,
                       const ArcStyle& style)
{
    // A radius factor of 0 must stop here because it is a divisor below.
    if (style.radiusFactor <= 0.0f || colour.getAlpha() == 0)
    {
        return;
    }
    const float requestedStart = start;
    const float requestedLength = length;
    bool reversed = false;
    // Turned so that the length is positive and the angles ascend: start 0.5 with length -0.3
    // becomes start 0.2 with length 0.3.
    if (length < 0.0f)
    {
        start += length;
        length = -length;
        reversed = true;
    }
    float from = ValueToAngle(start);
    float to = ValueToAngle(start + length);
    if (style.clamp)
    {
        from = ClampAngle(from);
        to = ClampAngle(to);
    }
    // On a closed ring a wrapping arc may run past the joint, so the limits are taken off again: a
    // span from 0.9 to 1.1 is drawn in one piece across it.
    if (IsFullCircle() && mValueWrap)
    {
        from = ValueToAngle(start);
        to = ValueToAngle(start + length);
    }
    // Discrete mode goes on with an empty span, because a value of 0 still shows the first dot.
    if (!mRingDiscrete && from == to)
    {
        return;
    }

    const juce::Point<float> centre = GetCentre();
    const float radius = GetBaseRadius() * style.radiusFactor;
    const juce::Rectangle<float> box(centre.x - radius, centre.y - radius, 2.0f * radius,
                                     2.0f * radius);
    const float heightScale = GetLoadHeightScale();
    const float glow = style.glow * heightScale;
    // The centre line of a band of that thickness.
    const float lineRadius = radius * (1.0f - style.thicknessFactor / (2.0f * style.radiusFactor));
    BaseLookAndFeel& look = GlowLook(*this);
    SetArcFill(g, colour, style, from, to, radius, reversed);

    if (mRingDiscrete)
    {
        int32_t count = mRingDiscreteNbValues;
        if (count <= 0)
        {
            count = GetController(GetPaintedParamId()).GetValueCount();
        }
        // A parameter with a huge item count draws no more dots than the attribute allows.
        count = std::min(count, kMaxDiscreteDots);
        // A controller that reports no values leaves nothing to place.
        if (count < 1)
        {
            return;
        }
        // Dots run from 0 to 1 inclusive, so five of them lie 0.25 apart. A single dot would
        // divide by zero and takes step 1 instead.
        const float step = count == 1 ? 1.0f : 1.0f / static_cast<float>(count - 1);
        const float diameter = mRingDiscreteValuesRadius * heightScale;
        // The small margin keeps the dot that lies exactly on the value when rounding puts its
        // position a trace above the sum. With five dots, the span 0..0.5 shows those at 0, 0.25
        // and 0.5.
        const float last = start + length + 1.0e-5f;
        juce::Path dots;
        for (int32_t i = 0; i < count; ++i)
        {
            const float position = static_cast<float>(i) * step;
            if (position > last)
            {
                break;
            }
            const juce::Point<float> dot = PointAt(centre, ValueToAngle(position), radius);
            dots.addEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(dot));
        }
        // All dots are filled as one path, so where they overlap a translucent colour is not laid
        // on twice.
        g.fillPath(dots);
    }
    else if (mRingRoundedCorners)
    {
        juce::Path arc;
        // The stroke is centred on the path, so it follows the band's middle line; the round caps
        // reach half the stroke width beyond the two angles.
        arc.addCentredArc(centre.x, centre.y, lineRadius, lineRadius, 0.0f, from, to, true);
        const float strokeWidth = radius * style.thicknessFactor;
        const juce::PathStrokeType type(strokeWidth, juce::PathStrokeType::curved,
                                        juce::PathStrokeType::rounded);
        if (glow > 0.0f)
        {
            look.StrokePathTypeWithGlow(g, arc, strokeWidth + glow, colour, type);
            // Set again after the glow call, which draws with the same graphics context; the fill
            // below must not depend on the state that call leaves.
            SetArcFill(g, colour, style, from, to, radius, reversed);
        }
        juce::Path stroked;
        type.createStrokedPath(stroked, arc);
        g.fillPath(stroked);
    }
    else
    {
        juce::Path sector;
        // The inner edge as a fraction of the outer one: thickness 0.4 at radius factor 1 gives
        // 0.6, and 0.6 at factor 1.75 gives about 0.66, an inner edge at 1.15 R.
        AddPieSegment(sector, box, from, to, 1.0f - style.thicknessFactor / style.radiusFactor);
        if (style.filled)
        {
            if (glow > 0.0f)
            {
                look.FillPathWithGlow(g, sector, glow, colour);
                SetArcFill(g, colour, style, from, to, radius, reversed);
            }
            g.fillPath(sector);
        }
        else
        {
            if (glow > 0.0f)
            {
                look.StrokePathWithGlow(g, sector, style.outlineWidth, glow, colour);
                SetArcFill(g, colour, style, from, to, radius, reversed);
            }
            juce::Path stroked;
            juce::PathStrokeType(style.outlineWidth, juce::PathStrokeType::mitered,
                                 juce::PathStrokeType::butt)
                .createStrokedPath(stroked, sector);
            g.fillPath(stroked);
        }
    }

    if (from != to)
    {
        // An arc is classed by its colour: equal to the normal look's foreground colour makes it a
        // foreground arc, and any other colour a background one. A new caller that draws in
        // another colour therefore gets the background arcs' shadows.
        const bool foreground = colour == GetForegroundColour();
        const auto allowed = [foreground](int32_t arcs)
        {
            return arcs == kShadowAllArcs || (arcs == kShadowForegroundArcs && foreground) ||
                   (arcs == kShadowBackgroundArcs && !foreground);
        };
        const bool inner = mRingInnerShadow.mEnabled && allowed(mRingInnerShadowPosition);
        const bool drop = mRingDropShadow.mEnabled && allowed(mRingDropShadowPosition);
        if (inner || drop)
        {
            juce::Path arc;
            arc.addCentredArc(centre.x, centre.y, lineRadius, lineRadius, 0.0f, from, to, true);
            const float strokeWidth = radius * style.thicknessFactor;
            if (inner)
            {
                DrawArcShadow(g, mRingInnerShadow, arc, strokeWidth, mRingRoundedCorners);
            }
            if (drop)
            {
                DrawArcShadow(g, mRingDropShadow, arc, strokeWidth, mRingRoundedCorners);
            }
        }
    }

    // A wrapping value shows the part beyond an end at the other end.
    if (mValueWrap && !IsFullCircle() && !style.wrapped)
    {
        // A span from 0.8 to 1.3 adds the arc 0..0.3, and one from -0.2 to 0.1 adds 0.8..1. The
        // requested numbers are used, as the clamped angles no longer show how far the span ran
        // over.
        const float end = requestedStart + requestedLength;
        const float low = std::min(requestedStart, end);
        const float high = std::max(requestedStart, end);
        ArcStyle wrapped;
        wrapped.radiusFactor = style.radiusFactor;
        wrapped.thicknessFactor = style.thicknessFactor;
        // Stops the recursion after one level. Radius and thickness are copied and the rest keeps
        // its defaults, so the wrapped part is a filled arc in the plain colour, without glow or
        // gradient.
        wrapped.wrapped = true;
        if (high > 1.0f)
        {
            DrawArc(g, 0.0f, high - 1.0f, colour, wrapped);
        }
        else if (low < 0.0f)
        {
            DrawArc(g, 1.0f + low, -low, colour, wrapped);
        }
    }
}

void SoftKnob::DrawArcShadow(juce::Graphics& g, const ShadowEffect& shadow, const juce::Path& path,
                             float strokeWidth, bool roundedEnds)
{
    const float scale = GetRenderScale();
    // Tested before the outline is built, so a shadow with no scaled form costs no path work.
    if (!shadow.GetScaled(scale).has_value())
    {
        return;
    }
    juce::Path stroked;
    juce::PathStrokeType(strokeWidth, juce::PathStrokeType::mitered,
                         roundedEnds ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
        .createStrokedPath(stroked, path);
    shadow.DrawForPath(g, stroked, scale);
}

// The outline is painted first and wider than the track; the track then covers its middle, and
// what sticks out on the inner or outer edge remains visible as the outline.
void SoftKnob::DrawRingBackground(juce::Graphics& g)
{
    const float s0 = mBackgroundSpanMin;
    const float s1 = mBackgroundSpanMax;
    const float d = s1 - s0;
    const float t = GetCurrentRingThickness();
    const float o = mRingOutlineThickness;
    if (o > 0.0f && mRingOutline3D)
    {
        // Maps -pi..pi to 0..1. For the default angles the track's start is at 0.075 and its end
        // at 0.925.
        const float a = ClampAngle(ValueToAngle(s0)) / kTwoPi + 0.5f;
        const float b = ClampAngle(ValueToAngle(s1)) / kTwoPi + 0.5f;
        const juce::Colour outline = mRingOutlineColour;
        const juce::Colour clear(0x00000000u);
        // The sweep starts at 6 o'clock: angle -pi is 0, angle 0 is 0.5.
        const juce::Point<float> centre = GetCentre();
        ColourGradientFill shade;
        shade.mKind = GradientType::Angular;
        shade.mGradient = juce::ColourGradient();
        shade.mGradient.point1 = centre;
        shade.mGradient.point2 = centre.translated(0.0f, 1.0f);
        shade.mGradient.isRadial = false;
        // The outline colour is full at both ends and in the middle and fades to clear at the
        // quarter points. With a = 0.075 and b = 0.925 the clear stops are at 0.2875 and 0.7125,
        // and the middle one at 0.5.
        const std::pair<float, juce::Colour> stops[] = {{0.0f, outline},
                                                        {a, outline},
                                                        {a + (b - a) / 4.0f, clear},
                                                        {a + (b - a) / 2.0f, outline},
                                                        {a + 3.0f * (b - a) / 4.0f, clear},
                                                        {b, outline},
                                                        {1.0f, outline}};
        for (const auto& [position, colour] : stops)
        {
            shade.mGradient.addColour(std::clamp(position, 0.0f, 1.0f), colour);
        }
        const float radius = GetBaseRadius() * (1.0f + o);
        const juce::Rectangle<float> area(centre.x - radius, centre.y - radius, 2.0f * radius,
                                          2.0f * radius);
        const auto drawShaded = [&](float start, float length, float radiusFactor)
        {
            float from = ClampAngle(ValueToAngle(start));
            float to = ClampAngle(ValueToAngle(start + length));
            const float outer = GetBaseRadius() * radiusFactor;
            juce::Path sector;
            AddPieSegment(sector, {centre.x - outer, centre.y - outer, 2.0f * outer, 2.0f * outer},
                          from, to, 1.0f - (t + o) / radiusFactor);
            mArcGradientImage.SetFill(g, shade, area);
            g.fillPath(sector);
        };
        // The rim changes sides. With t = 0.4 and o = 0.05 the first three quarters cover 0.55 R
        // to R, so the track leaves an inner rim of 0.05 R; the last quarter covers 0.6 R to 1.05
        // R and leaves an outer rim.
        drawShaded(s0, 0.75f * d, 1.0f);
        drawShaded(s0 + 0.75f * d, 0.25f * d, 1.0f + o);
    }
    else if (o > 0.0f)
    {
        ArcStyle wide;
        wide.thicknessFactor = t + o;
        // This arc reaches o further inwards than the track, and the next one reaches o further
        // outwards, which gives a rim on both edges.
        DrawArc(g, s0, d, mRingOutlineColour, wide);
        ArcStyle outer;
        outer.radiusFactor = 1.0f + o;
        outer.thicknessFactor = t;
        DrawArc(g, s0, d, mRingOutlineColour, outer);
    }
    ArcStyle track;
    track.thicknessFactor = t;
    DrawArc(g, s0, d, GetBackgroundColour(), track);
}

void SoftKnob::DrawCenter(juce::Graphics& g, bool hovered, bool enabled)
{
    const juce::Colour colour1 =
        hovered && !IsUnset(mCenterHoverColour) ? mCenterHoverColour : mCenterColour;
    // Lets a visible gradient show on a disc whose plain colour is transparent. An empty stop list
    // counts as not visible.
    const bool gradientShows =
        mCenterGradientOn &&
        std::any_of(mCenterGradient.mStops.begin(), mCenterGradient.mStops.end(),
                    [](const GradientStop& stop) { return stop.mColour.getAlpha() != 0; });
    const juce::Colour learn = GetLearnOverlay();
    // With nothing visible the noise and the inner outline are left out with the disc, but the
    // text and the value below are still drawn.
    if (colour1.getAlpha() != 0 || gradientShows)
    {
        juce::Colour colour = colour1.overlaidWith(learn);
        if (!enabled)
        {
            colour = colour.overlaidWith(GetDisabledOverlayColour());
        }
        const juce::Rectangle<float> disc = GetDiscBounds();
        if (mCenterGradientOn)
        {
            mCenterGradientImage.SetFill(g, mCenterGradient.ToColourGradient(disc, colour), disc);
        }
        else
        {
            g.setColour(colour);
        }
        g.fillEllipse(disc);
        if (mCenterNoise)
        {
            const juce::Image noise = GetImageFromCache("center-noise-texture");
            if (noise.isValid())
            {
                // Restores clip and opacity at the end of the block; otherwise the outline, the
                // text and the value would be cut to the disc.
                const juce::Graphics::ScopedSaveState state(g);
                juce::Path clip;
                clip.addEllipse(disc);
                g.reduceClipRegion(clip);
                const juce::Rectangle<int> area = disc.toNearestInt();
                g.setOpacity(std::clamp(mCenterNoiseAlpha, 0.0f, 1.0f));
                // The source is cut to the disc's size, so the grain keeps its scale on a small
                // disc and is stretched once the disc outgrows the texture: a 64 pixel texture
                // gives a 40 by 40 cut-out for a 40 pixel disc but is enlarged for a 100 pixel
                // one.
                g.drawImage(noise, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0,
                            0, std::min(noise.getWidth(), area.getWidth()),
                            std::min(noise.getHeight(), area.getHeight()));
            }
        }
        if (mOutlines[0].mWidth > 0.0f)
        {
            DrawCenterOutline(g, mOutlines[0].mWidth, mOutlines[0], colour1, hovered);
        }
    }
    DrawCenterText(g);
    DrawCenterValue(g, learn);
}

void SoftKnob::DrawCenterOutline(juce::Graphics& g, float width, const CenterOutline& outline,
                                 juce::Colour base, bool hovered)
{
    const juce::Rectangle<float> disc = GetDiscBounds();
    const float c = disc.getWidth() / 2.0f;
    // The width is a fraction of the centre radius. The stroke is centred on the disc's edge, so
    // half of it lies outside.
    const float thickness = c * width;
    if (!outline.mGradient)
    {
        g.setColour(hovered ? outline.mHoverColour : outline.mColour);
        g.drawEllipse(disc, thickness);
        return;
    }
    const auto [start, end] = GetOutlineGradientColours(outline, base);
    const float value =
        outline.mFollowValue && GetEntryCount() != 0 ? GetViewValue(GetMainParamId()) : 0.5f;
    // The value's angle is limited to the range first, and the offset is added afterwards and not
    // limited. When the gradient does not follow the value, 0.5 with equal left and right angles
    // gives direction 0, the start colour on top; a gradient angle of 0.5 turns that a quarter
    // clockwise.
    const float direction =
        kPi * outline.mGradientAngle +
        std::min(std::max(value * (mAngle + mLeftAngle) - mLeftAngle, -mLeftAngle), mAngle);
    const juce::Point<float> centre = GetCentre();
    g.setGradientFill(juce::ColourGradient(end, PointAt(centre, direction + kPi, c), start,
                                           PointAt(centre, direction, c), false));
    g.drawEllipse(disc, thickness);
}

void SoftKnob::DrawCenterOuterOutlines(juce::Graphics& g, bool hovered, juce::Colour centre)
{
    const float inner = mOutlines[0].mWidth;
    const float outer = mOutlines[1].mWidth;
    const float extra = mOutlines[2].mWidth;
    // The strokes share one centre line, so the widest goes first and the narrower ones cover its
    // middle. Widths add up for the same reason: inner 0.1, outer 0.05 and extra 0.05 give strokes
    // of 0.2, 0.15 and 0.1 of the centre radius, and each outline shows just its own surplus.
    if (extra > 0.0f)
    {
        DrawCenterOutline(g, extra + outer + inner, mOutlines[2], centre, hovered);
    }
    if (outer > 0.0f)
    {
        DrawCenterOutline(g, outer + inner, mOutlines[1], centre, hovered);
    }
}

void SoftKnob::DrawCenterShadow(juce::Graphics& g, bool hovered)
{
    if (!mCenterShadow && !(hovered && mCenterHoverShadow))
    {
        return;
    }
    const float scale = GetRenderScale();
    const int dx = juce::roundToInt(scale * mShadowOffsetX);
    const int dy = juce::roundToInt(scale * mShadowOffsetY);
    // Without an explicit size the blur is the mean of the two offsets: scale 2 with offsets of 4
    // gives 8, 8 and a radius of 8.
    int radius =
        mCenterShadowSize > 0.0f ? static_cast<int>(mCenterShadowSize * scale) : (dx + dy) / 2;
    // Offsets of zero or below would give a radius under 1, which juce::DropShadow does not
    // accept.
    radius = std::clamp(radius, 1, ShadowEffect::kMaxScaledRadius);
    juce::Path disc;
    disc.addEllipse(GetDiscBounds());
    juce::DropShadow(hovered ? mShadowHoverColour : mShadowColour, radius, {dx, dy})
        .drawForPath(g, disc);
}

juce::Font SoftKnob::GetTextFont(float height)
{
    return (mTextFont ? *mTextFont : juce::Font()).withHeight(std::max(height, 0.0f));
}

juce::Font SoftKnob::GetIconFont(float height)
{
    return (mIconFont ? *mIconFont : juce::Font()).withHeight(std::max(height, 0.0f));
}

void SoftKnob::DrawCenterText(juce::Graphics& g)
{
    if (!mCenterTextDisplay)
    {
        return;
    }
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // A negative size makes the text as high as the component is wide; other sizes grow with the
    // render scale.
    const float textHeight = mCenterTextSize < 0.0f ? width : GetRenderScale() * mCenterTextSize;
    std::string text = mCenterText;
    // The value label replaces the fixed text. It belongs to the painted parameter, while the
    // rotation below follows the main one.
    if (mCenterTextDisplayValue && GetEntryCount() != 0)
    {
        const int32_t painted = GetPaintedParamId();
        text = mCenterTextValueDisplayMapping ? GetValueLabel(painted, true, false, 1)
                                              : GetValueLabel(painted, false, false, 1);
    }
    // Keeps the rotation from reaching DrawCenterValue, which runs next on the same context.
    const juce::Graphics::ScopedSaveState state(g);
    if (mCenterTextAutoRotate && GetEntryCount() != 0)
    {
        const juce::Point<float> centre = GetCentre();
        g.addTransform(juce::AffineTransform::rotation(
            ClampAngle(ValueToAngle(GetViewValue(GetMainParamId()))), centre.x, centre.y));
    }
    g.setFont(GetTextFont(textHeight));
    g.setColour(mCenterTextColour);
    g.drawText(ToJuceString(text),
               juce::Rectangle<float>(0.0f, (height - textHeight) / 2.0f, width, textHeight),
               juce::Justification::centred, false);
}

void SoftKnob::DrawCenterValue(juce::Graphics& g, juce::Colour learnOverlay)
{
    // The value colour is also the switch: left unset, neither the line nor the icon appears.
    if (IsUnset(mCenterValueColour) || GetEntryCount() == 0)
    {
        return;
    }
    const float v = GetViewValue(GetMainParamId());
    const float angle = ValueToAngle(v);
    // The line ends 5 percent outside the disc's edge, and the start, width, thickness and icon
    // position are fractions of this length.
    const float length = 1.05f * GetCurrentCenterSize() * GetBaseRadius();
    // The plain value colour belongs to 0.5 and blends towards the ends: v = 0.75 is halfway to
    // the maximum colour, v = 0.25 halfway to the minimum one.
    juce::Colour colour =
        v >= 0.5f ? mCenterValueColour.interpolatedWith(mCenterValueMaxColour, 2.0f * v - 1.0f)
                  : mCenterValueColour.interpolatedWith(mCenterValueMinColour, 1.0f - 2.0f * v);
    colour = colour.overlaidWith(learnOverlay);
    if (!isEnabled())
    {
        colour = colour.overlaidWith(GetDisabledOverlayColour());
    }
    const juce::Point<float> centre = GetCentre();
    if (mCenterValueAsIcon)
    {
        const float size = mCenterValueIconSize < 0.0f ? static_cast<float>(getWidth())
                                                       : GetRenderScale() * mCenterValueIconSize;
        const juce::Point<float> at = PointAt(centre, angle, length * mCenterValueIconPosition);
        const juce::Graphics::ScopedSaveState state(g);
        // Turns the icon about its own position, so its upright direction points away from the
        // centre.
        g.addTransform(juce::AffineTransform::rotation(ClampAngle(angle), at.x, at.y));
        g.setFont(GetIconFont(size));
        g.setColour(mCenterValueIconColour);
        g.drawText(ToJuceString(mCenterValueIconText),
                   juce::Rectangle<float>(size, size).withCentre(at), juce::Justification::centred,
                   false);
        return;
    }
    juce::Path line;
    // With start 0 and width 0.6 the line runs from the full length in to 0.4 of it, that is from
    // 1.05 to 0.42 of the centre radius.
    line.startNewSubPath(PointAt(centre, angle, (1.0f - mCenterValueStart) * length));
    line.lineTo(PointAt(centre, angle, (1.0f - mCenterValueStart - mCenterValueWidth) * length));
    const juce::PathStrokeType type(length * mCenterValueThickness, juce::PathStrokeType::mitered,
                                    mRoundedCenterValue ? juce::PathStrokeType::rounded
                                                        : juce::PathStrokeType::butt);
    juce::Path stroked;
    type.createStrokedPath(stroked, line);
    g.setColour(colour);
    g.fillPath(stroked);
    DrawArcShadow(g, mCenterValueShadow, line, length * mCenterValueThickness, mRoundedCenterValue);
}

// Drawing hooks of the features.

juce::Path SoftKnob::GetCentreLineArc(float from, float to)
{
    // The middle of the ring band: a thickness of 0.4 gives 0.8 R.
    const float radius = GetBaseRadius() * (1.0f - GetCurrentRingThickness() / 2.0f);
    const juce::Point<float> centre = GetCentre();
    juce::Path arc;
    arc.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    return arc;
}

juce::Path SoftKnob::GetValueMarkerArc(float value)
{
    const float half = mValueMarkerWidth / 2.0f;
    // Both edges are limited separately, so a marker at an end is cut there and not shifted: value
    // 0 with width 0.03 shows 0..0.015.
    return GetCentreLineArc(ClampAngle(ValueToAngle(value - half)),
                            ClampAngle(ValueToAngle(value + half)));
}

void SoftKnob::PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour,
                                juce::Colour overlay, int32_t)
{
    const juce::PathStrokeType type(
        GetBaseRadius() * GetCurrentRingThickness(),
        mValueMarkerRounded ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
        mValueMarkerRounded ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt);
    juce::Path stroked;
    type.createStrokedPath(stroked, GetValueMarkerArc(value));
    g.setColour(GetStateColour(colour, overlay));
    g.fillPath(stroked);
}

void SoftKnob::PaintValueRange(juce::Graphics& g, float start, float extent, juce::Colour colour,
                               juce::Colour overlay, bool mirrored)
{
    const juce::Colour span = GetStateColour(colour, overlay);
    const float glow = IsActive() && mPointerZone == 1 ? mSpanHoverGlow : mSpanGlow;
    const float t = GetCurrentRingThickness();
    ArcStyle style;
    // Centres the thinner span within the ring. With t = 0.4 and an inner thickness of 0.133 it
    // lies between 0.8665 R and 0.7335 R, whose middle is the ring's centre line at 0.8 R.
    style.radiusFactor = 1.0f - (t - mInnerRingThickness) / 2.0f;
    style.thicknessFactor = mInnerRingThickness;
    style.glow = glow;
    if (extent != 0.0f)
    {
        if (!mirrored)
        {
            DrawArc(g, start, extent, span, style);
        }
        else
        {
            constexpr float kGap = 0.0125f;
            const bool positive = extent > 0.0f;
            // The gap is taken off the length so that the outer ends stay exact: start 0.5 with
            // extent 0.1 draws 0.5125..0.6 and mirrors it as 0.4..0.4875. The lower limit of 0.01
            // keeps a tiny extent visible.
            const float length =
                positive ? std::max(extent - kGap, 0.01f) : std::min(extent + kGap, -0.01f);
            DrawArc(g, positive ? start + kGap : start - kGap, length, span, style);
            DrawArc(g, positive ? start - kGap : start + kGap, -length,
                    WithAlphaFactor(span, mBipolarSideOpacity), style);
        }
    }
    if (mShowSpanOutline)
    {
        const auto outline = [&](float from, float to)
        {
            const juce::Path arc =
                GetCentreLineArc(ClampAngle(ValueToAngle(from)), ClampAngle(ValueToAngle(to)));
            if (glow > 0.0f)
            {
                GlowLook(*this).StrokePathWithGlow(g, arc, 1.0f, glow * GetLoadHeightScale(), span);
                return;
            }
            juce::Path stroked;
            juce::PathStrokeType(1.0f).createStrokedPath(stroked, arc);
            g.setColour(span);
            g.fillPath(stroked);
        };
        // A start within the gap of an end has no room for an outline on that side; drawing it
        // would run the arc backwards.
        if (start > 0.0125f)
        {
            outline(0.0f, start - 0.0125f);
        }
        if (start < 0.9875f)
        {
            outline(start + 0.0125f, 1.0f);
        }
    }
}

void SoftKnob::PaintRegion(juce::Graphics& g, float from, float to, juce::Colour colour,
                           juce::Colour second, const RegionPaintOptions& options)
{
    if (to < from)
    {
        return;
    }
    const juce::Colour region = GetStateColour(colour, second);
    const float t = GetCurrentRingThickness();
    if (options.hovered)
    {
        const float currentRadius = GetCurrentRadius();
        // Limits the glow to the component: R is the radius times half the smaller side, so 1 /
        // radius times R is that half side. A radius of 0 must not reach the division.
        const float w = currentRadius > 0.0f ? std::min(2.0f * t + 1.0f, 1.0f / currentRadius)
                                             : 2.0f * t + 1.0f;
        ArcStyle glowOnly;
        glowOnly.radiusFactor = ((1.0f - 2.0f * t) + w) / 2.0f;
        // A band without width leaves the glow as the visible part. For t = 0.4 and radius 1 it is
        // centred at 0.6 R and is 0.8 R wide, covering 0.2 R to R.
        glowOnly.thicknessFactor = 0.0f;
        // Divided by the load scale because DrawArc multiplies the glow by it again.
        glowOnly.glow = (w - (1.0f - 2.0f * t)) * GetBaseRadius() / GetLoadHeightScale();
        DrawArc(g, from, to - from, region.withMultipliedAlpha(0.5f), glowOnly);
    }
    // Half of the free space between ring and disc, or half the ring's thickness without a centre:
    // t = 0.4 and a centre of 0.3 give 0.15. The region starts 0.02 R inside the ring's inner
    // edge.
    const float band = (mHasCenter ? 1.0f - t - GetCurrentCenterSize() : t) * 0.5f;
    ArcStyle range;
    range.radiusFactor = 1.0f - t - 0.02f;
    range.thicknessFactor = band;
    DrawArc(g, from, to - from, region, range);
    // The ticks begin at 1.1 R, outside the ring, so they are drawn when the radius leaves room
    // around it.
    if (options.showExtremities && mRadius < 1.0f)
    {
        ArcStyle tick;
        tick.radiusFactor = 1.5f * band + 1.1f;
        tick.thicknessFactor = 1.5f * band;
        // Allows the tick to sit just before value 0, from -0.01 to 0, where the clamp would
        // reduce it to nothing.
        tick.clamp = false;
        DrawArc(g, from - 0.01f, 0.01f, region, tick);
        DrawArc(g, to - 0.01f, 0.01f, region, tick);
    }
}

void SoftKnob::PaintRegionWithMarker(juce::Graphics& g, const FeedbackRange& range,
                                     juce::Colour colour, juce::Colour overlay, int32_t paramId)
{
    // Painted before the range is tested, so the marker appears even when the range is empty.
    PaintValueMarker(g, range.value, colour, overlay, paramId);
    if (range.high < range.low)
    {
        return;
    }
    const juce::Colour base = GetStateColour(colour, overlay);
    const float from = ClampAngle(ValueToAngle(range.low));
    const float to = ClampAngle(ValueToAngle(range.high));
    const float at = ClampAngle(ValueToAngle(range.value));
    const juce::Point<float> centre = GetCentre();
    const float radius = GetBaseRadius();
    ColourGradientFill fade;
    fade.mKind = GradientType::Angular;
    fade.mGradient = juce::ColourGradient();
    fade.mGradient.point1 = centre;
    fade.mGradient.point2 = PointAt(centre, from, radius);
    fade.mGradient.isRadial = false;
    fade.mGradient.addColour(0.0, WithAlphaFactor(base, range.lowPos));
    // Positions are shares of a full turn measured from the range's low end. The colour is full at
    // the value and fades towards both ends by lowPos and highPos; the clamp holds the stop at 0
    // when the value lies below the range.
    fade.mGradient.addColour(std::clamp((at - from) / kTwoPi, 0.0f, 1.0f), base);
    fade.mGradient.addColour(std::clamp((to - from) / kTwoPi, 0.0f, 1.0f),
                             WithAlphaFactor(base, range.highPos));
    // Holds the high end's colour for the rest of the turn, so no blend back towards the low end's
    // colour begins at the edge of the range.
    fade.mGradient.addColour(1.0, WithAlphaFactor(base, range.highPos));
    juce::Path stroked;
    juce::PathStrokeType(radius * GetCurrentRingThickness(), juce::PathStrokeType::mitered,
                         juce::PathStrokeType::butt)
        .createStrokedPath(stroked, GetCentreLineArc(from, to));
    mArcGradientImage.SetFill(g, fade, stroked.getBounds());
    g.fillPath(stroked);
}
} // namespace Kestavo::JuceKestavoLib
