#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/curves/points/BendableSegment.h"
#include "widgets/curves/points/DraggablePoint.h"
#include "widgets/curves/points/IMouseBoundsScrollComp.h"
#include "xml_tools.h"

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <set>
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

/** The envelope as drawn: its samples (y down, widget pixels) and where the playing voice is. */
struct ADSREnvelopeSamples
{
    std::vector<juce::Point<float>> mPoints;
    /** The stage's feedback x (the crossing of the feedback level on a curved segment). */
    float mFeedbackX = 0.0f;
    /** Whether that x is a crossing sample's (rather than a point's centre). */
    bool mCrossing = false;
};

/**
 * "adsrenvelope": one envelope of the instrument (optional delay and start level, attack, decay,
 * sustain, release, optional curve amounts of the attack, decay and release) as a curve through
 * five draggable points, with a bend handle on each curved segment whose curve role is bound.
 *
 * Parameters are bound by role (the titles of the element's "multiple_params"): sixteen roles,
 * "attack" to "release" required. Time roles share the width the sustain leaves free in equal
 * slots (four with a delay, else three), each time role taking at most one slot; level roles set
 * a point's height. Role values are in pixels for times and levels (a level is the height of the
 * point's centre above the bottom edge), plain values for curves.
 *
 * The slot "adsrenvelope_status" (a, b) switches the widget whose "index" is a + 1 between
 * behind its siblings (0), shown (1), highlighted (2) and active (3, the only state whose points
 * are shown and can be dragged). The signal "SendLastPtPosition" carries the right edge of point
 * 4 as a fraction of the parent's width. @thread message
 */
