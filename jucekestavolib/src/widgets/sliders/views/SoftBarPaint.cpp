// The soft bar's painting: the inner box, the bar with its fill and shadows, the centre line, the
// border and overlays, and the drawing hooks its features call.

#include "DeclarativeUI/components/MidiAssignable.h"
#include "graphics/Gradient.h"
#include "widgets/sliders/SliderColours.h"
#include "widgets/sliders/views/SoftBar.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A border thickness as the bar draws it: below 0.1 raised to 0.1. */
float VisibleThickness(float thickness)
{
    // Zero and negative values pass through unchanged, so the caller's test for a positive
    // thickness still leaves out the border: 0.05 becomes 0.1, but 0 stays 0.
    return thickness > 0.0f && thickness < 0.1f ? 0.1f : thickness;
}
} // namespace

void SoftBar::FillBarRect(juce::Graphics& g, juce::Rectangle<float> rect, float corner,
                          bool foreground)
{
    // An empty part, such as the bar at value 0, gets neither a fill nor a shadow.
    if (rect.isEmpty())
    {
        return;
    }
    juce::Path path;
    path.addRoundedRectangle(rect, std::max(0.0f, corner));
    g.fillPath(path);
    const float scale = GetRenderScale();
    // For the bar (foreground true), positions 0 and 1 pass and 2 fails; for the background, 0 and
    // 2 pass and 1 fails.
    const auto allows = [foreground](int32_t position)
    {
        return position == kShadowAll || (foreground && position == kShadowForeground) ||
               (!foreground && position == kShadowBackground);
    };
    // Both shadows come after the fill and use the same path, so they follow the rounded corners.
    // The inner shadow is drawn first and the drop shadow over it.
    for (const auto& [shadow, position] :
         {std::pair<const ShadowEffect*, int32_t>{&mBarInnerShadow, mBarInnerShadowPosition},
          std::pair<const ShadowEffect*, int32_t>{&mBarDropShadow, mBarDropShadowPosition}})
    {
        if (shadow->GetScaled(scale).has_value() && allows(position))
        {
            // Restores the graphics state after each shadow, so whatever the shadow sets does not
            // reach the next one or the caller.
            const juce::Graphics::ScopedSaveState state(g);
            shadow->DrawForPath(g, path, scale);
        }
    }
}

// Only sets the fill and draws nothing, so it has to run before the FillBarRect call that uses it.
// Every gradient is laid over the whole inner box instead of the filled part: as the value grows,
// the bar uncovers more of a gradient that stays in place.
void SoftBar::SetBarFill(juce::Graphics& g, juce::Rectangle<float> box, juce::Colour barColour)
{
    const FilledDrawable& fg = GetForeground();
    if (!fg.GetUseGradient())
    {
        g.setColour(barColour);
        return;
    }
    const Gradient& gradient = fg.GetGradient();
    // Explicit stops win over the gradient that is built below from the bar colour alone.
    if (!gradient.mStops.empty())
    {
        const ColourGradientFill laid = gradient.ToColourGradient(box, barColour);
        g.setGradientFill(laid.mGradient);
        return;
    }
    juce::ColourGradient built;
    if (IsHorizontalBar())
    {
        // From the bar colour where the bar grows to transparent white at the other end.
        const float at = mReverseBarDrawing ? box.getX() : box.getRight();
        const float other = mReverseBarDrawing ? box.getRight() : box.getX();
        built = juce::ColourGradient(barColour, at, box.getCentreY(), juce::Colour(kUnsetColour),
                                     other, box.getCentreY(), false);
    }
    else
    {
        // Component y grows downward, so the bar's starting end is the box's bottom unless the
        // drawing is reversed. The far end keeps the foreground colour at alpha 51, a fifth of
        // full opacity, where the horizontal bar fades to transparent white.
        const float at = mReverseBarDrawing ? box.getY() : box.getBottom();
        const float other = mReverseBarDrawing ? box.getBottom() : box.getY();
        built = juce::ColourGradient(barColour, box.getCentreX(), at,
                                     fg.GetColour().withAlpha(static_cast<uint8_t>(51)),
                                     box.getCentreX(), other, false);
    }
    // Only a size strictly between 0 and 1 bends the fade; at any other value the two end colours
    // are blended linearly. The test also keeps the division below away from zero.
    const float p = GetBackground().GetGradient().mSize;
    if (p > 0.0f && p < 1.0f)
    {
        // The exponent is capped at 8, which takes effect for sizes below 0.125. With p = 0.5, q
        // is 2: the stop for i = 5 sits at 0.5 with alpha 255 x 0.25, rounded to 64, and the stop
        // for i = 9 sits at 0.1 with alpha 207.
        const double q = std::min(1.0 / p, 8.0);
        for (int i = 1; i <= 9; ++i)
        {
            const double alpha = 255.0 * std::pow(0.1 * i, q);
            built.addColour(1.0 - 0.1 * i, barColour.withAlpha(static_cast<uint8_t>(std::clamp(
                                               std::lround(alpha), long{0}, long{255}))));
        }
    }
    g.setGradientFill(built);
}

