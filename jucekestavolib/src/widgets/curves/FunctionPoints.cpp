/*
 * Keeps the points of an editable curve in x order, together with their on-screen handles, and
 * turns them into a line to draw. Positions are held twice, as pixels and as values from 0 to 1,
 * and setting one form derives the other. An edit that adds, removes or reorders points goes
 * through Renumber, since the handles find their element by index and the segments find their end
 * by the next-point link; after that the affected segment handles are placed again. With edge
 * continuity the curve is periodic: the last segment runs on to the first point, one period later.
 */
#include "widgets/curves/FunctionPoints.h"

#include "math/InterpolateWithCurve.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// 1 / (e^1.5 - 1): scales the tension law's exponent so that a full bend gives e^1.5.
constexpr float kTensionK = 0.28721693f;
// kTensionK is worked out from this exponent, so the two have to change together.
constexpr float kTensionExponent = 1.5f;
// Equal x or y of a shape point and an element.
constexpr float kShapeTolerance = 1e-6f;
// Below this bend a segment is drawn as a straight line.
constexpr float kStraightBend = 1e-4f;
constexpr float kPi = 3.14159265358979f;

// Turns NaN and infinities into 0. A NaN among the x positions would break the ordering the binary
// searches rely on.
float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

bool Same(float a, float b)
{
    return std::abs(a - b) < kShapeTolerance;
}

// Casting a non-finite float to int is undefined, so the value goes through Finite first.
int Truncated(float value)
{
    return static_cast<int>(Finite(value));
}

// Works in floats, so a handle with an odd size keeps its half pixel: 11 wide at 0 has its centre
// at 5.5.
juce::Point<float> Centre(const juce::Component& component)
{
    return component.getBounds().toFloat().getCentre();
}
} // namespace

// Only stores the sizes. Points already in the list keep their old pixel positions until they are
// placed again.
void ScreenProperty::SetScreenSize(float width, float height, float margin)
{
    mWidth = width;
    mHeight = height;
    mMargin = margin;
}

// With a margin of 10 and a usable width of 200, pixel 60 gives 0.25. Before a size is set the
// result is 0 instead of a division by zero.
float ScreenProperty::PixelToValueX(float x) const
{
    const float usable = UsableWidth();
    return usable != 0.0f ? (x - mMargin) / usable : 0.0f;
}

// Pixels count downwards and values upwards, hence the subtraction from 1: with a margin of 10 and
// a usable height of 100, pixel 35 gives 0.75.
float ScreenProperty::PixelToValueY(float y) const
{
    const float usable = UsableHeight();
    return usable != 0.0f ? 1.0f - (y - mMargin) / usable : 0.0f;
}

// ----------------------------------------------------------------------------------------------

FunctionPoint::FunctionPoint(FunctionPoints& owner, std::unique_ptr<DraggablePoint> point,
                             std::unique_ptr<BendableSegment> segment, uint32_t index)
    : mPoint(std::move(point))
    , mSegment(std::move(segment))
    , mIndex(index)
    , mNextPoint(mPoint.get())
    , mOwner(&owner)
{
}

// mNextPoint can be copied as it is: it points to a handle on the heap, which stays where it is
// when the list moves its elements.
FunctionPoint::FunctionPoint(FunctionPoint&& other) noexcept
    : mPoint(std::move(other.mPoint))
    , mSegment(std::move(other.mSegment))
    , mIndex(other.mIndex)
    , mNextPoint(other.mNextPoint)
    , mPixelX(other.mPixelX)
    , mPixelY(other.mPixelY)
    , mValueX(other.mValueX)
    , mValueY(other.mValueY)
    , mCurve(other.mCurve)
    , mOwner(other.mOwner)
    , mBendScale(other.mBendScale)
{
}

FunctionPoint& FunctionPoint::operator=(FunctionPoint&& other) noexcept
{
    // Moving an element onto itself must not empty its handles.
    if (this != &other)
    {
        // The replaced handles go segment first, as in the destructor.
        mSegment = std::move(other.mSegment);
        mPoint = std::move(other.mPoint);
        mIndex = other.mIndex;
        mNextPoint = other.mNextPoint;
        mPixelX = other.mPixelX;
        mPixelY = other.mPixelY;
        mValueX = other.mValueX;
        mValueY = other.mValueY;
        mCurve = other.mCurve;
        mOwner = other.mOwner;
        mBendScale = other.mBendScale;
    }
    return *this;
}

FunctionPoint::~FunctionPoint()
{
    mSegment.reset();
    mPoint.reset();
}

