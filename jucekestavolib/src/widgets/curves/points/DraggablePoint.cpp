/*
 * Draws a breakpoint's handle, animates its size under the mouse and turns gestures into clamped
 * positions in the owner's pixels. A press stores the centre and each drag proposes a position
 * measured from it; the gesture handlers never move the handle themselves, so a release reports
 * wherever the owner has put it. Enter and exit raise grow and shrink requests, which a timer
 * works off by changing mSize, the measure most of the painting is based on. The point paints from
 * its own copy of the style and checks the style's numbers while doing so.
 */
#include "widgets/curves/points/DraggablePoint.h"

#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Alphas of an unfilled point's fill: 0.3 and, hovered or dragged, 0.6 of 255, to the nearest
// integer with halves to even.
constexpr uint8_t kFillAlpha = 76;
constexpr uint8_t kHoveredFillAlpha = 153;

// The ring's diameter at the reference height, and its line against the border.
constexpr float kRingDiameter = 23.4f;
constexpr float kRingLine = 0.6666667f;

// Replaces NaN and infinity by 0. Converting them to int is undefined, and NaN would pass through
// std::clamp unchanged.
float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}
} // namespace

void DraggablePoint::Owner::PointReleased(DraggablePoint&, int, juce::Point<int>,
                                          const juce::MouseEvent&)
{
}

void DraggablePoint::Owner::PointPressed(DraggablePoint&, int, juce::Point<int>,
                                         const juce::MouseEvent&)
{
}

void DraggablePoint::Owner::PointDoubleClicked(DraggablePoint&, int, const juce::MouseEvent&)
{
}

void DraggablePoint::Owner::PointEntered(DraggablePoint&, int, const juce::MouseEvent&)
{
}

void DraggablePoint::Owner::PointExited(DraggablePoint&, int, const juce::MouseEvent&)
{
}

void DraggablePoint::Owner::PointWheelMoved(DraggablePoint&, int, const juce::MouseEvent&,
                                            const juce::MouseWheelDetails&)
{
}

float DraggablePoint::Owner::GetLastPointPosition()
{
    return 0.0f;
}

DraggablePoint::DraggablePoint(const std::string& name, Owner* owner, int index,
                               juce::Point<int> centre)
    : SmartComponent(name)
    , mOwner(owner)
    , mIndex(index)
{
    mStyle.mColour = 0;
    mStyle.mFillColour = 0;
    mStyle.mRingColour = 0;
    // The size has to be set first, because SetNormalizedPosition takes half the current width to
    // find the left and top edges.
    setBounds(getX(), getY(), kBaseSize, kBaseSize);
    SetNormalizedPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
    // Painting reads the hover state, so entering and leaving have to repaint even before the
    // first animation step.
    setRepaintsOnMouseActivity(true);
    SetTextDisplay(false);
    if (mOwner != nullptr)
    {
        ApplyPointStyle(mOwner->mPointStyle);
    }
}

DraggablePoint::~DraggablePoint()
{
    stopTimer();
}

// Compares and updates the image while mStyle still holds the old values; the copy must come after
// both. A field added to PointStyle is copied by the assignment but causes a repaint only if it
// also joins this comparison.
void DraggablePoint::ApplyPointStyle(const PointStyle& style)
{
    const bool changed =
        style.mShape != mStyle.mShape || style.mFill != mStyle.mFill ||
        style.mColour != mStyle.mColour || style.mFillColour != mStyle.mFillColour ||
        style.mRingColour != mStyle.mRingColour || style.mRing != mStyle.mRing ||
        style.mImagePath != mStyle.mImagePath || style.mShowImage != mStyle.mShowImage ||
        style.mOnlyOnHover != mStyle.mOnlyOnHover || style.mShadow != mStyle.mShadow ||
        style.mShadowColour != mStyle.mShadowColour || style.mShadowSize != mStyle.mShadowSize ||
        style.mShadowX != mStyle.mShadowX || style.mShadowY != mStyle.mShadowY ||
        style.mBorderThickness != mStyle.mBorderThickness ||
        style.mDotColour != mStyle.mDotColour || style.mDotSize != mStyle.mDotSize ||
        style.mFlatDesign != mStyle.mFlatDesign;
    if (style.mImagePath != mStyle.mImagePath)
    {
        if (style.mImagePath.empty())
        {
            RemoveImage("bg-image");
        }
        else
        {
            SetImage("bg-image", style.mImagePath, false);
        }
    }
    mStyle = style;
    if (changed)
    {
        repaint();
    }
}

void DraggablePoint::SetSelected(bool selected)
{
    if (selected != mSelected)
    {
        mSelected = selected;
        repaint();
    }
}

