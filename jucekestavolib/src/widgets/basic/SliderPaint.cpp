// The stand-alone slider's drawing in its nine styles, the fader cursorImage's place, the hit test
// and the sizing to the image.

#include "lookandfeel/JuceText.h"
#include "widgets/basic/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// White with zero alpha. It stands for "no colour set" in comparisons, and where it is drawn after
// all it leaves no trace.
constexpr uint32_t kSliderUnsetColour = 0x00FFFFFFu;

int32_t Trunc(double value)
{
    return static_cast<int32_t>(std::trunc(value));
}

/** A colour at half opacity (alpha 128). */
juce::Colour GhostOf(juce::Colour colour)
{
    return colour.withAlpha(static_cast<juce::uint8>(128));
}

// Stretches the whole image over the area. With fillAlpha the image serves only as a mask that is
// filled with the current colour; without it the image's own pixels are drawn at the current
// opacity. Callers therefore have to set the colour or the opacity first.
void DrawScaled(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                bool fillAlpha)
{
    g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0,
                image.getWidth(), image.getHeight(), fillAlpha);
}
} // namespace

// Returns true when the caller should draw its shape once more over what it has painted. The
// callers set no colour in between, so the repeat uses the one that g holds after this call. A
// slider without entries has no parameter to ask about and returns false.
bool Slider::PaintLearnOverlay(juce::Graphics& g)
{
    if (GetEntryCount() == 0)
    {
        return false;
    }
    return GetMidiAssignable(GetController(-1).GetParamId()).PaintLearnOverlay(g);
}

juce::Image Slider::GetFrameImage(const std::string& key, int32_t frame)
{
    // Frames of a strip are counted from 1, so a frame of 0 or less takes the first one.
    if (mImageCount > 0)
    {
        return GetImage(key, static_cast<uint32_t>(std::max(frame, 1)));
    }
    return GetImageFromCache(key);
}

// Without a colour of its own the hover look gives the transparent one, and the callers' alpha
// test then skips the tint.
juce::Colour Slider::GetHoverColour()
{
    const FilledDrawable& hover = GetHoverLook().GetBackground();
    return hover.HasOwnColour() ? hover.GetColour() : juce::Colour(kSliderUnsetColour);
}

void Slider::TintImage(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                       juce::Colour colour)
{
    g.setColour(colour);
    DrawScaled(g, image, area, true);
}

// Gives the rectangle of the cursor image for a value, in the slider's coordinates. The image
// fills the slider across its direction of travel and keeps its proportions along it. Both
// DrawFaderCursor and mouseUp rely on it, so a change here moves the drawn cursor and the
// pointer's return together. An image without size gives an empty rectangle, which also keeps the
// divisions below from dividing by zero.
juce::Rectangle<int> Slider::GetCursorBounds(int32_t imageWidth, int32_t imageHeight,
                                             float value) const
{
    if (imageWidth <= 0 || imageHeight <= 0)
    {
        return {};
    }
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    // A slider without a loaded height counts its current one.
    const double loaded = mHeightAfterLoading > 0 ? mHeightAfterLoading : h;
    const double v = value;
    if (mStyle == kVerticalFader || mStyle == kVerticalFaderAndBar)
    {
        // An image of 40 by 20 in a slider 60 wide becomes 30 high. If the slider is 330 high, 300
        // remain as travel, and a value of 0.25 puts the top at 0.75 * 300 = 225.
        const int32_t cursorHeight =
            Trunc(static_cast<double>(imageHeight) * w / static_cast<double>(imageWidth));
        const int32_t travel = h - cursorHeight;
        int32_t y = Trunc((1.0 - v) * travel);
        int32_t x = 0;
        int32_t width = w;
        if (mShift != 0 && loaded > 0.0)
        {
            // mShift counts in pixels of the loaded height and grows with the slider: 10 at a
            // loaded height of 100 is 20 at a height of 200. The cursor gets narrower by that
            // amount and slides sideways as the value changes, to the right with a rising value if
            // mShift is positive and to the left if it is negative.
            const int32_t shift = std::abs(Trunc(mShift * h / loaded));
            width = w - shift;
            x = mShift > 0 ? Trunc(shift * v) : Trunc(shift * (1.0 - v));
        }
        if ((mCroppingMin != 0 || mCroppingMax != 0) && travel != 0 && loaded > 0.0)
        {
            // Stretches the travel past both ends: y = 0 goes to -mCroppingMin * k and y = travel
            // goes to travel + mCroppingMax * k. With k = 1, a travel of 300, a minimum of 10 and
            // a maximum of 20, the top runs from -10 to 320. A travel of 0 is excluded above
            // because it is the divisor.
            const double k = h / loaded;
            y = Trunc((1.0 + (mCroppingMax * k + mCroppingMin * k) / travel) * y -
                      mCroppingMin * k);
        }
        return {x, y, width, cursorHeight};
    }
    const int32_t cursorWidth =
        Trunc(static_cast<double>(imageWidth) * h / static_cast<double>(imageHeight));
    return {Trunc((w - cursorWidth) * v), 0, cursorWidth, h};
}