// Here the pixels are given and the values follow from them, so the owner's screen size has to be
// set before.
void FunctionPoint::SetPixelPosition(float x, float y)
{
    mPixelX = Finite(x);
    mPixelY = Finite(y);
    mValueX = mOwner->PixelToValueX(mPixelX);
    mValueY = mOwner->PixelToValueY(mPixelY);
    mPoint->SetNormalizedPosition(mPixelX, mPixelY);
}

void FunctionPoint::SetValuePosition(float x, float y)
{
    mValueX = Finite(x);
    mValueY = Finite(y);
    mPixelX = Finite(mOwner->ValueToPixelX(mValueX));
    mPixelY = Finite(mOwner->ValueToPixelY(mValueY));
    // Only the handle is rounded to whole pixels. mPixelX and mPixelY keep their fractions, so the
    // curve positions don't drift.
    mPoint->SetNormalizedPosition(std::nearbyint(mPixelX), std::nearbyint(mPixelY));
}

// The index is stored three times, and MovePoint looks its element up by the handle's copy, so the
// three have to agree.
void FunctionPoint::SetIndex(uint32_t index)
{
    mIndex = index;
    mPoint->mIndex = static_cast<int32_t>(index);
    mSegment->mIndex = static_cast<int32_t>(index);
}

void FunctionPoint::SetBend(float bend)
{
    mSegment->SetCurve(bend);
    // The bend is read back from the segment, so mCurve matches what the handle really holds.
    // Bends from -mBendScale to mBendScale become 0 to 1.
    mCurve = (mSegment->GetCurve() / mBendScale + 1.0f) * 0.5f;
}

// ----------------------------------------------------------------------------------------------

void FunctionPoints::SetScreenSize(float width, float height, float margin)
{
    ScreenProperty::SetScreenSize(width, height, margin);
    // How near a grid line a point has to be to snap to it: 10 pixels for a usable width of 640 or
    // a usable height of 240.
    mSnapThresholdX = UsableWidth() / 64.0f;
    mSnapThresholdY = UsableHeight() / 24.0f;
}

// The new element has no position yet and isn't in the list. The caller places it and then inserts
// it; adding its handles to a parent component is left to whoever gets them back.
FunctionPoint FunctionPoints::MakeElement(uint32_t index, DraggablePoint::Owner* pointOwner,
                                          BendableSegment::Owner* segmentOwner)
{
    auto point = std::make_unique<DraggablePoint>("Point", pointOwner, static_cast<int>(index),
                                                  juce::Point<int>());
    const int pointSide = Truncated(static_cast<float>(mPointSize) * mRenderScale);
    point->setSize(pointSide, pointSide);
    point->setVisible(true);
    auto segment =
        std::make_unique<BendableSegment>("Segment", segmentOwner, static_cast<int>(index));
    segment->mArrowsOnHoverOnly = true;
    const int segmentSide = Truncated(static_cast<float>(mSegmentHandleSize) * mRenderScale);
    segment->setSize(segmentSide, segmentSide);
    segment->setVisible(true);
    return FunctionPoint(*this, std::move(point), std::move(segment), index);
}

void FunctionPoints::Renumber(size_t from)
{
    for (size_t i = from; i < size(); ++i)
    {
        (*this)[i].SetIndex(static_cast<uint32_t>(i));
    }
    // The links are rebuilt for the whole list, not just from the given index, because the element
    // before a change and the last one also get a new successor. The modulo closes the ring, and a
    // single point links to itself.
    for (size_t i = 0; i < size(); ++i)
    {
        (*this)[i].mNextPoint = (*this)[(i + 1) % size()].mPoint.get();
    }
}

void FunctionPoints::UpdateSegmentHandleIfAny(size_t position)
{
    // The position after an insertion can lie past the end, as when the first point is added to an
    // empty list.
    if (position < size())
    {
        UpdateSegmentHandle(static_cast<int>(position));
    }
}

FunctionPoints::HandleList
FunctionPoints::BuildFromValues(const std::vector<FunctionPointValues>& values,
                                DraggablePoint::Owner* pointOwner,
                                BendableSegment::Owner* segmentOwner)
{
    // Destroys the old handles, so pointers to them must not be used any more. The values have to
    // come in x order, as nothing here sorts them.
    clear();
    HandleList made;
    for (const FunctionPointValues& value : values)
    {
        const auto index = static_cast<uint32_t>(size());
        push_back(MakeElement(index, pointOwner, segmentOwner));
        FunctionPoint& element = back();
        if (index > 0)
        {
            (*this)[index - 1].mNextPoint = element.mPoint.get();
        }
        element.SetValuePosition(value.mX, value.mY);
        element.mCurve = value.mCurve;
        // The stored curve from 0 to 1 becomes a bend around 0: 0.5 gives no bend, 0.75 half of
        // mBendScale.
        element.mSegment->SetCurve((2.0f * value.mCurve - 1.0f) * element.mBendScale);
        mLastTouched = element.mPoint.get();
        made.emplace_back(element.mPoint.get(), element.mSegment.get());
    }
    if (empty())
    {
        return made;
    }
    // Closes the ring. The segment handles are placed only after this, as each one needs the
    // position of the following point.
    back().mNextPoint = front().mPoint.get();
    for (size_t i = 0; i < size(); ++i)
    {
        UpdateSegmentHandle(static_cast<int>(i));
    }
    UpdateWrapSegmentVisibility();
    return made;
}