// Paints from back to front, so the order of the steps decides what covers what. The box, corner
// and hover state are read once at the top and shared by the steps.
void SoftBar::PaintSmartComponent(juce::Graphics& g)
{
    const juce::Rectangle<float> box = GetInnerBox();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float x0 = box.getX();
    const float y0 = box.getY();
    const float iw = box.getWidth();
    const float ih = box.getHeight();
    const float corner = CornerSize();
    const bool hovered = IsBarHovered();
    const FilledDrawable& hoverFill = GetHoverLook().GetBackground();
    // A hover look without a colour of its own counts as unset, and both background fills then
    // keep the normal background colour.
    const juce::Colour hoverColour =
        hoverFill.HasOwnColour() ? hoverFill.GetColour() : juce::Colour(kUnsetColour);
    const juce::Colour bgColour = GetBackground().GetColour();

    // 1 and 2: the inner box, then again in the hover colour over a feature's area.
    g.setColour(hovered && !IsUnset(hoverColour) ? hoverColour : bgColour);
    FillBarRect(g, box, corner, false);
    if (iw > 0.0f && ih > 0.0f)
    {
        g.setColour(mPointerZone == 2 && !IsUnset(hoverColour) ? hoverColour : bgColour);
        FillBarRect(g, box, corner, false);
    }

    // 3 and 4: the bar.
    const juce::Colour barColour =
        hovered && !IsUnset(mBarHoverColour) ? mBarHoverColour : GetForeground().GetColour();
    if (GetViewDisplayMode() != 2 && GetEntryCount() != 0 && !box.isEmpty())
    {
        // Negative view values are raised to 0 so that the bar never gets a negative length on
        // that side.
        const float v = std::max(0.0f, GetViewValue(GetPaintedParamId()));
        SetBarFill(g, box, barColour);
        juce::Rectangle<float> bar;
        if (IsHorizontalBar())
        {
            if (mBipolar)
            {
                // The bar runs from the centre to the value, on either side. With w = 100, iw = 80
                // and v = 0.25 the length is 20 and the bar covers 30 to 50; with v = 0.75 it
                // covers 50 to 70. At exactly 0.5 it is empty and nothing is filled.
                const float length = std::fabs(v - 0.5f) * iw;
                bar = {v <= 0.5f ? w / 2.0f - length : w / 2.0f, y0, length, ih};
            }
            else if (mReverseBarDrawing)
            {
                // Covers the part from the value to the right end: with x0 = 10, iw = 80 and v =
                // 0.25 it starts at 30 and is 60 wide.
                bar = {x0 + iw * v, y0, iw - iw * v, ih};
            }
            else
            {
                bar = {x0, y0, iw * v, ih};
            }
        }
        else
        {
            if (mBipolar)
            {
                const float length = std::fabs(v - 0.5f) * ih;
                // Values above 0.5 lie above the centre, so their bar starts at the smaller y.
                // With h = 100, ih = 80 and v = 0.75 it covers y 30 to 50.
                bar = {x0, v > 0.5f ? h / 2.0f - length : h / 2.0f, iw, length};
            }
            else if (mReverseBarDrawing)
            {
                // From the value up to the top end.
                bar = {x0, y0, iw, ih - ih * v};
            }
            else
            {
                // The top edge moves up while the bottom edge stays at y0 + ih: with y0 = 10, ih =
                // 80 and v = 0.25 the bar covers y 70 to 90.
                bar = {x0, y0 + ih - ih * v, iw, ih * v};
            }
        }
        // Relies on the fill set by SetBarFill above; passing true selects the shadows meant for
        // the foreground.
        FillBarRect(g, bar, corner, true);
    }

    // 5: the centre line.
    if (!IsUnset(mCenterColour) && mCenterColour.getAlpha() != 0)
    {
        // The line's thickness follows the render scale, and half of it goes to each side of the
        // component's centre.
        const float e = GetRenderScale() * mCenterThickness;
        juce::Rectangle<float> line;
        if (IsHorizontalBar())
        {
            // With "inner-center" the line is as long as the inner box; otherwise it crosses the
            // whole component, margins included.
            line = mInnerCenter ? juce::Rectangle<float>(w / 2.0f - e / 2.0f, y0, e, ih)
                                : juce::Rectangle<float>(w / 2.0f - e / 2.0f, 0.0f, e, h);
        }
        else
        {
            line = mInnerCenter ? juce::Rectangle<float>(x0, h / 2.0f - e / 2.0f, iw, e)
                                : juce::Rectangle<float>(0.0f, h / 2.0f - e / 2.0f, w, e);
        }
        if (!line.isEmpty())
        {
            g.setColour(mCenterColour);
            // The radius is limited to half of the line's shorter side, so a thin line is not
            // given the bar's larger corner.
            g.fillRoundedRectangle(
                line, std::min(corner, std::min(line.getWidth(), line.getHeight()) / 2.0f));
        }
    }

    // 6: the border of the inner box.
    if (GetBorder() && !box.isEmpty())
    {
        const float thickness = VisibleThickness(GetBorderPart().GetThickness());
        if (thickness > 0.0f)
        {
            // The border's hover colour depends on zone 1 directly, not on the "hover-behavior"
            // result used for the fills above.
            const juce::Colour border = mPointerZone == 1 && !IsUnset(mBorderHoverColour)
                                            ? mBorderHoverColour
                                            : GetBorderPart().GetColour();
            StrokeOutlineWithColour(g, border, thickness, box);
        }
    }

    // 7: the MIDI-learn overlay (its colour alone when no learn manager frames the selection).
    if (IsActive() && GetEntryCount() != 0 && !box.isEmpty())
    {
        const juce::Graphics::ScopedSaveState state(g);
        const MidiAssignable& learn = GetMidiAssignable(GetPaintedParamId());
        // A true result means that the box is to be filled with what the call left set in g.
        // Otherwise the overlay colour is set here, and an unset or fully transparent one leaves
        // the box unfilled.
        bool fill = learn.PaintLearnOverlay(g);
        if (!fill)
        {
            const juce::Colour overlay = learn.GetLearnOverlayColour();
            fill = !IsUnset(overlay) && overlay.getAlpha() != 0;
            g.setColour(overlay);
        }
        if (fill)
        {
            g.fillRoundedRectangle(box, corner);
        }
    }

    // 8: the disabled colour.
    const juce::Colour disabled = GetDisabledOverlayColour();
    // Comes last so that it tints everything painted above inside the box.
    if (!isEnabled() && !IsUnset(disabled) && !box.isEmpty())
    {
        g.setColour(disabled);
        g.fillRoundedRectangle(box, corner);
    }
}