// Reads the snapped value once and passes it on, so the bar and the cursor of a combined style
// agree. In those styles the bar comes first, because the cursor has to lie on top of it.
void Slider::PaintSmartComponent(juce::Graphics& g)
{
    const float value = GetSnappedValue();
    switch (mStyle)
    {
        case kRotaryKnob:
            DrawKnob(g, "image");
            break;
        case kVerticalFader:
        case kHorizontalFader:
            DrawFaderCursor(g, value);
            break;
        case kVerticalBar:
        case kVerticalFaderAndBar:
            DrawVerticalBar(g, value);
            if (mStyle == kVerticalFaderAndBar)
            {
                DrawFaderCursor(g, value);
            }
            break;
        case kHorizontalBar:
        case kHorizontalFaderAndBar:
            DrawHorizontalBar(g, value);
            if (mStyle == kHorizontalFaderAndBar)
            {
                DrawFaderCursor(g, value);
            }
            break;
        case kDraggableText:
            DrawText(g);
            break;
        case kDraggableIcon:
            DrawIcon(g, value);
            break;
    }
}

// Draws the current frame of an image strip or, without a strip, a plain bar between the origin
// and the value. DrawFaderCursor falls back on it too, so it serves faders as well as knobs. On a
// strip the layers follow as frame, learn overlay, ghost, hover, foreground and disabled tint,
// each covering the ones before it.
void Slider::DrawKnob(juce::Graphics& g, const std::string& key)
{
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    const juce::Rectangle<int> area(0, 0, w, h);
    if (mImageCount > 0)
    {
        // Frames past the strip draw nothing.
        const juce::Image frame = GetImage(key, static_cast<uint32_t>(mCurrentFrame));
        if (!frame.isValid())
        {
            return;
        }
        // Images are drawn with the opacity left in g, so a translucent colour set earlier would
        // make the frame fade.
        g.setOpacity(1.0f);
        DrawScaled(g, frame, area, false);
        if (PaintLearnOverlay(g))
        {
            DrawScaled(g, frame, area, true);
        }
        // A negative ghost value means that there is no ghost.
        if (mShowGhost && mGhostValue >= 0.0f)
        {
            const juce::Image ghost = GetImage(key, static_cast<uint32_t>(mGhostFrame));
            if (ghost.isValid())
            {
                // The ghost is drawn with its own pixels, so only the half opacity of this colour
                // counts and not its hue.
                g.setColour(GhostOf(GetBackground().GetColour()));
                DrawScaled(g, ghost, area, false);
            }
        }
        const juce::Colour hover = GetHoverColour();
        if (isEnabled() && isMouseOver(false) && hover.getAlpha() != 0)
        {
            TintImage(g, frame, area, hover);
        }
        TintImage(g, frame, area, GetForeground().GetColour());
        const juce::Colour disabled = GetDisabledOverlayColour();
        if (!isEnabled() && disabled.getAlpha() != 0)
        {
            TintImage(g, frame, area, disabled);
        }
        return;
    }
    const float value = GetSnappedValue();
    // Both edges are counted from the top. With h = 200, a value of 0.75 and mOrigin = 1, the
    // value lies at 50 and the origin at 200, which gives a bar from 50 with a height of 150. The
    // minimum of one pixel keeps a line visible when the value is at the origin.
    const int32_t valueY = Trunc((1.0 - value) * h);
    const int32_t origin = Trunc(static_cast<double>(h) * mOrigin);
    const juce::Rectangle<int> bar(0, std::min(valueY, origin), w,
                                   std::max(std::abs(valueY - origin), 1));
    g.setColour(GetBackground().GetColour());
    g.fillRect(bar);
    const juce::Colour foreground = GetForeground().GetColour();
    if (foreground.getARGB() != kSliderUnsetColour)
    {
        if (GetBackground().GetUseGradient())
        {
            // Full foreground colour at the value, fading to transparent at the origin, over the
            // background drawn just before.
            g.setGradientFill(juce::ColourGradient(foreground, 0.0f, static_cast<float>(valueY),
                                                   juce::Colour(kSliderUnsetColour), 0.0f,
                                                   static_cast<float>(origin), false));
        }
        else
        {
            g.setColour(foreground);
        }
        g.fillRect(bar);
    }
    DrawBorder(g);
}