// The caller picks a position that keeps the x order. The element's index is corrected here, along
// with those of the points behind it.
FunctionPoints::Handles FunctionPoints::Insert(size_t position, FunctionPoint element)
{
    const auto inserted =
        insert(begin() + static_cast<std::ptrdiff_t>(position), std::move(element));
    mLastTouched = inserted->mPoint.get();
    // The segment before the new point now ends at it and the new point's own segment starts
    // there, so both handles are placed again.
    const size_t from = position == 0 ? 0 : position - 1;
    Renumber(from);
    UpdateSegmentHandleIfAny(from);
    UpdateSegmentHandleIfAny(from + 1);
    UpdateWrapSegmentVisibility();
    const FunctionPoint& added = (*this)[position];
    return {added.mPoint.get(), added.mSegment.get()};
}

FunctionPoints::Handles FunctionPoints::AddPointAtPixel(float x, float y,
                                                        DraggablePoint::Owner* pointOwner,
                                                        BendableSegment::Owner* segmentOwner,
                                                        bool bypassSnap)
{
    // The position is first limited to the area inside the margins and then snapped.
    x = std::max(mMargin, std::min(Finite(x), mWidth - mMargin));
    y = std::max(mMargin, std::min(Finite(y), mHeight - mMargin));
    std::tie(x, y) = SnapToGrid(x, y, bypassSnap);
    // A point at an x that is already taken goes behind the ones there.
    const auto after = std::upper_bound(
        begin(), end(), x, [](float value, const FunctionPoint& p) { return value < p.mPixelX; });
    const auto position = static_cast<size_t>(after - begin());
    FunctionPoint element = MakeElement(static_cast<uint32_t>(position), pointOwner, segmentOwner);
    element.SetPixelPosition(x, y);
    return Insert(position, std::move(element));
}

FunctionPoints::Handles FunctionPoints::AddPointAtValue(float x, float y,
                                                        DraggablePoint::Owner* pointOwner,
                                                        BendableSegment::Owner* segmentOwner,
                                                        float bend, bool beforeEqual)
{
    x = Finite(x);
    // Decides on which side of equal points the new one goes, which matters for steps. With points
    // at 0.2, 0.5 and 0.5, a new 0.5 gets position 1 before its equals and 3 after them.
    const auto at = beforeEqual ? std::lower_bound(begin(), end(), x,
                                                   [](const FunctionPoint& p, float value)
                                                   { return p.mValueX < value; })
                                : std::upper_bound(begin(), end(), x,
                                                   [](float value, const FunctionPoint& p)
                                                   { return value < p.mValueX; });
    const auto position = static_cast<size_t>(at - begin());
    FunctionPoint element = MakeElement(static_cast<uint32_t>(position), pointOwner, segmentOwner);
    element.SetValuePosition(x, y);
    element.mSegment->SetCurve(bend);
    element.mCurve = (bend + element.mBendScale) * 0.5f / element.mBendScale;
    return Insert(position, std::move(element));
}

void FunctionPoints::RemovePoint(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= size())
    {
        return;
    }
    const auto removed = static_cast<size_t>(index);
    // Without edge continuity the end points stay. The list can therefore run empty only with
    // continuity.
    if (!mEdgeContinuity && (removed == 0 || removed + 1 == size()))
    {
        return;
    }
    const bool wasLast = removed + 1 == size();
    erase(begin() + index);
    if (empty())
    {
        return;
    }
    Renumber(wasLast ? 0 : removed);
    const size_t count = size();
    // The segments on both sides of the gap are placed again, the modulo taking care of the ends.
    // After removing the first of five points these are 3, the segment that wraps, and 0.
    UpdateSegmentHandle(static_cast<int>((removed + count - 1) % count));
    UpdateSegmentHandle(static_cast<int>(removed % count));
    UpdateWrapSegmentVisibility();
}

