#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The attributes of a "step-sequencer" element. */
struct StepSequencerAttributes
{
    /** "max-step", the number of steps and of step sliders. */
    uint32_t mMaxStep = 0;
    /** "min-step", the shortest sequence length. */
    uint32_t mMinStep = 0;
    juce::Colour mAccentColour{0x00000000u};
    juce::Colour mCurrentColour{0x00000000u};
    juce::Colour mAxisColour{0x00000000u};
    bool mLink = true;
    bool mAccent = true;
    bool mAutoLayout = false;
    bool mGlowOnAxis = false;
    bool mDrawGradient = true;
    bool mUniformStepsColour = false;
    float mResetValue = 0.5f;
    /** Pixels before the render scale. */
    float mStepMargin = 4.0f;
    juce::Colour mGridColour{0x00000000u};
    uint32_t mHorizontalGrid = 1;
    uint32_t mVerticalGrid = 1;
    float mGradientAlpha = 0.3f;
};

/**
 * "step-sequencer": a row of step sliders (its child elements, `Slider`s such as "knob" or
 * composed `ISlider`s) edited together. A press on a step and a drag across the steps sets them
 * with the current tool (pencil, line, eraser), one edit gesture per touched step; the right
 * button in pencil mode hands the drag to the step under the pointer instead. Behind the steps
 * it draws a grid and shaded step backgrounds; in front of them the axis, a trail behind the
 * current step and the inactive steps beyond the sequence length. Steps take the current,
 * accent or normal border colour, and a linked step widens to touch the next one.
 *
 * Parameters by position, with N steps, L0 = 2 with "link" (else 1), A0 = L0 + N with "link"
 * (else L0): 0 the length (v maps to round(v (N - min) + min)), 1 the current step, L0 + i the
 * link of step i, A0 + i its accent, G0 = A0 + (N with "accent", else 1) and G0 + 1 the grid
 * column and row choices (optional).
 *
 * Slots: "SelectCurrentTool" (0 pencil, 1 line, 2 eraser), "EraseAll", "Randomize", "ShiftLeft",
 * "ShiftRight"; the edits of a slot end when it is done. @thread message
 */
class StepSequencer : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int32_t kToolPencil = 0;
    static constexpr int32_t kToolLine = 1;
    static constexpr int32_t kToolEraser = 2;
    static constexpr int32_t kToolPassThrough = 3;
    /** The most steps, as the builder's array expansion allows. */
    static constexpr uint32_t kMaxSteps = 4096;
    /** Grid columns and rows counted at most. */
    static constexpr uint32_t kMaxGridCount = 255;

    /**
     * Throws CException "Invalid number of steps, must be at least 2" below 2 steps,
     * "[StepSequencer] Not enough link parameters given", "[StepSequencer] Not enough accent
     * parameters given", "[StepSequencer] Not enough parameters given" (no current step entry),
     * "[StepSequencer] min-step is above max-step" and, for a grid choice that is no decimal
     * number, a text naming its parameter.
     */
    StepSequencer(const std::string& name, const StepSequencerAttributes& attributes,
                  DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& ids);
    ~StepSequencer() override;

    /** The seventeen attributes (element, then style; "max-step", "min-step" and "grid-color"
        required; "max-step" and "min-step" at most 4096). */
    static StepSequencerAttributes ReadAttributes(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    /** Binding, attributes, construction, MIDI learn (midi may be null), parameter options and
        tooltip. */
    static std::unique_ptr<StepSequencer> Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared,
                                                 IMidiAssignmentManager* midi);

    /** Throws "Incompatible number of steps and sliders in sequencer" unless there are N
        children; takes the first step's colours and the children's drags. */
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    /** The axis, trail, inactive steps, the base front drawables and the disabled colour. */
    void PaintFrontDrawables(juce::Graphics& g) override;
    /** The front painting goes over the step sliders. */
    void PaintHighlights(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t id) override;

    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** The step of a sequencer x: the first i with x left of step i + 1's left edge. */
    uint32_t ColumnOf(int32_t x) const;
    /** Begins the step's edit once per gesture and gives it the value (clamped to 0 .. 1). */
    void SetStep(uint32_t step, float value);

    // Slots.
    void SelectCurrentTool(int32_t tool);
    void EraseAll();
    void Randomize();
    void ShiftLeft();
    void ShiftRight();

    /** A step slider's current value: an ISlider's displayed parameter (inverted when
        reversed), a Slider's snapped value; 0 for another child. */
    float GetStepValue(uint32_t step);

    int32_t GetTool() const { return mTool; }

    uint32_t GetStepCount() const { return mAttributes.mMaxStep; }

    uint32_t GetCurrentStep() const { return mCurrentStep; }

    uint32_t GetActiveLength() const { return mActiveLength; }

    uint32_t GetColumnCount() const { return mColumnCount; }

    uint32_t GetRowCount() const { return mRowCount; }

    const std::vector<uint8_t>& GetColumnChoices() const { return mColumnChoices; }

    const std::vector<uint8_t>& GetRowChoices() const { return mRowChoices; }

    const std::vector<float>& GetLinkValues() const { return mLinkValues; }

    const std::vector<float>& GetAccentValues() const { return mAccentValues; }

    size_t GetTouchedCount() const { return mTouched.size(); }

    const StepSequencerAttributes& GetAttributes() const { return mAttributes; }

    /** The alpha factor of column line i among C columns. */
    static float ColumnLineAlpha(uint32_t line, uint32_t columns);

