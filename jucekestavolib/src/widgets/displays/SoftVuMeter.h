#pragma once

#include "widgets/displays/IVuMeter.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * A "softvumeter": the meter drawn in colours. The bar is cut into segments at the thresholds of
 * its colour zones ("optionalcolor" children, in document order): below the first threshold in
 * "fg-color" (to "bg-color" with "fg-gradient"), above each threshold in that zone's "color" (to
 * its "gradient-color"); a level exactly on a threshold stays in the lower zone. While the level or
 * the peak reaches the "optionalclippingcolor" threshold, every segment takes the clipping colour.
 * "separation-thickness" (px) leaves gaps between the segments, "backlight" lightens a band along
 * the middle of the bar, "glow" (a fraction of the thickness on each side) narrows the bar and
 * paints a glow of "glow-alpha" beside it, and the peak is a cursor of "peak-cursor-size" px.
 * @thread message
 */
class SoftVuMeter : public IVuMeter
{
public:
    struct ColourZone
    {
        float mThreshold = 0.0f; // a meter position
        juce::Colour mColour;
        juce::Colour mGradientColour;
        bool mHasGradient = false;
    };

    SoftVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                int32_t paramId);

    /** The element: its parameter, then InitFromXML. */
    static std::unique_ptr<SoftVuMeter> Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    /** The base's attributes, the four of the "softvumeter" table, the zones and the clipping zone;
        registers the two threshold slots. A zone without "color" throws the reader's CException. */
    void InitFromXML(const XmlNode* node, DeclarativeUI::SShared& shared) override;

    /** True when the drawn pixel moves: b = 0 after a non-zero a, or another pixel row (column)
        and a change above 1e-5. */
    bool NeedsRepaint(float oldValue, float newValue, bool isPeak) override;

    void PaintSmartComponent(juce::Graphics& g) override;

    /** Table "softvumeter": SmartComponent's and "backlight", "glow", "glow-alpha",
        "separation-thickness". */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    /** Slot "SetOptionalColorThreshold": a level through VuMeterCurve ("ppm"), or a position as
        it is ("param"); an index outside the zones does nothing. No repaint. */
    void SetOptionalColorThreshold(double value, int index);

    /** Slot "SetOptionalColorThresholdDB": dB ("ppm"), or a plain parameter value ("param"). */
    void SetOptionalColorThresholdDB(double value, int index);

    const std::vector<ColourZone>& GetColourZones() const { return mColourZones; }

    const ColourZone& GetClippingZone() const { return mClippingZone; }

    bool HasClippingZone() const { return mHasClippingZone; }

    float GetBacklight() const { return mBacklight; }

    float GetGlow() const { return mGlow; }

    float GetGlowAlpha() const { return mGlowAlpha; }

    float GetSeparationThickness() const { return mSeparationThickness; }

private:
    /** A threshold in dB under "ppm", a plain parameter value under "param", as a position. */
    float ThresholdFromText(double value);
    ColourZone ReadZone(const XmlNode* element, DeclarativeUI::SShared& shared,
                        double defaultThreshold);
    void PaintSegment(juce::Graphics& g, float from, float to, const ColourZone& zone, bool first);

    std::vector<ColourZone> mColourZones;
    ColourZone mClippingZone;
    bool mHasClippingZone = false;
    float mBacklight = 0.0f;
    float mGlow = 0.0f;
    float mGlowAlpha = 0.2f;
    float mSeparationThickness = 1.0f;
};
} // namespace Kestavo::JuceKestavoLib
