// The text slider's painting: the component's own drawables, the selection brackets, the arrow
// glyph and the overlays; and the drawing hooks its features call (value bar, marker text, marker
// range).

#include "DeclarativeUI/components/MidiAssignable.h"
#include "lookandfeel/JuceText.h"
#include "widgets/sliders/SliderColours.h"
#include "widgets/sliders/views/TextSlider.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A colour with its alpha multiplied by factor, limited to 0 .. 255. */
juce::Colour ScaledAlpha(juce::Colour colour, float factor)
{
    // The limit comes before the narrowing cast, since a float outside the range of uint8_t has no
    // defined conversion. Alpha 200 with factor 0.5 gives 100, with factor 2 it gives 255 rather
    // than 400.
    const float alpha = std::clamp(static_cast<float>(colour.getAlpha()) * factor, 0.0f, 255.0f);
    return colour.withAlpha(static_cast<uint8_t>(alpha));
}
} // namespace

int TextSlider::TextAreaHeight() const
{
    // With a value marker the text keeps the upper half, rounded up: a height of 41 leaves it 21
    // rows. Without one it has the whole height.
    return mValueMarker ? (getHeight() + 1) / 2 : getHeight();
}

void TextSlider::PaintSmartComponent(juce::Graphics& g)
{
    // The component's own drawables come first, so that the brackets, the arrow and the overlays
    // end up on top of them.
    DeclarativeUI::SmartComponent::PaintSmartComponent(g);
    const int width = getWidth();
    const int height = TextAreaHeight();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);

    // The selection frame: four corner brackets, only on square corners.
    const bool rounded = GetRoundedCorners() != 0 && GetRoundedCornersSize() > 0.0f;
    if (mSelected && !mEditing && !rounded)
    {
        // The arm of a bracket is 15% of the text area's height, so 6 pixels at a height of 40.
        // Each sub-path below has three points and makes one corner, clockwise from the top left.
        const float c = 0.15f * h;
        juce::Path brackets;
        brackets.startNewSubPath(0.0f, c);
        brackets.lineTo(0.0f, 0.0f);
        brackets.lineTo(c, 0.0f);
        brackets.startNewSubPath(w - c, 0.0f);
        brackets.lineTo(w, 0.0f);
        brackets.lineTo(w, c);
        brackets.startNewSubPath(w, h - c);
        brackets.lineTo(w, h);
        brackets.lineTo(w - c, h);
        brackets.startNewSubPath(c, h);
        brackets.lineTo(0.0f, h);
        brackets.lineTo(0.0f, h - c);
        g.setColour(GetTextPart().GetColour());
        g.strokePath(brackets, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered,
                                                    juce::PathStrokeType::butt));
    }

    // The arrow glyph at the right edge.
    const juce::Colour arrows = IsHovered() && mArrowsHoverColour.getARGB() != kUnsetColour
                                    ? mArrowsHoverColour
                                    : mArrowsColour;
    // An unset hover colour leaves the normal one in use under the mouse, and a fully transparent
    // colour skips the drawing altogether.
    if (mDisplayArrows && arrows.getAlpha() > 0)
    {
        const float e = ArrowsHeight();
        const juce::Font font = mArrowsFont.withPointHeight(std::max(e, 0.0f));
        const juce::String icon = ToJuceString(mArrowIcon);
        // The box is as wide as the arrow height or the glyph, whichever is larger, and is placed
        // against the right edge. It spans the full height, not only the text area.
        const float box = std::max(e, font.getStringWidthFloat(icon));
        g.setFont(font);
        g.setColour(arrows);
        g.drawText(icon,
                   juce::Rectangle<int>(width - static_cast<int>(box), 0, static_cast<int>(box),
                                        getHeight()),
                   juce::Justification::left, false);
    }

    // The MIDI-learn overlay (its colour alone when no learn manager frames the selection).
    if (isEnabled() && GetEntryCount() != 0)
    {
        // Restores the graphics state at the end of this block, so that colours or clips set for
        // the learn overlay don't reach PaintDisabledOverlay.
        const juce::Graphics::ScopedSaveState state(g);
        const MidiAssignable& learn = GetMidiAssignable(GetPaintedParamId());
        // When this answers true, the fill below uses the colour the graphics context holds after
        // the call; the overlay colour is set here only in the other case.
        bool fill = learn.PaintLearnOverlay(g);
        if (!fill)
        {
            const juce::Colour overlay = learn.GetLearnOverlayColour();
            fill = overlay.getARGB() != kUnsetColour && overlay.getAlpha() != 0;
            g.setColour(overlay);
        }
        if (fill)
        {
            // Covers the text area only, so a value marker in the lower half stays uncovered.
            g.fillRect(juce::Rectangle<int>(0, 0, width, height));
        }
    }

    PaintDisabledOverlay(g);
}