// Draws the single cursor image at the place GetCursorBounds gives. A strip holds whole pictures
// of the slider and not a cursor, so it goes to DrawKnob, as does a slider whose image cannot be
// found.
void Slider::DrawFaderCursor(juce::Graphics& g, float value)
{
    if (mImageCount > 0)
    {
        DrawKnob(g, "image");
        return;
    }
    const juce::Image cursorImage = GetImageFromCache("image");
    if (!cursorImage.isValid())
    {
        DrawKnob(g, "image");
        return;
    }
    const juce::Rectangle<int> bounds =
        GetCursorBounds(cursorImage.getWidth(), cursorImage.getHeight(), value);
    g.setOpacity(1.0f);
    DrawScaled(g, cursorImage, bounds, false);
    if (PaintLearnOverlay(g))
    {
        DrawScaled(g, cursorImage, bounds, true);
    }
    if (mShowGhost && mGhostValue >= 0.0f && mGhostValue != value)
    {
        // The ghost keeps the cursor's size and its place across the travel; only the coordinate
        // along the travel is replaced.
        juce::Rectangle<int> ghost = bounds;
        if (IsHorizontalStyle())
        {
            ghost.setX(Trunc((getWidth() - bounds.getWidth()) * static_cast<double>(mGhostValue)));
        }
        else
        {
            ghost.setY(Trunc((getHeight() - bounds.getHeight()) *
                             (1.0 - static_cast<double>(mGhostValue))));
        }
        g.setColour(GhostOf(GetBackground().GetColour()));
        DrawScaled(g, cursorImage, ghost, false);
    }
    const juce::Colour hover = GetHoverColour();
    if (isEnabled() && isMouseOver(false) && hover.getAlpha() != 0)
    {
        TintImage(g, cursorImage, bounds, hover);
    }
}