juce::Point<int> DraggablePoint::OwnerSize() const
{
    // A cast across from the Owner interface to the component the same object also is. A null
    // owner, or one that is no SmartComponent, gives 0 x 0, and Clamp then sends every position to
    // (0, 0).
    const auto* component = dynamic_cast<const SmartComponent*>(mOwner);
    return component != nullptr ? juce::Point<int>(component->getWidth(), component->getHeight())
                                : juce::Point<int>();
}

juce::Point<int> DraggablePoint::Clamp(juce::Point<int> position) const
{
    const juce::Point<int> size = OwnerSize();
    // Both ends are allowed: in an owner 200 wide, x may be 200. The inner max keeps the upper
    // limit from falling below 0, for which std::clamp is undefined.
    return {std::clamp(position.x, 0, std::max(size.x, 0)),
            std::clamp(position.y, 0, std::max(size.y, 0))};
}

juce::Point<int> DraggablePoint::ClampedCentre() const
{
    // Points are square: the half width serves for both axes.
    return Clamp({getX() + getWidth() / 2, getY() + getWidth() / 2});
}

// Takes pixels, despite its name, and derives the normalized values from them. The position is not
// clamped here; a caller that needs it inside the owner must clamp it first.
void DraggablePoint::SetNormalizedPosition(float x, float y)
{
    const juce::Point<int> size = OwnerSize();
    if (size.x > 0)
    {
        mNormalizedX = x / static_cast<float>(size.x);
    }
    if (size.y > 0)
    {
        mNormalizedY = y / static_cast<float>(size.y);
    }
    const float half = static_cast<float>(getWidth()) * 0.5f;
    // The edges are cut towards zero: with a width of 26, a centre of 100.5 gives a left edge of
    // 87, so the centre read back from the bounds is 100.
    setBounds(static_cast<int>(Finite(x) - half), static_cast<int>(Finite(y) - half), getWidth(),
              getHeight());
}

// Moves one axis and leaves the other's bounds and normalized value alone, so the fraction that
// was lost when y became an integer is not lost again.
void DraggablePoint::SetCentreX(int x)
{
    const juce::Point<int> size = OwnerSize();
    if (size.x > 0)
    {
        mNormalizedX = static_cast<float>(x) / static_cast<float>(size.x);
    }
    setBounds(x - getWidth() / 2, getY(), getWidth(), getHeight());
}

void DraggablePoint::SetCentreY(int y)
{
    const juce::Point<int> size = OwnerSize();
    if (size.y > 0)
    {
        mNormalizedY = static_cast<float>(y) / static_cast<float>(size.y);
    }
    // Half the width is used for the vertical offset too, as the point is square; ClampedCentre
    // relies on the same rule.
    setBounds(getX(), y - getWidth() / 2, getWidth(), getHeight());
}

// Also stands for the null check: handlers use mOwner without a further test once this has
// returned false.
bool DraggablePoint::IgnoresMouse() const
{
    return mOwner == nullptr || (!isEnabled() && !GetReactToMouseWhenDisabled());
}

// Leaves the other request as it is, so both can be pending after the mouse crosses the point
// quickly. The timer then finishes growing before it starts to shrink.
void DraggablePoint::RequestAnimation(bool grow)
{
    (grow ? mGrowRequest : mShrinkRequest) = true;
    if (!isTimerRunning())
    {
        startTimer(kTickMs);
    }
}

void DraggablePoint::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    if (mOwner != nullptr)
    {
        mOwner->PointEntered(*this, mIndex, event);
    }
    RequestAnimation(true);
}

void DraggablePoint::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    if (mOwner != nullptr)
    {
        mOwner->PointExited(*this, mIndex, event);
    }
    RequestAnimation(false);
}

void DraggablePoint::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (IgnoresMouse())
    {
        return;
    }
    // Stored unclamped, so that a drag is measured from the true centre; only the reported
    // position is clamped.
    mDragStart = {getX() + getWidth() / 2, getY() + getWidth() / 2};
    mOwner->PointPressed(*this, mIndex, Clamp(mDragStart), event);
}

void DraggablePoint::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (IgnoresMouse())
    {
        return;
    }
    // Applies to the whole offset since the press, not just to the latest movement: an offset of
    // 10 pixels with Ctrl gives 2.5, cut to 2, and -10 gives -2.
    const float factor = event.mods.isCtrlDown() ? 0.25f : 1.0f;
    // Nearest integer with halves to even (the default rounding mode), then the factor, cut
    // towards zero.
    const float dx = std::nearbyint(event.position.x - event.mouseDownPosition.x);
    const float dy = std::nearbyint(event.position.y - event.mouseDownPosition.y);
    // Always starts from the centre at the press, so rounding does not add up over many drag
    // events and a position clamped at an edge follows the mouse again once it returns.
    const juce::Point<int> proposed(mDragStart.x + static_cast<int>(std::trunc(dx * factor)),
                                    mDragStart.y + static_cast<int>(std::trunc(dy * factor)));
    mOwner->PointDragged(*this, mIndex, Clamp(proposed), event);
}

