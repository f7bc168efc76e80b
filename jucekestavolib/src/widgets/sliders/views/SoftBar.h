#pragma once

#include "graphics/ShadowEffect.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderKeywords.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The linear bar view of sliders: a bar filled inside an inner box, horizontal (the value grows to
 * the right) or vertical (it grows upward) by the slider's orientation, with an optional centre
 * line, border, shadows and hover colours. Its features draw through the view hooks (spans,
 * regions, markers) along the bar.
 *
 * The inner box is (x0, y0, iw, ih) with iw = w x inner width, ih = h x inner height, centred in
 * the component. The attributes give its size in pixels ("inner-width" 80) or as a margin
 * ("margin-width" 20); they become fractions of the component's size once the children are
 * loaded and the component has a size. Colours are ARGB; transparent white (0x00FFFFFF) marks an
 * unset colour.
 *
 * Pointer zones: 0 outside the main value, 1 on the main value (inside the inner box, or in the
 * main value's handle when a feature claims the rest), 2 in a feature's area.
 * @thread message
 */
class SoftBar : public ISlider
{
public:
    /** "bar-inner-shadow-position" and "bar-drop-shadow-position". */
    enum ShadowPosition : int32_t
    {
        kShadowAll = 0,
        kShadowForeground = 1,
        kShadowBackground = 2,
    };

    SoftBar(const std::string& name, const ISliderAttribute& attributes,
            DeclarativeUI::IParameterControllerGenerator* generator,
            const std::vector<int32_t>& paramIds);
    ~SoftBar() override;

    /** Table "softbar": the slider's entries and the bar's look. */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    // JUCE callbacks.
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /** Converts the inner box's pixel sizes when they still wait for a size. */
    void resized() override;

    // SmartComponent.
    /** The slider's refresh, then the pixel sizes become fractions of the component's size (at
        the first layout with a non-zero size when it has none yet). */
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    /** "SetForegroundColor" (through SetBarColour), "ShowSpanOutline", "SetBorderHoverColor",
        "SetCenterColor", "SetForegroundGradientColor"; others go to the slider. */
    bool CreateSlotOnDemand(const std::string& name) override;

    // ISlider view hooks.
    /** "bipolar", whatever the parameter. */
    bool IsBipolar(int32_t paramId) override;
    /** A band of size along the bar at value: over the component with "full-position", else
        over the inner box. */
    juce::Rectangle<float> GetValueBounds(float value, float size) override;
    void PaintValueRange(juce::Graphics& g, float start, float extent, juce::Colour colour,
                         juce::Colour overlay, bool mirrored) override;
    /** The outline of from .. to over the inner box. */
    void PaintRegion(juce::Graphics& g, float from, float to, juce::Colour colour,
                     juce::Colour second, const RegionPaintOptions& options) override;
    void PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlay,
                          int32_t paramId) override;
    void RepaintValueRange(float from, float to) override;
    /** The whole component. */
    void RepaintValues(const FeedbackRange& before, const FeedbackRange& after) override;
    /** range.low .. range.high faded by range.lowPos and range.highPos, then the marker at
        range.value. */
    void PaintRegionWithMarker(juce::Graphics& g, const FeedbackRange& range, juce::Colour colour,
                               juce::Colour overlay, int32_t paramId) override;
    /**
     * Reads the bar's attributes in their fixed order. Throws CException: both a size and a
     * margin for one side, an unknown shadow position, numbers that are not finite or do not fit
     * an int (naming the attribute), and the readers' texts for colours and shadows; the slider
     * is then not built.
     */
    void SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared) override;
    /** False; in zone 1 the id becomes the main parameter's first. */
    bool InterceptMouseEvent(int32_t type, const juce::MouseEvent& event,
                             int32_t& paramId) override;
    bool FeaturesMayIntercept() override;
    /** Zone 2. */
    bool IsPointerOver() override;

    // Geometry.
    /** (x0, y0, iw, ih), never of negative size. */
    juce::Rectangle<float> GetInnerBox() const;
    /** The marker rectangle of value (clamped to 0 .. 1), S x "marker-size" long. */
    juce::Rectangle<float> GetMarkerBounds(float value);

    /** Whether the bar is horizontal (the slider's orientation 1). */
    bool IsHorizontalBar() const { return mOrientation == 1; }

    /** Whether the pointer state counts as hovered, by "hover-behavior". */
    bool IsBarHovered();

    // What the lists and panels that recolour a bar call.
    /** The view's own colour (the bar, its foreground fill), repainted when it changes: the
        typed form of the colour that its attributes and named slots set. */
    void SetBarColour(juce::Colour colour);

protected:
    /** Fills the rounded rectangle with the current fill, then the bar's shadows whose position
        allows this part (foreground: the bar; else the background). */
    void FillBarRect(juce::Graphics& g, juce::Rectangle<float> rect, float corner, bool foreground);
    /** Enabled, or reacting to the mouse while disabled. */
    bool IsActive() const;

private:
    void ConvertSizes();
    void UpdatePointerZone(const juce::MouseEvent& event);
    void UpdateCursor();
    /** The bar's fill colour or gradient for the inner box (painting step 3). */
    void SetBarFill(juce::Graphics& g, juce::Rectangle<float> box, juce::Colour barColour);
    /** One span from start over length (thickness a fraction of the bar's cross size). */
    void PaintSpanSegment(juce::Graphics& g, float start, float length, float thickness);
    void PaintSpanOutline(juce::Graphics& g, float start, float length);
    float BarLength() const;
    float CornerSize() const;

    friend struct SoftBarTable;
    friend class SoftBarTestAccess;

    /** Fractions of the component's size once converted; pixels (or minus a margin) before. */
    float mInnerWidth = 1.0f;
    float mInnerHeight = 1.0f;
    float mSpanThickness = 1.0f;
    float mSpanGap = 0.0f;
    float mMarkerSize = 1.0f;
    float mMainParamHandleSize = 0.0f;
    bool mBipolar = false;
    bool mBipolarEqualThickness = false;
    bool mShowSpanOutline = false;
    bool mFullPosition = true;
    bool mInnerCenter = false;
    bool mReverseBarDrawing = false;
    juce::Colour mBarHoverColour{0x00FFFFFFu};
    juce::Colour mCenterColour{0x00FFFFFFu};
    juce::Colour mBorderHoverColour{0x00FFFFFFu};
    float mCenterThickness = 1.0f;
    int32_t mHoverBehavior = 0;
    ShadowEffect mBarInnerShadow;
    ShadowEffect mBarDropShadow;
    int32_t mBarInnerShadowPosition = kShadowAll;
    int32_t mBarDropShadowPosition = kShadowAll;
    /** The build context, kept for the gradient slot's colour syntax; null outside a build. */
    DeclarativeUI::SShared* mShared = nullptr;
    int32_t mPointerZone = 0;
    bool mConversionPending = false;
};

template <> struct SliderViewTraits<SoftBar>
{
    static const std::string& Keyword() { return SliderViewKeywords::kSoftBar; }
};
} // namespace Kestavo::JuceKestavoLib
