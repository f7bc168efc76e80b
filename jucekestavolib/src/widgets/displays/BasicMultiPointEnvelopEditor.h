#pragma once

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/DragGestures.h"
#include "DeclarativeUI/core/SShared.h"
#include "widgets/displays/IMultiPointEnvelopeEditor.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IUndoSystem;

/**
 * The multi-segment envelope editor of the GUI XML ("multisegment"), bound to parameters by
 * position: point i's x at 2i and y at 2i + 1 (x at i "without-level"), segment i's tension at
 * 2 x max points + i; the random amounts and the roles (point count, edited point and its x and
 * y, bipolar, first-last link, snapping, zoom, playhead) are found by name anywhere in the list
 * (the point count also by the title of its entry).
 * Every write is a normalized value without notification; adding or removing a point is one undo
 * step of the preset manager's history when there is one. Stacked editors take a display mode
 * (0 .. 3) from the "Status" slot; only mode 3 is edited. A grid, magnetic snapping to it and a
 * playhead marker on the curve are drawn around the envelope. @thread message
 */
class BasicMultiPointEnvelopEditor : public IMultiPointEnvelopeEditor,
                                     public DeclarativeUI::IViewControlled
{
public:
    /** The handle of a segment without tension: placed like the others, never drawn or
        clicked. */
    class NotBendableSegment : public IMultiPointEnvelopeEditor::BendableSegment
    {
    public:
        NotBendableSegment(const std::string& name, IMultiPointEnvelopeEditor& editor, int index);

        void mouseEnter(const juce::MouseEvent&) override {}

        void mouseExit(const juce::MouseEvent&) override {}

        void mouseDown(const juce::MouseEvent&) override {}

        void mouseDrag(const juce::MouseEvent&) override {}

        void mouseUp(const juce::MouseEvent&) override {}

        void mouseDoubleClick(const juce::MouseEvent&) override {}

        void PaintSmartComponent(juce::Graphics&) override {}
    };

    /** The largest "grid-size" and "grid-size-y". */
    static constexpr int32_t kMaximumGridSize = 1024;
    /** The name the point count parameter must have, whole. */
    static constexpr const char* kPointCountName = "EnvelopLastActivePointIndex";

    BasicMultiPointEnvelopEditor(const std::string& name,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& ids);
    ~BasicMultiPointEnvelopEditor() override;

    /**
     * The factory of "multisegment" and of editors derived from this one (constructed from the
     * name, the generator and the ids): the parameter attributes, the editor, its attributes.
     */
    template <class Editor = BasicMultiPointEnvelopEditor>
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(const DeclarativeUI::WidgetRequest& request)
    {
        const DeclarativeUI::ParamAttributes attributes = DeclarativeUI::ReadParamAttributes(
            request.mNode, request.mName, request.mShared, "param");
        auto editor = std::make_unique<Editor>(
            request.mName, request.mShared.GetParameterControllerGenerator(), BoundIds(attributes));
        editor->ReadRequestAttributes(request, attributes);
        return editor;
    }

    /** The "multiple_params" ids in order, else the "param" one. */
    static std::vector<int32_t> BoundIds(const DeclarativeUI::ParamAttributes& attributes);
    /** ReadAttributes with the bound parameters' names, then the node's parameter options. */
    void ReadRequestAttributes(const DeclarativeUI::WidgetRequest& request,
                               const DeclarativeUI::ParamAttributes& attributes);

    // Parameter values by id: the controller's value, 0 for an unbound id.
    virtual float GetXParamValue(int32_t id);
    virtual float GetYParamValue(int32_t id);
    /** Builds the point and tension positions; std::logic_error below 2 points or 1 segment. */
    virtual void BuildParamLists();
    virtual void SetMode(int mode);
    virtual void SendLastPointPosition();
    /** Writes the edited point role (item edited point) and tells "DiscreteParameterValueChanged".
     */
    void SendEditedPoint();

    // The model.
    int GetModelPointCount() override;
    float GetModelPointX(int index) override;
    float GetModelPointY(int index) override;
    float GetModelTension(int segment) override;
    float GetModelRandomX(int index) override;
    float GetModelRandomY(int index) override;
    float PixelToNormalizedX(int x, int previousIndex) override;
    float PixelToNormalizedY(int y) override;
    int PointXToPixel(int index) override;
    int PointYToPixel(int index) override;
    void SendPointValues(int index) override;
    void SendPointCount() override;
    void SendTension(int segment) override;
    void SendRandomAmounts(int index) override;
    void SendAddedPoint(int index) override;
    void SendRemovedPoint(int index) override;
    void OnPointInserted(int index) override;
    void OnPointRemoved(int index) override;
    bool CanRemoveLastPoint() override;

    // Editing. Points built while the editor is not edited (modes 0 to 2) stay hidden.
    void RebuildPoints(bool notify) override;
    void SetPointCount(int count) override;
    void MovePoint(int x, int y, int index, bool notify, bool relative) override;
    void SetBipolar(bool bipolar) override;
    void ReadAttributes(const std::vector<std::string>& parameterNames, const XmlNode* node,
                        DeclarativeUI::SShared& shared) override;
    void SetEditedPoint(int index, bool notify) override;
    std::unique_ptr<BendableSegment> CreateSegment(const std::string& name, int segment) override;
    int ClampPointX(int index, int x, bool relative) override;
    int ClampPointY(int index, int y) override;
    void StoreSegmentTension(int segment) override;
    void UpdatePointPosition(int index) override;
    void NotifyPointChanged(int index) override;
    void PointDoubleClicked(DraggablePoint& point, int index,
                            const juce::MouseEvent& event) override;

    /** Grid lines, the envelope, the playhead marker, then the front drawables. */
    void PaintSmartComponent(juce::Graphics& g) override;

    /** A bound parameter changed; -1 reads every point again. */
    void UpdateViewFromModel(int32_t id) override;

    /** The playhead marker's area: empty while none is shown. */
    juce::Rectangle<float> GetPlayheadBounds() const;

    /** The parameter id at a position of the list; -1 outside it or where nothing is bound. */
    int32_t IdAt(int32_t position) const;

    // Positions in the parameter list; -1 where there is none.
    float mSnapTolerance = 0.2f;
    std::vector<int32_t> mPointParams;
    std::vector<int32_t> mTensionParams;
    std::vector<int32_t> mRandomParams;
    int32_t mPointCountRole = -1;
    int32_t mEditedPointRole = -1;
    int32_t mEditedXRole = -1;
    int32_t mEditedYRole = -1;
    int32_t mBipolarRole = -1;
    int32_t mAddedPointRole = -1;
    int32_t mRemovedPointRole = -1;
    int32_t mLinkRole = -1;
    bool mInvertLink = false;
    int32_t mSnapRole = -1;
    int32_t mScaleRole = -1;
    float mGridAlpha = 0.08f;
    float mSnapAlphaFactor = 2.5f;
    float mQuarterLineFactor = 2.8f;
    int32_t mPlayheadPointRole = -1;
    int32_t mPlayheadPhaseRole = -1;
    int32_t mPlayheadPoint = 0;
    float mPlayheadPhase = 0.0f;
    bool mLinkFirstLast = false;
    bool mZeroFirstLast = false;
    bool mSnapOn = false;
    int32_t mGridColumns = -1;
    int32_t mGridRows = -1;
    bool mDisplayGrid = true;
    bool mZeroLastY = false;
    bool mUpdatingParamBlock = false;
    bool mDisplayPlayhead = false;
    std::string mSustainPointImage;
    int32_t mIndex = 1;
    int32_t mMode = 3;
    juce::Colour mActiveColour{0x00FFFFFFu};
    juce::Colour mDisplayColour{0x00FFFFFFu};
    juce::Colour mHighlightColour{0x00FFFFFFu};
    boost::signals2::signal<void(double)> mSendLastPtPositionSignal;
    DeclarativeUI::SmartComponent::IntSignal mIsFirstPointSelectedSignal;
    DeclarativeUI::SmartComponent::IntSignal mIsLastPointSelectedSignal;

    /** From here to the release, every parameter written opens its host gesture at its first
        write; the release ends them all. */
    void EditGestureStarted() override;
    void EditGestureEnded() override;

protected:
    /** The value of a bound position, else fallback. */
    float ValueAt(int32_t position, float fallback) const;
    /** Writes a bound position without notification, inside the edit gesture when one runs;
        an unbound one is left alone. */
    void WriteAt(int32_t position, float value);
    /** Opens the parameter's host gesture when an edit gesture runs and it has none yet. */
    void JoinEditGesture(int32_t id);
    /** Whether a load is in progress for the parameter's controller (none: false). */
    bool IsLoading(int32_t id) const;
    /** The preset manager's preset-loading flag; false without a preset manager. */
    bool IsPresetLoading() const;
    /** The preset manager's undo history; null without one. */
    IUndoSystem* GetUndoSystem() const;

private:
    void RegisterEditorSignalsAndSlots();
    void FindRoles(const std::vector<std::string>& parameterNames);
    /** Puts the end point `to` on the y (and writes, places, notifies) of `from`. */
    void CopyEndY(int from, int to);
    /** Snaps a pixel to the nearest of `divisions` lines over `extent` within the tolerance; the
        position in line units. */
    float SnappedUnits(int pixel, int extent, int divisions) const;
    void SetPlayhead(int32_t point, float phase);
    void RepaintArea(juce::Rectangle<float> area);
    /** The edit between a begin and an end of the undo history's transaction named name. */
    template <class Edit> void AsOneUndoStep(const std::string& name, Edit edit);

    bool mLoggedNoPointCount = false;
    bool mInEditGesture = false;
    DragGestures mGestures{[this](int32_t id) -> DeclarativeUI::IParameterController&
                           { return GetController(id); }};
};
} // namespace Kestavo::JuceKestavoLib
