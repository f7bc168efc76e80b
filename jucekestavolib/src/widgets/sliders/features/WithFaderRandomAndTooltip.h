#pragma once

#include "widgets/sliders/features/WithFaderRandom.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * A random fader whose thumb stands at the generated value (the fader's value moved by the
 * deviation times the random amount) with a faint ghost (alpha 51) at the initial value; while
 * locked the two swap. The thumb takes the colour of its item ("discrete-colors") on a discrete
 * parameter, the "off-color" while switched off ("SetOff"), and, on an "is-octave" parameter of
 * five items, snaps to the octave offsets -2 .. +2. A press, drag or release of the painted
 * parameter brings the deviation back to its centre; every mouse event sets the slider's tooltip
 * template to "Generated: " + the generated value + " / Initial: @" (empty when both agree).
 * Values are normalized, in view orientation. @thread message
 */
class WithFaderRandomAndTooltip : public WithFaderRandom
{
public:
    /** "is-octave" (element only), the random fader's reading, "discrete-colors" and "off-color"
        (element only); registers "ResetDeviation" with a deviation entry and "SetOff" with an off
        colour. Throws CException for the random fader's refusals or a bad colour. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared,
                       const DeclarativeUI::ParamAttributes& params);
    /** The thumb and the ghost; no random range. */
    void Paint(juce::Graphics& g);
    /** Re-centres the deviation on a press, drag or release of the painted parameter, sets the
        tooltip template, then gives the event to the fader. */
    bool OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId);

    /** The tooltip template for the current values; its "@" stands for the initial value. */
    std::string ComputeTooltipTemplate();
    /** The deviation parameter to its centre (0.5); nothing without a deviation entry. */
    void ResetDeviation();

    /** Where the thumb stands before locking swaps it: the generated value, snapped. */
    float GetGeneratedValue();

    bool IsOctave() const { return mIsOctave; }

    bool IsOff() const { return mIsOff; }

    const std::vector<uint32_t>& GetDiscreteColours() const { return mDiscreteColours; }

    juce::Colour GetOffColour() const { return juce::Colour(mOffColour); }

protected:
    WithFaderRandomAndTooltip() = default;
    ~WithFaderRandomAndTooltip() = default;

private:
    ISlider& Slider() { return *GetSlider(); }

    /** clamp(amount * shaped deviation + c): the generated value before any snap. */
    float RawGenerated(float c) const;
    juce::Colour ColourAt(float x, size_t count, juce::Colour base) const;

    bool mIsOctave = false;
    bool mIsOff = false;
    std::vector<uint32_t> mDiscreteColours;
    /** 0x00FFFFFF: none given. */
    uint32_t mOffColour = 0x00FFFFFFu;
};
} // namespace Kestavo::JuceKestavoLib
