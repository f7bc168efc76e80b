#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "math/mapping/ValueRange.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class IParameterControllerGenerator;
class SShared;
} // namespace DeclarativeUI

/** The look and drag axis of a stand-alone slider ("style"). Only the horizontal styles (4 to 6)
    drag horizontally. */
enum SliderStyle : int32_t
{
    kRotaryKnob = 0,
    kVerticalFader = 1,
    kVerticalBar = 2,
    kVerticalFaderAndBar = 3,
    kHorizontalFader = 4,
    kHorizontalBar = 5,
    kHorizontalFaderAndBar = 6,
    kDraggableText = 7,
    kDraggableIcon = 8,
};

/** What Slider::ReadAttributes reads from a "knob" or "fader" element; the constructor copies it.
 */
struct SliderAttribute
{
    /** The image or strip, constants resolved; empty: none. */
    std::string mImagePath;
    /** Frames of the strip; 0 or 1: a single image. */
    int32_t mImageCount = 0;
    SliderStyle mStyle = kRotaryKnob;
    /** Replaces the parameter's value mapping when mHasCustomMapping. */
    MappingTools::ValueRange mValueRange;
    /** Decimals of the typed and shown plain value; -1 none. */
    int32_t mPrecision = -1;
    /** Decimals while fine tuning; -1 the precision's. */
    int32_t mFinePrecision = -1;
    /** Milliseconds of the glide back to the default after a release; -1 or 0 off. */
    int32_t mResetTimeMs = -1;
    /** Pixels (at the loaded height) of the fader cursor a press must miss to jump. */
    int32_t mFaderCursorSize = 0;
    /** The slider shows and sets 1 - value. */
    bool mStyleReverse = false;
    bool mHasCustomMapping = false;
    /** Added to the item index in texts of discrete parameters. */
    int32_t mDiscreteValueOffset = 0;
    /** Start of bars, as a fraction of the length (from the top for the knob's and the icon's
        bar). */
    float mOrigin = 0.0f;
    /** Ctrl or right-button drags use the fine sensitivity. */
    bool mFineTune = true;
    /** The value follows the pointer one to one. */
    bool mFollowMouse = false;
    /** The pointer is hidden and unbounded while a mouse drags. */
    bool mUnboundedDrag = true;
    /** Drags past one end wrap to the other. */
    bool mCircular = false;
    bool mShowGhost = false;
    /** Bar thickness as a fraction of the cross size; values outside 0 .. 1 mean 1. */
    float mInnerWidth = 1.0f;
    /** Horizontal travel of a vertical fader's cursor, in pixels at the loaded height. */
    int32_t mShift = 0;
    /** Pixels (at the loaded height) a vertical fader's cursor travels past the top and the
        bottom. */
    int32_t mCroppingMin = 0;
    int32_t mCroppingMax = 0;
};

/** The ids a slider element binds: the "param" attribute's first, then the listed ones. */
std::vector<int32_t> SliderParamIds(const DeclarativeUI::ParamAttributes& params);

/** What the pointer's return after an unbounded drag depends on, in widget pixels. */
struct SliderMarkerGeometry
{
    SliderStyle mStyle = kRotaryKnob;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    /** The snapped value. */
    float mValue = 0.0f;
    int32_t mFaderCursorSize = 0;
    /** A single cursor image (no strip) exists. */
    bool mHasCursorImage = false;
    /** Slider::GetCursorBounds of that image at the value. */
    juce::Rectangle<int> mCursorBounds;
};

/**
 * The stand-alone slider of GUI XML ("knob", "fader"): one parameter edited by dragging, clicks,
 * double clicks and, in the text style, typing; drawn as an image strip, faders, bars, a text or a
 * moving glyph as its SliderStyle says. Values are normalized; "style-reverse" mirrors what the
 * slider shows and sets. Parameter index -1 is the selected (or first) parameter.
 *
 * Some callers name the parameter binding's operations differently; the names here hold:
 * SwitchParam (SelectController), ResetAllToDefault (ResendAllValues), OnParamValueChanged
 * (SetParamDataValue: the ghost value), GetWidgetValueText (GetValueString).
 *
 * Exceptions never leave a JUCE callback: they are caught and logged on "gui". @thread message
 */
