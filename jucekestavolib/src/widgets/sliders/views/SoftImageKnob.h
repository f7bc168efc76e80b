#pragma once

#include "widgets/sliders/SliderKeywords.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A soft knob whose centre is an image ("center-image", with "center-hover-image" while the
 * centre is hovered) in place of the filled disc, with an image laid over the background while
 * the pointer is on the ring ("span-hover-image") and tints for the background image and that
 * image. Everything else (ring, angles, zones, value hooks, mouse) is the soft knob's.
 *
 * The centre rectangle is given in pixels ("center-image-x", "-y", "-w", "-h"; a negative width
 * or height takes the image's own) or, when any "center-image-relative-" attribute is present,
 * as fractions of the component's width (x, w) and height (y, h); it is fixed when loading ends
 * and scales with the component's height over its height then.
 *
 * Colours are ARGB; transparent white (0x00FFFFFF) draws an image untinted, a colour of alpha 0
 * hides the ring hover image. @thread message
 */
class SoftImageKnob : public SoftKnob
{
public:
    /** x, y, w, h in pixels (or fractions before loading ends, in the relative mode). */
    struct CenterRect
    {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
    };

    SoftImageKnob(const std::string& name, const ISliderAttribute& attributes,
                  DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& paramIds);
    ~SoftImageKnob() override;

    /** Table "softimageknob": the soft knob's entries, the three images, the two tints and the
        centre rectangle. */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    // JUCE callbacks: the soft knob's, then a repaint.
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    /** The soft knob's update, then the centre rectangle turned into pixels of the height now. */
    void UpdateAfterChildrenLoading() override;

    /**
     * The soft knob's attributes, then the slots "SetBgImageColor" and
     * "SetSpanHoverImageColor" (hexadecimal ARGB; a text that is no colour is logged on "gui"
     * and changes nothing), the tints, the images and the centre rectangle. Throws CException
     * "Can't find <attribute> <path> for component <name>" for an image the resources lack (an
     * empty "center-hover-image" with no "center-image" included; "NO_IMAGE" is no image and
     * accepted).
     */
    void SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared) override;

    juce::Colour GetBgImageColour() const { return mBgImageColour; }

    juce::Colour GetSpanHoverImageColour() const { return mSpanHoverImageColour; }

    const CenterRect& GetCenterRect() const { return mCenterRect; }

    bool IsCenterRelative() const { return mCenterRelative; }

    /** Where the centre image is drawn now: the rectangle scaled by the height over the height
        when loading ended (1 when that was 0). */
    juce::Rectangle<float> GetCenterDestination() const;

protected:
    /** "bg-image" stretched over the component, tinted; the ring hover image over it while the
        pointer is on the ring. */
    void DrawBackgroundImage(juce::Graphics& g) override;
    /** The centre image of the hover state, tinted with the learn colour, then the soft knob's
        text and value. */
    void DrawCenter(juce::Graphics& g, bool hovered, bool enabled) override;

private:
    static AttributeList BuildAttributeList();
    /** Draws the image over the rectangle, then again as a mask of the tint when its alpha is
        not 0. */
    static void DrawTinted(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area,
                           juce::Colour tint);
    void RegisterTintSlot(const std::string& name, juce::Colour SoftImageKnob::*member,
                          bool onlyOverRing);

    juce::Colour mBgImageColour{0x00FFFFFFu};
    juce::Colour mSpanHoverImageColour{0x00FFFFFFu};
    CenterRect mCenterRect;
    bool mCenterRelative = false;
    /** The rectangle as read from GUI XML, which each end of loading starts from again. */
    CenterRect mCenterRectRead{0.0f, 0.0f, -1.0f, -1.0f};
};

template <> struct SliderViewTraits<SoftImageKnob>
{
    static const std::string& Keyword() { return SliderViewKeywords::kSoftImageKnob; }
};
} // namespace Kestavo::JuceKestavoLib