void FunctionPoints::MovePoint(DraggablePoint& point, float x, float y, bool bypassSnap)
{
    const int index = point.mIndex;
    // The handle's index is trusted only if the element at that place really owns this handle.
    if (index < 0 || static_cast<size_t>(index) >= size() ||
        (*this)[static_cast<size_t>(index)].mPoint.get() != &point)
    {
        return;
    }
    const auto i = static_cast<size_t>(index);
    const size_t last = size() - 1;
    // Snapping comes before the limits below, so a grid line beyond a neighbour can't carry the
    // point past it.
    std::tie(x, y) = SnapToGrid(Finite(x), Finite(y), bypassSnap);
    // A point moves between its neighbours only, which keeps the list sorted without reordering.
    // Without edge continuity the first and last of several points get the same limit on both
    // sides, so they move up and down only.
    float left = 0.0f;
    if (i > 0 && (i != last || mEdgeContinuity))
    {
        left = (*this)[i - 1].mPixelX;
    }
    else
    {
        left = i == 0 ? mMargin : mWidth - mMargin;
    }
    float right = 0.0f;
    if (i != last && (i > 0 || mEdgeContinuity))
    {
        right = (*this)[i + 1].mPixelX;
    }
    else
    {
        right = i != last ? mMargin : mWidth - mMargin;
    }
    y = std::max(mMargin, std::min(y, mHeight - mMargin));
    x = x > right ? right : std::max(x, left);
    (*this)[i].SetPixelPosition(x, y);
    // The segment before the first point is the last one, which wraps round.
    UpdateSegmentHandle(static_cast<int>(i == 0 ? last : i - 1));
    UpdateSegmentHandle(static_cast<int>(i));
}

std::pair<float, float> FunctionPoints::SnapToGrid(float x, float y, bool bypass) const
{
    if (!mSnapToGrid || bypass)
    {
        return {x, y};
    }
    const auto snap = [](float value, float margin, float usable, uint32_t grid, float threshold)
    {
        if (usable <= 0.0f)
        {
            return value;
        }
        // A grid of 0 counts as one division, leaving the two borders as lines.
        const float divisions = static_cast<float>(std::max<uint32_t>(grid, 1));
        // With a margin of 10, a usable width of 200 and 4 divisions, the value 57 is nearest to
        // the line at 60. The threshold is 200 / 64 = 3.125, so 57 snaps to 60 while 56, 4 pixels
        // away, stays.
        const float line = std::nearbyint((value - margin) * divisions / usable);
        const float snapped = line * usable / divisions + margin;
        return std::abs(snapped - value) <= threshold ? snapped : value;
    };
    return {snap(x, mMargin, UsableWidth(), mGridX, mSnapThresholdX),
            snap(y, mMargin, UsableHeight(), mGridY, mSnapThresholdY)};
}

void FunctionPoints::UpdateSegmentHandle(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= size())
    {
        return;
    }
    const FunctionPoint& element = (*this)[static_cast<size_t>(index)];
    const float x0 = element.mPixelX;
    const float y0 = element.mPixelY;
    // The end of the segment is read from the next point's handle, so that handle has to be in
    // place before this is called.
    const juce::Point<float> next = Centre(*element.mNextPoint);
    // The last segment ends at the first point one period to the right, so that its middle is
    // worked out without a jump.
    const float x1 =
        static_cast<size_t>(index) + 1 == size() ? UsableWidth() + front().mPixelX : next.x;
    const float y1 = next.y;
    const float bend = std::max(-mMaxTension, std::min(element.GetBend(), mMaxTension));
    // On a vertical segment GetCurveValue returns the start height, which would put the handle on
    // the point, so the middle of the two heights is taken.
    const float centreY =
        x0 == x1 ? (y0 + y1) * 0.5f : GetCurveValue(x0, y0, x1, y1, (x0 + x1) * 0.5f, bend);
    float centreX = mMargin;
    if (!(x0 <= mMargin + 1.0f && x1 <= mMargin + 1.0f))
    {
        const float mid = (x0 + x1) * 0.5f;
        centreX = mid;
        // Brings the middle of a wrapping segment back into view. With a width of 220, a margin of
        // 10 and points at 200 and 30, the segment ends at 230, its middle is 215, and the handle
        // goes to 15.
        if (mid < mMargin)
        {
            centreX = mid + UsableWidth();
        }
        else if (mid > std::ceil(mWidth - mMargin))
        {
            centreX = mid - UsableWidth();
        }
    }
    const float half = static_cast<float>(mSegmentHandleSize) * mRenderScale * 0.5f;
    element.mSegment->setTopLeftPosition(Truncated(centreX - half), Truncated(centreY - half));
    element.mSegment->repaint();
}