// Drawing hooks of the features.

void SoftBar::PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour,
                               juce::Colour overlay, int32_t)
{
    // The value is clamped in GetMarkerBounds, so one outside 0 to 1 gives a marker at the nearer
    // end.
    const juce::Rectangle<float> marker = GetMarkerBounds(value);
    if (marker.isEmpty())
    {
        return;
    }
    g.setColour(colour.overlaidWith(overlay));
    // The corner never exceeds half of the marker's shorter side, so a narrow marker ends in round
    // caps at most.
    g.fillRoundedRectangle(
        marker, std::min(std::min(marker.getWidth(), marker.getHeight()) / 2.0f, CornerSize()));
}

// The extent is signed and counts from start, so a negative one draws toward lower values. A range
// without extent is shown as a marker, but only when no span gap is configured.
void SoftBar::PaintValueRange(juce::Graphics& g, float start, float extent, juce::Colour colour,
                              juce::Colour overlay, bool mirrored)
{
    g.setColour(colour.overlaidWith(overlay));
    if (extent != 0.0f)
    {
        PaintSpanSegment(g, start, extent, mSpanThickness);
        if (mirrored)
        {
            // The mirror has the same length on the other side of start: 0.5 with extent 0.2 draws
            // 0.5 to 0.7 and 0.3 to 0.5. It is half as thick unless "bipolar-equal-thickness" is
            // on.
            PaintSpanSegment(g, start, -extent,
                             mBipolarEqualThickness ? mSpanThickness : mSpanThickness / 2.0f);
        }
    }
    else if (mSpanGap == 0.0f)
    {
        PaintValueMarker(g, start, colour, overlay, -1);
    }
    if (mShowSpanOutline)
    {
        g.setColour(colour.overlaidWith(overlay));
        PaintSpanOutline(g, start, extent);
    }
}