void DraggablePoint::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (IgnoresMouse())
    {
        return;
    }
    // The centre comes from the current bounds, not from the mouse, so any snapping or limit the
    // owner applied during the drag is kept.
    mOwner->PointReleased(*this, mIndex, ClampedCentre(), event);
}

void DraggablePoint::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (!IgnoresMouse())
    {
        mOwner->PointDoubleClicked(*this, mIndex, event);
    }
}

void DraggablePoint::mouseWheelMove(const juce::MouseEvent& event,
                                    const juce::MouseWheelDetails& wheel)
{
    // The default handling hands the wheel on to the parent.
    juce::Component::mouseWheelMove(event, wheel);
    if (!IgnoresMouse())
    {
        mOwner->PointWheelMoved(*this, mIndex, event, wheel);
    }
}

bool DraggablePoint::hitTest(int /*x*/, int /*y*/)
{
    // Returning false lets the mouse through to whatever lies beneath a disabled point. A missing
    // owner is not tested here, so such a point still animates on hover.
    return isEnabled() || GetReactToMouseWhenDisabled();
}

void DraggablePoint::LayoutChildren()
{
    // Sets the rest size for the current height, 10.4 at 26 pixels and 20.8 at 52. A layout during
    // a hover drops the growth reached so far.
    mSize = static_cast<float>(getHeight()) / static_cast<float>(kBaseSize) * kRestSize;
}

// Changes the size by one pixel a tick and clears the request once the limit is passed. At a
// height of 26, growing goes 10.4, 11.4 and so on to 15.4, then 16.4 is cut to 15.6: six ticks,
// about 120 ms.
void DraggablePoint::timerCallback()
{
    const float scale = static_cast<float>(getHeight()) / static_cast<float>(kBaseSize);
    if (mGrowRequest)
    {
        mSize += 1.0f;
        if (mSize > kHoverSize * scale)
        {
            mSize = kHoverSize * scale;
            mGrowRequest = false;
        }
    }
    else if (mShrinkRequest)
    {
        mSize -= 1.0f;
        if (mSize < kRestSize * scale)
        {
            mSize = kRestSize * scale;
            mShrinkRequest = false;
        }
    }
    // The timer runs only while a request is pending; RequestAnimation starts it again. The
    // repaint below still shows the final size.
    if (!mGrowRequest && !mShrinkRequest)
    {
        stopTimer();
    }
    repaint();
}

bool DraggablePoint::HasPointImage()
{
    // The order matters: the cache is asked only for an image that has been set, and an image that
    // did not load counts as none, so painting falls back to the plain shape.
    return HasImage("bg-image") && GetImageFromCache("bg-image").isValid();
}