void FunctionPoints::UpdateWrapSegmentVisibility()
{
    // The last segment exists only as the wrap to the first point, so it needs continuity and two
    // points. The one before it is shown again because it may have been the hidden last segment
    // while there was just one point.
    if (size() >= 2 && mEdgeContinuity)
    {
        back().mSegment->setVisible(true);
        (*this)[size() - 2].mSegment->setVisible(true);
    }
    else if (!empty())
    {
        back().mSegment->setVisible(false);
    }
}

FunctionPoints::HandleList FunctionPoints::DuplicateFunction(DraggablePoint::Owner* pointOwner,
                                                             BendableSegment::Owner* segmentOwner)
{
    HandleList made;
    if (empty())
    {
        return made;
    }
    // Squeezes the curve into the first half; the loop below adds a copy of it in the second.
    // Points at 0, 0.4 and 1 become 0, 0.2 and 0.5, followed by 0.5, 0.7 and 1.
    for (FunctionPoint& element : *this)
    {
        element.SetValuePosition(element.mValueX * 0.5f, element.mValueY);
    }
    const float lastX = back().mValueX;
    // The count is taken beforehand, as the list grows in the loop.
    const size_t count = size();
    for (size_t i = 0; i < count; ++i)
    {
        UpdateSegmentHandle(static_cast<int>(i));
        const FunctionPoint& original = (*this)[i];
        // The copies may not start before the last squeezed point. That keeps them behind the
        // originals, whose indices then stay valid in the loop.
        const float x = std::max(original.mValueX + 0.5f, lastX);
        const float y = original.mValueY;
        // x, y and bend are copied out because adding a point may move the list's storage and
        // leave the reference to the original dangling.
        const float bend = original.GetBend();
        made.push_back(AddPointAtValue(x, y, pointOwner, segmentOwner, bend, false));
    }
    UpdateSegmentHandle(static_cast<int>(size() - 1));
    UpdateWrapSegmentVisibility();
    return made;
}

// Height of the curve at x with bends ignored. With (0.2, 0) and (0.8, 1), x = 0.1 lies between
// the last point moved to -0.2 and the first, which gives 0.25. The list must not be empty.
float FunctionPoints::StraightValueAt(float x) const
{
    // The last element at or before x and the first after it, one period away at the ends.
    const auto after = std::upper_bound(
        begin(), end(), x, [](float value, const FunctionPoint& p) { return value < p.mValueX; });
    float ax = 0.0f;
    float ay = 0.0f;
    float bx = 0.0f;
    float by = 0.0f;
    if (after == begin())
    {
        ax = back().mValueX - 1.0f;
        ay = back().mValueY;
    }
    else
    {
        ax = std::prev(after)->mValueX;
        ay = std::prev(after)->mValueY;
    }
    if (after == end())
    {
        bx = front().mValueX + 1.0f;
        by = front().mValueY;
    }
    else
    {
        bx = after->mValueX;
        by = after->mValueY;
    }
    // Points at 0 and 1 with x = 1 make both ends coincide, since the first point moved by a
    // period falls on the last. The test avoids dividing by zero.
    return bx == ax ? ay : ay + (by - ay) * (x - ax) / (bx - ax);
}

// Puts a drawn shape into the column from x0 to x1 and returns the handles it created. The points
// it covers are left in place; DrawGesture deletes them.
FunctionPoints::HandleList FunctionPoints::InsertShape(float x0, float x1, float level,
                                                       int shapeType,
                                                       DraggablePoint::Owner* pointOwner,
                                                       BendableSegment::Owner* segmentOwner)
{
    if (size() < 2)
    {
        // The height of a lone point is read before clear() destroys it. It becomes the outer
        // height on both sides of the shape.
        const float e = empty() ? 0.0f : front().mValueY;
        clear();
        HandleList made;
        const auto add = [&](float x, float y)
        { made.push_back(AddPointAtValue(x, y, pointOwner, segmentOwner, 0.0f, false)); };
        add(x0, e);
        add(x0, shapeType == 1 ? 0.0f : level);
        add(x1, shapeType == 2 ? 0.0f : level);
        add(x1, e);
        return made;
    }
    std::vector<std::pair<float, float>> shape;
    std::vector<bool> ends;
    const auto push = [&](float x, float y, bool isEnd)
    {
        // Points that coincide are kept once. Drawing a flat shape at 0.5 over a flat curve at 0.5
        // leaves two points instead of four.
        for (const auto& [sx, sy] : shape)
        {
            if (Same(sx, x) && Same(sy, y))
            {
                return;
            }
        }
        shape.emplace_back(x, y);
        ends.push_back(isEnd);
    };
    // The old heights are taken while the list is still unchanged. The outer points come before
    // the inner ones, and ApplyShapePoints depends on that order to build each step the right way
    // round.
    push(x0, StraightValueAt(x0), false);
    push(x1, StraightValueAt(x1), true);
    push(x0, shapeType == 1 ? 0.0f : level, false);
    push(x1, shapeType == 2 ? 0.0f : level, true);
    return ApplyShapePoints(shape, ends, pointOwner, segmentOwner);
}

