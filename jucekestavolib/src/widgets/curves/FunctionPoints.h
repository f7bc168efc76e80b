#pragma once

#include "widgets/curves/points/BendableSegment.h"
#include "widgets/curves/points/DraggablePoint.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The geometry of the area a function is edited in: the component's size and the margin around
 * the working area, pixels. Value positions are x, y in [0, 1] with y upwards; pixel positions
 * the component's own, y downwards. A usable size of 0 maps every pixel to the value 0.
 */
struct ScreenProperty
{
    virtual ~ScreenProperty() = default;

    virtual void SetScreenSize(float width, float height, float margin);

    float UsableWidth() const { return mWidth - 2.0f * mMargin; }

    float UsableHeight() const { return mHeight - 2.0f * mMargin; }

    float ValueToPixelX(float x) const { return UsableWidth() * x + mMargin; }

    float ValueToPixelY(float y) const { return UsableHeight() * (1.0f - y) + mMargin; }

    float PixelToValueX(float x) const;
    float PixelToValueY(float y) const;

    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mMargin = 0.0f;
};

class FunctionPoints;

/**
 * One break point of a function: it owns its point handle and the handle of the segment that
 * starts at it, and deletes the segment first. Its index is kept equal to both handles' indexes.
 * Move-only. @thread message
 */
class FunctionPoint
{
public:
    FunctionPoint(FunctionPoints& owner, std::unique_ptr<DraggablePoint> point,
                  std::unique_ptr<BendableSegment> segment, uint32_t index);
    FunctionPoint(FunctionPoint&& other) noexcept;
    FunctionPoint& operator=(FunctionPoint&& other) noexcept;
    FunctionPoint(const FunctionPoint&) = delete;
    FunctionPoint& operator=(const FunctionPoint&) = delete;
    ~FunctionPoint();

    /** Stores the pixel position, derives the value position and centres the point handle there.
        A coordinate that is not finite is taken as 0. */
    void SetPixelPosition(float x, float y);
    /** Stores the value position, derives the pixel position and centres the point handle on it
        rounded to the nearest integer. A coordinate that is not finite is taken as 0. */
    void SetValuePosition(float x, float y);
    /** The element's, its point handle's and its segment handle's index. */
    void SetIndex(uint32_t index);

    /** The segment handle's curve, within plus or minus its owner's GetMaxCurve; 0 straight. */
    float GetBend() const { return mSegment->GetCurve(); }

    /** Sets the handle's curve and the stored curve with it. */
    void SetBend(float bend);

    // Destroyed in reverse order: the segment before the point.
    std::unique_ptr<DraggablePoint> mPoint;
    std::unique_ptr<BendableSegment> mSegment;
    uint32_t mIndex;
    /** The following element's point handle; the last element's is the first's. Not owned. */
    DraggablePoint* mNextPoint;
    float mPixelX = 0.0f;
    float mPixelY = 0.0f;
    float mValueX = 0.0f;
    float mValueY = 0.0f;
    /** In [0, 1], 0.5 straight: the form the curve takes in data. curve = (bend / bendScale + 1)
        / 2. */
    float mCurve = 0.5f;
    FunctionPoints* mOwner;
    float mBendScale = 1000.0f;
};

/** The value position and stored curve of one break point, as loaded from data. */
struct FunctionPointValues
{
    float mX = 0.0f;
    float mY = 0.0f;
    float mCurve = 0.5f;
};

/**
 * The model behind the function editor: break points ordered by x (ties make a vertical step),
 * each with the curve of the segment leaving it, on the editor's working area. It keeps the
 * handles, pixel and value positions in step, evaluates the curve between points and offers the
 * list operations of the editor's gestures and slots and the polyline the renderer draws.
 * Operations that create handles return them as (point, segment) pairs, shown or hidden as they
 * should be: the caller parents them with addChildComponent and must not delete them. Element
 * pointers and references do not survive a change of the list. @thread message
 */
class FunctionPoints : public std::vector<FunctionPoint>, public ScreenProperty
{
public:
    using Handles = std::pair<DraggablePoint*, BendableSegment*>;
    using HandleList = std::vector<Handles>;

    /** Geometry and the snap thresholds: a 64th of the usable width, a 24th of its height. */
    void SetScreenSize(float width, float height, float margin) override;

