#pragma once

#include "graphics/AngularGradientImage.h"
#include "graphics/Gradient.h"
#include "graphics/ShadowEffect.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderKeywords.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The rotary knob view drawn with vectors: an optional background image, a ring (a track and a
 * value arc over an angular range, open at the bottom by default), a centre disc with up to three
 * outlines, a value line or icon on the disc, optional text, shadows and glows. Its features draw
 * through the view hooks (spans, regions, markers) on the ring's geometry.
 *
 * Angles are radians clockwise from 12 o'clock; the value v lies at (angle + left-angle) x v -
 * left-angle. Sizes are fractions of the base radius R = current radius x min(w / 2, h / 2)
 * (integer halves). Colours are ARGB; transparent white (0x00FFFFFF) marks an unset colour.
 *
 * Pointer zones, when the knob has a centre: 0 over the centre, 1 on the ring band that a feature
 * claims, 2 undivided (the start, and after the pointer left).
 *
 * SoftImageKnob derives from it and replaces DrawBackgroundImage and DrawCenter; SlidingKnob
 * replaces the whole painting with ring arcs of its own (DrawArc).
 * @thread message
 */
class SoftKnob : public ISlider
{
public:
    /** "center-shadow-position" and "center-position". */
    enum CenterLayer : int32_t
    {
        kUnderEverything = 0,
        kOverOutlines = 1,
        kOverOutlinesRing = 2,
    };

    /** "ring-inner-shadow-position" and "ring-drop-shadow-position". */
    enum RingShadowArcs : int32_t
    {
        kShadowAllArcs = 0,
        kShadowForegroundArcs = 1,
        kShadowBackgroundArcs = 2,
    };

    /** Dot counts above this are refused ("ring-discrete-nb-values"); a parameter with more
        items draws this many at most. */
    static constexpr int32_t kMaxDiscreteDots = 4096;

    /** One of the three outlines around the centre disc. */
    struct CenterOutline
    {
        /** Fraction of the centre radius; 0 draws none. */
        float mWidth = 0.0f;
        float mContrast = 0.1f;
        bool mGradient = false;
        bool mFollowValue = false;
        /** Half turns added to the gradient's direction. */
        float mGradientAngle = 0.0f;
        /** Kept for the tools; drawing does not use it. */
        float mGradientSize = 1.0f;
        juce::Colour mGradientStart{0x00FFFFFFu};
        juce::Colour mGradientEnd{0x00FFFFFFu};
        juce::Colour mColour{0x00FFFFFFu};
        juce::Colour mHoverColour{0x00FFFFFFu};
    };

    SoftKnob(const std::string& name, const ISliderAttribute& attributes,
             DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<int32_t>& paramIds);
    ~SoftKnob() override;

    /** Table "softknob": the slider's entries and the knob's look. */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    // JUCE callbacks.
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /** Inside the "hittest-radius" circle (floored distance), the whole component for 0. */
    bool hitTest(int x, int y) override;

    // SmartComponent.
    void PaintSmartComponent(juce::Graphics& g) override;
    /** "SetForegroundColor" (through SetKnobColour), "SetBorderHoverColor", "SetCenterValueColor",
       "SetCenterOuterOutlineColor", "SetCenterOuterOutlineHoverColor", "SetCenterTextColor",
       "ShowSpanOutline", "SetCenterText", "SetRingHoverColor"; others go to the smart component. */
    bool CreateSlotOnDemand(const std::string& name) override;

    // ISlider view hooks.
    /** "bipolar", whatever the parameter. */
    bool IsBipolar(int32_t paramId) override;
    /** A square of markerSize around the point at 0.8 R at the value's angle (value clamped). */
    juce::Rectangle<float> GetValueBounds(float value, float markerSize) override;
    void PaintValueRange(juce::Graphics& g, float start, float extent, juce::Colour colour,
                         juce::Colour overlay, bool mirrored) override;
    /** options.showExtremities: the end ticks; options.hovered: the glow. */
    void PaintRegion(juce::Graphics& g, float from, float to, juce::Colour colour,
                     juce::Colour second, const RegionPaintOptions& options) override;
    void PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlay,
                          int32_t paramId) override;
    void RepaintValueRange(float from, float to) override;
    void RepaintValues(const FeedbackRange& before, const FeedbackRange& after) override;
    /** range.low .. range.high faded by range.lowPos and range.highPos, with the marker at
        range.value. */
    void PaintRegionWithMarker(juce::Graphics& g, const FeedbackRange& range, juce::Colour colour,
                               juce::Colour overlay, int32_t paramId) override;
    /**
     * Reads the knob's attributes in their fixed order and normalises the sizes. Throws
     * CException (element name + ": ..." for the conflicts and keywords, the readers' texts for
     * numbers that are not finite, colours and shadows); the slider is then not built.
     */
    void SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared) override;
    /** False; over the centre (zone 0) of a knob with a centre, the id becomes the main one. */
    bool InterceptMouseEvent(int32_t type, const juce::MouseEvent& event,
                             int32_t& paramId) override;
    bool FeaturesMayIntercept() override;
    /** Zone 1 while the knob is active. */
    bool IsPointerOver() override;

    // Geometry, from the current size and hover state.
    float GetCurrentRadius();
    float GetCurrentCenterSize();
    float GetCurrentRingThickness();
    /** R. */
    float GetBaseRadius();
    /** (angle + left-angle) x value - left-angle. */
    float ValueToAngle(float value) const;
    /** Limited to [-left-angle, angle]. */
    float ClampAngle(float angle) const;
    juce::Point<float> GetCentre() const;

    // What the modulation source editors call.
    /** The view's own colour (the ring, its foreground fill), repainted when it changes: the
        typed form of the colour that its attributes and named slots set. */
    void SetKnobColour(juce::Colour colour);