void Slider::DrawVerticalBar(juce::Graphics& g, float value)
{
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    int32_t barWidth = w;
    int32_t x0 = 0;
    // A narrower bar is rounded up and centred: for w = 41 and mInnerWidth = 0.5 it is ceil(20.5)
    // = 21 wide and starts at (41 - 21) / 2 = 10.
    if (mInnerWidth < 1.0f)
    {
        barWidth = static_cast<int32_t>(std::ceil(static_cast<float>(w) * mInnerWidth));
        x0 = (w - barWidth) / 2;
    }
    g.setColour(GetBackground().GetColour());
    g.fillRect(x0, 0, barWidth, h);
    const int32_t valueHeight = Trunc(static_cast<double>(h) * value);
    const int32_t top = h - valueHeight;
    // In the combined style "image" is the cursor that DrawFaderCursor draws afterwards, so only
    // the pure bar may use it as its filling.
    const juce::Image image = mStyle == kVerticalBar ? GetImageFromCache("image") : juce::Image();
    if (image.isValid())
    {
        g.setOpacity(1.0f);
        // The image is squeezed into the filled part and not cut off at the value.
        DrawScaled(g, image, {x0, top, barWidth, valueHeight}, false);
        if (PaintLearnOverlay(g))
        {
            DrawScaled(g, image, {x0, top, w, h}, true);
        }
        return;
    }
    const juce::Rectangle<int> bar(x0, top, barWidth, valueHeight);
    g.setColour(GetForeground().GetColour());
    g.fillRect(bar);
    if (PaintLearnOverlay(g))
    {
        g.fillRect(bar);
    }
    if (mStyle == kVerticalBar && mShowGhost && mGhostValue >= 0.0f && mGhostValue != value)
    {
        g.setColour(GhostOf(GetForeground().GetColour()).contrasting(0.1f));
        const int32_t ghostHeight = Trunc(static_cast<double>(h) * mGhostValue);
        const int32_t ghostTop = h - ghostHeight;
        // A ghost above the value shows only the piece beyond the bar: with h = 100, a value of
        // 0.25 and a ghost of 0.75, that is from 25 down to 75. A lower ghost is drawn at its full
        // height over the bar, where its contrasting colour sets it apart.
        g.fillRect(ghostTop <= top ? juce::Rectangle<int>(x0, ghostTop, barWidth, top - ghostTop)
                                   : juce::Rectangle<int>(x0, ghostTop, barWidth, ghostHeight));
    }
}

// The sideways counterpart of DrawVerticalBar, with the difference that the flat bar starts at
// mOrigin, counted from the left. With w = 200, mOrigin = 0.5 and a value of 0.25 it covers 50 to
// 100. A bar image still runs from the left edge to the value.
void Slider::DrawHorizontalBar(juce::Graphics& g, float value)
{
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    int32_t barHeight = h;
    int32_t y0 = 0;
    if (mInnerWidth < 1.0f)
    {
        barHeight = static_cast<int32_t>(std::ceil(static_cast<float>(h) * mInnerWidth));
        y0 = (h - barHeight) / 2;
    }
    g.setColour(GetBackground().GetColour());
    g.fillRect(0, y0, w, barHeight);
    const int32_t end = Trunc(static_cast<double>(w) * value);
    const int32_t origin = Trunc(static_cast<double>(w) * mOrigin);
    const juce::Image image = mStyle == kHorizontalBar ? GetImageFromCache("image") : juce::Image();
    if (image.isValid())
    {
        g.setOpacity(1.0f);
        DrawScaled(g, image, {0, y0, end, barHeight}, false);
        if (PaintLearnOverlay(g))
        {
            DrawScaled(g, image, {0, y0, w, h}, true);
        }
        return;
    }
    const juce::Rectangle<int> bar(std::min(end, origin), y0, std::abs(end - origin), barHeight);
    g.setColour(GetForeground().GetColour());
    g.fillRect(bar);
    if (PaintLearnOverlay(g))
    {
        g.fillRect(bar);
    }
    if (mStyle == kHorizontalBar && mShowGhost && mGhostValue >= 0.0f && mGhostValue != value)
    {
        g.setColour(GhostOf(GetForeground().GetColour()).contrasting(0.1f));
        const int32_t ghostEnd = Trunc(static_cast<double>(w) * mGhostValue);
        // From the left edge a larger ghost adds the piece beyond the bar, and a smaller one lies
        // over the bar's beginning. For w = 200 and a value of 0.5, a ghost of 0.75 fills 100 to
        // 150 and one of 0.25 fills 0 to 50.
        if (origin == 0)
        {
            g.fillRect(ghostEnd >= end ? juce::Rectangle<int>(end, y0, ghostEnd - end, barHeight)
                                       : juce::Rectangle<int>(0, y0, ghostEnd, barHeight));
        }
        else
        {
            // From another origin: the band between the value and the ghost.
            g.fillRect(std::min(end, ghostEnd), y0, std::abs(ghostEnd - end), barHeight);
        }
    }
}

