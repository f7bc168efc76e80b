/*
 * Exposes a knob's internal state through static functions, so no object of this class is needed
 * and it holds no state of its own. The getters take the knob by const reference and return a
 * member as it stands at the time of the call, with no recalculation. One function differs: it
 * takes an outline and a base colour instead of a knob and runs SoftKnob's own gradient
 * calculation, so an outline read here can be passed straight to it.
 */
#pragma once

#include "widgets/sliders/views/SoftKnob.h"

#include <string>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of SoftKnob: the knob's state its tests check, which nothing else reads. */
class SoftKnobTestAccess
{
public:
    static int32_t GetPointerZone(const SoftKnob& knob) { return knob.mPointerZone; }

    static bool HasCenter(const SoftKnob& knob) { return knob.mHasCenter; }

    static float GetAngle(const SoftKnob& knob) { return knob.mAngle; }

    static float GetLeftAngle(const SoftKnob& knob) { return knob.mLeftAngle; }

    static float GetRingThickness(const SoftKnob& knob) { return knob.mRingThickness; }

    static float GetHoverRingThickness(const SoftKnob& knob) { return knob.mHoverRingThickness; }

    static float GetCenterSize(const SoftKnob& knob) { return knob.mCenterSize; }

    static float GetHoverCenterSize(const SoftKnob& knob) { return knob.mHoverCenterSize; }

    static juce::Colour GetCenterColour(const SoftKnob& knob) { return knob.mCenterColour; }

    static juce::Colour GetCenterHoverColour(const SoftKnob& knob)
    {
        return knob.mCenterHoverColour;
    }

    static juce::Colour GetCenterValueColour(const SoftKnob& knob)
    {
        return knob.mCenterValueColour;
    }

    static juce::Colour GetCenterValueMinColour(const SoftKnob& knob)
    {
        return knob.mCenterValueMinColour;
    }

    static juce::Colour GetCenterValueMaxColour(const SoftKnob& knob)
    {
        return knob.mCenterValueMaxColour;
    }

    static juce::Colour GetBorderHoverColour(const SoftKnob& knob)
    {
        return knob.mBorderHoverColour;
    }

    static juce::Colour GetRingHoverColour(const SoftKnob& knob) { return knob.mRingHoverColour; }

    static juce::Colour GetCenterTextColour(const SoftKnob& knob) { return knob.mCenterTextColour; }

    // Returns a reference, not a copy, so the result must not outlive the knob; copy the string to
    // compare text before and after a change.
    static const std::string& GetCenterText(const SoftKnob& knob) { return knob.mCenterText; }

    static const std::string& GetCenterValueIconText(const SoftKnob& knob)
    {
        return knob.mCenterValueIconText;
    }

    static bool GetShowSpanOutline(const SoftKnob& knob) { return knob.mShowSpanOutline; }

    // The three outline getters fix the meaning of the array positions: 0 is inner, 1 is outer and
    // 2 is extra. Reordering mOutlines would still compile but make these return the wrong
    // outline.
    static const SoftKnob::CenterOutline& GetInnerOutline(const SoftKnob& knob)
    {
        return knob.mOutlines[0];
    }

    static const SoftKnob::CenterOutline& GetOuterOutline(const SoftKnob& knob)
    {
        return knob.mOutlines[1];
    }

    static const SoftKnob::CenterOutline& GetExtraOutline(const SoftKnob& knob)
    {
        return knob.mOutlines[2];
    }

    static std::pair<juce::Colour, juce::Colour>
    GetOutlineGradientColours(const SoftKnob::CenterOutline& outline, juce::Colour base)
    {
        // The SoftKnob qualifier is essential: without it the name would resolve to this function,
        // which would call itself endlessly.
        return SoftKnob::GetOutlineGradientColours(outline, base);
    }
};
} // namespace Kestavo::JuceKestavoLib
