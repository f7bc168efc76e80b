#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/sliders/ISliderAttribute.h"
#include "widgets/sliders/ISliderTimerHover.h"
#include "widgets/sliders/ISliderTimerReset.h"

#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class IParameterControllerGenerator;
class SShared;
} // namespace DeclarativeUI

/** What a slider's mouse handlers offer InterceptMouseEvent. */
enum SliderMouseEventType : int32_t
{
    kSliderMouseDown = 0,
    kSliderMouseUp = 1,
    kSliderMouseDrag = 2,
    kSliderDoubleClick = 3,
    /** A drag replayed from a wheel step. */
    kSliderWheelDrag = 4,
    /** Entered or left. */
    kSliderMouseEnterExit = 5,
    kSliderMouseMove = 6,
};

/** One drag step: the new value (normalized, view orientation, not yet clamped) and whether the
    drag takes it as its new base and restarts its pointer reference. */
struct ValueDeltaResult
{
    float value = 0.0f;
    bool reanchor = false;
};

/** A value history summary a view draws as a region with a marker: low, high and value
    (normalized; -1 when no data has come yet) and where in the history the low and the high
    occurred (0 .. 1, newest 1). */
struct FeedbackRange
{
    float low = 0.0f;
    float high = 0.0f;
    float value = 0.0f;
    float lowPos = 0.0f;
    float highPos = 0.0f;
};

/** How a view draws a highlighted value region. */
struct RegionPaintOptions
{
    bool showExtremities = false;
    bool hovered = false;
};

/** Where an unbounded drag ended, in the slider's own coordinates. */
struct ReleaseGeometry
{
    juce::Point<int> press;
    juce::Point<int> release;
    int width = 0;
    int height = 0;
    /** GetValueBounds of the painted parameter's value. */
    juce::Rectangle<float> valueBounds;
    /** Below this distance (pixels, rounded) a "value" release goes back to the press. */
    int snapDistance = 4;
};

/**
 * The base of every parameter-bound slider (knobs, bars, image and text sliders): the value
 * model, the mouse, wheel and timers, and the hooks through which a composition's view and
 * features take part. A slider is built as a composition of a view (this class or one derived
 * from it) and features, which override the virtual hooks below; the bare slider paints nothing.
 *
 * Values exchanged with views and features are normalized values in view orientation: the
 * parameter's value, or 1 minus it when "reverse" is set. The parameter id -1 names the main
 * (first) parameter. Host values that are not numbers or lie outside 0 .. 1 are shown clamped and
 * never written back.
 *
 * Some callers name these operations differently; the names here hold:
 *
 * | here                    | also called                                             |
 * |-------------------------|---------------------------------------------------------|
 * | PaintValueRange         | DrawValueSpan                                           |
 * | PaintRegion             | DrawValueRange                                          |
 * | PaintValueMarker        | DrawValueMarker                                         |
 * | PaintRegionWithMarker   | DrawMarkerRange                                         |
 * | RepaintValueRange       | RepaintValueAreas                                       |
 * | RepaintValues           | RepaintRangeAreas                                       |
 * | GetValueLabel           | GetValueText                                            |
 * | FeaturesMayIntercept    | FeaturesCanInterceptMouse, CanFeaturesInterceptMouse    |
 * | IsPointerOver           | IsFeatureHovered                                        |
 * | StartDrag               | BeginDrag                                               |
 * | GetPixelOffset          | GetPointerOffset                                        |
 * | GetDragSensitivity      | ComputeDragSensitivity                                  |
 * | SetMainNormalizedValue  | SetUserValue                                            |
 * | ApplyDeltaAndSet        | JumpToValue, SetValueThroughFeatures                    |
 * | GetWidgetValueText      | GetValueString                                          |
 * | GetControlledParamsInfo | GetParamsInfo                                           |
 * | OnParamValueChanged     | SetParamDataValue, SetGhostValue                        |
 * | OnParamIdChanged        | OnParamIdSet                                            |
 * | mTargetedParamId        | the mouse target, the last parameter id                 |
 * | mViewDisplayMode        | the paint mode                                          |
 *
 * Exceptions never leave a mouse, wheel or timer callback: they are caught and logged on "gui".
 * @thread message
 */