private:
    struct Touched
    {
        juce::Component::SafePointer<DeclarativeUI::SmartComponent> mStep;
        /** The parameter an ISlider step displayed when its edit began. */
        int32_t mParamId = -1;
        /** The sequencer began the edit (not the step's own press). */
        bool mBegun = false;
    };

    /** The index of a child among the steps; -1 for another component. */
    int32_t StepIndexOf(const DeclarativeUI::SmartComponent* component) const;
    DeclarativeUI::SmartComponent* Step(uint32_t step) const;
    /** The value of entry k of the list; 0 when it has none. */
    float EntryValue(size_t entry);
    void ApplyTool(int32_t y);
    void RefreshFromParameters();
    void UpdateSteps();
    void AutoLayout();
    /** Own drag off and unbounded movement off (take), or both given back (release). */
    void TakeChildDrags(bool take);
    /** Ends the edits of the touched steps other than `released` and empties the list. */
    void EndGestures(const DeclarativeUI::SmartComponent* released);
    void SetAllSteps(const std::vector<float>& values);

    StepSequencerAttributes mAttributes;
    std::vector<int32_t> mParamIds;
    size_t mLinkOffset;
    size_t mAccentOffset;
    size_t mGridOffset;
    int32_t mTool = kToolPencil;
    int32_t mSavedTool = kToolPencil;
    uint32_t mPressColumn = 0;
    float mPressValue = 0.0f;
    uint32_t mCurrentColumn = 0;
    float mCurrentValue = 0.0f;
    uint32_t mCurrentStep = 0;
    uint32_t mActiveLength = 0;
    std::vector<float> mLinkValues;
    std::vector<float> mAccentValues;
    std::vector<int32_t> mStepWidths;
    std::vector<Touched> mTouched;
    /** The step the current gesture began on; null outside one. */
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPressed;
    uint32_t mColumnCount;
    uint32_t mRowCount;
    std::vector<uint8_t> mColumnChoices;
    std::vector<uint8_t> mRowChoices;
    juce::Colour mStepBackground{0x00000000u};
    juce::Colour mStepBorder{0x00000000u};
    juce::Colour mStepDisabled{0x00000000u};
    /** The steps are known (UpdateAfterChildrenLoading ran): layouts before it leave them. */
    bool mLoaded = false;
    bool mStepsColoured = false;
};
} // namespace Kestavo::JuceKestavoLib