protected:
    // What the derived knobs read.
    int32_t GetPointerZone() const { return mPointerZone; }

    float GetAngle() const { return mAngle; }

    float GetLeftAngle() const { return mLeftAngle; }

    float GetRingThickness() const { return mRingThickness; }

    /** The "bg-image" of the current state over the whole component. */
    virtual void DrawBackgroundImage(juce::Graphics& g);
    /** The disc, its noise, its inner outline, then the text and the value. */
    virtual void DrawCenter(juce::Graphics& g, bool hovered, bool enabled);
    virtual void DrawCenterText(juce::Graphics& g);
    virtual void DrawCenterOuterOutlines(juce::Graphics& g, bool hovered, juce::Colour centre);
    virtual void DrawCenterShadow(juce::Graphics& g, bool hovered);
    /** An annulus sector over the box from..to, the inner circle at that proportion. */
    virtual void AddPieSegment(juce::Path& path, juce::Rectangle<float> box, float from, float to,
                               float innerProportion);
    /** The track over the background span, with its outline. */
    virtual void DrawRingBackground(juce::Graphics& g);

    void DrawCenterOutline(juce::Graphics& g, float width, const CenterOutline& outline,
                           juce::Colour base, bool hovered);
    void DrawCenterValue(juce::Graphics& g, juce::Colour learnOverlay);

    /** The knob's MIDI-learn overlay colour, transparent white when the knob is not active. */
    juce::Colour GetLearnOverlay();
    /** Enabled, or reacting to the mouse while disabled. */
    bool IsActive() const;
    bool IsHoveredOrDragged();
    /** colour2 over colour1, then the disabled colour over that when not enabled. */
    juce::Colour GetStateColour(juce::Colour colour1, juce::Colour colour2);
    /** The normal look's fg and bg colours, and the fg colour of the current state. */
    juce::Colour GetForegroundColour() const;
    juce::Colour GetBackgroundColour() const;
    juce::Colour GetCurrentForegroundColour();

    struct ArcStyle
    {
        float radiusFactor = 1.0f;
        float thicknessFactor = 0.4f;
        bool filled = true;
        float outlineWidth = 1.0f;
        float glow = 0.0f;
        bool clamp = true;
        const Gradient* gradient = nullptr;
        bool alongArc = false;
        /** The part of a wrapping span drawn at the other end (not wrapped again). */
        bool wrapped = false;
    };

    /** One ring arc of start..start + length (normalised values). */
    void DrawArc(juce::Graphics& g, float start, float length, juce::Colour colour,
                 const ArcStyle& style);