// Turns a signed span into an ordered low to high pair, then maps that pair into the inner box.
// The caller sets the colour.
void SoftBar::PaintSpanSegment(juce::Graphics& g, float start, float length, float thickness)
{
    const juce::Rectangle<float> box = GetInnerBox();
    const float barLength = BarLength();
    // A bar without length has nothing to show, and the gap below is divided by this length.
    if (barLength <= 0.0f)
    {
        return;
    }
    // The gap is in pixels while spans are fractions of the bar: a gap of 4 at scale 1 on a bar 80
    // long gives 0.025.
    const float halfGap = GetRenderScale() * mSpanGap / 2.0f / barLength;
    float from = start;
    float extent = length;
    if (extent > 0.0f)
    {
        // Only the end at start gives way to the gap; the far end stays on the value. Start 0.5,
        // length 0.2 and half gap 0.025 give 0.525 to 0.7.
        from = start + halfGap;
        // At least a hundredth of the bar remains, so a span shorter than the gap is still
        // visible.
        extent = std::max(extent - halfGap, 0.01f);
    }
    else
    {
        from = start - halfGap;
        extent = std::min(extent + halfGap, -0.01f);
        // Moves to the lower end and makes the extent positive, so the code below handles one
        // direction only. Start 0.5, length -0.2 and half gap 0.025 become 0.3 to 0.475.
        from += extent;
        extent = -extent;
    }
    // The ends are clamped separately, so a span partly off the bar is cut at the edge. One
    // entirely outside collapses to high == low and is dropped.
    const float low = std::clamp(from, 0.0f, 1.0f);
    const float high = std::clamp(from + extent, 0.0f, 1.0f);
    if (high <= low)
    {
        return;
    }
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    juce::Rectangle<float> segment;
    if (IsHorizontalBar())
    {
        const float cross = thickness * box.getHeight();
        // The thickness scales the box's cross size, and the segment is centred across the
        // component, which is also the centre of the box.
        segment = {box.getX() + box.getWidth() * low, (h - cross) / 2.0f,
                   box.getWidth() * (high - low), cross};
    }
    else
    {
        const float cross = thickness * box.getWidth();
        // The upper value gives the top edge because y grows downward: low 0.25 and high 0.5 start
        // at half of the box's height.
        segment = {(w - cross) / 2.0f, box.getY() + box.getHeight() * (1.0f - high), cross,
                   box.getHeight() * (high - low)};
    }
    if (!segment.isEmpty())
    {
        g.fillRoundedRectangle(segment, CornerSize());
    }
}

// Draws the unfilled remainder of the track as two lines one pixel high, before and after the
// span. With x0 = 10, iw = 80, start 0.25 and length 0.5 they cover 10 to 30 and 70 to 90.
void SoftBar::PaintSpanOutline(juce::Graphics& g, float start, float length)
{
    // Measured along the width at half the height, whatever the orientation.
    const juce::Rectangle<float> box = GetInnerBox();
    const float x0 = box.getX();
    const float iw = box.getWidth();
    const float y = static_cast<float>(getHeight()) / 2.0f;
    // For a span of zero length the two lines stop half a gap short of start on either side. A
    // positive span already separates them.
    const float gap = length <= 0.0f ? GetRenderScale() * mSpanGap / 2.0f : 0.0f;
    const float firstEnd = x0 + iw * start - gap;
    if (firstEnd > x0)
    {
        g.fillRect(juce::Rectangle<float>(x0, y, firstEnd - x0, 1.0f));
    }
    const float secondStart = x0 + iw * (start + length) + gap;
    if (x0 + iw > secondStart)
    {
        g.fillRect(juce::Rectangle<float>(secondStart, y, x0 + iw - secondStart, 1.0f));
    }
}