void TextSlider::PaintValueRange(juce::Graphics& g, float, float extent, juce::Colour colour,
                                 juce::Colour overlay, bool mirrored)
{
    g.setColour(colour.overlaidWith(overlay));
    PaintSpan(g, extent, mSpanHeight);
    if (mirrored)
    {
        // The negated extent draws the same length on the other side of the centre, at half the
        // thickness unless equal thickness is asked for.
        PaintSpan(g, -extent, mBipolarSpanEqualThickness ? mSpanHeight : mSpanHeight / 2.0f);
    }
}

void TextSlider::PaintSpan(juce::Graphics& g, float extent, float thickness)
{
    // The bar sits 1 pixel above the bottom. At 200 x 40 with thickness 0.1 and square ends, t is
    // 4, the centre 100 and y 35; extent 1 covers x 100 to 199 and extent -1 covers 1 to 100. With
    // rounded ends r is 2 and u is 96, so extent 1 runs from 98 to 197.
    const float hc = static_cast<float>(getHeight());
    const float centre = static_cast<float>(getWidth()) / 2.0f;
    const float t = hc * thickness;
    const float r = mRoundedSpan ? t / 2.0f : 0.0f;
    const float u = centre - 2.0f * r;
    // Both directions grow from the centre; a full extent stops 1 pixel and the radius short of
    // the edge.
    const float x = extent >= 0.0f ? centre - r : centre - r - (1.0f - u) * extent;
    const float width =
        extent >= 0.0f ? 2.0f * r + (u - 1.0f) * extent : 2.0f * r + (1.0f - u) * extent;
    const juce::Rectangle<float> bar(x, hc - t - 1.0f, width, t);
    // A square bar of extent 0 has no width and draws nothing, while a rounded one keeps 2r and
    // shows as a dot at the centre.
    if (bar.isEmpty())
    {
        return;
    }
    if (mRoundedSpan)
    {
        g.fillRoundedRectangle(bar, r);
    }
    else
    {
        g.fillRect(bar);
    }
}

void TextSlider::PaintValueMarker(juce::Graphics& g, float, juce::Colour colour,
                                  juce::Colour overlay, int32_t paramId)
{
    if (!mValueMarker)
    {
        return;
    }
    const std::string text = GetValueLabel(paramId, mDisplayMapping, mDisplayUnit, mPrecision);
    // The marker's text takes the lower half: at a height of 40 it gets rows 20 to 39, right below
    // the 20 rows of TextAreaHeight().
    const int half = getHeight() / 2;
    g.setFont(GetTextPart().GetFont());
    g.setColour(colour.overlaidWith(overlay));
    g.drawText(ToJuceString(text), juce::Rectangle<int>(0, half, getWidth(), half),
               juce::Justification(GetTextPart().GetJustification()), true);
}

void TextSlider::PaintRegionWithMarker(juce::Graphics& g, const FeedbackRange& range,
                                       juce::Colour colour, juce::Colour overlay, int32_t paramId)
{
    // Without the fuzzy span the marker is plain text, which PaintValueMarker draws only when the
    // value marker is on.
    if (!mFuzzyMarkerSpan)
    {
        PaintValueMarker(g, range.value, colour, overlay, paramId);
        return;
    }
    if (range.low > range.high)
    {
        return;
    }
    const float hc = static_cast<float>(getHeight());
    const float t = hc * mSpanHeight;
    const float r = mRoundedSpan ? t / 2.0f : 0.0f;
    const float u = static_cast<float>(getWidth()) - 2.0f * r;
    // For a width of 200 with square ends, low 0.25 and high 0.75 give s = 50 and w = 200 - 50 -
    // 50 = 100, so the bar ends at 150. The two min calls keep the start inside the track and the
    // width from going negative.
    const float s = std::min(u * range.low, u) + r;
    const float y = hc - t - 1.0f;
    const float w = u - (s - r) - std::min((1.0f - range.high) * u, u - (s - r));
    const juce::Rectangle<float> bar(s, y, w, t);
    if (bar.isEmpty())
    {
        return;
    }
    const juce::Colour base = colour.overlaidWith(overlay);
    // Both points share y, so the gradient runs purely from left to right, with the alpha at the
    // ends scaled by lowPos and highPos.
    g.setGradientFill(juce::ColourGradient(ScaledAlpha(base, range.lowPos), s, y,
                                           ScaledAlpha(base, range.highPos), s + w, y, false));
    if (mRoundedSpan)
    {
        g.fillRoundedRectangle(bar, r);
    }
    else
    {
        g.fillRect(bar);
    }
}
} // namespace Kestavo::JuceKestavoLib
