#pragma once

#include "Utils/AttributeList.h"
#include "widgets/sliders/SliderFeature.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The vector shapes of a fader without an image ("fader-shape"). */
enum class FaderShape : int32_t
{
    Rectangle = 0,
    Circle = 1,
    MoustacheBox = 2,
};

/**
 * A thumb drawn over the slider at the painted parameter's value, from the slider's image
 * attributes "fader-image" (with "-hover" and "-disabled") or as a vector shape with fill, border,
 * drop shadow, glow, text and arrow glyphs. It makes the thumb the interactive part: a press
 * beside it jumps the value there ("jump-to-mouse"), "enable-hit-test" limits hits to it, the
 * popup can follow it, and vertical sliders of discrete parameters get a drag sensitivity of their
 * own.
 *
 * Lengths are pixels at the slider's loaded height; the size scale is its current height over
 * that one (GetLoadHeightScale), the render scale SmartComponent::GetRenderScale. @thread message
 */
class WithFader : public SliderFeature
{
public:
    static constexpr bool kFaderFamily = true;

    static void AddAttributes(AttributeList& list);
    /** Reads every attribute and registers the seven slots. Throws CException for a missing or
        mismatched image, an unknown shape or both fader texts on. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared);
    void Paint(juce::Graphics& g);
    bool HitTest(int x, int y);
    bool OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId);
    float GetSensitivity(const juce::MouseEvent& event, int32_t paramId);
    std::pair<int32_t, int32_t> GetPopupPosition() const override;

    /** "rectangle", "circle", "moustache-box"; else CException componentName + ": Fader shape "
        + text + " doesn't exist.". */
    static FaderShape ParseShape(std::string_view text, std::string_view componentName);

    /** Sets the slider's "fader-image" (a non-empty path). Throws "Fader image " + path + "
        doesn't exist." when it cannot be found, and "Fader " + componentName + " needs a
        fader-image or a fader-size" for an empty path without a size. */
    void SetFaderImage(const std::string& componentName, const std::string& path);
    /** Sets a hover or disabled image (attribute) next to the fader image path faderPath. */
    void SetFaderStateImage(const std::string& componentName, const std::string& attribute,
                            const std::string& path, const std::string& faderPath);

    juce::Colour GetFaderColour() const { return juce::Colour(mColour); }

    /** "fader-hover-color"; 0 when none was given. */
    juce::Colour GetFaderHoverColour() const { return juce::Colour(mHoverColour); }

    /** "fader-hover-size-ratio": the thumb length factor while hovered or dragged. */
    float GetFaderHoverSizeRatio() const { return mHoverSizeRatio; }

    /**
     * The thumb inside box: the fader image (hover or disabled one by the slider's state) when
     * there is one, else the vector shape in colour with the main parameter's MIDI-learn overlay
     * (nothing for the colour 0). value is where a moustache box's outer part
     * lies. No arrows.
     */
    void PaintFaderBox(juce::Graphics& g, juce::Rectangle<float> box, float value,
                       juce::Colour colour);

    int32_t GetPaddingWidth() const { return mPaddingWidth; }

    int32_t GetPaddingHeight() const { return mPaddingHeight; }

    void SetPaddings(int32_t width, int32_t height)
    {
        mPaddingWidth = width < 0 ? 0 : width;
        mPaddingHeight = height < 0 ? 0 : height;
    }

    float GetFaderSize() const { return mSize; }

    bool GetGlow() const { return mGlow; }

    float GetGlowSize() const { return mGlowSize; }

    bool GetForceDragReleasePos() const { return mForceDragReleasePos; }

protected:
    WithFader();
    ~WithFader() = default;

private:
    ISlider& Slider() { return *GetSlider(); }

    const ISlider& Slider() const { return *GetSlider(); }

    void CheckStateImageSize(const std::string& attribute, int32_t width, int32_t height);
    void ReadArrowAttributes(const XmlNode* node, const XmlNode* style,
                             DeclarativeUI::SShared& shared);
    void RegisterSlots(const std::string& componentName);
    void DrawFaderImage(juce::Graphics& g, juce::Rectangle<float> box, const juce::Image& image,
                        bool overlayOn);
    void DrawFaderShape(juce::Graphics& g, juce::Rectangle<float> box, float value,
                        juce::Colour fill);
    void DrawArrows(juce::Graphics& g, juce::Rectangle<float> box);
    /** The box of the thumb for hit tests and presses, at the size scale. */
    juce::Rectangle<float> HitBox();
    bool IsFeatureHovered();
    bool UsesHoverLook();
    /** Value of the painted parameter in view orientation. */
    float PaintedValue();

    FaderShape mShape = FaderShape::Rectangle;
    float mSize = 0.0f;
    float mHoverSizeRatio = 1.0f;
    float mMoustacheExternalSize = 0.0f;
    uint32_t mColour = 0x00000000u;
    uint32_t mHoverColour = 0x00000000u;
    uint32_t mBorderColour = 0x00000000u;
    uint32_t mHoverBorderColour = 0x00000000u;
    bool mGlow = false;
    float mGlowSize = 17.0f;
    float mCornersSize = 0.0f;
    /** Never negative. */
    int32_t mPaddingWidth = 0;
    int32_t mPaddingHeight = 0;
    uint32_t mShadowColour = 0xFF000000u;
    float mShadowSize = 0.0f;
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    float mBorderThickness = 0.0f;
    float mHoverBorderThickness = 0.0f;
    bool mJumpToMouse = true;
    bool mWithText = false;
    bool mWithStaticText = false;
    bool mEnableHitTest = false;
    float mHitBoxExpand = 0.0f;
    std::optional<int32_t> mSavedDragReleasePos;
    bool mForceDragReleasePos = false;
    bool mDisplayArrows = false;
    bool mDisplayArrowsHoverOnly = false;
    juce::Font mArrowsFont;
    /** Points. */
    float mArrowsSize = 15.0f;
    uint32_t mArrowsColour = 0xFFFFFFFFu;
    std::string mNextIcon;
    std::string mPrevIcon;
    float mArrowsSpacing = 0.0f;
    bool mTooltipTracking = false;
    /** The element's "fader-image" as read, against which the state image slots check. */
    std::string mFaderImagePath;
};
} // namespace Kestavo::JuceKestavoLib
