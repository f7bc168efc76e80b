#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/curves/points/DraggablePoint.h"
#include "widgets/curves/points/IMouseBoundsScrollComp.h"
#include "widgets/curves/points/RandomnessMarker.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The base of the editors of a multi-segment envelope: a row of points with normalized values,
 * x growing to the right, joined by segments that a handle in their middle bends. A background
 * press adds a point and drags it at once, a right press then release on a point removes it, a
 * double click on a point resets its height. Where the values live, how pixels map to them and how
 * they are written back are the derived class's (the pure operations). The envelope is one cached
 * closed path, rebuilt on every point or bend change; the editor repaints only when it differs.
 * Pixels are the editor's own; sizes scale with the render scale and "widgets-scale". Points,
 * markers and handles are child components owned here. @thread message
 */
class IMultiPointEnvelopeEditor : public DeclarativeUI::SmartComponent,
                                  public DraggablePoint::Owner,
                                  public IMouseBoundsScrollComp
{
public:
    /** Told about inserts, removals and moves; not owned and never removed by the editor. */
    class EnvelopeListener
    {
    public:
        virtual ~EnvelopeListener() = default;

        virtual void PointAdded(int /*index*/) {}

        /** false vetoes the removal. */
        virtual bool PointRemoved(int /*index*/) { return true; }

        virtual void PointMoved(DraggablePoint& /*point*/, int /*index*/) {}
    };

    /**
     * The handle of segment i (between points i and i + 1): two arrows on the curve half-way
     * between the points. Dragging it up or down bends the segment, 50 pixels (500 with Ctrl or
     * the right button) per unit of ln(1 + |bend|); a double click straightens it.
     */
    class BendableSegment : public DeclarativeUI::SmartComponent
    {
    public:
        BendableSegment(const std::string& name, IMultiPointEnvelopeEditor& editor, int index);
        /** Ends the unbounded mouse movement of a drag still running. */
        ~BendableSegment() override;

        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseDoubleClick(const juce::MouseEvent& event) override;
        void PaintSmartComponent(juce::Graphics& g) override;

        IMultiPointEnvelopeEditor* mEditor;
        int32_t mSegmentIndex;
        /** Within -max tension .. +max tension of the editor. */
        float mBend = 0.0f;
        /** Vertical mouse offset since the press at the previous drag step, pixels. */
        float mLastDragOffset = 0.0f;

    private:
        bool mDragging = false;
    };

    /** The largest "max-points" a GUI XML may ask for. */
    static constexpr int32_t kMaximumPoints = 1024;

    explicit IMultiPointEnvelopeEditor(const std::string& name);
    ~IMultiPointEnvelopeEditor() override;

    // The model, supplied by the derived class.
    virtual int GetModelPointCount() = 0;
    virtual float GetModelPointX(int index) = 0;
    virtual float GetModelPointY(int index) = 0;
    virtual float GetModelTension(int segment) = 0;

    virtual float GetModelRandomX(int /*index*/) { return 0.0f; }

    virtual float GetModelRandomY(int /*index*/) { return 0.0f; }

    virtual float PixelToNormalizedX(int x, int previousIndex) = 0;
    virtual float PixelToNormalizedY(int y) = 0;
    virtual int PointXToPixel(int index) = 0;
    virtual int PointYToPixel(int index) = 0;
    virtual void SendPointValues(int index) = 0;
    virtual void SendPointCount() = 0;
    virtual void SendTension(int segment) = 0;

    virtual void SendRandomAmounts(int /*index*/) {}

    virtual void SendAddedPoint(int /*index*/) {}

    virtual void SendRemovedPoint(int /*index*/) {}

    virtual void OnPointInserted(int index);
    virtual void OnPointRemoved(int index);

    virtual bool CanRemoveLastPoint() { return false; }

    /** A press on a point, a segment handle or the editor (adding a point) starts one edit
        gesture and its release ends it; what the editor writes in between belongs to it.
        Started again while one runs, it goes on; here nothing. */
    virtual void EditGestureStarted() {}

    virtual void EditGestureEnded() {}

    // Editing.
    /** x, y in pixels; the new point's index, or -1 when the editor is full. */
    virtual int InsertPoint(int x, int y, float leftTension, float rightTension, bool notify);
    virtual void RemovePoint(int index, bool notify);
    virtual void MovePoint(int x, int y, int index, bool notify, bool relative);
    virtual void RebuildPoints(bool notify);
    virtual void SetBipolar(bool bipolar);
    /** The point style first, then the editor's attributes (a flag left out keeps the value the
        derived editor gave it); sizes the value lists. */
    virtual void ReadAttributes(const std::vector<std::string>& parameterNames, const XmlNode* node,
                                DeclarativeUI::SShared& shared);
    virtual void SetPointCount(int count);
    virtual void SetEditedPoint(int index, bool notify);
    virtual std::unique_ptr<BendableSegment> CreateSegment(const std::string& name, int segment);
    virtual int ClampPointX(int index, int x, bool relative);

    virtual int ClampPointY(int /*index*/, int y) { return y; }

    virtual void StoreSegmentTension(int segment);
    virtual void UpdatePointPosition(int index);
    virtual void RebuildEnvelopePath();
    virtual void NotifyPointChanged(int index);
    virtual void SendValuesFrom(int index);

    int FindSegmentAt(int x) const;
    void UpdatePointPositionsFrom(int index);
    void UpdateSegmentsFrom(int index);
    void PlaceSegmentHandle(int segment);
    void SetPointsEditable(bool editable);

    /** The handle's vertical position of a point: its centre after the vertical zoom. */
    float DisplayY(int index) const;
    int PointSize() const;
    int HandleWidth() const;
    int HandleHeight() const;
    /** The envelope's bottom edge: the middle line, the bottom or half a point above it. */
    float Baseline() const;

    /**
     * The source path cut to the columns L .. L + width of clip, closed down to the baseline
     * just outside them; pointSize sets the baseline without "fill-bottom".
     */
    static juce::Path BuildClippedEnvelopePath(juce::Rectangle<int> clip, const juce::Path& source,
                                               bool bipolar, int height, bool fillBottom,
                                               int pointSize);
    void PaintEnvelope(juce::Graphics& g);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    /** The envelope, then the front drawables. */
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;

    // DraggablePoint::Owner.
    void PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> position,
                       const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint& point, int index,
                            const juce::MouseEvent& event) override;
    void PointEntered(DraggablePoint& point, int index, const juce::MouseEvent& event) override;
    void PointExited(DraggablePoint& point, int index, const juce::MouseEvent& event) override;

    void PointWheelMoved(DraggablePoint&, int, const juce::MouseEvent&,
                         const juce::MouseWheelDetails&) override
    {
    }

    float GetLastPointPosition() override { return 0.0f; }

    // IMouseBoundsScrollComp.
    DraggablePoint* GetPoint(int index) override;

    const juce::Path& GetEnvelopePath() const { return mEnvelopePath; }

    std::vector<EnvelopeListener*> mListeners;
    float mMaxTension = 10.0f;
    int32_t mHeightAtLoad = 0;
    int32_t mMinPoints = 2;
    int32_t mMaxPoints = 2;
    float mSegmentThickness = 3.0f;
    float mWidgetsScale = 1.0f;
    bool mFillBottom = true;
    bool mShowRandom = false;
    bool mRemovalPending = false;
    std::vector<float> mXValues;
    std::vector<float> mYValues;
    std::vector<float> mRandomX;
    std::vector<float> mRandomY;
    std::vector<float> mTensions;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<std::unique_ptr<RandomnessMarker>> mRandomMarkers;
    std::vector<std::unique_ptr<BendableSegment>> mSegments;
    int32_t mPointCount = 0;
    int32_t mInsertingPoint = -1;
    int32_t mEditedPoint = 0;
    int32_t mSavedEditedPoint = 0;
    bool mConstrainedLastPoint = true;
    bool mUsingRates = false;
    bool mInvertedRates = false;
    float mVerticalZoom = 1.0f;
    juce::Colour mSegmentColour;
    juce::Colour mBipolarLineColour;
    float mFillAlpha = 0.3f;
    float mAlphaMultiplier = 1.0f;
    bool mDrawGlow = true;
    bool mDrawAlpha = true;
    bool mPrettyAlpha = false;
    bool mEditable = true;
    bool mBipolar = false;
    bool mXRelative = false;
    bool mForceRelativeMove = false;
    bool mSetValueOnMouseUp = false;
    bool mHasTensions = true;
    bool mHasLevel = true;
    IntSignal mPointMovedSignal;

protected:
    juce::Path mEnvelopePath;

private:
    /** The list sizes the values may be read at: max points, bounded by the lists. */
    int UsableCount(int requested);
    std::unique_ptr<DraggablePoint> MakePoint(int index, juce::Point<int> centre);
    std::unique_ptr<RandomnessMarker> MakeMarker(int index, juce::Point<int> centre);
    void AddSegmentHandle(int segment);
    void DeleteAllHandles();
    float ClampedBend(float bend) const;
    /** A finite value in 0 .. 1 (NaN gives 0). */
    static float Unit(float value);

    bool mLoggedCountTooBig = false;
};
} // namespace Kestavo::JuceKestavoLib