// Changing a height bends two segments, the one that starts at the point and the one that ends
// there, so both handles are placed again.
void FunctionPoints::SetValueY(size_t position, float y)
{
    FunctionPoint& element = (*this)[position];
    element.SetValuePosition(element.mValueX, y);
    UpdateSegmentHandle(static_cast<int>(position));
    UpdateSegmentHandle(static_cast<int>(position == 0 ? size() - 1 : position - 1));
}

FunctionPoints::HandleList
FunctionPoints::ApplyShapePoints(const std::vector<std::pair<float, float>>& shape,
                                 const std::vector<bool>& ends, DraggablePoint::Owner* pointOwner,
                                 BendableSegment::Owner* segmentOwner)
{
    HandleList made;
    for (size_t s = 0; s < shape.size(); ++s)
    {
        const auto [x, y] = shape[s];
        if (ends[s])
        {
            // The first element at or after x; of a step at x, its first point.
            const auto found = std::find_if(begin(), end(),
                                            [x = x](const FunctionPoint& p)
                                            { return p.mValueX > x || Same(p.mValueX, x); });
            const auto at = static_cast<size_t>(found - begin());
            // Two points at the right edge already form a step. The first of them belongs to this
            // column and is moved instead of adding a third.
            if (at + 1 < size() && Same((*this)[at].mValueX, x) && Same((*this)[at + 1].mValueX, x))
            {
                SetValueY(at, y);
                continue;
            }
            if (at + 1 == size() && Same((*this)[at].mValueX, x) && Same((*this)[at].mValueY, y))
            {
                continue;
            }
            // Goes in before its equals, so at the right edge the inner point ends up in front of
            // the outer one.
            made.push_back(AddPointAtValue(x, y, pointOwner, segmentOwner, 0.0f, true));
        }
        else
        {
            // The last element at or before x; of a step at x, its later point.
            const auto found = std::find_if(rbegin(), rend(),
                                            [x = x](const FunctionPoint& p)
                                            { return p.mValueX < x || Same(p.mValueX, x); });
            if (found != rend())
            {
                // Turns the reverse iterator into an index: for element 2 the distance to rend()
                // is 3, less one gives 2.
                const auto at = static_cast<size_t>(rend() - found) - 1;
                const bool atX = Same((*this)[at].mValueX, x);
                // Of a step at the left edge the later point belongs to this column, so that one
                // is moved.
                if (atX && at > 0 && Same((*this)[at - 1].mValueX, x))
                {
                    SetValueY(at, y);
                    continue;
                }
                if (atX && Same((*this)[at].mValueY, y))
                {
                    continue;
                }
            }
            // Goes in after its equals, so at the left edge the inner point follows the outer one.
            made.push_back(AddPointAtValue(x, y, pointOwner, segmentOwner, 0.0f, false));
        }
    }
    return made;
}

// Changes the height of a shape that is already in the column without adding points.
void FunctionPoints::SetShapeLevel(float x0, float x1, float level, int shapeType)
{
    if (empty())
    {
        return;
    }
    // The left side takes the level except in the rising shape, whose left side stays at 0. Of a
    // step at x0 the later point is moved.
    if (shapeType == 0 || shapeType == 2)
    {
        const auto after =
            std::upper_bound(begin(), end(), x0,
                             [](float value, const FunctionPoint& p) { return value < p.mValueX; });
        if (after != begin() && after != end())
        {
            const auto at = static_cast<size_t>(after - begin()) - 1;
            SetValueY(at, level);
        }
    }
    // The right side takes the level except in the falling shape, which ends at 0. Of a step at x1
    // the first point is moved.
    if (shapeType == 0 || shapeType == 1)
    {
        const auto found =
            std::lower_bound(begin(), end(), x1,
                             [](const FunctionPoint& p, float value) { return p.mValueX < value; });
        if (found != end())
        {
            const auto at = static_cast<size_t>(found - begin());
            FunctionPoint& element = (*this)[at];
            element.SetValuePosition(element.mValueX, level);
            UpdateSegmentHandle(static_cast<int>(at));
            if (shapeType == 1 && at > 0)
            {
                UpdateSegmentHandle(static_cast<int>(at - 1));
            }
        }
    }
}

