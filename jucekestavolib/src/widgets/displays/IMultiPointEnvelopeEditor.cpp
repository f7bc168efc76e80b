/*
 * Edits an envelope as a row of draggable points joined by bendable segments, and paints the
 * resulting curve. Normalized values live in parallel arrays (X, Y, two random amounts, tensions),
 * filled from the model getters and sent back through the Send calls, while child components show
 * them by index. An edit writes the arrays, then moves the point components, then the segment
 * handles, and both of these steps rebuild the path that painting uses. ReadAttributes sizes the
 * arrays, so it has to run before UpdateAfterChildrenLoading builds the points. The first
 * mPointCount entries are in use, with one tension fewer than points.
 */
#include "widgets/displays/IMultiPointEnvelopeEditor.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ALookAndFeel.h"
#include "lookandfeel/ColourText.h"
#include "math/InterpolateWithCurve.h"
#include "widgets/curves/points/BendableSegment.h"
#include "widgets/curves/points/PointStyleAttributes.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Base sizes of points and handles at scale 1, pixels.
constexpr float kPointBase = 64.0f;
constexpr float kHandleWidthBase = 26.0f;
constexpr float kHandleHeightBase = 38.0f;
// Mouse travel per unit of ln(1 + |bend|): coarse and fine.
constexpr float kBendPixels = 50.0f;
constexpr float kFineBendPixels = 500.0f;
// Bends closer to 0 than this are drawn as one straight line.
constexpr float kStraightBend = 0.0001f;
// The path reaches this far past both side edges so that the stroke's ends stay outside.
constexpr float kOutside = 5.0f;
constexpr uint8_t kRestingHandleAlpha = 128;
constexpr float kHandleBrightness = 0.4f;
constexpr uint8_t kPrettyMiddleLineAlpha = 51;

// Compares two paths element by element with exact float equality, which suits paths built by the
// same arithmetic from integer positions. Both iterators advance together, so a path that is
// merely a prefix of the other counts as different.
bool SamePath(const juce::Path& a, const juce::Path& b)
{
    if (a.isUsingNonZeroWinding() != b.isUsingNonZeroWinding())
    {
        return false;
    }
    juce::Path::Iterator ia(a);
    juce::Path::Iterator ib(b);
    for (;;)
    {
        const bool moreA = ia.next();
        const bool moreB = ib.next();
        if (moreA != moreB)
        {
            return false;
        }
        if (!moreA)
        {
            return true;
        }
        if (ia.elementType != ib.elementType || ia.x1 != ib.x1 || ia.y1 != ib.y1 ||
            ia.x2 != ib.x2 || ia.y2 != ib.y2 || ia.x3 != ib.x3 || ia.y3 != ib.y3)
        {
            return false;
        }
    }
}

// Linear interpolation of the height at position "at" on the line from (xp, yp) to (x, y). A
// vertical line has no single height and would divide by zero, so it yields the start height.
float HeightOnLine(float xp, float yp, float x, float y, float at)
{
    if (xp == x)
    {
        return yp;
    }
    return yp + (y - yp) * (at - xp) / (x - xp);
}
} // namespace

// ----------------------------------------------------------------------------------------------
// Segment handles

IMultiPointEnvelopeEditor::BendableSegment::BendableSegment(const std::string& name,
                                                            IMultiPointEnvelopeEditor& editor,
                                                            int index)
    : SmartComponent(name)
    , mEditor(&editor)
    , mSegmentIndex(index)
{
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    // A starting size at scale 1; AddSegmentHandle sets the scaled one once the handle exists.
    setBounds(0, 0, static_cast<int>(kHandleWidthBase), static_cast<int>(kHandleHeightBase));
}

IMultiPointEnvelopeEditor::BendableSegment::~BendableSegment()
{
    // Unbounded mouse mode belongs to the shared mouse source, not to this component. If the
    // handle is destroyed in mid-drag, for instance by a rebuild, no mouseUp will come to end the
    // mode.
    if (mDragging)
    {
        juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement(false);
    }
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    repaint();
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    repaint();
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (IsDisabledForEvents())
    {
        return;
    }
    mDragging = true;
    mEditor->EditGestureStarted();
    event.source.enableUnboundedMouseMovement(true);
    // Drags are applied as increments between events, so the first one needs a starting offset.
    mLastDragOffset = std::nearbyint(event.position.y - event.mouseDownPosition.y);
}

// Turns vertical travel since the last event into a change of bend. Working in increments lets the
// fine divisor be switched on or off in mid-drag without the curve jumping, because travel already
// applied is not rescaled.
void IMultiPointEnvelopeEditor::BendableSegment::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (IsDisabledForEvents())
    {
        return;
    }
    IMultiPointEnvelopeEditor& editor = *mEditor;
    const float offset = std::nearbyint(event.position.y - event.mouseDownPosition.y);
    const float previous = mLastDragOffset;
    mLastDragOffset = offset;
    const float divisor =
        (event.mods.isCtrlDown() || event.mods.isRightButtonDown()) ? kFineBendPixels : kBendPixels;
    // An index without a point counts as height 0, so a handle whose neighbours are gone does not
    // read outside the list.
    const auto topOf = [&editor](int index)
    {
        return index >= 0 && index < static_cast<int>(editor.mPoints.size())
                   ? editor.mPoints[static_cast<size_t>(index)]->getY()
                   : 0;
    };
    // The sign follows the slope so that the curve moves with the mouse. With the left point
    // higher (smaller y), dragging down gives a positive step, otherwise a negative one. Ten
    // pixels down on a falling segment give 10 / 50 = 0.2, or 0.02 in fine mode.
    const float g = topOf(mSegmentIndex) < topOf(mSegmentIndex + 1) ? (offset - previous) / divisor
                                                                    : (previous - offset) / divisor;
    mBend = std::clamp(JuceKestavoLib::BendableSegment::BentCurve(mBend, g), -editor.mMaxTension,
                       editor.mMaxTension);
    // The tension has to be stored before the handle is placed: PlaceSegmentHandle derives mBend
    // from the stored tension and would otherwise put the old bend back. It also rebuilds the
    // path.
    editor.StoreSegmentTension(mSegmentIndex);
    editor.PlaceSegmentHandle(mSegmentIndex);
    if (!editor.mSetValueOnMouseUp)
    {
        editor.SendTension(mSegmentIndex);
    }
    repaint();
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    mDragging = false;
    if (IsDisabledForEvents())
    {
        // A handle disabled in mid-drag still ends the gesture that its mouseDown opened.
        mEditor->EditGestureEnded();
        return;
    }
    RestoreMousePosition(event, localPointToGlobal(getLocalBounds().getCentre()));
    if (mEditor->mSetValueOnMouseUp)
    {
        mEditor->SendTension(mSegmentIndex);
    }
    mEditor->EditGestureEnded();
    repaint();
}

// Resets the segment to a straight line. Bend 0 is stored as tension 0.5 when the maximum tension
// is above 0. The value is sent at once, whatever mSetValueOnMouseUp says, since a double click
// has no drag to wait for.
void IMultiPointEnvelopeEditor::BendableSegment::mouseDoubleClick(const juce::MouseEvent& event)
{
    SmartComponent::mouseDoubleClick(event);
    if (IsDisabledForEvents())
    {
        return;
    }
    mBend = std::clamp(0.0f, -mEditor->mMaxTension, mEditor->mMaxTension);
    mEditor->StoreSegmentTension(mSegmentIndex);
    mEditor->PlaceSegmentHandle(mSegmentIndex);
    mEditor->SendTension(mSegmentIndex);
    mEditor->RebuildEnvelopePath();
}