private:
    void DrawArcShadow(juce::Graphics& g, const ShadowEffect& shadow, const juce::Path& path,
                       float strokeWidth, bool roundedEnds);
    /** The fill of an arc: the colour, or the gradient laid out for it. */
    void SetArcFill(juce::Graphics& g, juce::Colour colour, const ArcStyle& style, float from,
                    float to, float radius, bool reversed);
    /** The value-marker arc of v on the ring's centre line. */
    juce::Path GetValueMarkerArc(float value);
    /** An arc on the ring's centre line between two angles. */
    juce::Path GetCentreLineArc(float from, float to);
    juce::Rectangle<float> GetDiscBounds();
    bool IsFullCircle() const;
    void UpdatePointerZone(const juce::MouseEvent& event);
    void SetPointerZone(int32_t zone);
    void UpdateHasCenter();
    juce::Font GetTextFont(float height);
    juce::Font GetIconFont(float height);
    void RegisterColourSlot(const std::string& name, juce::Colour SoftKnob::*member);

    friend struct SoftKnobTable;
    friend class SoftKnobTestAccess;

    /**
     * The start and end colours of a gradient outline: an unset (transparent white) one is made
     * from the base colour, each channel x becoming int(255 - (255 - x) / (1 + contrast)) at the
     * start and int(x / (1 + contrast)) at the end, with the base colour's alpha.
     */
    static std::pair<juce::Colour, juce::Colour>
    GetOutlineGradientColours(const CenterOutline& outline, juce::Colour base);

    // Geometry.
    float mAngle = 2.6703539f;
    float mLeftAngle = 2.6703539f;
    float mRadius = 1.0f;
    float mHoverRadius = 1.0f;
    float mHitTestRadius = 0.0f;

    // Ring.
    float mRingThickness = 0.4f;
    float mHoverRingThickness = 0.4f;
    float mInnerRingThickness = 0.133f;
    Gradient mRingGradient;
    bool mRingGradientFit = true;
    bool mRingRoundedCorners = false;
    bool mRingDiscrete = false;
    int32_t mRingDiscreteNbValues = 0;
    float mRingDiscreteValuesRadius = 10.0f;
    float mRingOutlineThickness = 0.0f;
    bool mRingOutline3D = false;
    juce::Colour mRingOutlineColour{0xFF808080u};
    juce::Colour mRingHoverColour{0x00FFFFFFu};
    bool mReverseRingDrawing = false;
    bool mBipolar = false;
    bool mHoverColourOnRing = true;
    bool mShowSpanOutline = false;
    float mSpanGlow = 0.0f;
    float mSpanHoverGlow = 0.0f;
    juce::Colour mMaxAngleColour{0x00FFFFFFu};
    float mBipolarSideOpacity = 1.0f;
    float mValueMarkerWidth = 0.03f;
    bool mValueMarkerRounded = false;
    float mBackgroundSpanMin = 0.0f;
    float mBackgroundSpanMax = 1.0f;

    // Centre.
    juce::Colour mCenterColour{0x00FFFFFFu};
    juce::Colour mCenterHoverColour{0x00FFFFFFu};
    juce::Colour mCenterValueColour{0x00FFFFFFu};
    juce::Colour mCenterValueMinColour{0x00FFFFFFu};
    juce::Colour mCenterValueMaxColour{0x00FFFFFFu};
    bool mCenterGradientOn = false;
    Gradient mCenterGradient;
    float mCenterSize = 0.0f;
    float mHoverCenterSize = 0.0f;
    float mCenterValueThickness = 0.2f;
    float mCenterValueWidth = 0.6f;
    float mCenterValueStart = 0.0f;
    bool mCenterValueAsIcon = false;
    std::string mCenterValueIconText = "\xEE\xA4\x93";
    juce::Colour mCenterValueIconColour{0x00FFFFFFu};
    float mCenterValueIconSize = 20.0f;
    float mCenterValueIconPosition = 1.0f;
    bool mCenterTextDisplay = false;
    bool mCenterTextDisplayValue = false;
    bool mCenterTextValueUnitDisplay = false;
    bool mCenterTextValueDisplayMapping = true;
    bool mCenterTextAutoRotate = false;
    float mCenterTextSize = 20.0f;
    juce::Colour mCenterTextColour{0xFFFFFFFFu};
    std::string mCenterTextFontName = "Kestavo.ttf";
    std::string mCenterText;
    bool mRoundedCenterValue = false;
    bool mCenterNoise = false;
    float mCenterNoiseAlpha = 1.0f;
    /** Inner, outer, extra. */
    CenterOutline mOutlines[3];

    // Shadows.
    bool mCenterShadow = false;
    bool mCenterHoverShadow = false;
    int32_t mCenterShadowPosition = kUnderEverything;
    int32_t mCenterPosition = kOverOutlinesRing;
    juce::Colour mShadowColour{0x90000000u};
    juce::Colour mShadowHoverColour{0x90000000u};
    float mShadowOffsetX = 4.0f;
    float mShadowOffsetY = 4.0f;
    float mCenterShadowSize = 0.0f;
    ShadowEffect mRingInnerShadow;
    ShadowEffect mRingDropShadow;
    ShadowEffect mCenterValueShadow;
    int32_t mRingInnerShadowPosition = kShadowAllArcs;
    int32_t mRingDropShadowPosition = kShadowAllArcs;

    juce::Colour mBorderHoverColour{0x00FFFFFFu};
    bool mFeaturesInterceptCenter = false;
    bool mHasCenter = false;
    int32_t mPointerZone = 2;
    std::optional<juce::Font> mTextFont;
    std::optional<juce::Font> mIconFont;
    AngularGradientImage mArcGradientImage;
    AngularGradientImage mCenterGradientImage;
};

template <> struct SliderViewTraits<SoftKnob>
{
    static const std::string& Keyword() { return SliderViewKeywords::kSoftKnob; }
};
} // namespace Kestavo::JuceKestavoLib