class ADSREnvelope : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlledWithParamList,
                     public DraggablePoint::Owner,
                     public BendableSegment::Owner,
                     public IMouseBoundsScrollComp
{
public:
    enum Role : int32_t
    {
        kAttack = 0,
        kDecay,
        kSustain,
        kRelease,
        kDelay,
        kAttackCurve,
        kDecayCurve,
        kReleaseCurve,
        kPeak,
        kInitialPeak,
        kReleaseLevel,
        kFeedbackCurrentPhase,
        kFeedbackPhasePosition,
        kEditedPoint,
        kAmplitudeStart,
        kFeedbackValue,
        kRoleCount
    };

    static constexpr size_t kPointCount = 5;
    static constexpr size_t kSegmentCount = 3;
    static constexpr int32_t kFeedbackNone = 3;
    static constexpr int32_t kSegmentHandleSize = 50;
    /** The grid counts above this are refused: painting loops over them. */
    static constexpr uint64_t kMaxGridLines = 4096;

    /** The role names in role order. */
    static const std::vector<std::string>& GetRoleNames();

    /** Binds the roles and checks them (CException: an unknown title, a missing required role,
        both feedback roles, a feedback phase that is not discrete); creates the five points. */
    ADSREnvelope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                 bool shiftDrag);
    ~ADSREnvelope() override;

    /** Reads the element (else its "predefined-style") and builds the widget. */
    static std::unique_ptr<ADSREnvelope> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    // SmartComponent.
    bool hitTest(int x, int y) override;
    void UpdateAfterChildrenLoading() override;
    /** Software drawing, only without feedback (type 3). */
    void PaintSmartComponent(juce::Graphics& g) override;
    /** OpenGL drawing through "common/FunctionTracer", only with a feedback type. */
    void RenderOpenGL() override;
    void LayoutChildren() override;
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;
    bool CreateSlotOnDemand(const std::string& name) override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;

    // DraggablePoint::Owner.
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> position,
                       const juce::MouseEvent& event) override;
    /** With status 2 or 3, shown and point 4's left edge above 0: (x + width) of point 4 over
        the parent's width; otherwise (or without a parent width) 0. */
    float GetLastPointPosition() override;

    // BendableSegment::Owner. Segment k runs from point k + 1 to point k + 2.
    /** The centre y of point k + 1 for k <= 2, else the height. */
    int GetPointY(int pointIndex) override;
    void SendSegmentCurve(int index, int, int, const juce::MouseEvent* event) override;
    void ApplySegmentCurve(int index) override;
    /** The handle's curve from its curve role, then the handle centred on the segment's middle
        x at the segment's height there. Nothing without a handle. */
    void UpdateSegment(int index) override;
    void OnSegmentReset(int index, bool) override;
    /** The range maximum of the first bound curve role, else 0.95. */
    float GetMaxCurve() override;
    void OnSegmentDragged(BendableSegment& segment, int index, juce::Point<int> position,
                          const juce::MouseEvent& event) override;
    void OnSegmentPressed(BendableSegment& segment, int index, juce::Point<int> position,
                          const juce::MouseEvent& event) override;
    void OnSegmentReleased(BendableSegment& segment, int index, juce::Point<int> position,
                           const juce::MouseEvent& event) override;

    // IMouseBoundsScrollComp: points 1 to 4.
    DraggablePoint* GetPoint(int index) override;

    /** Recomputes a role's value from its parameter; true when it changed. False for an
        unbound role or one outside the list. A value that is not finite becomes 0. */
    bool UpdateRoleValue(int32_t role);
    /** Places the role's point (and with a time role not alone, every later time point). */
    void PlaceRolePoint(int32_t role, bool onlyThisRole);
    /** Status, stacking order and the points' visibility; 3 also sends the last point. */
    void SetStatus(int32_t status);
    /** Emits "SendLastPtPosition" with status 2 or 3 while shown: 0.3 when point 4's left edge
        is not above 0 or a width is 0. */
    void SendLastPointPosition();

    /**
     * The envelope from point 0 to point 4: straight segments, the flat sustain of style 2, and
     * curved ones sampled once per pixel (a segment narrower than a pixel adds nothing). Both
     * renderings are made from it. Samples that would not be finite stand at the segment's end.
     */
    ADSREnvelopeSamples BuildEnvelopeSamples() const;
    /** The samples as a path. */
    juce::Path BuildEnvelopePath() const;
    /** Vertex pairs (x + half the line thickness, H - y), the feedback position and count. */
    void BuildCurveVertices();
    /** The colour of vertical grid line i (lines 0 .. horizontal grid). */
    juce::Colour GetGridLineColour(uint64_t line) const;
    void SetGridLineColour(juce::Graphics& g, uint64_t line) const;
    /** The feedback marker's centre (y down); empty without a stage 1 .. 5. */
    std::optional<juce::Point<float>> GetFeedbackMarker(const ADSREnvelopeSamples& samples) const;
    /** The allowed centre x of a dragged time point; a and b receive the controller ids of its
        own time role and, when linked, of the next one (-1 when none). */
    int ConstrainPointX(int index, int x, int32_t& a, int32_t& b, bool linked) const;
    /** The uniforms of the tracer program for this frame. */
    void SetTracerUniforms(juce::OpenGLShaderProgram& program) const;

    const std::vector<float>& GetCurveVertices() const { return mCurveVertices; }

    int32_t GetVertexCount() const { return mVertexCount; }

    juce::Point<float> GetFeedbackPosition() const { return mFeedbackPosition; }

    float GetElapsedTime() const { return mElapsedTime; }

    /** The parameters whose host gesture the running drag has open. */
    const std::set<int32_t>& GetOpenGestures() const { return mOpenGestures; }

    int32_t GetIndex() const { return mIndex; }

    void SetIndex(int32_t index) { mIndex = index; }

    int32_t GetStatus() const { return mStatus; }

    float GetRoleValue(int32_t role) const { return mRoleValues.at(static_cast<size_t>(role)); }

    bool IsRoleBound(int32_t role) const;

    DraggablePoint& GetPointAt(size_t index) const { return *mPoints.at(index); }

    /** Null when the segment has no handle. */
    BendableSegment* GetSegment(size_t index) const { return mSegments.at(index); }

    /** The centre of a point in widget pixels (integer halving of its width). */
    juce::Point<int> CentreOf(size_t index) const;

    bool HasDelay() const { return mHasDelay; }

    bool IsStartLevelMode() const { return mStartLevelMode; }

    int32_t GetSustainStyle() const { return mSustainStyle; }

    float GetSustainSize() const { return mSustainSize; }

    float GetSustainWidth() const { return mSustainWidth; }

    bool IsUsingRates() const { return mUsingRates; }

    bool IsLinearTime() const { return mLinearTime; }

    bool IsBipolar() const { return mBipolar; }

    bool IsShiftDragEnabled() const { return mShiftDrag; }

    bool AllowsCurveEdition() const { return mAllowCurveEdition; }

    bool DrawsGlow() const { return mDrawGlow; }

    bool FillsBelow() const { return mFillBelow; }

    bool HasPrettyAlpha() const { return mPrettyAlpha; }

    float GetPrettyAlphaAmount() const { return mPrettyAlphaAmount; }

    float GetLineThickness() const { return mLineThickness; }

    float GetFakeDecayReleaseCurve() const { return mFakeDecayReleaseCurve; }

    float GetFakeReleaseCurve() const { return mFakeReleaseCurve; }

    float GetWidgetsScale() const { return mWidgetsScale; }

    float GetPointSize() const { return mPointSize; }

    float GetFeedbackPointSize() const { return mFeedbackPointSize; }

    float GetFeedbackWidth() const { return mFeedbackWidth; }

    int32_t GetFeedbackType() const { return mFeedbackType; }

    uint64_t GetHorizontalGrid() const { return mHorizontalGrid; }

    uint64_t GetVerticalGrid() const { return mVerticalGrid; }

    int32_t GetReferenceHeight() const { return mReferenceHeight; }

    bool AreVerticesDirty() const { return mVerticesDirty; }

    juce::Colour GetDefaultColour() const { return mDefaultColour; }

    juce::Colour GetHighlightColour() const { return mHighlightColour; }

    juce::Colour GetGridColour() const { return mGridColour; }

    juce::Colour GetSegmentColour() const { return mSegmentColour; }

    juce::Colour GetFeedbackColour() const { return mFeedbackColour; }

    float GetDragReferenceX() const { return mDragReferenceX; }