void DraggablePoint::PaintSmartComponent(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float s = h / static_cast<float>(kBaseSize);
    // Centres the drawn shape in the bounds and serves for both axes: at rest in 26 pixels it is
    // (26 - 10.4) / 2 = 7.8.
    const float off = (w - mSize) * 0.5f;
    // Hostile style numbers paint something harmless: no NaN geometry, and no border or dot
    // beyond the point's own bounds (JUCE turns path bounds into int rectangles).
    const float border = std::clamp(Finite(s * mStyle.mBorderThickness), 0.0f, w);
    const bool hovered = isMouseOverOrDragging();
    if (mStyle.mOnlyOnHover && !hovered)
    {
        return;
    }

    const juce::Colour outline(mStyle.mColour);
    if (mStyle.mShadow && outline.getAlpha() != 0)
    {
        const juce::Colour shadow(mStyle.mShadowColour);
        // A shadow's centre stays near the point: far-off centres only overflow the renderer.
        const float cx =
            std::clamp(w * 0.5f + mSize * Finite(mStyle.mShadowX), -4.0f * w, 5.0f * w);
        const float cy =
            std::clamp(h * 0.5f + mSize * Finite(mStyle.mShadowY), -4.0f * h, 5.0f * h);
        const float radius = mSize * Finite(mStyle.mShadowSize);
        // Finite covers the style's factor, but its product with mSize can still overflow to
        // infinity. A radius of 0 would put both ends of the gradient on the same spot.
        if (std::isfinite(cx) && std::isfinite(cy) && std::isfinite(radius) && radius != 0.0f)
        {
            g.setGradientFill(juce::ColourGradient(shadow, cx, cy, shadow.withAlpha(uint8_t{0}),
                                                   cx + radius, cy, true));
            // Fills only the point's own bounds, so a large or displaced shadow is cut off at
            // their edges.
            g.fillRect(getLocalBounds());
        }
    }

    juce::Colour fill =
        mStyle.mFillColour == PointStyle::kUnsetColour ? outline : juce::Colour(mStyle.mFillColour);
    if (!mStyle.mFill)
    {
        // Replaces the alpha instead of scaling it, so even a fully transparent fill colour shows
        // faintly on an unfilled point.
        fill = fill.withAlpha(hovered ? kHoveredFillAlpha : kFillAlpha);
    }

    if (mStyle.mShape == 1)
    {
        // A square uses its image whenever one is valid; mShowImage is consulted for circles only.
        if (HasPointImage())
        {
            const juce::Image image = GetImageFromCache("bg-image");
            g.drawImage(image, static_cast<int>(off), static_cast<int>(off),
                        static_cast<int>(mSize), static_cast<int>(mSize), 0, 0, image.getWidth(),
                        image.getHeight());
        }
        else
        {
            g.setColour(outline);
            g.drawRect(juce::Rectangle<float>(off, off, mSize, mSize), border);
            g.setColour(fill);
            // drawRect keeps its line inside the rectangle, so this later fill, starting half a
            // border in, covers the inner half of the line.
            g.fillRect(juce::Rectangle<float>(off + border * 0.5f, off + border * 0.5f,
                                              mSize - border, mSize - border));
        }
    }
    else
    {
        if (mStyle.mShowImage && HasPointImage())
        {
            // The image circle reaches one border beyond the drawn size on each side, 14.4 wide
            // for a size of 10.4 and a border of 2. No outline is drawn over it.
            const float d = mSize + 2.0f * border;
            const float o = (w - d) * 0.5f;
            juce::Graphics::ScopedSaveState state(g);
            juce::Path circle;
            circle.addEllipse(o, o, d, d);
            g.reduceClipRegion(circle);
            const juce::Image image = GetImageFromCache("bg-image");
            g.drawImage(image, static_cast<int>(std::floor(o)), static_cast<int>(std::floor(o)),
                        static_cast<int>(std::ceil(d)), static_cast<int>(std::ceil(d)), 0, 0,
                        image.getWidth(), image.getHeight());
        }
        else
        {
            g.setColour(fill);
            if (mStyle.mFlatDesign)
            {
                g.fillEllipse(off, off, mSize, mSize);
            }
            else
            {
                // The outline is centred on the circle's edge, so a fill smaller by one border
                // just meets its inner side and a translucent fill does not show through the line.
                // The flat design fills right up to the edge instead.
                g.fillEllipse(off + border * 0.5f, off + border * 0.5f, mSize - border,
                              mSize - border);
            }
            const juce::Colour dot(mStyle.mDotColour);
            const float dotDiameter = std::clamp(mSize * Finite(mStyle.mDotSize), 0.0f, w);
            // Tests the style's own value, so NaN draws no dot. The dot comes before the outline,
            // which stays visible on top of a large one.
            if (mStyle.mDotSize > 0.0f && dot.getAlpha() != 0)
            {
                const float at = (w - dotDiameter) * 0.5f;
                g.setColour(dot);
                g.fillEllipse(at, at, dotDiameter, dotDiameter);
            }
            g.setColour(outline);
            g.drawEllipse(off, off, mSize, mSize, border);
        }
        if (mStyle.mRing)
        {
            juce::Colour ring = mStyle.mRingColour == PointStyle::kUnsetColour
                                    ? outline
                                    : juce::Colour(mStyle.mRingColour);
            // Scales the colour's own alpha, unlike the fill: 255 becomes 153 and 100 becomes 60.
            const double alpha = std::nearbyint(static_cast<double>(ring.getAlpha()) * 0.6);
            ring = ring.withAlpha(static_cast<uint8_t>(std::min(alpha, 255.0)));
            // Follows the height but not mSize, so the ring keeps its diameter while the point
            // grows inside it: 23.4 at 26 pixels, against a hovered size of 15.6.
            const float diameter = kRingDiameter * s;
            const float at = (w - diameter) * 0.5f;
            g.setColour(ring);
            g.drawEllipse(at, at, diameter, diameter, border * kRingLine);
        }
    }

    if (GetTextDisplay())
    {
        g.setColour(juce::Colour(mStyle.mColour));
        // Text height follows the animated size, from about 8.3 at rest to 12.5 hovered at 26
        // pixels. It is drawn last so that no part of the shape covers it.
        g.setFont(g.getCurrentFont().withHeight(std::max(mSize * 0.8f, 0.0f)));
        g.drawFittedText(ToJuceString(GetText()), getLocalBounds(), juce::Justification::centred,
                         1);
    }
}
} // namespace Kestavo::JuceKestavoLib
