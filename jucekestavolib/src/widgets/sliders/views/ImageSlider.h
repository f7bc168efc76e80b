#pragma once

#include "math/mapping/TablePotardMapping.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderKeywords.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/**
 * A slider drawn from an image strip ("image", frames numbered from 1): it shows the frame of
 * the painted parameter's value (a film-strip knob or fader), optionally through a value-to-frame
 * table ("image-mapping-table", strictly increasing entries in 0 .. 1), a hover strip while the
 * pointer is over it ("hover-image"), and a marker strip ("marker-image") that features draw at
 * a value through PaintValueMarker. The hit test is the current frame's alpha (above 63 hits).
 *
 * A frame is drawn stretched with the current colour's opacity, then as a mask of each tint that
 * applies: the given one (the MIDI-learn colour for the main strip), the hover look's background
 * colour while hovered and enabled, the normal look's foreground colour, the disabled overlay
 * colour while disabled. Frame counts come from "image-nb" and "marker-image-nb", or from the
 * number after the last "_" of the file name ("knob_64.png": 64). @thread message
 */
class ImageSlider : public ISlider
{
public:
    /** Pixels of the height when loading ended. */
    struct MarkerBox
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t w = 0;
        int32_t h = 0;
    };

    ImageSlider(const std::string& name, const ISliderAttribute& attributes,
                DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<int32_t>& paramIds);
    ~ImageSlider() override;

    /** Table "imageslider", shared with ImageTextSlider: the slider's entries, "image-nb",
        "marker-image-nb" and the marker box. */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    /**
     * The frame count a file name gives: the integer after the last "_" of the name without
     * its extension (whole, starting with a digit, "-" or "+"); none otherwise. A count that
     * does not fit an int throws std::out_of_range.
     */
    static std::optional<int32_t> FrameCountFromName(std::string_view path);

    /** The frame of a normalized value: 1 .. frameCount (1 for fewer than one frame), through
        the table when there is one. */
    static int32_t FrameForValue(float value, int32_t frameCount,
                                 const MappingTools::TablePotardMapping* table);

    // JUCE callbacks.
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /** Inside the component: the current frame's pixel under the point, alpha above 63; true
        when "alpha-hit-test" is off or there is no frame. */
    bool hitTest(int x, int y) override;

    // SmartComponent.
    void PaintSmartComponent(juce::Graphics& g) override;
    /** The size of frame 1 of the strip (of the whole image below two frames) where the
        component's own size is not positive. */
    void FitSizeToContent(const std::string& key) override;

    // ISlider.
    /** The slider's, then the frame of the new painted parameter. */
    void SetParamToPaint(size_t index) override;
    /** The marker strip's frame of the value into the marker box scaled by the height now,
        colour's alpha as opacity, overlay as tint; nothing without a marker strip. */
    void PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlay,
                          int32_t paramId) override;
    /** Repaints the scaled marker box. */
    void RepaintValueRange(float from, float to) override;
    /**
     * "image" (required), "image-nb", "hover-image", "marker-image" with "marker-image-nb" and
     * its box, "image-mapping-table". Throws CException for a missing count ("name: Attribute
     * (image-nb) required not defined"), a strip the resources lack ("Can't find image strip
     * ...", "Can't find (hover) image strip ...", "Can't find marker image strip ...") and a
     * table outside 0 .. 1; an empty or not increasing table and a count from a name that does
     * not fit an int throw CException with the text of the table's std::invalid_argument and of
     * std::stoi's std::out_of_range.
     */
    void SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared) override;

    // IViewControlled.
    /** The slider's update; for the painted parameter the frame of its value. */
    void UpdateViewFromModel(int32_t id) override;

    int32_t GetImageNb() const { return mImageNb; }

    int32_t GetCurrentFrame() const { return mCurrentFrame; }

    bool HasHoverImage() const { return mHasHoverImage; }

    bool IsHoveredByPointer() const { return mHovered; }

    int32_t GetMarkerImageNb() const { return mMarkerImageNb; }

    const MarkerBox& GetMarkerBox() const { return mMarkerRect; }

    /** The marker box scaled by the height over the height when loading ended. */
    juce::Rectangle<int> GetScaledMarkerBox() const;

    const std::optional<MappingTools::TablePotardMapping>& GetMappingTable() const
    {
        return mMappingTable;
    }

protected:
    /** The five passes of a frame over the area (see the class comment); a null frame draws
        nothing. */
    void DrawFrame(juce::Graphics& g, const juce::Image& frame, juce::Rectangle<int> area,
                   juce::Colour tint);
    /** Enabled, or reacting to the mouse while disabled. */
    bool IsActive() const;
    /** The painted parameter's MIDI-learn colour, transparent white when not active. */
    juce::Colour GetLearnTint();
    /** A strip file through the image cache; false when the resources lack it. */
    bool LoadStrip(const std::string& key, const std::string& path);
    /** The frame count attribute, else the count of the file name; else the required
        attribute's error. */
    int32_t ReadFrameCount(const XmlNode* node, DeclarativeUI::SShared& shared,
                           std::string_view attribute, const std::string& path);

private:
    static AttributeList BuildAttributeList();
    void ReadViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);
    void UpdateFrame();

    int32_t mImageNb = 1;
    int32_t mCurrentFrame = 0;
    bool mHasHoverImage = false;
    bool mHovered = false;
    int32_t mMarkerImageNb = 0;
    MarkerBox mMarkerRect;
    std::optional<MappingTools::TablePotardMapping> mMappingTable;
};

template <> struct SliderViewTraits<ImageSlider>
{
    static const std::string& Keyword() { return SliderViewKeywords::kImageSlider; }
};
} // namespace Kestavo::JuceKestavoLib