private:
    /** "feedback-color", "feedback-width", "feedback-point-size", "point-size",
        "feedback-type" (an unknown type throws). */
    void ReadFeedbackAttributes(const XmlNode* node, const XmlNode* style,
                                DeclarativeUI::SShared& shared);
    /** Sets the points' visibility for the current status. */
    void ShowPointsForStatus();
    /** Width of the time slots' share of the widget. */
    float TimeSlotsWidth() const;
    void SetPointDotColour(juce::Colour colour);
    /** The curve amount of the segment that ends at point j (1 .. 4). */
    float SegmentCurve(int point) const;
    /** The curve colour: the disabled look's colour when disabled, else by status (software) or
        the foreground colour (OpenGL). */
    juce::Colour CurveColour(bool byStatus) const;
    /** Writes a role's parameter, opening its host gesture at the drag's first write. */
    void WriteRole(int32_t role, float value, bool notify);
    /** "ParameterValueChangedWithParamId" for the role's parameter, when it exists. */
    void EmitRole(int32_t role);
    void CloseGestures();
    float StageCurve(int endPoint) const;
    int32_t mStatus = 3;
    juce::Colour mDefaultColour{0x4C6551D0u};
    juce::Colour mHighlightColour{0x0000A8FFu};
    bool mDrawGlow = true;
    bool mFillBelow = true;
    bool mPrettyAlpha = true;
    float mPrettyAlphaAmount = 0.3f;
    float mFakeDecayReleaseCurve = 0.0f;
    float mFakeReleaseCurve = 0.0f;
    float mLineThickness = 4.0f;
    int32_t mIndex = 0;
    int32_t mReferenceHeight = 1;
    float mDragReferenceX = 0.0f;
    float mWidgetsScale = 1.0f;
    std::array<float, kRoleCount> mRoleValues{};
    std::array<std::unique_ptr<DraggablePoint>, kPointCount> mPoints;
    // Owned through the smart-child list.
    std::array<BendableSegment*, kSegmentCount> mSegments{};
    juce::Colour mSegmentColour{0x00FFFFFFu};
    bool mUsingRates = false;
    bool mLinearTime = true;
    bool mHasDelay = false;
    bool mStartLevelMode = false;
    int32_t mSustainStyle = 0;
    float mSustainSize = 0.0f;
    float mSustainWidth = 0.0f;
    bool mAllowCurveEdition = false;
    juce::Colour mGridColour{0x00FFFFFFu};
    uint64_t mHorizontalGrid = 1;
    uint64_t mVerticalGrid = 1;
    std::vector<float> mCurveVertices;
    int64_t mLastFrameStamp = 0;
    float mElapsedTime = 0.0f;
    float mFeedbackWidth = -1.0f;
    float mFeedbackPointSize = 10.0f;
    float mPointSize = 20.0f;
    juce::Colour mFeedbackColour{0xFFFFFFFFu};
    int32_t mVertexCount = 0;
    bool mVerticesDirty = true;
    juce::Point<float> mFeedbackPosition;
    int32_t mFeedbackType = kFeedbackNone;
    bool mShiftDrag = false;
    bool mBipolar = false;
    boost::signals2::signal<void(double)> mLastPointSignal;
    bool mFirstFrame = true;
    std::set<int32_t> mOpenGestures;
};
} // namespace Kestavo::JuceKestavoLib