void IMultiPointEnvelopeEditor::BendableSegment::PaintSmartComponent(juce::Graphics& g)
{
    juce::Colour colour = mEditor->mSegmentColour;
    if (!isMouseOverOrDragging() && !mDragging)
    {
        colour = colour.withAlpha(kRestingHandleAlpha);
    }
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // m is the gap between the up and down arrows and o the height of each arrow. At the base size
    // of 26 by 38 the gap is about 8 and each arrow about 15 high, so the arrows cover 0 to 15 and
    // 23 to 38.
    const float m = w * 0.30769232f;
    const float o = (h - m) / 2.0f;
    juce::Path arrows;
    arrows.addTriangle(0.5f * w, 0.0f, 0.8f * w, o, 0.2f * w, o);
    arrows.addTriangle(0.2f * w, o + m, 0.8f * w, o + m, 0.5f * w, h);
    if (!g.getClipBounds().isEmpty() && !arrows.isEmpty())
    {
        g.setColour(colour.brighter(kHandleBrightness));
        g.fillPath(arrows);
    }
}

// ----------------------------------------------------------------------------------------------
// The editor

IMultiPointEnvelopeEditor::IMultiPointEnvelopeEditor(const std::string& name)
    : SmartComponent(name)
{
    mEnvelopePath.setUsingNonZeroWinding(true);
    RegisterSignal<void(int32_t)>("PointMoved", &mPointMovedSignal);
}

IMultiPointEnvelopeEditor::~IMultiPointEnvelopeEditor()
{
    // Children go before the lists that own them, so that none is painted or called half-gone.
    for (auto& point : mPoints)
    {
        // The timers stop first, so no callback reaches a point while the children are being taken
        // apart.
        point->stopTimer();
    }
    removeAllChildren();
    mPoints.clear();
    mRandomMarkers.clear();
    mSegments.clear();
}