    /** Replaces the function by these points; an empty list leaves it empty. */
    HandleList BuildFromValues(const std::vector<FunctionPointValues>& values,
                               DraggablePoint::Owner* pointOwner,
                               BendableSegment::Owner* segmentOwner);
    /** Clamped into the working area and snapped; inserted after the points at the same x. */
    Handles AddPointAtPixel(float x, float y, DraggablePoint::Owner* pointOwner,
                            BendableSegment::Owner* segmentOwner, bool bypassSnap);
    /** Inserted before the points at the same x with beforeEqual, after them otherwise. */
    Handles AddPointAtValue(float x, float y, DraggablePoint::Owner* pointOwner,
                            BendableSegment::Owner* segmentOwner, float bend, bool beforeEqual);
    /** Out of range, or an end of a non-periodic function: nothing happens. */
    void RemovePoint(int index);
    /** Moves the point with that handle's index to (x, y) in pixels, never past its neighbours;
        the ends of a non-periodic function move only vertically. */
    void MovePoint(DraggablePoint& point, float x, float y, bool bypassSnap);
    /** Each axis takes the nearest grid line within its threshold. A grid of 0 divisions counts
        as 1; an axis of usable size 0 does not snap. */
    std::pair<float, float> SnapToGrid(float x, float y, bool bypass) const;
    /** Places the handle of the segment from point index to the next one on the curve. */
    void UpdateSegmentHandle(int index);
    void UpdateWrapSegmentVisibility();
    /** Two periods in the space of one; the bends are carried over. */
    HandleList DuplicateFunction(DraggablePoint::Owner* pointOwner,
                                 BendableSegment::Owner* segmentOwner);
    /** A shape in the grid column x0 .. x1 (values): 0 a square pulse, 1 a rising ramp, 2 a
        falling ramp; an existing vertical step at the column's edges is reused. */
    HandleList InsertShape(float x0, float x1, float level, int shapeType,
                           DraggablePoint::Owner* pointOwner, BendableSegment::Owner* segmentOwner);
    /** Changes the level of the shape already drawn in the column x0 .. x1. */
    void SetShapeLevel(float x0, float x1, float level, int shapeType);
    /** Rotates a periodic function by one grid step; returns the net number of wraps (forwards
        positive). */
    int32_t ShiftByGridStep(bool backwards);
    /** Reverses the function in time; each segment keeps its stretch of curve. */
    void MirrorHorizontal();
    /** The curve's y at x between (x0, y0) and (x1, y1) under bend, in any coordinates. */
    float GetCurveValue(float x0, float y0, float x1, float y1, float x, float bend) const;
    /** The renderer's vertices, x then y upwards, for a frame of width by height pixels: one per
        pixel column along curved segments, two for a straight one. out is cleared first. */
    void BuildCurvePolyline(float width, float height, float margin, float maxBend,
                            std::vector<float>& out) const;

    /** The element whose handle that is, or none. */
    FunctionPoint* Find(const DraggablePoint& point);
    /** The element most recently created or inserted, or none when it is gone. */
    FunctionPoint* GetLastTouched();

    /** Unscaled sizes of the handles: a point is pointSize x renderScale pixels square, a segment
        handle segmentHandleSize x renderScale. */
    int32_t mPointSize = 26;
    int32_t mSegmentHandleSize = 26;
    float mRenderScale = 1.0f;
    /** Periodic: the last point's segment continues to the first point one period later. */
    bool mEdgeContinuity = true;
    bool mSnapToGrid = false;
    /** Pixels. */
    float mSnapThresholdX = 10.0f;
    float mSnapThresholdY = 10.0f;
    uint32_t mGridX = 16;
    uint32_t mGridY = 1;
    /** The cosine-ease curve law instead of the exponential one. */
    bool mTensionMode = false;
    /** The largest bend magnitude the curve is evaluated with. */
    float mMaxTension = 1000.0f;

private:
    FunctionPoint MakeElement(uint32_t index, DraggablePoint::Owner* pointOwner,
                              BendableSegment::Owner* segmentOwner);
    /** Inserts at position, links the neighbours, renumbers and places the handles around it. */
    Handles Insert(size_t position, FunctionPoint element);
    /** Renumbers from position to the end and links every nextPoint. */
    void Renumber(size_t from);
    void SetValueY(size_t position, float y);
    void UpdateSegmentHandleIfAny(size_t position);
    /** The straight-line value at x between the points around it, wrapping at the ends. */
    float StraightValueAt(float x) const;
    HandleList ApplyShapePoints(const std::vector<std::pair<float, float>>& shape,
                                const std::vector<bool>& ends, DraggablePoint::Owner* pointOwner,
                                BendableSegment::Owner* segmentOwner);

    /** The most recently created or inserted element, known by its point handle. */
    const DraggablePoint* mLastTouched = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