class Slider : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlled,
               public juce::TextEditor::Listener
{
public:
    using DoubleDoubleSignal = boost::signals2::signal<void(double, double)>;

    /** The glide back to the default: ceil(time / 10) ticks at most 10 ms apart, the last on the
        default. @thread message */
    class TimerReset : public juce::Timer
    {
    public:
        explicit TimerReset(Slider& owner)
            : mOwner(owner)
        {
        }

        ~TimerReset() override { stopTimer(); }

        void timerCallback() override;

        Slider& mOwner;
        int32_t mResetTime = 0;
        int32_t mRemaining = 0;
        float mStartValue = 0.0f;
    };

    /**
     * The widget of a "knob" or "fader" element: its parameters (one is required), the
     * attributes, the image ("Can't find image strip <path> for slider <name>" or "Can't find
     * image <path> for slider <name>"), "focused-bg-color" with "focused-border-color",
     * "type-value", the size of its image, then the binding, MIDI learn (midi may be null) and
     * the tooltip. Failures are CException.
     */
    static std::unique_ptr<Slider> Create(const XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared,
                                          IMidiAssignmentManager* midi);

    /**
     * The attributes of the element, then of its predefined style. An unknown "style" is logged on
     * "description" and gives kRotaryKnob. Numbers are read in the C locale; those that are not
     * finite or do not fit their type throw CException naming the attribute.
     */
    static SliderAttribute ReadAttributes(const XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    /** Table "knob": the smart component's entries and the slider's options. */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    /** The marker centre the pointer returns to after an unbounded drag, in widget pixels. */
    static juce::Point<int> GetMarkerCentre(const SliderMarkerGeometry& geometry);

    /** Binds the ids (the first edits), copies the attributes and shows the parameter. Throws
        "The slider attribute discrete-value-offset can be used only for discrete parameters."
        for an offset on a continuous parameter. */
    Slider(const std::string& name, const SliderAttribute& attributes,
           DeclarativeUI::IParameterControllerGenerator* generator,
           const std::vector<int32_t>& paramIds);
    ~Slider() override;

    // JUCE callbacks.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    /** A click outside while the text editor is open closes it without change. */
    void inputAttemptWhenModal() override;

    // SmartComponent.
    /** Styles the text editor, records the loaded height, and switches the alpha hit test off
        (logged) for single-image faders and bars. */
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    /** The size of the current strip frame (or of the image) where the width or height is 0. */
    void FitSizeToContent(const std::string& key) override;
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;
    /** The ghost value (with "show-ghost"); -1 none. */
    void OnParamValueChanged(int32_t id, float value) override;
    /** Discrete: item index + "discrete-value-offset"; continuous: the plain value, with the fine
        precision when it has digits beyond the precision. */
    std::string GetWidgetValueText(int32_t id) override;

    // juce::TextEditor::Listener.
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    /** The one road by which the slider writes its parameter: mirrored, snapped to the step or
        rounded to the precision, written with notification, then the value signals. v receives
        the written value (parameter orientation). */
    virtual void SetNormalizedValue(float& value);
    /** Pixels of drag for the whole range (follow mouse, fine tuning, discrete fader, 250). */
    virtual float GetDragSensitivity(const juce::MouseEvent& event);

    /** x snapped to the discrete steps, then mirrored with "style-reverse". */
    float SnapToDiscreteSteps(float x);
    /** The parameter's value, clamped, through SnapToDiscreteSteps. */
    float GetSnappedValue();
    /** Opens or closes the inline text editor (text style only). */
    void ShowTextEditor(bool show);
    /** Where the cursor image (iw x ih) lies at value v; empty without a size. */
    juce::Rectangle<int> GetCursorBounds(int32_t imageWidth, int32_t imageHeight,
                                         float value) const;

    SliderStyle GetStyle() const { return mStyle; }

    /** While set, drags change no value; the smart component still hears of them (its
        listeners do). */
    void SetDragIgnore(bool ignore) { mDragIgnore = ignore; }

    bool IsDragIgnored() const { return mDragIgnore; }

    /** Whether the slider's parameter edit is open: its press opens it, its release closes it.
        A widget that drives the slider (a step sequencer) opens and closes it through this. */
    bool IsEditInProgress() const { return mEditInProgress; }

    void SetEditInProgress(bool editing) { mEditInProgress = editing; }

    /** Set (the default): a press moves the value to the pointer only when it lies more than half
        a fader cursor from the value, never without a cursor size. Clear: every press moves the
        value to the pointer, along the drag axis. */
    void SetHandleOnlyJump(bool handleOnly) { mHandleOnlyJump = handleOnly; }

    bool IsHandleOnlyJump() const { return mHandleOnlyJump; }

    /** "unbounded-drag": a press hides the pointer and lets it travel without end. */
    void SetUnboundedDrag(bool unbounded) { mUnboundedDrag = unbounded; }

    bool IsUnboundedDrag() const { return mUnboundedDrag; }

    int32_t GetImageCount() const { return mImageCount; }

    int32_t GetDiscreteStepCount() const { return mDiscreteSteps; }

    int32_t GetStepOverride() const { return mStepOverride; }

    int32_t GetCurrentFrame() const { return mCurrentFrame; }

    int32_t GetGhostFrame() const { return mGhostFrame; }

    float GetGhostValue() const { return mGhostValue; }

    float GetDragValue() const { return mDragValue; }

    bool IsStyleReverse() const { return mStyleReverse; }

    bool IsFineTuningActive() const { return mFineTuningActive; }

    float GetFineRemainder() const { return mFineRemainder; }

    int32_t GetHeightAfterLoading() const { return mHeightAfterLoading; }

    float GetInnerWidth() const { return mInnerWidth; }

    const MappingTools::ValueRange& GetValueRange() const { return mValueRange; }

    juce::TextEditor* GetTextEditor() const { return mTextEditor.get(); }

    TimerReset& GetResetTimer() { return mResetTimer; }

    /** How many repaints the model and ghost updates asked for. */
    int32_t GetRepaintRequestCount() const { return mRepaintRequests; }

protected:
    /** Whether the widget handles the mouse: enabled, or set to react when disabled. */
    bool Reacts() const;
    /** The learn overlay of the selected parameter: sets the overlay colour and answers true. */
    bool PaintLearnOverlay(juce::Graphics& g);
    /** The strip frame of a key at a 1-based frame, or the whole image without a strip. */
    juce::Image GetFrameImage(const std::string& key, int32_t frame);
    /** Loads the image attribute as the Create functions do; what names the widget in errors
        ("slider", "double slider"). */
    void LoadImages(const SliderAttribute& attributes, const std::string& what);
    /** Applies the node's parameter binding, MIDI learn and tooltip. */
    void BindFromNode(const XmlNode* node, DeclarativeUI::SShared& shared,
                      const DeclarativeUI::ParamAttributes& params, IMidiAssignmentManager* midi);

    void SetDiscreteStepCount(int32_t count) { mDiscreteSteps = count; }

    void SetFineTuningActive(bool active) { mFineTuningActive = active; }

    void DrawKnob(juce::Graphics& g, const std::string& key);
    void DrawFaderCursor(juce::Graphics& g, float value);

    int32_t mDiscreteValueOffset = 0;

private:
    bool IsHorizontalStyle() const;
    int32_t FrameOf(float value) const;
    float FineRemainderOf(float plain) const;
    float LoadScale() const;
    void ApplyTypedText(const std::string& text);
    void DrawVerticalBar(juce::Graphics& g, float value);
    void DrawHorizontalBar(juce::Graphics& g, float value);
    void DrawText(juce::Graphics& g);
    void DrawIcon(juce::Graphics& g, float value);
    void TintImage(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                   juce::Colour colour);
    juce::Colour GetHoverColour();

    int32_t mImageCount = 0;
    int32_t mDiscreteSteps = -1;
    int32_t mStepOverride = -1;
    bool mMoved = false;
    float mDragValue = 0.0f;
    juce::Point<float> mLastPointer;

    SliderStyle mStyle = kRotaryKnob;
    bool mStyleReverse = false;
    bool mCircular = false;
    int32_t mFaderCursorSize = 0;

    MappingTools::ValueRange mValueRange;
    int32_t mPrecision = -1;
    int32_t mFinePrecision = -1;
    /** Plain units beyond the precision that a coarse drag keeps. */
    float mFineRemainder = 0.0f;
    bool mFineTuningActive = false;
    bool mFineTune = true;
    bool mFollowMouse = false;

    TimerReset mResetTimer;

    float mOrigin = 0.0f;
    int32_t mCurrentFrame = 1;
    int32_t mCroppingMin = 0;
    int32_t mCroppingMax = 0;

    std::unique_ptr<DoubleDoubleSignal> mValueScaledChanged;
    std::unique_ptr<juce::TextEditor> mTextEditor;

    juce::Colour mFocusedBackground{0x00FFFFFFu};
    juce::Colour mFocusedBorder{0x00FFFFFFu};
    bool mTypeValue = false;
    bool mShowGhost = false;
    float mGhostValue = -1.0f;
    int32_t mGhostFrame = 1;
    float mInnerWidth = 1.0f;
    int32_t mShift = 0;

    int32_t mHeightAfterLoading = 0;
    bool mUnboundedDrag = true;
    bool mDragIgnore = false;
    bool mHandleOnlyJump = true;
    bool mEditInProgress = false;
    /** The controller or an assignment mode took the press: its drag and release change
        nothing. */
    bool mPressTaken = false;
    /** The press was a Shift+press on the widget the debug window selected: the gesture moves
        the widget (SmartComponent's handling) and leaves the value. */
    bool mDeveloperPress = false;
    bool mPressFromMouse = false;
    int32_t mRepaintRequests = 0;
};
} // namespace Kestavo::JuceKestavoLib