// Shifts the whole curve sideways by one grid step and wraps it round. Returns the net number of
// points that crossed an edge, counted up at the right and down at the left, so the caller can
// correct its indices.
int32_t FunctionPoints::ShiftByGridStep(bool backwards)
{
    if (empty() || !mEdgeContinuity)
    {
        return 0;
    }
    float step = 0.25f;
    // A grid of 8 gives a step of 0.125, a grid of 3 half a division, and anything smaller a
    // quarter.
    if (mGridX > 3)
    {
        step = 1.0f / static_cast<float>(mGridX);
    }
    else if (mGridX == 3)
    {
        step = 1.0f / 6.0f;
    }
    if (backwards)
    {
        step = -step;
    }
    int32_t wraps = 0;
    std::vector<bool> wasAtOne(size());
    for (size_t i = 0; i < size(); ++i)
    {
        FunctionPoint& element = (*this)[i];
        // Points at 0 and 1 land on the same x after a shift: by 0.25 both come to 0.25. The
        // former end of the period has to come first there, so its place is noted before it moves.
        wasAtOne[i] = element.mValueX >= 1.0f;
        float x = element.mValueX + step;
        // Exactly 1 is still inside and doesn't wrap.
        if (x > 1.0f)
        {
            x -= 1.0f;
            ++wraps;
        }
        if (x < 0.0f)
        {
            x += 1.0f;
            --wraps;
        }
        element.SetValuePosition(x, element.mValueY);
    }
    // Indices are sorted instead of the elements, because the comparison looks up both the
    // elements and wasAtOne by their old places.
    std::vector<size_t> order(size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [this, &wasAtOne](size_t a, size_t b)
                     {
                         const float xa = (*this)[a].mValueX;
                         const float xb = (*this)[b].mValueX;
                         if (xa != xb)
                         {
                             return xa < xb;
                         }
                         return wasAtOne[a] && !wasAtOne[b];
                     });
    std::vector<FunctionPoint> sorted;
    sorted.reserve(size());
    for (size_t from : order)
    {
        sorted.push_back(std::move((*this)[from]));
    }
    // Swaps only the list contents, so the grid, margins and other settings stay. The handles
    // themselves survive, and pointers to them remain valid.
    std::vector<FunctionPoint>::swap(sorted);
    Renumber(0);
    for (size_t i = 0; i < size(); ++i)
    {
        UpdateSegmentHandle(static_cast<int>(i));
    }
    return wraps;
}

void FunctionPoints::MirrorHorizontal()
{
    if (empty())
    {
        return;
    }
    for (FunctionPoint& element : *this)
    {
        element.SetValuePosition(1.0f - element.mValueX, element.mValueY);
    }
    std::reverse(begin(), end());
    Renumber(0);
    const size_t count = size();
    // Saved because the loop overwrites the first element's bend at once, while the last element
    // needs it at the end.
    const float firstBend = front().GetBend();
    // A bend belongs to the segment after its point, so after reversing it sits one place too far
    // along. Bends a, b, c are c, b, a after the reversal and become -b, -a, -c. The sign changes
    // because each segment now runs the other way.
    for (size_t i = 0; i + 1 < count; ++i)
    {
        (*this)[i].SetBend(-(*this)[i + 1].GetBend());
    }
    back().SetBend(-firstBend);
    for (size_t i = 0; i < count; ++i)
    {
        UpdateSegmentHandle(static_cast<int>(i));
    }
    // The new first point was the last one, whose segment may have been hidden.
    front().mSegment->setVisible(true);
    UpdateWrapSegmentVisibility();
}

float FunctionPoints::GetCurveValue(float x0, float y0, float x1, float y1, float x,
                                    float bend) const
{
    // A vertical segment has no inner positions, and the division below would fail.
    if (x0 == x1)
    {
        return y0;
    }
    if (!mTensionMode)
    {
        return InterpolateWithCurve(x0, y0, x1, y1, x, bend);
    }
    const float t = (x - x0) / (x1 - x0);
    const float range = mMaxTension;
    float g = 0.0f;
    // Tension mode blends the heights along a half cosine. No bend gives k = 1, a plain S curve; a
    // full bend gives k = range + 1, so for a range of 3 the middle of the segment has risen by
    // only about 1 percent.
    if (bend >= 0.0f)
    {
        const float k =
            (std::exp(kTensionExponent * bend / range) - 1.0f) * range * kTensionK + 1.0f;
        g = (1.0f - std::cos(kPi * std::pow(t, k))) * 0.5f;
    }
    else
    {
        const float k =
            (std::exp(-kTensionExponent * bend / range) - 1.0f) * range * kTensionK + 1.0f;
        // The mirror image of the positive case: the same bend with the other sign, seen from the
        // far end.
        g = 1.0f - (1.0f - std::cos(kPi * std::pow(1.0f - t, k))) * 0.5f;
    }
    return (1.0f - g) * y0 + g * y1;
}

