/*
 * Passes the mouse gestures on a segment's handle to its owner and paints the handle as a dot with
 * two arrows. A drag alone changes nothing here: the curve moves when Bend is called, which turns
 * the mouse distance into a step, runs it through BentCurve and stores the result with SetCurve.
 * The press sets the reference distance from which Bend measures. A double click is handled here
 * instead: it flattens the curve and then has the owner take it over.
 */
#include "widgets/curves/points/BendableSegment.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The handle's reference size; its drawing is given in fractions of its width.
constexpr int kHandleWidth = 26;
constexpr int kHandleHeight = 38;
constexpr float kDotDiameter = 0.28846154f; // 7.5 / 26
constexpr float kArrowGap = 0.26923078f;
constexpr float kArrowLength = 0.225f;
constexpr float kArrowBaseLeft = 0.375f;
constexpr float kArrowBaseRight = 0.625f;
// Brightening by 0.4: each channel keeps 1 / 1.4 of its distance to white.
constexpr float kBrightenKeep = 0.71428573f;

// Truncates rather than rounds: 0 becomes 72 (from 72.86) and 255 stays 255, so the result always
// fits the byte.
juce::uint8 Brightened(juce::uint8 channel)
{
    return static_cast<juce::uint8>(255.0f -
                                    (255.0f - static_cast<float>(channel)) * kBrightenKeep);
}
} // namespace

bool BendableSegment::Owner::HandlesCurveSend()
{
    return false;
}

float BendableSegment::Owner::GetMaxCurve()
{
    return 0.95f;
}

void BendableSegment::Owner::OnSegmentReleased(BendableSegment&, int, juce::Point<int>,
                                               const juce::MouseEvent&)
{
}

void BendableSegment::Owner::OnSegmentPressed(BendableSegment&, int, juce::Point<int>,
                                              const juce::MouseEvent&)
{
}

float BendableSegment::BentCurve(float curve, float delta)
{
    // Works out to (1 + c) * e^-delta - 1 from zero up and to 1 - (1 - c) * e^delta below it: with
    // delta 0.2, 0.5 becomes about 0.23 and -0.5 about -0.83. A curve may cross zero in one step;
    // 0 gives about -0.18.
    const float bent = curve >= 0.0f ? std::expm1(std::log1p(curve) - delta)
                                     : -std::expm1(std::log1p(-curve) + delta);
    return std::isfinite(bent) ? bent : curve;
}

BendableSegment::BendableSegment(const std::string& name, Owner* owner, int index)
    : SmartComponent(name)
    , mOwner(owner)
    , mIndex(index)
{
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    setBounds(0, 0, kHandleWidth, kHandleHeight);
}

BendableSegment::~BendableSegment()
{
    // Still set only when the handle is deleted between a press and its release, for example by an
    // owner rebuilding its segments.
    if (mDragging)
    {
        juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement(false);
    }
}

void BendableSegment::Bend(float y, bool fine)
{
    if (mOwner == nullptr)
    {
        return;
    }
    // Ten pixels up give 0.2, or 0.02 when fine. The reference moves on with each call, so
    // switching between fine and normal during a drag affects only the steps that follow.
    float delta = (mLastDragY - y) / (fine ? kFineBendPixels : kBendPixels);
    mLastDragY = y;
    // A segment falling from left to right bends the other way for the same drag.
    if (mOwner->GetPointY(mIndex) < mOwner->GetPointY(mIndex + 1))
    {
        delta = -delta;
    }
    SetCurve(BentCurve(mCurve, delta));
}

void BendableSegment::SetCurve(float value)
{
    if (mOwner == nullptr)
    {
        // There is no owner to ask for a limit, so the value is kept unclamped.
        mCurve = value;
        return;
    }
    const float lowest = -mOwner->GetMaxCurve();
    const float highest = mOwner->GetMaxCurve();
    // The argument order matters for NaN: min hands it through and max then returns the lowest
    // curve.
    mCurve = std::max(lowest, std::min(value, highest));
}

void BendableSegment::mouseEnter(const juce::MouseEvent&)
{
    // Painting depends on the hover state when mArrowsOnHoverOnly is set, so entering and leaving
    // must both repaint.
    repaint();
}

void BendableSegment::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void BendableSegment::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (mOwner == nullptr)
    {
        return;
    }
    mDragging = true;
    event.source.enableUnboundedMouseMovement(true);
    // Overwrites the distance left by an earlier drag, which would otherwise make the first Bend
    // jump.
    mLastDragY = std::nearbyint(event.position.y - event.mouseDownPosition.y);
    mOwner->OnSegmentPressed(*this, mIndex, event.getPosition(), event);
}

void BendableSegment::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mOwner == nullptr)
    {
        return;
    }
    mOwner->OnSegmentDragged(*this, mIndex, event.getPosition(), event);
}

void BendableSegment::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    mDragging = false;
    if (mOwner == nullptr)
    {
        return;
    }
    RestoreMousePosition(event, getScreenBounds().getCentre());
    mOwner->OnSegmentReleased(*this, mIndex, event.getPosition(), event);
}

void BendableSegment::mouseDoubleClick(const juce::MouseEvent&)
{
    if (mOwner == nullptr)
    {
        return;
    }
    // The curve must be flat before ApplySegmentCurve, which takes over the handle's current
    // value.
    SetCurve(0.0f);
    mOwner->ApplySegmentCurve(mIndex);
    mOwner->UpdateSegment(mIndex);
    mOwner->OnSegmentReset(mIndex, true);
}

void BendableSegment::PaintSmartComponent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Colour colour(mColour);
    const float d = w * kDotDiameter;
    g.setColour(juce::Colour(Brightened(colour.getRed()), Brightened(colour.getGreen()),
                             Brightened(colour.getBlue()), colour.getAlpha()));
    g.fillEllipse((w - d) * 0.5f, (h - d) * 0.5f, d, d);
    if (mArrowsOnHoverOnly && !isMouseOverOrDragging())
    {
        return;
    }
    // Gap, length and base are fractions of the width; the height only places the centre. At 26 x
    // 38 the lower arrow runs from y 26 to 31.85 and the upper one from 12 to 6.15.
    const float gap = w * kArrowGap;
    const float length = w * kArrowLength;
    const float below = h * 0.5f + gap;
    const float above = h * 0.5f - gap;
    juce::Path arrows;
    arrows.addTriangle(w * 0.5f, below + length, w * kArrowBaseLeft, below, w * kArrowBaseRight,
                       below);
    arrows.addTriangle(w * 0.5f, above - length, w * kArrowBaseLeft, above, w * kArrowBaseRight,
                       above);
    g.setColour(colour);
    g.fillPath(arrows);
}
} // namespace Kestavo::JuceKestavoLib