class ISlider : public DeclarativeUI::SmartComponent,
                public DeclarativeUI::IViewControlled,
                public ISliderAttribute
{
public:
    /** GetFeatureSensitivity's "no opinion"; its negative asks for the own one reversed. */
    static constexpr float kNoFeatureSensitivity = 1000.0f;

    using DoubleDoubleSignal = boost::signals2::signal<void(double, double)>;
    using IntSignal = boost::signals2::signal<void(int)>;

    /**
     * Binds one controller per id through the generator, copies the attributes, and without a
     * custom mapping takes the main parameter's value range; "mapping-precision" and
     * "mapping-precision-finetune" then replace its precisions. Registers the signals
     * "ValueScaledChanged" (parameter id, plain value) and "MouseWheelMove" (1 up, 0 down) and
     * the slots "SetParamIdxToPaint", "DisableWheel", "SetSliderTooltip" and "Reverse". Throws
     * the binding's CException (no generator, no controller for the main parameter).
     */
    ISlider(const std::string& name, const ISliderAttribute& attributes,
            DeclarativeUI::IParameterControllerGenerator* generator,
            const std::vector<int32_t>& paramIds);
    ~ISlider() override;

    /** The common slider attributes of the element (ISliderAttribute::ReadFrom). */
    static void ReadAttributes(const XmlNode* node, const std::string& componentName,
                               DeclarativeUI::SShared& shared, ISliderAttribute& attributes);

    /** Table "slider": the smart component's entries and 15 slider options. */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    /**
     * The cursor's place after an unbounded drag, in the slider's coordinates: the press
     * (click), the centre (middle), the press when the release lies closer than the snap
     * distance, else the centre of the value bounds (value), none (clip-to-bounds and unknown
     * modes).
     */
    static std::optional<juce::Point<int>> GetReleasePoint(int32_t mode,
                                                           const ReleaseGeometry& geometry);

    // JUCE callbacks.
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    /** A slider held while its window goes away (the host closes the editor) gets no release:
        its gesture ends here, a slider with "automatic-reset-ms" back at its default. */
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    void mouseWheelMove(const juce::MouseEvent& event,
                        const juce::MouseWheelDetails& wheel) override;

    // SmartComponent.
    /** Refreshes from the main parameter, then records the height the views scale against. */
    void UpdateAfterChildrenLoading() override;
    /** The bare slider paints nothing of its own. */
    void PaintSmartComponent(juce::Graphics& g) override;

    // IViewControlled.
    /** For the painted parameter only: a changed view value is shown (moving the slider in its
        parent with "move-in-parent"), repainted and sent as "ParameterValueChanged". */
    void UpdateViewFromModel(int32_t id) override;
    /** The ghost value, whatever the id; no repaint. */
    void OnParamValueChanged(int32_t id, float value) override;
    /** Continuous: the plain value with the fine precision's digits shown only when not all
        zeros; discrete: item index + "discrete-value-offset". */
    std::string GetWidgetValueText(int32_t id) override;
    /** None with "slider-tooltip" off; else the binding's, the last value text put into
        "show-standard-tooltip" at its first "@". */
    void GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list) override;
    /** A rebound painted entry brings its value range into the slider's own. */
    void OnParamIdChanged(int32_t index, int32_t id) override;

    // The slider's own hooks, in this order for views and compositions.
    /** Paints the entry at index (refused and logged outside the list). */
    virtual void SetParamToPaint(size_t index);
    /** Whether the view draws the value from the centre; no. */
    virtual bool IsBipolar(int32_t paramId);
    /** The marker rectangle of a value: along the axis at value, markerSize long; an empty
        rectangle for an orientation that is neither. */
    virtual juce::Rectangle<float> GetValueBounds(float value, float markerSize);
    /** A span of the value track from start over extent (may be negative); mirrored draws it on
        the other side of start too. Nothing here. */
    virtual void PaintValueRange(juce::Graphics& g, float start, float extent, juce::Colour colour,
                                 juce::Colour overlay, bool mirrored);
    /** A highlighted value region from .. to. Nothing here. */
    virtual void PaintRegion(juce::Graphics& g, float from, float to, juce::Colour colour,
                             juce::Colour second, const RegionPaintOptions& options);
    /** A marker at a value. Nothing here. */
    virtual void PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour,
                                  juce::Colour overlay, int32_t paramId);
    /** What a marker moving between two values covers: the whole component here. */
    virtual void RepaintValueRange(float from, float to);
    /** What two regions cover: the whole component here. */
    virtual void RepaintValues(const FeedbackRange& before, const FeedbackRange& after);
    /** A region with its marker: PaintValueMarker at the region's value here. */
    virtual void PaintRegionWithMarker(juce::Graphics& g, const FeedbackRange& range,
                                       juce::Colour colour, juce::Colour overlay, int32_t paramId);
    /** The view's own attributes; none here. */
    virtual void SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);
    /** The composition's first look at an event of SliderMouseEventType; true consumes it.
        paramId is the parameter the slider acts on otherwise. False here. */
    virtual bool InterceptMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId);
    /** The same for wheel steps. False here. */
    virtual bool InterceptMouseWheel(const juce::MouseEvent& event,
                                     const juce::MouseWheelDetails& wheel, int32_t& paramId);
    /** Whether the composition asks its features about mouse events; yes. */
    virtual bool FeaturesMayIntercept();
    /** A drag sensitivity of the composition; kNoFeatureSensitivity here. */
    virtual float GetFeatureSensitivity(const juce::MouseEvent& event, int32_t paramId);
    /** One drag step: {value + delta, false} here. */
    virtual ValueDeltaResult ApplyValueDelta(float value, float delta, int32_t paramId);
    /**
     * Writes a view value to a parameter: mirrored with "reverse", snapped to the item of a
     * discrete parameter (emitting "DiscreteParameterValueChanged"), else rounded to the range's
     * precision (fine: the fine precision; coarse: the precision plus the remainder of an earlier
     * fine adjustment) where "snap-to-precision" allows; then set with notification and sent as
     * "ValueScaledChanged", "ParameterValueChanged" and "ParameterValueChangedWithParamId".
     * Values are clamped to 0 .. 1; one that is not a number writes nothing (logged). Returns the
     * written value in view orientation.
     */
    virtual float SetNormalizedValue(float value, int32_t paramId,
                                     const MappingTools::ValueRange& range, bool fine);
    /** Whether the pointer is over the component itself (children excluded). */
    virtual bool IsPointerOver();

    virtual std::string_view GetViewName() const { return "slider"; }

    virtual std::string_view GetTypeName() const { return {}; }

    // Operations for views and features.
    /** One drag step of a gesture (see the mouse handlers); writes the parameter only when snap
        is set and the value changed. Returns the new view value. */
    float MouseDrag(const juce::MouseEvent& event, int32_t paramId, float current,
                    float sensitivity, bool snap, bool restart);
    /** Normalized units per pixel: the composition's answer unless it is ±1000, else the own
        sensitivity (follow-mouse, fine-tune with Ctrl or the right button, discrete automatic),
        negated for -1000. */
    float GetDragSensitivity(const juce::MouseEvent& event, int32_t paramId);
    /** The press part of a gesture: begins the edit, takes the precision remainder, touches the
        parameter and, outside an assignment mode, records the drag base and reference. */
    void StartDrag(const juce::MouseEvent& event, int32_t paramId, float value);
    /** Pixels from the drag reference along the axis; right and up positive. */
    float GetPixelOffset(const juce::MouseEvent& event) const;
    /** SetNormalizedValue on the main parameter, with the own range under a custom mapping. */
    float SetMainNormalizedValue(float value);
    /** SetNormalizedValue with the own range when asked and the mapping is custom. */
    float SnapAndSetValue(float value, int32_t paramId, bool useOwnRange, bool fine);
    /** The composition's step with a zero delta, then SnapAndSetValue (own range, coarse). */
    void ApplyDeltaAndSet(float value, int32_t paramId);
    /** With paramText and a real id: the item name, or the value text (and " " + unit). Else the
        view value in fixed notation with decimals. */
    std::string GetValueLabel(int32_t paramId, bool paramText, bool unit, int32_t decimals);
    /** Continuous: the plain value; discrete: item index + "discrete-value-offset". */
    float GetDisplayedValue(int32_t paramId);

    /** The parameter's value in view orientation, clamped to 0 .. 1 (0 for not-a-number). */
    float GetViewValue(int32_t paramId);
    /** The parameter's own normalized value (not mirrored by "reverse"), clamped the same way. */
    float GetModelValue(int32_t paramId);
    /** The value that SetNormalizedValue stores for a value in parameter orientation (0 .. 1):
        the item of a discrete parameter, else the range's precision where "snap-to-precision"
        allows. Writes nothing. */
    float SnapModelValue(float model, int32_t paramId, const MappingTools::ValueRange& range,
                         bool fine);
    /** The parameter's default in view orientation, clamped the same way. */
    float GetViewDefaultValue(int32_t paramId);
    /** The main (first) parameter's id. */
    int32_t GetMainParamId();
    /** The id of the painted entry. */
    int32_t GetPaintedParamId();
    /** The own range when asked and the mapping is custom, else the parameter's. */
    const MappingTools::ValueRange& GetRangeFor(int32_t paramId, bool useOwnRange);
    /** Whether the parameter's binding is in MIDI learn, macro assignment or mapping mode. */
    bool IsInAssignmentMode(int32_t paramId);
    /** The current height over the height after loading (1 when that was 0). */
    float GetLoadHeightScale() const;

    // State read and written by views and features.
    int32_t GetViewDisplayMode() const { return mViewDisplayMode; }

    /** 0 normal; 1 the composition leaves out the view's painting; 2 the view leaves out its
        value drawing. Written by features. */
    void SetViewDisplayMode(int32_t mode) { mViewDisplayMode = mode; }

    /** The parameter last pressed, dragged or hovered; -1 none. */
    int32_t GetTargetedParamId() const { return mTargetedParamId; }

    void SetTargetedParamId(int32_t id) { mTargetedParamId = id; }

    float GetGhostValue() const { return mGhostValue; }

    size_t GetPaintedIndex() const { return mPaintedIndex; }

    float GetShownViewValue() const { return mShownViewValue; }

    /** 0 .. 1. */
    float GetHoverAmount() const { return mHoverAmount; }

    /** Clamped to 0 .. 1; repaints. */
    void SetHoverAmount(float amount);

    bool IsHorizontal() const { return mOrientation == 1; }

    bool IsDragBlocked() const { return mDragBlocked; }

    /** Other widgets stop drags from changing the value. */
    void SetDragBlocked(bool blocked) { mDragBlocked = blocked; }

    bool IsDragging() const { return mDragging; }

    float GetDragStartValue() const { return mDragStartValue; }

    int32_t GetDragParamId() const { return mDragParamId; }

    float GetDragSensitivityOfGesture() const { return mDragSensitivity; }

    bool IsIncrementalDrag() const { return mIncrementalDrag; }

    int32_t GetDragEventType() const { return mDragEventType; }

    float GetWheelDragOffset() const { return mWheelDragOffset; }

    float GetPrecisionRemainder() const { return mPrecisionRemainder; }

    int32_t GetHeightAtLoad() const { return mHeightAtLoad; }

    ISliderTimerReset& GetResetTimer() { return mResetTimer; }

    ISliderTimerHover& GetHoverTimer() { return mHoverTimer; }