void Slider::DrawText(juce::Graphics& g)
{
    DrawBackground(g);
    const TextDrawable& text = GetTextPart();
    g.setColour(text.GetColour());
    g.setFont(text.GetFont());
    const std::string shown =
        mDiscreteSteps == -1 ? GetWidgetValueText(GetParamIdFromIdx(0)) : GetText();
    const juce::Rectangle<int> area = getLocalBounds();
    g.drawText(ToJuceString(shown), area, juce::Justification(text.GetJustification()), true);
    if (PaintLearnOverlay(g))
    {
        g.fillRect(area);
    }
    // Comes last so that it dims the text along with the background.
    const juce::Colour disabled = GetDisabledOverlayColour();
    if (!isEnabled() && disabled.getAlpha() != 0)
    {
        g.setColour(disabled);
        g.fillRect(area);
    }
}

void Slider::DrawIcon(juce::Graphics& g, float value)
{
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    const TextDrawable& text = GetTextPart();
    const juce::Font font = text.GetFont();
    const double fontHeight = font.getHeight();
    const int32_t valueY = Trunc((1.0 - value) * h);
    const int32_t origin = Trunc(static_cast<double>(h) * mOrigin);
    const int32_t top = std::min(valueY, origin);
    const int32_t length = std::max(std::abs(valueY - origin), 1);
    int32_t barWidth = w;
    int32_t x0 = 0;
    if (mInnerWidth < 1.0f)
    {
        barWidth = static_cast<int32_t>(std::ceil(static_cast<float>(w) * mInnerWidth));
        x0 = barWidth / 2;
    }
    g.setColour(GetBackground().GetColour());
    g.fillRect(0, 0, w, h);
    const juce::Colour foreground = GetForeground().GetColour();
    if (foreground.getARGB() != kSliderUnsetColour)
    {
        g.setColour(foreground);
        g.fillRect(x0, top, barWidth, length);
    }
    g.setColour(text.GetColour());
    g.setFont(font);
    // The text's box is centred on the height of the value, so the text travels with it. With a
    // font height of 15 the box starts trunc(7.5) = 7 pixels above valueY.
    g.drawText(ToJuceString(GetText()),
               juce::Rectangle<int>(0, valueY - Trunc(fontHeight / 2.0), std::min(w, h),
                                    Trunc(fontHeight)),
               juce::Justification(text.GetJustification()), false);
}

// Lets clicks pass through the transparent parts of a knob's or vertical fader's image. The other
// styles, and a slider without a usable image or size, take clicks on their whole area.
bool Slider::hitTest(int x, int y)
{
    if (GetHitEverywhere())
    {
        return true;
    }
    if (mStyle != kRotaryKnob && mStyle != kVerticalFader)
    {
        return true;
    }
    const juce::Image image = GetFrameImage("image", mCurrentFrame);
    if (!image.isValid() || getWidth() <= 0 || getHeight() <= 0)
    {
        return true;
    }
    // Turns the point into a pixel of the image, which is stretched over the slider when drawn as
    // a frame. With an image 100 wide in a slider 50 wide, x = 10 reads pixel 20.
    const int32_t px =
        Trunc(static_cast<double>(image.getWidth()) / getWidth() * static_cast<double>(x));
    const int32_t py =
        Trunc(static_cast<double>(image.getHeight()) / getHeight() * static_cast<double>(y));
    if (px < 0 || py < 0 || px >= image.getWidth() || py >= image.getHeight())
    {
        return false;
    }
    // An alpha of 64 out of 255, about a quarter, is enough, so soft edges can still be gripped
    // while faint shadows cannot.
    return image.getPixelAt(px, py).getAlpha() >= 64;
}

// Fills in only a width or height that is still zero or negative; a size already given stays, even
// if the proportions then differ from the image. A strip of several frames counts with the size of
// one frame. If the size cannot be found, the bounds remain unchanged.
void Slider::FitSizeToContent(const std::string& key)
{
    int32_t width = 0;
    int32_t height = 0;
    const bool known =
        mImageCount > 1
            ? GetImageStripInfo(key, static_cast<uint32_t>(mCurrentFrame), width, height)
            : GetImageSize(key, width, height);
    if (!known)
    {
        return;
    }
    setBounds(getX(), getY(), getWidth() <= 0 ? width : getWidth(),
              getHeight() <= 0 ? height : getHeight());
}
} // namespace Kestavo::JuceKestavoLib