void SoftBar::PaintRegion(juce::Graphics& g, float from, float to, juce::Colour colour,
                          juce::Colour second, const RegionPaintOptions&)
{
    const juce::Rectangle<float> box = GetInnerBox();
    // A reversed range draws nothing; it is not swapped.
    if (from > to || box.isEmpty())
    {
        return;
    }
    from = std::clamp(from, 0.0f, 1.0f);
    to = std::clamp(to, 0.0f, 1.0f);
    juce::Colour shown = colour.overlaidWith(second);
    if (!isEnabled())
    {
        shown = shown.overlaidWith(GetDisabledOverlayColour());
    }
    float thickness = GetBorderPart().GetThickness();
    // Zero counts as 1 here, so a region is outlined even on a bar whose border thickness of 0
    // draws no border. Other values below 0.1 are raised to 0.1.
    thickness = thickness == 0.0f ? 1.0f : std::max(thickness, 0.1f);
    const juce::Rectangle<float> region =
        IsHorizontalBar()
            ? juce::Rectangle<float>(box.getX() + box.getWidth() * from, box.getY(),
                                     box.getWidth() * (to - from), box.getHeight())
            : juce::Rectangle<float>(box.getX(), box.getY() + box.getHeight() * (1.0f - to),
                                     box.getWidth(), box.getHeight() * (to - from));
    g.setColour(shown);
    g.drawRect(region, thickness);
}

void SoftBar::PaintRegionWithMarker(juce::Graphics& g, const FeedbackRange& range,
                                    juce::Colour colour, juce::Colour overlay, int32_t paramId)
{
    // A reversed range suppresses the marker as well as the band.
    if (range.low > range.high)
    {
        return;
    }
    const juce::Rectangle<float> box = GetInnerBox();
    const float low = std::clamp(range.low, 0.0f, 1.0f);
    const float high = std::clamp(range.high, 0.0f, 1.0f);
    // lowPos and highPos act here as opacities of the two ends, not as places on the bar. With
    // 0.25 and 1 the band rises from a quarter of the colour's alpha at low to its full alpha at
    // high.
    const juce::Colour fromColour =
        colour.withMultipliedAlpha(std::clamp(range.lowPos, 0.0f, 1.0f));
    const juce::Colour toColour = colour.withMultipliedAlpha(std::clamp(range.highPos, 0.0f, 1.0f));
    juce::Rectangle<float> band;
    juce::ColourGradient fade;
    if (IsHorizontalBar())
    {
        band = {box.getX() + box.getWidth() * low, box.getY(), box.getWidth() * (high - low),
                box.getHeight()};
        fade = juce::ColourGradient(fromColour, band.getX(), band.getCentreY(), toColour,
                                    band.getRight(), band.getCentreY(), false);
    }
    else
    {
        band = {box.getX(), box.getY() + box.getHeight() * (1.0f - high), box.getWidth(),
                box.getHeight() * (high - low)};
        // The fade starts at the bottom edge, where the low end of a vertical bar lies.
        fade = juce::ColourGradient(fromColour, band.getCentreX(), band.getBottom(), toColour,
                                    band.getCentreX(), band.getY(), false);
    }
    // When low equals high there is no band to fill, yet the marker below is still drawn.
    if (!band.isEmpty())
    {
        g.setGradientFill(fade);
        g.fillRoundedRectangle(
            band, std::min(std::min(band.getWidth(), band.getHeight()) / 2.0f, CornerSize()));
    }
    // Drawn after the band so that it stays visible on top.
    PaintValueMarker(g, range.value, colour, overlay, paramId);
}
} // namespace Kestavo::JuceKestavoLib