protected:
    /** An attribute of the "slider" table took a new value; repaints here. */
    virtual void OnSliderAttributeWritten(std::string_view name);

private:
    void ReleaseIfGone();
    void RegisterSignalsAndSlots();
    bool Reacts() const;
    /** Reacts, and the event is the slider's own. */
    bool Handles(const juce::MouseEvent& event) const;

    float AxisPosition(juce::Point<float> point) const;
    float Remainder(float plain, const MappingTools::ValueRange& range) const;
    bool SnapAllowed(int32_t paramId);
    void MoveInParent(float value);
    void LogDrag(float value, float sensitivity, float offset) const;
    std::optional<juce::Point<int>> ScreenReleasePoint(const juce::MouseEvent& event);
    void StepWheelAsDrag(const juce::MouseEvent& event, float delta);

    float mDragStartValue = 0.0f;
    int32_t mDragParamId = -1;
    float mDragSensitivity = 0.0f;
    float mDragOriginOnScreen = 0.0f;
    float mDragOriginInComponent = 0.0f;
    bool mIncrementalDrag = false;
    float mWheelDragOffset = 0.0f;
    /** The last computed drag value left 0 .. 1. */
    bool mDragOutOfRange = false;
    float mSmoothWheelSum = 0.0f;
    int32_t mDragEventType = kSliderMouseDrag;
    float mGhostValue = -1.0f;
    /** Plain units a fine adjustment added beyond the coarse precision. */
    float mPrecisionRemainder = 0.0f;
    ISliderTimerReset mResetTimer;
    ISliderTimerHover mHoverTimer;
    float mHoverAmount = 0.0f;
    bool mDragBlocked = false;
    // The press went to an assignment (a macro's or MIDI learn's): until its release nothing moves.
    bool mPressTaken = false;
    bool mDragging = false;
    // Between a press that started a drag and its release.
    bool mPressed = false;
    // A Shift+press on the widget the debug window selected: the gesture moves the widget
    // (SmartComponent's handling) and leaves the value and the host's edit gestures.
    bool mDeveloperPress = false;
    int32_t mHeightAtLoad = 0;
    size_t mPaintedIndex = 0;
    float mShownViewValue = -1.0f;
    int32_t mViewDisplayMode = 0;
    int32_t mTargetedParamId = -1;
    /** Pixels. */
    int32_t mReleaseSnapDistance = 4;
    std::unique_ptr<DoubleDoubleSignal> mValueScaledChanged;
    std::unique_ptr<IntSignal> mMouseWheelMove;
    std::optional<juce::Time> mLastWheelTime;
};
} // namespace Kestavo::JuceKestavoLib