// Limits a value to 0..1. NaN needs its own test because std::clamp compares with "less than",
// which is false for NaN, and would pass it through into the pixel arithmetic.
float IMultiPointEnvelopeEditor::Unit(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// Scaled diameter of a point, cut down to whole pixels: 64 at a combined scale of 1, 32 at 0.5.
// Callers halve it with integer division, so the same rounding has to be used wherever a margin is
// derived from it.
int IMultiPointEnvelopeEditor::PointSize() const
{
    return static_cast<int>(GetRenderScale() * mWidgetsScale * kPointBase);
}

int IMultiPointEnvelopeEditor::HandleWidth() const
{
    return static_cast<int>(GetRenderScale() * mWidgetsScale * kHandleWidthBase);
}

int IMultiPointEnvelopeEditor::HandleHeight() const
{
    return static_cast<int>(GetRenderScale() * mWidgetsScale * kHandleHeightBase);
}

// Height at which the filled area closes. Without mFillBottom it stops half a point above the
// lower edge, which is where the centre of a point with value 0 sits, so such an envelope encloses
// no area.
float IMultiPointEnvelopeEditor::Baseline() const
{
    const float h = static_cast<float>(getHeight());
    if (mBipolar)
    {
        return h / 2.0f;
    }
    return mFillBottom ? h : h - static_cast<float>(PointSize() / 2);
}

// Centre height of a point after vertical zoom; the component itself stays at its unzoomed place.
// Half the width serves as half the height because points are square. Bipolar zoom is about the
// middle, otherwise about the bottom edge: with height 200, centre 150 and zoom 2 the result is
// (150 - 200) * 2 + 200 = 100. A negative zoom mirrors the curve: centre 50 at zoom -1 gives 150.
float IMultiPointEnvelopeEditor::DisplayY(int index) const
{
    const DraggablePoint& point = *mPoints[static_cast<size_t>(index)];
    const float c = static_cast<float>(point.getY() + point.getWidth() / 2);
    const float h = static_cast<float>(getHeight());
    const float z = mVerticalZoom;
    if (mBipolar)
    {
        return (c - h / 2.0f) * z + h / 2.0f;
    }
    return z >= 0.0f ? (c - h) * z + h : c * z + h;
}

float IMultiPointEnvelopeEditor::ClampedBend(float bend) const
{
    return std::clamp(bend, -mMaxTension, mMaxTension);
}

// Reports an insertion in a fixed order: the new index, the new count, then the values from that
// index on, which have all moved up by one place.
void IMultiPointEnvelopeEditor::OnPointInserted(int index)
{
    SendAddedPoint(index);
    SendPointCount();
    SendValuesFrom(index);
}

void IMultiPointEnvelopeEditor::OnPointRemoved(int index)
{
    SendRemovedPoint(index);
    SendPointCount();
    SendValuesFrom(index);
}

// Returns the index of the last point whose centre is at or left of x, relying on the points being
// ordered by x. The result is -1 left of the first point, and mPointCount - 1, which is not a
// segment, from the last point onwards. For points at 0, 100 and 200, x = 100 gives 1 and x = 250
// gives 2.
int IMultiPointEnvelopeEditor::FindSegmentAt(int x) const
{
    for (int i = 0; i < mPointCount; ++i)
    {
        const DraggablePoint& point = *mPoints[static_cast<size_t>(i)];
        if (point.getX() + point.getWidth() / 2 > x)
        {
            return i - 1;
        }
    }
    return mPointCount - 1;
}

// Limits a pixel x so that the points keep their order. The first point is held at 0 and a
// constrained last point at the full width. Other points stay between the previous centre and an
// upper limit that depends on whether later points move along.
int IMultiPointEnvelopeEditor::ClampPointX(int index, int x, bool relative)
{
    if (index <= 0)
    {
        return 0;
    }
    const auto centreX = [this](int i)
    {
        const DraggablePoint& point = *mPoints[static_cast<size_t>(i)];
        return point.getX() + point.getWidth() / 2;
    };
    const int width = getWidth();
    const int last = mPointCount - 1;
    int upper = width;
    if (index >= last)
    {
        if (mConstrainedLastPoint)
        {
            return width;
        }
    }
    else if (relative && mXRelative)
    {
        // All later points travel with this one, so the limit is the room left after the last
        // point. With width 400, the last point at 350 and this one at 100, it may go up to 150.
        upper = centreX(index) + width - centreX(last);
    }
    else if (relative)
    {
        // Once the last point touches the right edge nothing can be pushed further, so the next
        // point becomes the limit again.
        upper = centreX(last) == width ? centreX(index + 1) : width;
    }
    else
    {
        upper = centreX(index + 1);
    }
    // The upper limit is tested first and therefore wins if it lies left of the previous point.
    if (x >= upper)
    {
        return upper;
    }
    return std::max(x, centreX(index - 1));
}

// Moves one point to a pixel position: limits it, converts it to values, places the component and,
// in relative mode, carries the later points along. With notify false the moved point's own values
// are not sent, which lets a caller hold them back until the mouse is released.
void IMultiPointEnvelopeEditor::MovePoint(int x, int y, int index, bool notify, bool relative)
{
    if (index < 0 || index >= mPointCount)
    {
        return;
    }
    const size_t at = static_cast<size_t>(index);
    relative = mForceRelativeMove || relative;
    // The limit may use relative rules only in the modes where the later points really move below;
    // elsewhere the next point has to stop this one.
    x = ClampPointX(index, x, relative && (mXRelative || (!mUsingRates && !mConstrainedLastPoint)));
    const float old = mXValues[at];
    const float normalized = PixelToNormalizedX(x, index - 1);
    if (mUsingRates || mXRelative || index == 0)
    {
        mXValues[at] = normalized;
    }
    else
    {
        // X values here are absolute positions and must not decrease, so rounding in the pixel
        // conversion cannot put a point before its predecessor.
        mXValues[at] = std::max(normalized, mXValues[at - 1]);
    }
    const float delta = normalized - old;
    if (!relative && mXRelative && index < mPointCount - 1)
    {
        // With relative X, a value is measured from the previous point. Growing this one would
        // push all later points, so the next gives up the same amount: values 0.2 and 0.3 become
        // 0.3 and 0.2 after a move of 0.1, and the next point stays at 0.5.
        mXValues[at + 1] -= delta;
        SendPointValues(index + 1);
    }
    y = ClampPointY(index, y);
    // Without a level the height carries no information and is held at the middle value.
    mYValues[at] = mHasLevel ? Unit(PixelToNormalizedY(y)) : 0.5f;
    UpdatePointPosition(index);
    NotifyPointChanged(index);
    if (relative)
    {
        if (mXRelative)
        {
            // The stored values of later points are unchanged here, but their positions build on
            // the moved one, so their components and handles have to be placed anew.
            UpdatePointPositionsFrom(index);
            UpdateSegmentsFrom(index);
            for (int j = index; j < mPointCount; ++j)
            {
                NotifyPointChanged(j);
            }
        }
        else if (!mUsingRates && !mConstrainedLastPoint && index > 0 &&
                 mPoints[at - 1]->getX() < mPoints[at]->getX())
        {
            // Absolute positions have to be shifted one by one. Each is kept between its
            // predecessor and 1, so points may pile up at the right end but never swap: moving 0.2
            // by 0.2 in 0.2, 0.5, 0.9 gives 0.4, 0.7, 1.0. Going upwards matters, as each step
            // compares with the value just written.
            for (int j = index + 1; j < mPointCount; ++j)
            {
                const size_t k = static_cast<size_t>(j);
                mXValues[k] = std::min(std::max(mXValues[k] + delta, mXValues[k - 1]), 1.0f);
                SendPointValues(j);
                NotifyPointChanged(j);
            }
            UpdatePointPositionsFrom(index);
            UpdateSegmentsFrom(index);
        }
    }
    if (notify)
    {
        SendPointValues(index);
    }
}

// Creates the component for one index and attaches it. The parent does not own it, so the caller
// has to keep the returned pointer in mPoints, at the position equal to index.
std::unique_ptr<DraggablePoint> IMultiPointEnvelopeEditor::MakePoint(int index,
                                                                     juce::Point<int> centre)
{
    auto point =
        std::make_unique<DraggablePoint>("Point " + std::to_string(index), this, index, centre);
    const int size = PointSize();
    point->setBounds(centre.x - size / 2, centre.y - size / 2, size, size);
    addAndMakeVisible(point.get());
    return point;
}

std::unique_ptr<RandomnessMarker> IMultiPointEnvelopeEditor::MakeMarker(int index,
                                                                        juce::Point<int> centre)
{
    auto marker =
        std::make_unique<RandomnessMarker>("RandMarker " + std::to_string(index), index, centre);
    marker->setSize(getWidth() / 4, getHeight() / 2);
    marker->mCoreDiameter = PointSize();
    marker->mColour = mSegmentColour.getARGB();
    addAndMakeVisible(marker.get());
    return marker;
}

// Appends the handle for a segment. Calls have to come in ascending order without gaps, because
// the handle remembers its number while other methods find it by its place in mSegments.
void IMultiPointEnvelopeEditor::AddSegmentHandle(int segment)
{
    auto handle = CreateSegment("Segment " + std::to_string(segment), segment);
    handle->setSize(HandleWidth(), HandleHeight());
    addAndMakeVisible(handle.get());
    // Handles go behind the points, so a point that overlaps a handle is drawn above it and gets
    // the mouse.
    handle->toBack();
    mSegments.push_back(std::move(handle));
}

std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment>
IMultiPointEnvelopeEditor::CreateSegment(const std::string& name, int segment)
{
    return std::make_unique<BendableSegment>(name, *this, segment);
}

// Adds a point at a pixel position and returns its index, or -1 when the list is full. The
// components are not reordered: one is appended at the end, the values move up by one place, and
// the components from the insertion on are placed again. The component at the returned index may
// therefore be one that existed before.
int IMultiPointEnvelopeEditor::InsertPoint(int x, int y, float leftTension, float rightTension,
                                           bool notify)
{
    if (mPointCount >= mMaxPoints || mPointCount >= static_cast<int>(mXValues.size()))
    {
        return -1;
    }
    if (!mHasLevel)
    {
        y = getHeight() / 2;
    }
    // The search has to precede the growth of mPointCount and mPoints, or the appended component
    // would be taken for a neighbour.
    const int s = FindSegmentAt(x);
    const int created = mPointCount;
    mPointCount += 1;
    mPoints.push_back(MakePoint(created, {x, y}));
    if (mShowRandom)
    {
        mRandomMarkers.push_back(MakeMarker(created, {x, y}));
    }
    if (mPointCount >= 2)
    {
        AddSegmentHandle(mPointCount - 2);
    }
    // Copying from the top down keeps a value from being overwritten before it has moved.
    // Inserting into segment 1 of four points copies 3 to 4 and 2 to 3, which frees index 2.
    for (int i = mPointCount - 1; i >= s + 2; --i)
    {
        const size_t k = static_cast<size_t>(i);
        mXValues[k] = mXValues[k - 1];
        mYValues[k] = mYValues[k - 1];
        mRandomX[k] = mRandomX[k - 1];
        mRandomY[k] = mRandomY[k - 1];
    }
    // Tensions belong to segments and shift in the same direction, but stop one entry earlier.
    // Without tensions the shifted entries are set to 0.5, which means straight.
    for (int i = mPointCount - 2; i >= s + 1 && i >= 1; --i)
    {
        const size_t k = static_cast<size_t>(i);
        mTensions[k] = mHasTensions ? mTensions[k - 1] : 0.5f;
    }
    const size_t n = static_cast<size_t>(s + 1);
    mXValues[n] = PixelToNormalizedX(x, s);
    mYValues[n] = Unit(PixelToNormalizedY(y));
    mRandomX[n] = 0.0f;
    mRandomY[n] = 0.0f;
    // The new point splits the gap in front of its follower, whose relative value has to shrink so
    // that it stays in place. A gap of 0.5 split at 0.2 leaves 0.3. With rates the sum runs the
    // other way: a new value of 0.8 and a next of 0.5 give 1 - 0.8 + 0.5 = 0.7. RemovePoint
    // applies the reverse.
    if (mXRelative && s + 1 < mPointCount - 1)
    {
        const float next = mXValues[n + 1];
        mXValues[n + 1] =
            mUsingRates ? std::clamp(1.0f - mXValues[n] + next, 0.0f, 1.0f) : next - mXValues[n];
    }
    if (s >= 0 && s < mPointCount - 1)
    {
        mTensions[static_cast<size_t>(s)] = leftTension;
    }
    // A point appended at the end starts no segment, so its right tension has nowhere to go.
    if (s + 1 < mPointCount - 1)
    {
        mTensions[n] = rightTension;
    }
    // Listeners are told once the values are in their final places but before the components have
    // moved to match.
    for (EnvelopeListener* listener : mListeners)
    {
        listener->PointAdded(s + 1);
    }
    // Starts one point earlier because the segment on the left of the new point has changed as
    // well.
    const int from = std::max(s, 0);
    for (int i = from; i < mPointCount; ++i)
    {
        UpdatePointPosition(i);
    }
    UpdateSegmentsFrom(from);
    if (notify)
    {
        OnPointInserted(s + 1);
    }
    return s + 1;
}

// Removes a point unless a rule or a listener forbids it. The first point stays, the count does
// not fall below mMinPoints, and the last point goes only if it is unconstrained and
// CanRemoveLastPoint agrees.
void IMultiPointEnvelopeEditor::RemovePoint(int index, bool notify)
{
    if (mPointCount <= mMinPoints || index <= 0 || index >= mPointCount)
    {
        return;
    }
    if (index == mPointCount - 1 && (mConstrainedLastPoint || !CanRemoveLastPoint()))
    {
        return;
    }
    bool allowed = true;
    for (EnvelopeListener* listener : mListeners)
    {
        // The call stands before the "&&" so that every listener is asked, even after one has
        // refused.
        allowed = listener->PointRemoved(index) && allowed;
    }
    if (!allowed)
    {
        return;
    }
    const size_t at = static_cast<size_t>(index);
    if (mXRelative && index < mPointCount - 1)
    {
        // The follower takes over the removed gap, which keeps it and the points after it where
        // they were: 0.2 and 0.3 become 0.5. This has to happen before the values are shifted
        // down.
        float& next = mXValues[at + 1];
        next = mUsingRates ? std::clamp(next - (1.0f - mXValues[at]), 0.0f, 1.0f)
                           : next + mXValues[at];
    }
    for (int i = index; i < mPointCount - 1; ++i)
    {
        const size_t k = static_cast<size_t>(i);
        mXValues[k] = mXValues[k + 1];
        mYValues[k] = mYValues[k + 1];
        mRandomX[k] = mRandomX[k + 1];
        mRandomY[k] = mRandomY[k + 1];
    }
    // The tension that started at the removed point is dropped and the one before it now spans the
    // merged segment. Removing point 2 of five keeps tensions 0, 1 and 3.
    for (int i = index; i < mPointCount - 2; ++i)
    {
        mTensions[static_cast<size_t>(i)] = mTensions[static_cast<size_t>(i + 1)];
    }
    // The last components go, whichever point was removed, because a component stands for an index
    // and the values have already moved down.
    removeChildComponent(mPoints.back().get());
    mPoints.pop_back();
    if (!mSegments.empty())
    {
        removeChildComponent(mSegments.back().get());
        mSegments.pop_back();
    }
    if (mShowRandom && !mRandomMarkers.empty())
    {
        removeChildComponent(mRandomMarkers.back().get());
        mRandomMarkers.pop_back();
    }
    mPointCount -= 1;
    for (int i = std::max(index - 1, 0); i < mPointCount; ++i)
    {
        UpdatePointPosition(i);
    }
    UpdateSegmentsFrom(index - 1);
    SetEditedPoint(index - 1, true);
    if (notify)
    {
        OnPointRemoved(index);
    }
}

// Places the component of one point according to its stored values, then passes the news on
// through the signal and the listeners. An index out of range is ignored.
void IMultiPointEnvelopeEditor::UpdatePointPosition(int index)
{
    if (index < 0 || index >= mPointCount)
    {
        return;
    }
    const int y = PointYToPixel(index);
    int x = 0;
    if (index == 0)
    {
        x = 0;
    }
    else if (index == mPointCount - 1 && mConstrainedLastPoint)
    {
        // The end points are pinned to the edges, whatever their stored X says.
        x = getWidth();
    }
    else
    {
        x = PointXToPixel(index);
    }
    DraggablePoint& point = *mPoints[static_cast<size_t>(index)];
    // The arguments are pixel coordinates here, despite the method's name.
    point.SetNormalizedPosition(static_cast<float>(x), static_cast<float>(y));
    mPointMovedSignal(index);
    for (EnvelopeListener* listener : mListeners)
    {
        listener->PointMoved(point, index);
    }
    if (mShowRandom && static_cast<size_t>(index) < mRandomMarkers.size())
    {
        RandomnessMarker& marker = *mRandomMarkers[static_cast<size_t>(index)];
        marker.setCentrePosition(point.getBounds().getCentre());
        marker.mHorizontalAmount = mRandomX[static_cast<size_t>(index)];
        marker.mVerticalAmount = mRandomY[static_cast<size_t>(index)];
        marker.repaint();
    }
    // The path is built from component positions, so it can follow only after the point has been
    // placed.
    RebuildEnvelopePath();
}

void IMultiPointEnvelopeEditor::UpdatePointPositionsFrom(int index)
{
    for (int i = std::max(index, 0); i < mPointCount; ++i)
    {
        UpdatePointPosition(i);
    }
}

// Places the handles from index to the end. The loop runs one step past the last segment and the
// remainder wraps that step to segment 0: with four points and index 1 it places 1, 2 and 0. For
// an index of 0 or more, the test above also keeps the divisor from being 0.
void IMultiPointEnvelopeEditor::UpdateSegmentsFrom(int index)
{
    if (index + 1 >= mPointCount)
    {
        return;
    }
    const int segments = static_cast<int>(mSegments.size());
    for (int i = std::max(index, 0); i <= segments; ++i)
    {
        PlaceSegmentHandle(i % (mPointCount - 1));
    }
}

// Centres a handle on the middle of its segment's curve and derives its bend from the stored
// tension. Both end points have to be placed first, since their component positions are read.
void IMultiPointEnvelopeEditor::PlaceSegmentHandle(int segment)
{
    if (segment < 0 || segment + 1 >= mPointCount || segment >= static_cast<int>(mSegments.size()))
    {
        std::cout << "out of bounds dragging" << std::endl;
        return;
    }
    const DraggablePoint& a = *mPoints[static_cast<size_t>(segment)];
    const DraggablePoint& b = *mPoints[static_cast<size_t>(segment + 1)];
    const int xa = a.getX() + a.getWidth() / 2;
    const int xb = b.getX() + b.getWidth() / 2;
    const float mid = static_cast<float>(xa + xb) * 0.5f;
    const int left = static_cast<int>(mid - static_cast<float>(HandleWidth()) * 0.5f);
    const float ya = DisplayY(segment);
    const float yb = DisplayY(segment + 1);
    // Maps a tension of 0..1 to a bend of plus or minus the maximum: with a maximum of 10, 0.75
    // gives 5 and 0.5 gives 0. StoreSegmentTension is the inverse.
    const float bend = mMaxTension * (2.0f * mTensions[static_cast<size_t>(segment)] - 1.0f);
    // A bend of exactly 0 is a straight line, whose middle is the mean of both heights, so the
    // curve function is not needed.
    const float yc = bend != 0.0f ? InterpolateWithCurve(static_cast<float>(xa), ya,
                                                         static_cast<float>(xb), yb, mid, bend)
                                  : (ya + yb) / 2.0f;
    const float handleHeight = static_cast<float>(HandleHeight());
    BendableSegment& handle = *mSegments[static_cast<size_t>(segment)];
    handle.setTopLeftPosition(left, static_cast<int>(yc - handleHeight * 0.5f));
    handle.mBend = std::isfinite(bend) ? ClampedBend(bend) : 0.0f;
    RebuildEnvelopePath();
}

// Converts a handle's bend back to a tension: with a maximum of 10, a bend of 5 gives (10 + 5) /
// 20 = 0.75. A maximum of 0 would divide by zero and stores 0, which PlaceSegmentHandle turns into
// bend 0 again.
void IMultiPointEnvelopeEditor::StoreSegmentTension(int segment)
{
    if (segment < 0 || segment >= static_cast<int>(mSegments.size()) ||
        segment >= static_cast<int>(mTensions.size()))
    {
        return;
    }
    const float bend = mSegments[static_cast<size_t>(segment)]->mBend;
    mTensions[static_cast<size_t>(segment)] =
        mMaxTension == 0.0f ? 0.0f : (mMaxTension + bend) / (2.0f * mMaxTension);
}

void IMultiPointEnvelopeEditor::NotifyPointChanged(int index)
{
    mPointMovedSignal(index);
}

void IMultiPointEnvelopeEditor::SendValuesFrom(int index)
{
    if (index > 0)
    {
        // The segment ending at this index is affected by an insertion or a removal too, so its
        // tension is sent as well.
        SendTension(index - 1);
    }
    for (int i = std::max(index, 0); i < mPointCount - 1; ++i)
    {
        SendPointValues(i);
        SendTension(i);
        SendRandomAmounts(i);
    }
    // The last point starts no segment, so it is sent outside the loop without a tension.
    if (mPointCount > 0)
    {
        SendPointValues(mPointCount - 1);
        SendRandomAmounts(mPointCount - 1);
    }
}

// Moves the highlight to another point. An index out of range leaves the current choice alone, and
// the previous index is checked again because the count may have shrunk since it was set.
void IMultiPointEnvelopeEditor::SetEditedPoint(int index, bool /*notify*/)
{
    if (index < 0 || index >= mPointCount)
    {
        return;
    }
    if (mEditedPoint >= 0 && mEditedPoint < mPointCount)
    {
        mPoints[static_cast<size_t>(mEditedPoint)]->repaint();
        if (mShowRandom && static_cast<size_t>(mEditedPoint) < mRandomMarkers.size())
        {
            mRandomMarkers[static_cast<size_t>(mEditedPoint)]->mHighlighted = false;
            mRandomMarkers[static_cast<size_t>(mEditedPoint)]->repaint();
        }
    }
    mEditedPoint = index;
    mPoints[static_cast<size_t>(index)]->repaint();
    if (mShowRandom && static_cast<size_t>(index) < mRandomMarkers.size())
    {
        mRandomMarkers[static_cast<size_t>(index)]->mHighlighted = true;
        mRandomMarkers[static_cast<size_t>(index)]->repaint();
    }
}

// Limits a requested count to what the arrays can hold and raises it to the minimum. With 16
// entries and a minimum of 2, 20 gives 16 and 1 gives 2. Before the arrays are sized the capacity
// is 0, and so is the result. The warning is logged once per editor, as the model may ask
// repeatedly.
int IMultiPointEnvelopeEditor::UsableCount(int requested)
{
    const int capacity = std::min(mMaxPoints, static_cast<int>(mXValues.size()));
    if (requested > capacity)
    {
        if (!mLoggedCountTooBig)
        {
            mLoggedCountTooBig = true;
            CLog::Log("gui", LogLevel::Warning, getName().toStdString(), ": model point count ",
                      requested, " above max points ", capacity, "; using ", capacity);
        }
        requested = capacity;
    }
    return std::max(requested, std::min(mMinPoints, capacity));
}

// Detaches the children before the lists destroy them. mPointCount is left alone, so the caller
// has to refill the lists to match it.
void IMultiPointEnvelopeEditor::DeleteAllHandles()
{
    for (auto& point : mPoints)
    {
        removeChildComponent(point.get());
    }
    for (auto& marker : mRandomMarkers)
    {
        removeChildComponent(marker.get());
    }
    for (auto& handle : mSegments)
    {
        removeChildComponent(handle.get());
    }
    mPoints.clear();
    mRandomMarkers.clear();
    mSegments.clear();
}

// Discards all child components and builds them again from the model. Children are created at the
// origin first; placing them waits until values and lists are complete.
void IMultiPointEnvelopeEditor::RebuildPoints(bool notify)
{
    mPointCount = UsableCount(GetModelPointCount());
    DeleteAllHandles();
    for (int i = 0; i < mPointCount; ++i)
    {
        const size_t k = static_cast<size_t>(i);
        mPoints.push_back(MakePoint(i, {0, 0}));
        if (mShowRandom)
        {
            mRandomMarkers.push_back(MakeMarker(i, {0, 0}));
            mRandomX[k] = Unit(GetModelRandomX(i));
            mRandomY[k] = Unit(GetModelRandomY(i));
        }
        mYValues[k] = Unit(GetModelPointY(i));
        // A constrained last point is at 1, whatever the model holds. With notify set, the pinned
        // value is sent back further down so that the model agrees.
        mXValues[k] =
            (i == mPointCount - 1 && mConstrainedLastPoint) ? 1.0f : Unit(GetModelPointX(i));
    }
    for (int i = 0; i < mPointCount - 1; ++i)
    {
        AddSegmentHandle(i);
        mTensions[static_cast<size_t>(i)] = Unit(GetModelTension(i));
    }
    if (notify && mConstrainedLastPoint && mPointCount > 0)
    {
        SendPointValues(mPointCount - 1);
    }
    SetEditedPoint(0, true);
    for (int i = 0; i < mPointCount; ++i)
    {
        UpdatePointPosition(i);
    }
    // A second loop, because a handle needs the final positions of both its points.
    for (int i = 0; i < mPointCount - 1; ++i)
    {
        PlaceSegmentHandle(i);
    }
}

// Adapts to a new count by adding or removing single points, then reloads the values from the
// model. The values produced on the way are temporary; what matters is that components, handles
// and listeners follow the change.
void IMultiPointEnvelopeEditor::SetPointCount(int count)
{
    count = UsableCount(count);
    if (count == mPointCount)
    {
        return;
    }
    const int p = PointSize();
    const int w = getWidth();
    const int h = getHeight();
    const int segmentsInModel = static_cast<int>(mTensions.size());
    // The last point has no segment on its right, and such an index gets the straight tension 0.5
    // instead of a read past the model's segments.
    const auto modelTension = [this, segmentsInModel](int segment)
    { return segment >= 0 && segment < segmentsInModel ? Unit(GetModelTension(segment)) : 0.5f; };
    if (count > mPointCount)
    {
        for (int t = mPointCount; t < count; ++t)
        {
            InsertPoint(static_cast<int>(Unit(GetModelPointX(t)) * static_cast<float>(w)),
                        static_cast<int>((1.0f - Unit(GetModelPointY(t))) *
                                             static_cast<float>(h - 2 * (p / 2)) +
                                         static_cast<float>(p / 2)),
                        modelTension(t - 1), modelTension(t), false);
        }
    }
    else
    {
        for (int removals = mPointCount - count; removals > 0 && mPointCount >= 2; --removals)
        {
            const int before = mPointCount;
            // Takes the last but one point, so the end of the envelope survives the shrinking.
            RemovePoint(mPointCount - 2, false);
            if (mPointCount == before)
            {
                // A refused removal would be refused again with the same index, so the loop gives
                // up.
                break;
            }
        }
    }
    for (int i = 0; i < mPointCount; ++i)
    {
        const size_t k = static_cast<size_t>(i);
        mXValues[k] = Unit(GetModelPointX(i));
        mYValues[k] = Unit(GetModelPointY(i));
        mRandomX[k] = Unit(GetModelRandomX(i));
        mRandomY[k] = Unit(GetModelRandomY(i));
        mPoints[k]->SetNormalizedPosition(
            static_cast<float>(w) * mXValues[k],
            (1.0f - mYValues[k]) * static_cast<float>(h - 2 * (p / 2)) + static_cast<float>(p / 2));
    }
    // Loads the whole tension array, including entries beyond the current count.
    for (int i = 0; i < segmentsInModel; ++i)
    {
        mTensions[static_cast<size_t>(i)] = Unit(GetModelTension(i));
    }
    for (int i = 0; i < mPointCount; ++i)
    {
        UpdatePointPosition(i);
    }
    for (int i = 0; i < mPointCount - 1; ++i)
    {
        PlaceSegmentHandle(i);
    }
}

// Changes how the curve is closed, zoomed and painted; the stored point values stay as they are.
void IMultiPointEnvelopeEditor::SetBipolar(bool bipolar)
{
    if (bipolar != mBipolar)
    {
        mBipolar = bipolar;
        RebuildEnvelopePath();
    }
}

// Shows and enables, or hides and disables, the children that exist at the time of the call. The
// flag itself also decides whether a click on the editor inserts a point.
void IMultiPointEnvelopeEditor::SetPointsEditable(bool editable)
{
    mEditable = editable;
    const auto apply = [editable](juce::Component& component)
    {
        component.setEnabled(editable);
        component.setVisible(editable);
    };
    for (auto& point : mPoints)
    {
        apply(*point);
    }
    for (auto& handle : mSegments)
    {
        apply(*handle);
    }
    if (mShowRandom)
    {
        for (auto& marker : mRandomMarkers)
        {
            apply(*marker);
        }
    }
}

// Reads the look, the limits and the modes from the node or its predefined style. A missing flag
// keeps its present value. Missing segment-color or max-points throws. The arrays are sized last,
// when the limits are known, and their old contents are lost.
void IMultiPointEnvelopeEditor::ReadAttributes(const std::vector<std::string>& /*parameterNames*/,
                                               const XmlNode* node, DeclarativeUI::SShared& shared)
{
    ReadPointStyleAttributes(*this, node, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto attribute = [&](std::string_view name)
    { return GetAttributeFromNodeOrStyle(name, node, style); };
    const auto number = [&](std::string_view name, double defaultValue, double maximum)
    { return CheckAttributeMax(name, node, style, defaultValue, maximum, constants); };
    const auto flag = [&](std::string_view name, bool defaultValue)
    {
        const XmlAttribute* found = attribute(name);
        return found == nullptr ? defaultValue
                                : GetAttributeValue(found, getName().toStdString(), constants);
    };
    constexpr double kUnbounded = std::numeric_limits<double>::max();

    const XmlAttribute* colour = attribute("segment-color");
    if (colour == nullptr)
    {
        KESTAVO_THROW("Attribute (segment-color) required not defined");
    }
    mSegmentColour = ParseColourAttribute(colour, shared);
    const XmlAttribute* bipolarColour = attribute("bipolar-line-color");
    mBipolarLineColour =
        bipolarColour != nullptr ? ParseColourAttribute(bipolarColour, shared) : mSegmentColour;
    mSegmentThickness = static_cast<float>(number("segment-thickness", 3.0, kUnbounded));
    mAlphaMultiplier = static_cast<float>(number("alpha-multiplier", 1.0, kUnbounded));
    mFillAlpha = 0.3f * mAlphaMultiplier;

    if (attribute("max-points") == nullptr)
    {
        ThrowRequiredAttribute("max-points", {});
    }
    // Checked before any list is sized.
    const double maxPoints = number("max-points", 0.0, static_cast<double>(kMaximumPoints));
    // Written as a negation so that NaN fails too. At least one point is needed because the
    // tension array is sized with points - 1, which would wrap round for 0.
    if (!(maxPoints >= 1.0))
    {
        KESTAVO_THROW(getName().toStdString() + ": max-points below 1");
    }
    mMaxPoints = static_cast<int32_t>(maxPoints);
    // The minimum cannot exceed the maximum: 20 with max-points 16 becomes 16.
    mMinPoints = static_cast<int32_t>(
        std::clamp(number("min-points", 2.0, static_cast<double>(kMaximumPoints)), 0.0,
                   static_cast<double>(mMaxPoints)));
    mMaxTension = static_cast<float>(number("max-tension", 10.0, kUnbounded));
    // A maximum of 0 turns every bend into 0, so an unusable setting gives straight segments.
    if (!std::isfinite(mMaxTension) || mMaxTension < 0.0f)
    {
        mMaxTension = 0.0f;
    }
    mConstrainedLastPoint = flag("constrained-last-point", mConstrainedLastPoint);
    mDrawAlpha = flag("draw-alpha", mDrawAlpha);
    if (mDrawAlpha)
    {
        mPrettyAlpha = flag("pretty-alpha", mPrettyAlpha);
    }
    mDrawGlow = flag("draw-glow", mDrawGlow);
    mFillBottom = flag("fill-bottom", mFillBottom);
    mBipolar = flag("bipolar", mBipolar);
    if (const XmlAttribute* scale = attribute("widgets-scale"))
    {
        const float read = std::strtof(AttributeText(scale).c_str(), nullptr);
        // Text that is not a number reads as 0 and so falls back to scale 1, as do negative and
        // infinite values.
        mWidgetsScale = std::isfinite(read) && read > 0.0f ? read : 1.0f;
    }
    mSetValueOnMouseUp = flag("set-value-on-mouse-up", mSetValueOnMouseUp);
    // The attribute is worded negatively, so both the default and the result are inverted.
    mHasLevel = !flag("without-level", !mHasLevel);
    mUsingRates = flag("using-rates", mUsingRates);
    mInvertedRates = flag("inverted-rates", mInvertedRates);
    mXRelative = flag("x-relative", mXRelative);
    mForceRelativeMove = flag("force-relative-move", mForceRelativeMove);

    const size_t points = static_cast<size_t>(mMaxPoints);
    mXValues.assign(points, 0.0f);
    mYValues.assign(points, 0.0f);
    mRandomX.assign(points, 0.0f);
    mRandomY.assign(points, 0.0f);
    mTensions.assign(points - 1, 0.0f);
}

// ----------------------------------------------------------------------------------------------
// Mouse

void IMultiPointEnvelopeEditor::mouseDown(const juce::MouseEvent& event)
{
    if (IsDisabledForEvents())
    {
        return;
    }
    SmartComponent::mouseDown(event);
    if (!mEditable || !event.mods.isLeftButtonDown() || mPointCount >= mMaxPoints)
    {
        return;
    }
    const int s = FindSegmentAt(event.x);
    // The part left of the new point keeps the tension of the segment that is split; the part on
    // the right starts straight. This has to be read before InsertPoint shifts the tensions.
    const float left = s >= 0 && s < mPointCount - 1 ? mTensions[static_cast<size_t>(s)] : 0.5f;
    EditGestureStarted();
    mInsertingPoint = InsertPoint(event.x, event.y, left, 0.5f, true);
    if (mInsertingPoint >= 0)
    {
        SetEditedPoint(mInsertingPoint, true);
        DraggablePoint& point = *mPoints[static_cast<size_t>(mInsertingPoint)];
        point.mouseDown(event.getEventRelativeTo(&point));
    }
}

void IMultiPointEnvelopeEditor::mouseDrag(const juce::MouseEvent& event)
{
    if (IsDisabledForEvents())
    {
        return;
    }
    SmartComponent::mouseDrag(event);
    // The mouse stays bound to the component that was pressed, the editor, so it has to forward
    // the drag in the point's own coordinates. The upper bound covers a count that shrank in the
    // meantime.
    if (mInsertingPoint >= 0 && mInsertingPoint < mPointCount)
    {
        DraggablePoint& point = *mPoints[static_cast<size_t>(mInsertingPoint)];
        point.mouseDrag(event.getEventRelativeTo(&point));
    }
}

void IMultiPointEnvelopeEditor::mouseUp(const juce::MouseEvent& event)
{
    if (IsDisabledForEvents())
    {
        EditGestureEnded();
        return;
    }
    SmartComponent::mouseUp(event);
    if (mEditable)
    {
        if (mInsertingPoint >= 0 && mInsertingPoint < mPointCount)
        {
            DraggablePoint& point = *mPoints[static_cast<size_t>(mInsertingPoint)];
            point.mouseUp(event.getEventRelativeTo(&point));
        }
        // Ends the forwarding, so that a later drag on free space does not move this point.
        mInsertingPoint = -1;
    }
    EditGestureEnded();
}

// ----------------------------------------------------------------------------------------------
// Point owner

void IMultiPointEnvelopeEditor::PointDragged(DraggablePoint& /*point*/, int index,
                                             juce::Point<int> position,
                                             const juce::MouseEvent& event)
{
    // Holding shift carries the later points along. With mSetValueOnMouseUp the point's own values
    // are held back until PointReleased sends them.
    MovePoint(position.x, position.y, index, !mSetValueOnMouseUp, event.mods.isShiftDown());
    if (index >= 0 && index < mPointCount)
    {
        SetDragInfo(PointXToPixel(index), index, event);
    }
    for (DeclarativeUI::ISmartComponentListener* listener : GetListeners())
    {
        listener->onSmartComponentMouseDrag(this, event);
    }
}

void IMultiPointEnvelopeEditor::PointPressed(DraggablePoint& /*point*/, int index,
                                             juce::Point<int> /*position*/,
                                             const juce::MouseEvent& event)
{
    EditGestureStarted();
    // Makes the pressed point the one that PointExited returns to, so it stays selected after the
    // mouse leaves.
    mSavedEditedPoint = index;
    if (index != 0 && event.mods.isRightButtonDown() && index < mPointCount)
    {
        // Removal is only noted here and carried out on release. The first point is excluded, as
        // RemovePoint would refuse it.
        mRemovalPending = true;
    }
}

void IMultiPointEnvelopeEditor::PointReleased(DraggablePoint& /*point*/, int index,
                                              juce::Point<int> /*position*/,
                                              const juce::MouseEvent& event)
{
    if (mSetValueOnMouseUp && index >= 0 && index < mPointCount)
    {
        // Sent before a pending removal, while index still means the pressed point.
        SendPointValues(index);
    }
    if (mRemovalPending)
    {
        mRemovalPending = false;
        // Runs before the gesture ends, so the removal belongs to the same edit.
        RemovePoint(index, true);
    }
    EditGestureEnded();
    // A copy: a listener may remove itself.
    const auto listeners = GetListeners();
    for (DeclarativeUI::ISmartComponentListener* listener : listeners)
    {
        listener->onSmartComponentMouseUp(this, event);
    }
}

// Resets a point's level to its neutral value: the middle when bipolar or without a level, the
// bottom otherwise. X is untouched, and the value is sent at once.
void IMultiPointEnvelopeEditor::PointDoubleClicked(DraggablePoint& /*point*/, int index,
                                                   const juce::MouseEvent& /*event*/)
{
    if (index < 0 || index >= mPointCount)
    {
        return;
    }
    mYValues[static_cast<size_t>(index)] = (mBipolar || !mHasLevel) ? 0.5f : 0.0f;
    SendPointValues(index);
    UpdatePointPosition(index);
    NotifyPointChanged(index);
}

// Hovering selects a point temporarily and remembers the earlier choice for PointExited. A press
// in between replaces that memory, which makes the selection stay.
void IMultiPointEnvelopeEditor::PointEntered(DraggablePoint& /*point*/, int index,
                                             const juce::MouseEvent& /*event*/)
{
    mSavedEditedPoint = mEditedPoint;
    SetEditedPoint(index, true);
}

void IMultiPointEnvelopeEditor::PointExited(DraggablePoint& /*point*/, int /*index*/,
                                            const juce::MouseEvent& /*event*/)
{
    SetEditedPoint(mSavedEditedPoint, true);
}

// Gives nullptr for index 0 as well as for one out of range, so callers have to check the result.
DraggablePoint* IMultiPointEnvelopeEditor::GetPoint(int index)
{
    return index > 0 && index < mPointCount ? mPoints[static_cast<size_t>(index)].get() : nullptr;
}

// ----------------------------------------------------------------------------------------------
// Layout

void IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading()
{
    // The height at load is the reference by which PaintEnvelope scales line thickness.
    mHeightAtLoad = getHeight();
    RebuildPoints(false);
}

// Sizes come first, since centres are computed from component sizes; then the points are placed,
// and the handles last, as they sit between points.
void IMultiPointEnvelopeEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int p = PointSize();
    for (auto& point : mPoints)
    {
        point->setSize(p, p);
    }
    for (auto& handle : mSegments)
    {
        handle->setSize(HandleWidth(), HandleHeight());
    }
    if (mShowRandom)
    {
        for (auto& marker : mRandomMarkers)
        {
            marker->setSize(getWidth() / 4, getHeight() / 2);
            marker->mCoreDiameter = p;
        }
    }
    for (int i = 0; i < mPointCount; ++i)
    {
        UpdatePointPosition(i);
    }
    for (int i = 0; i < mPointCount - 1; ++i)
    {
        PlaceSegmentHandle(i);
    }
}

// ----------------------------------------------------------------------------------------------
// The envelope path

void IMultiPointEnvelopeEditor::RebuildEnvelopePath()
{
    if (mPointCount <= 0 || mPoints.empty())
    {
        return;
    }
    // While the lists are being refilled there may be fewer components than mPointCount says.
    const int count = std::min(mPointCount, static_cast<int>(mPoints.size()));
    const float baseline = Baseline();
    const auto centreX = [this](int i)
    {
        const DraggablePoint& point = *mPoints[static_cast<size_t>(i)];
        return point.getX() + point.getWidth() / 2;
    };
    juce::Path path;
    path.setUsingNonZeroWinding(true);
    path.startNewSubPath(-kOutside, baseline);
    float lastY = DisplayY(0);
    path.lineTo(-kOutside, lastY);
    path.lineTo(static_cast<float>(centreX(0)), lastY);
    for (int i = 0; i + 1 < count; ++i)
    {
        const float bend = i < static_cast<int>(mSegments.size())
                               ? ClampedBend(mSegments[static_cast<size_t>(i)]->mBend)
                               : 0.0f;
        const int xa = centreX(i);
        const int xb = centreX(i + 1);
        if (xa < 0 || xb < 0)
        {
            break;
        }
        const float ya = DisplayY(i);
        const float yb = DisplayY(i + 1);
        if (xa != xb && std::fabs(bend) >= kStraightBend)
        {
            // A bent segment becomes one short line per pixel column: from 100 to 103 it gets
            // points at 100, 101 and 102, and the exact end point follows below.
            for (int x = xa; x < xb; ++x)
            {
                path.lineTo(static_cast<float>(x),
                            InterpolateWithCurve(static_cast<float>(xa), ya, static_cast<float>(xb),
                                                 yb, static_cast<float>(x), bend));
            }
        }
        path.lineTo(static_cast<float>(xb), yb);
        lastY = yb;
    }
    const float right = static_cast<float>(getWidth()) + kOutside;
    path.lineTo(right, lastY);
    path.lineTo(right, baseline);
    // One layout pass rebuilds the path many times, often without a change; stopping here saves
    // those repaints.
    if (SamePath(path, mEnvelopePath))
    {
        return;
    }
    mEnvelopePath.swapWithPath(path);
    repaint();
}

// Cuts the envelope to the horizontal range of clip, so that painting a small area does not
// process the whole curve. Points left of the range are only remembered, crossings are
// interpolated at the edges, and the result closes at the same baseline as the source.
juce::Path IMultiPointEnvelopeEditor::BuildClippedEnvelopePath(juce::Rectangle<int> clip,
                                                               const juce::Path& source,
                                                               bool bipolar, int height,
                                                               bool fillBottom, int pointSize)
{
    const float left = static_cast<float>(clip.getX());
    const float right = static_cast<float>(clip.getRight());
    const float h = static_cast<float>(height);
    const float base =
        bipolar ? h / 2.0f : (fillBottom ? h : h - static_cast<float>(pointSize / 2));
    juce::Path result;
    result.setUsingNonZeroWinding(true);
    result.startNewSubPath(bipolar ? left - kOutside : -kOutside, base);
    float xp = 0.0f;
    float yp = 0.0f;
    bool open = true;
    juce::Path::Iterator it(source);
    bool stopped = false;
    while (!stopped && it.next())
    {
        const float x = it.x1;
        const float y = it.y1;
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                if (x > right)
                {
                    stopped = true;
                    break;
                }
                yp = y;
                if (x >= left)
                {
                    result.startNewSubPath(x, y);
                    open = true;
                }
                xp = x;
                break;
            case juce::Path::Iterator::lineTo:
            case juce::Path::Iterator::quadraticTo:
            case juce::Path::Iterator::cubicTo:
            {
                // The envelope holds lines only; a curve element counts by its first point.
                if (x <= right)
                {
                    if (x >= left)
                    {
                        // Height where the incoming line meets the left edge; it matters when the
                        // previous point lay outside.
                        const float atLeft = HeightOnLine(xp, yp, x, y, left);
                        if (!open)
                        {
                            result.startNewSubPath(left, atLeft);
                            open = true;
                        }
                        else if (xp < left)
                        {
                            result.lineTo(left, atLeft);
                        }
                        result.lineTo(x, y);
                    }
                    xp = x;
                    yp = y;
                }
                else
                {
                    if (open)
                    {
                        if (xp < left)
                        {
                            // One line may span the whole range, in which case both crossings are
                            // needed. For a range of 100 to 200, a line from (50, 0) to (250, 200)
                            // enters at height 50 and leaves at 150.
                            result.lineTo(left, HeightOnLine(xp, yp, x, y, left));
                        }
                        result.lineTo(right, HeightOnLine(xp, yp, x, y, right));
                        // Keeps the height at the right edge, because the closing lines after the
                        // loop continue from there.
                        yp = HeightOnLine(xp, yp, x, y, right);
                    }
                    stopped = true;
                }
                break;
            }
            case juce::Path::Iterator::closePath:
                if (open)
                {
                    result.closeSubPath();
                    open = false;
                }
                break;
            default:
                break;
        }
    }
    if (!open)
    {
        return result;
    }
    // Continues beyond the range before dropping to the baseline, so the vertical closing edge
    // falls outside it.
    result.lineTo(right + kOutside, yp);
    result.lineTo(right + kOutside, base);
    return result;
}

