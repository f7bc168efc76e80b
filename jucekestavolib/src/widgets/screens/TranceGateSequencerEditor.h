#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/DragGestures.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "trance-gate-sequencer-editor": a gate sequence of 2 to 32 steps drawn as a ring of segments
 * clockwise from 12 o'clock. A step is on or off; link i ties step i to step i + 1 so that both
 * gate as one, drawn as one arc. A left press switches an off step on, a right press switches an
 * on step off, a left click without drag on an on step switches it off; a drag around the ring
 * draws (from an off step), ties (from an on step) or erases (right button) the steps it
 * crosses, one neighbour at a time, and dragging back over them restores them.
 *
 * Parameters by position: 0 the steps (data, 32 bytes of 0/1), 1 the links (data, 32 bytes),
 * 2 the length (31 items: length - 2), 3 the current step, 4 and 5 rotation triggers (left,
 * right: a value of 1 or more rotates); 0 to 2 are required. Every edit writes the steps, the
 * links and the length with notification, and the view follows what comes back.
 * Only points inside a step's segment belong to the component. @thread message
 */
class TranceGateSequencerEditor : public DeclarativeUI::SmartComponent,
                                  public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr int32_t kMaxSteps = 32;
    static constexpr int32_t kMinSteps = 2;
    static constexpr float kGap = 0.018849557f;
    static constexpr float kInnerProportion = 0.8f;

    enum Role : size_t
    {
        kStepsRole = 0,
        kLinksRole,
        kLengthRole,
        kCurrentStepRole,
        kRotateLeftRole,
        kRotateRightRole,
        kRoleCount
    };

    enum DragMode : int32_t
    {
        kNoDrag = 0,
        kDraw = 1,
        kTie = 2,
        kErase = 3,
    };

    struct Sequence
    {
        int32_t mLength = kMaxSteps;
        std::array<uint8_t, kMaxSteps> mSteps{};
        std::array<uint8_t, kMaxSteps> mLinks{};

        bool operator==(const Sequence& other) const
        {
            return mLength == other.mLength && mSteps == other.mSteps && mLinks == other.mLinks;
        }
    };

    struct StepRecord
    {
        float mEndAngle = 0.0f;
        juce::Path mStepShape;
        juce::Path mGateShape;
    };

    /** The roles' names, for messages. */
    static const std::vector<std::string>& RoleNames();

    /** ids: the parameters by position (missing ones unbound). */
    TranceGateSequencerEditor(const std::string& name,
                              DeclarativeUI::IParameterControllerGenerator* generator,
                              const std::vector<int32_t>& ids);
    ~TranceGateSequencerEditor() override;

    static std::unique_ptr<TranceGateSequencerEditor>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** The six colours: "step-off-color", "step-on-color", "step-hover-color",
        "step-hover-on-color" (default: the hover colour read), "step-current-color-on" and
        "step-current-color-off"; an absent one keeps its value. */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateViewFromModel(int32_t id) override;

    /** Step and gate shapes for the current size and segment count; the gate arcs only when
        linksOnly. */
    void RebuildShapes(bool linksOnly);
    /** Writes steps (parameter 0) and links (1) as 32-byte data and the length as item
        length - 2 of parameter 2, each with notification; between a press and its release
        inside one gesture per parameter. */
    void StoreSequence();
    void RotateSequenceLeft();
    void RotateSequenceRight();
    /** Repeats the first `length` steps and links after them (no tie across the seam) when the
        ring has at most 16 steps; the length doubles. */
    void DuplicateSequence();

    /** The step whose segment holds the point; none outside the ring. */
    std::optional<int32_t> StepAt(juce::Point<int> point) const;
    /** The step under the angle of a point around the centre (the last one past every end). */
    int32_t StepAtAngle(juce::Point<int> point) const;

    const Sequence& GetSequence() const { return mSequence; }

    int32_t GetSegmentCount() const { return mSegmentCount; }

    int32_t GetCurrentStep() const { return mCurrentStep; }

    const std::array<StepRecord, kMaxSteps>& GetStepRecords() const { return mRecords; }

    std::optional<int32_t> GetHoveredStep() const { return mHovered; }

    DragMode GetDragMode() const { return mDragMode; }

    juce::Colour GetStepOffColour() const { return mStepOff; }

    juce::Colour GetStepOnColour() const { return mStepOn; }

    juce::Colour GetHoverColour() const { return mHover; }

    juce::Colour GetHoverOnColour() const { return mHoverOn; }

    juce::Colour GetCurrentOnColour() const { return mCurrentOn; }

    juce::Colour GetCurrentOffColour() const { return mCurrentOff; }

private:
    /** The integer value of a bound role; none when the role is unbound or not finite. */
    std::optional<int32_t> IntegerValue(Role role);
    void ReadData(Role role, std::array<uint8_t, kMaxSteps>& target);
    void ReadLength();
    void SetStep(int32_t step, bool on);
    /** Clears link step - 1 (when there is one) and link step. */
    void ClearLinksAround(int32_t step);
    void AcceptDragMove(int32_t step, bool rightButton);
    void RestoreFromSnapshot(int32_t step, bool backward);
    /** Disabled (itself or a parent) and not reacting to the mouse then. */
    bool IgnoresMouse() const;
    void ExcludeFromClip(juce::Graphics& g, const juce::Path& shape) const;
    juce::Path PieSegment(float from, float to) const;

    Sequence mSequence;
    int32_t mSegmentCount = kMaxSteps;
    int32_t mCurrentStep = 0;
    std::array<StepRecord, kMaxSteps> mRecords;
    DragMode mDragMode = kNoDrag;
    bool mBackward = false;
    bool mReverting = false;
    std::optional<int32_t> mHovered;
    std::optional<int32_t> mPressed;
    bool mPressedWasOn = false;
    bool mPressedWithLeft = false;
    Sequence mSnapshot;
    juce::Colour mStepOff{0xFF000000u};
    juce::Colour mStepOn{0xFF0000FFu};
    juce::Colour mHover{0xFF00FFFFu};
    juce::Colour mHoverOn{0xFF00FFFFu};
    juce::Colour mCurrentOn{0xFFFFC0CBu};
    juce::Colour mCurrentOff{0xFFFFC0CBu};
    /** Set from a press to its release: the drawing's writes join its gestures. */
    bool mInGesture = false;
    DragGestures mGestures{[this](int32_t id) -> DeclarativeUI::IParameterController&
                           { return GetController(id); }};
};
} // namespace Kestavo::JuceKestavoLib
