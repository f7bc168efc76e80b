#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/curves/FunctionPoints.h"
#include "widgets/curves/points/BendableSegment.h"
#include "widgets/curves/points/DraggablePoint.h"
#include "widgets/screens/LooperPin.h"
#include "widgets/screens/LooperPinAttributes.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace juce
{
class OpenGLShaderProgram;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class CopyBlockComponent;
class OpenGLRenderedSmartComponent;

/** The function editor's GUI XML attributes with their defaults; the loop pins' come first. */
struct FunctionEditorAttributes : public LooperPinAttributes
{
    enum FeedbackType : int32_t
    {
        kSmoothScanner = 0,
        kHardScanner = 1,
        kVerticalBar = 2,
        kPoint = 3,
    };

    /** The editor's attributes, then the loop pins' over the defaults. Throws CException for an
        unknown "feedback-type"; "points-limit" is limited to 2 .. 72 with a warning. */
    void ReadFunctionEditorAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    bool mEdgeContinuity = true;
    float mResetValue = 0.0f;
    juce::Colour mPointColour{0xFFFFFFFFu};
    juce::Colour mUnselectedFillPointColour{0xFFFFFFFFu};
    juce::Colour mSelectedFillPointColour{0xFFFFFFFFu};
    juce::Colour mPointSpecificColour{0xFF7FFF00u};
    juce::Colour mCurveColour{0xFFFF0000u};
    juce::Colour mGridColour{0xFFD3D3D3u};
    juce::Colour mFeedbackColour{0xFFFFFFFFu};
    /** Unscaled pixels; half of it, scaled, is the margin. */
    int32_t mPointSize = 40;
    float mPointBorderSize = 2.0f;
    bool mSelectedPointCircleAround = true;
    int32_t mFeedbackPointSize = 35;
    int32_t mSegmentHandleSize = 30;
    int32_t mPointsLimit = 32;
    float mMaxTension = 1000.0f;
    bool mIsSamplePath = false;
    bool mStereoFeedback = false;
    /** Pixels unscaled; negative: a tenth of the width. */
    float mFeedbackWidth = -1.0f;
    bool mMidiCurve = false;
    int32_t mFeedbackTypeValue = kSmoothScanner;
};

/**
 * A function of x on [0, 1] drawn out of break points with bendable segments: periodic with
 * "edge-continuity", else from the left edge to the right edge, or an envelope with a sustain
 * point (mode 1) or a loop (mode 2) between two pins. The points and their handles are the
 * FunctionPoints model's, the handles children of a point container over the editor; the grid is
 * painted in software, the curve with its glow and the playback feedback through the shader
 * "common/FunctionTracer". Where the function is stored is the derived class's (CommitFunction).
 * @thread message (RenderOpenGL: the OpenGL pass holding the message-manager lock)
 */
class FunctionEditor : public DeclarativeUI::SmartComponent,
                       public FunctionEditorAttributes,
                       public DeclarativeUI::IViewControlledWithParamList,
                       public DraggablePoint::Owner,
                       public BendableSegment::Owner,
                       public LooperPin::Owner,
                       public ScreenProperty
{
public:
    enum Role : int32_t
    {
        kHorizontalGrid = 0,
        kVerticalGrid,
        kSnapToGrid,
        kSustainPoint,
        kLoopStartPoint,
        kTensionMode,
        kFeedbackPhase,
        kFeedbackNextSegmentIndex,
        kFeedbackPhaseAdditional,
        kFeedbackNextSegmentIndexAdditional,
        kBipolar,
        kDrawMode,
        kCurrentPresetPath,
        kFunctionData,
        kRoleCount,
    };

    /** The blob holds this many points. */
    static constexpr int32_t kMaximumPoints = 72;
    static constexpr size_t kVertexPadding = 128;
    /** The drawing cursor: a side of 30 pixels, the symbol font's pencil. */
    static constexpr int kCursorSize = 30;
    static constexpr juce::juce_wchar kPencilGlyph = 0xE9FE;

    /** The fourteen role names in order. */
    static const std::vector<std::string>& RoleNames();

    /**
     * roleNames: the editor's roles, RoleNames() without "function-data" or with it. Throws
     * CException for the attribute faults, a missing role 8 or 9 with "stereo-feedback" and grid
     * items of roles 0 and 1 that are not decimal integers from 1 to 255.
     */
    FunctionEditor(const std::string& name, const XmlNode* node, DeclarativeUI::SShared& shared,
                   const std::vector<std::string>& roleNames,
                   const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~FunctionEditor() override;

    /** Writes the function to the model. */
    virtual void CommitFunction() = 0;

    // The gestures: a background press adds a point and drags it (or draws, in a drawing mode),
    // Ctrl-drag selects with a rubber band, the right button opens the menus.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /** Backspace and Delete delete the selected points and are consumed; nothing else is. */
    bool keyPressed(const juce::KeyPress& key) override;

    void UpdateAfterChildrenLoading() override;
    /** The grid, after the component's own painting. */
    void PaintSmartComponent(juce::Graphics& g) override;
    /** Mode 1: the sustain line; mode 2: the loop band; mode 0: nothing. */
    void PaintFrontDrawables(juce::Graphics& g) override;
    void RenderOpenGL() override;
    void LayoutChildren() override;
    void NotifyShowingChanged(bool showing) override;
    bool CreateSlotOnDemand(const std::string& name) override;
    bool CreateSignalOnDemand(const std::string& name) override;
    void UpdateViewFromModel(int32_t id) override;

    // The handles' callbacks; the gestures act on them.
    void PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> position,
                       const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint& point, int index,
                            const juce::MouseEvent& event) override;
    void PointEntered(DraggablePoint& point, int index, const juce::MouseEvent& event) override;
    void PointExited(DraggablePoint& point, int index, const juce::MouseEvent& event) override;
    int GetPointY(int pointIndex) override;
    void SendSegmentCurve(int index, int, int, const juce::MouseEvent* event) override;
    void ApplySegmentCurve(int index) override;
    void UpdateSegment(int index) override;
    void OnSegmentReset(int index, bool) override;
    /** "max-tension". */
    float GetMaxCurve() override;
    void OnSegmentDragged(BendableSegment& segment, int index, juce::Point<int> position,
                          const juce::MouseEvent& event) override;
    void OnSegmentPressed(BendableSegment& segment, int index, juce::Point<int> position,
                          const juce::MouseEvent& event) override;
    void PinPressed(int pinIndex) override;
    void PinReleased(int pinIndex) override;
    void PinDragged(int pinIndex, juce::Point<int> position) override;

    /** Throws CException (nothing changed) for mode 1 without "sustain-point" and mode 2
        without "sustain-point" and "loopstart-point". */
    void SetEnvelopeMode(int32_t mode);
    void SetSustainIndex(uint32_t index);
    void SetLoopStartIndex(uint32_t index);
    void ReadLoopIndexFromParam(int32_t role);
    void RefreshPointColours();
    void ResetFunction(bool addDefaultPoints);
    void AddPointAt(int x, int y, bool bypassSnap);
    void DoubleCurve();
    /** -1 backwards, anything else forwards. */
    void Shift(int direction);
    void MirrorVertical();
    void MirrorHorizontal();
    void PlacePins();

    /** The ends of a non-periodic function are refused; the last point left resets the function. */
    void DeletePoint(int index);
    /** Points that DeletePoint refuses leave the selection, so it always ends. */
    void DeleteSelectedPoints();
    void ClearSelection();
    /** Draws the mode's shape in the grid column under the event. */
    void DrawGesture(const juce::MouseEvent& event);

    // The menus: filled into a menu, their results applied.
    void FillBackgroundMenu(juce::PopupMenu& menu);
    void ApplyBackgroundMenuResult(int result);
    void FillPointMenu(juce::PopupMenu& menu, int index);
    void ApplyPointMenuResult(int result, int index);
    /** Shown synchronously with the nearest look-and-feel; the results applied. */
    void ShowBackgroundMenu();
    void ShowPointMenu(int index);

    const std::vector<DraggablePoint*>& GetSelectedPoints() const { return mSelectedPoints; }

    const std::vector<BendableSegment*>& GetSelectedSegments() const { return mSelectedSegments; }

    DraggablePoint* GetDraggedPoint() const { return mDraggedPoint; }

    int32_t GetDraggedPin() const { return mDraggedPin; }

    bool IsMenuShowing() const { return mMenuShowing; }

    /** The grid line colour of vertical line i for the grid shown. */
    juce::Colour GridLineColour(int i) const;
    /** The feedback square's centre, main or second; false when none. */
    bool FeedbackSquareCentre(bool main, juce::Point<float>& centre) const;
    /** The tracer's uniforms of this frame (the program is current). */
    void SetTracerUniforms(juce::OpenGLShaderProgram& program) const;

protected:
    /** The parameter of a role; -1 when unbound. */
    int32_t RoleId(int32_t role) const;

    bool IsBound(int32_t role) const { return RoleId(role) != -1; }

    /** Parents the handles in the point container, segment handles behind the others, and gives
        each segment handle "curve-color". */
    void AdoptHandles(const FunctionPoints::HandleList& handles);
    /** The margin and the screen geometry of the editor and the model at the render scale. */
    void UpdateGeometry();

    FunctionPoints mPoints;
    bool mUpdatingFromModel = false;
    bool mSuppressCommit = false;
    bool mCurveDirty = true;
    std::vector<DraggablePoint*> mSelectedPoints;
    std::vector<BendableSegment*> mSelectedSegments;
    DraggablePoint* mDraggedPoint = nullptr;

private:
    friend class FunctionEditorTestAccess;

    void ReadGridChoices(int32_t role, std::vector<uint8_t>& choices);
    /** The grid choice of a grid role's value. */
    uint8_t GridChoice(int32_t role, const std::vector<uint8_t>& choices);
    void PlacePin(LooperPin& pin, uint32_t index, bool rightEdge);
    /** index / ("points-limit" - 1), 0 when that is 0. */
    float IndexValue(uint32_t index) const;
    void MakeDrawingCursor();
    /** The outline colour of the point at an index: the sustain, loop start or point colour. */
    juce::Colour OutlineColourOf(uint32_t index) const;
    void SetPointLook(DraggablePoint& point, juce::Colour fill, std::optional<bool> ring = {});
    bool IsSelected(const DraggablePoint* point) const;
    bool IsSelected(const BendableSegment* segment) const;
    /** The parameter of the index role begins a gesture at its first write in a pin drag. */
    void BeginPinGesture(int32_t role);
    void EndPinGestures();

    bool mSelectionJustCleared = false;
    bool mMenuShowing = false;
    bool mForwardingDrag = false;
    juce::Rectangle<int> mRubberBand;
    int32_t mLastDrawColumn = 0;
    bool mDrawingInProgress = false;
    int32_t mDraggedPin = -1;
    std::vector<int32_t> mPinGestures;

    std::vector<uint8_t> mGridXChoices;
    std::vector<uint8_t> mGridYChoices;
    uint8_t mShownGridX = 16;
    uint8_t mShownGridY = 1;
    bool mBipolarDisplay = false;
    int32_t mMode = 0;
    uint32_t mSustainIndex = 0;
    uint32_t mLoopStartIndex = 0;
    juce::Colour mSustainColour;
    juce::Colour mLoopStartColour;
    int32_t mDrawMode = 0;
    float mFeedbackPhase = 0.0f;
    float mFeedbackPhase2 = 0.0f;
    int32_t mFeedbackSegment = 0;
    int32_t mFeedbackSegment2 = 0;
    std::unique_ptr<LooperPin> mStartPin;
    std::unique_ptr<LooperPin> mEndPin;
    std::unique_ptr<OpenGLRenderedSmartComponent> mPointContainer;
    std::string mPresetRootFolder;
    CopyBlockComponent* mCopyBlock = nullptr;
    juce::Image mCursorImage;
    juce::MouseCursor mDrawingCursor;
    boost::signals2::signal<void()> mFunctionReset;

    std::vector<float> mCurveVertices;
    int32_t mVertexCount = 0;
    float mRenderTime = 0.0f;
    bool mFirstFrame = true;
    int64_t mLastFrameTime = 0;
    // This frame's values, for the uniforms.
    float mFrameThickness = 1.0f;
    float mFrameGlowSize = 0.0f;
    float mFrameFeedbackWidth = 1.0f;
    float mFrameFeedbackX0 = 0.0f;
    float mFrameFeedbackX1 = 0.0f;
    float mFrameMarginBottom = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