void IMultiPointEnvelopeEditor::PaintSmartComponent(juce::Graphics& g)
{
    PaintEnvelope(g);
    PaintFrontDrawables(g);
}

void IMultiPointEnvelopeEditor::PaintEnvelope(juce::Graphics& g)
{
    if (mPointCount <= 0)
    {
        return;
    }
    const int w = getWidth();
    const int h = getHeight();
    if (mBipolar && w > 0)
    {
        const juce::Colour line =
            mPrettyAlpha ? GetBorderPart().GetColour().withAlpha(kPrettyMiddleLineAlpha)
                         : mBipolarLineColour;
        g.setColour(line);
        g.fillRect(juce::Rectangle<float>(0.0f, static_cast<float>(h) / 2.0f, static_cast<float>(w),
                                          1.0f));
    }
    // Line thickness grows with the component: a thickness of 3 loaded at height 200 is drawn as 6
    // at height 400, with a glow of 48.
    const float k =
        mHeightAtLoad > 0 ? static_cast<float>(h) / static_cast<float>(mHeightAtLoad) : 1.0f;
    const float stroke = std::max(mSegmentThickness * k, 0.0f);
    const float glow = std::max(mSegmentThickness * 8.0f * k, 0.0f);
    const int widen = static_cast<int>(std::ceil(mDrawGlow ? glow : stroke));
    // The area is widened by the stroke or glow, since a line just outside the clip can still
    // reach into it.
    const juce::Rectangle<int> clip = g.getClipBounds().expanded(widen);

    juce::Path clipped;
    const juce::Path* path = &mEnvelopePath;
    if (!clip.contains(mEnvelopePath.getBounds().getSmallestIntegerContainer()))
    {
        clipped =
            BuildClippedEnvelopePath(clip, mEnvelopePath, mBipolar, h, mFillBottom, PointSize());
        path = &clipped;
    }

    if (mDrawGlow)
    {
        ALookAndFeel::GetInstance().StrokePathWithGlow(g, *path, stroke, glow, mSegmentColour);
    }
    else
    {
        juce::Path outline;
        // The stroke is turned into an outline at the physical pixel scale, which keeps curves
        // smooth on high-density displays, and is then filled.
        juce::PathStrokeType(stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath(outline, *path, {},
                               g.getInternalContext().getPhysicalPixelScaleFactor());
        g.setColour(mSegmentColour);
        g.fillPath(outline);
    }

    if (!mDrawAlpha)
    {
        return;
    }
    const float a = mFillAlpha;
    // Converts 0..1 to 0..255 with limits on both ends, as the multiplier may push the value past
    // 1; 0.2 gives 51.
    const uint8_t alpha =
        a <= 0.0f ? 0 : (a >= 1.0f ? 255 : static_cast<uint8_t>(std::nearbyint(a * 255.0f)));
    if (mPrettyAlpha)
    {
        // The fade runs from the top to 90 percent of the height, where it reaches zero: 180 for a
        // height of 200. When bipolar it covers the full height, transparent in the middle and
        // strongest at both edges, so the fill fades towards the centre line.
        const float reach = static_cast<float>(h) * (mBipolar ? 1.0f : 0.9f);
        juce::ColourGradient gradient(
            mSegmentColour.withAlpha(alpha), 0.0f, 0.0f,
            mSegmentColour.withAlpha(mBipolar && a > 0.0f ? alpha : uint8_t(0)), 0.0f, reach,
            false);
        if (mBipolar)
        {
            gradient.addColour(0.5, mSegmentColour.withAlpha(uint8_t(0)));
        }
        g.setGradientFill(gradient);
    }
    else
    {
        g.setColour(mSegmentColour.withAlpha(alpha));
    }
    if (!g.getClipBounds().isEmpty() && !path->isEmpty())
    {
        g.fillPath(*path);
    }
}
} // namespace Kestavo::JuceKestavoLib