// Writes the curve as x, y pairs scaled to the given size, with y counted upwards from the bottom.
// Points are taken from the centres of the handles, so these have to be placed before.
void FunctionPoints::BuildCurvePolyline(float width, float height, float margin, float maxBend,
                                        std::vector<float>& out) const
{
    out.clear();
    const float sx = mWidth != 0.0f ? width / mWidth : 0.0f;
    const float sy = mHeight != 0.0f ? height / mHeight : 0.0f;
    const float m = sx * margin;
    const auto push = [&out, height](float x, float y)
    {
        out.push_back(x);
        out.push_back(height - y);
    };
    const auto scaled = [sx, sy](const DraggablePoint& point)
    {
        const juce::Point<float> centre = Centre(point);
        return juce::Point<float>(centre.x * sx, centre.y * sy);
    };
    const auto limited = [m, height](float y) { return std::max(m, std::min(y, height - m)); };
    const auto bendOf = [maxBend](const FunctionPoint& element)
    { return std::max(-maxBend, std::min(element.GetBend(), maxBend)); };
    // Fewer than two points make no curve, so a level line is drawn, at half height when there is
    // no point at all.
    if (size() < 2)
    {
        const float y = empty() ? height * 0.5f : scaled(*front().mPoint).y;
        push(m, y);
        push(width - m, y);
        return;
    }
    const juce::Point<float> first = scaled(*front().mPoint);
    const float period = width - 2.0f * m;
    // With continuity the part left of the first point belongs to the last segment. The last point
    // is moved one period to the left, and the curve between the two is drawn from the margin on.
    if (mEdgeContinuity)
    {
        const juce::Point<float> last = scaled(*back().mPoint);
        const float bend = bendOf(back());
        const float wx = last.x - period;
        push(m, limited(GetCurveValue(wx, last.y, first.x, first.y, m, bend)));
        for (float x = m + 1.0f; x < first.x; x += 1.0f)
        {
            push(x, GetCurveValue(wx, last.y, first.x, first.y, x, bend));
        }
    }
    push(first.x, first.y);
    for (size_t i = 0; i < size(); ++i)
    {
        const FunctionPoint& element = (*this)[i];
        const juce::Point<float> p0 = scaled(*element.mPoint);
        juce::Point<float> p1 = scaled(*element.mNextPoint);
        // A centre left of the area ends the line here.
        if (p0.x < 0.0f || p1.x < 0.0f)
        {
            break;
        }
        float end = p1.x;
        if (i + 1 == size())
        {
            // Nothing is left to draw when the last point lies within about a pixel of the right
            // border.
            if (std::ceil(p0.x) >= std::floor(width - m - 1.0f))
            {
                break;
            }
            // The last segment is cut off at the margin, but its curve is still worked out towards
            // the first point one period on, so it meets the left part at the same height.
            end = width - m;
            p1.x = first.x + period;
        }
        const float bend = bendOf(element);
        if (p0.x == end)
        {
            // A vertical step needs just its upper or lower end, as its start is already in the
            // line.
            push(end, p1.y);
        }
        else if (mTensionMode || std::abs(bend) >= kStraightBend)
        {
            for (float x = p0.x + 1.0f; x <= end; x += 1.0f)
            {
                push(x, limited(GetCurveValue(p0.x, p0.y, p1.x, p1.y, x, bend)));
            }
            // The pixel steps start from a fractional x and can miss the end: from 10.5 to 13 they
            // give 11.5 and 12.5. The exact end point closes the gap, except where the segment is
            // cut off at the margin.
            if (p1.x == end)
            {
                push(p1.x, p1.y);
            }
        }
        else
        {
            push(p0.x, p0.y);
            push(end, GetCurveValue(p0.x, p0.y, p1.x, p1.y, end, bend));
        }
    }
}

// Compares addresses and returns null for a handle that isn't in the list. The result points into
// the list, so it is good only until the next insertion or removal.
FunctionPoint* FunctionPoints::Find(const DraggablePoint& point)
{
    const auto found = std::find_if(
        begin(), end(), [&point](const FunctionPoint& p) { return p.mPoint.get() == &point; });
    return found != end() ? &*found : nullptr;
}

FunctionPoint* FunctionPoints::GetLastTouched()
{
    // Looking the handle up again gives null once its point has been removed, so mLastTouched
    // needs no reset on removal.
    return mLastTouched != nullptr ? Find(*mLastTouched) : nullptr;
}
} // namespace Kestavo::JuceKestavoLib
