#pragma once

#include "widgets/sliders/SliderKeywords.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A knob ring on which a thumb of fixed angular length slides with the value, in place of a
 * value arc growing from the start. It paints the track (the normal look's background colour),
 * the thumb (its foreground colour) and the MIDI-learn overlay over the whole track, nothing
 * else; ring geometry, zones, value hooks and mouse are the soft knob's. It cannot be bipolar.
 *
 * "thumb-angle" is in radians (default pi / 20); "thumb-position" places the thumb against the
 * value v (normalized, mirrored with "reverse") with e = thumb-angle / (angle + left-angle):
 * "standard" from v - e x v (inside the sweep), "centered" from v - e / 2, "left" from v - e,
 * "right" from v. @thread message
 */
class SlidingKnob : public SoftKnob
{
public:
    enum ThumbPosition : int32_t
    {
        kThumbStandard = 0,
        kThumbCentered = 1,
        kThumbLeft = 2,
        kThumbRight = 3,
    };

    SlidingKnob(const std::string& name, const ISliderAttribute& attributes,
                DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<int32_t>& paramIds);
    ~SlidingKnob() override;

    /** Table "slidingknob": the soft knob's entries, "thumb-angle" and "thumb-position". */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    /** Track, thumb and learn overlay; replaces the soft knob's painting. */
    void PaintSmartComponent(juce::Graphics& g) override;

    /** The soft knob's attributes, then the thumb's. Throws CException name + ": SlidingKnob
        can't be bipolar." and name + ": thumb-position unknown: '" + text + "'." (the four
        words are compared exactly). */
    void SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared) override;

    float GetThumbAngle() const { return mThumbAngle; }

    int32_t GetThumbPosition() const { return mThumbPosition; }

    /** The thumb's start along the sweep (normalized) for a value and a thumb length. */
    float GetThumbStart(float value, float length) const;

private:
    static AttributeList BuildAttributeList();

    float mThumbAngle = 0.15707964f;
    int32_t mThumbPosition = kThumbStandard;
};

template <> struct SliderViewTraits<SlidingKnob>
{
    static const std::string& Keyword() { return SliderViewKeywords::kSlidingKnob; }
};
} // namespace Kestavo::JuceKestavoLib
