/*
 * Reads the private state of a WithModulationDisplay for tests; the friend declaration in that
 * class names this one, so both must keep the same name and namespace.
 */
#pragma once

#include "widgets/sliders/features/WithModulationDisplay.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of WithModulationDisplay: the span's state its tests check, which nothing else
    reads. */
class WithModulationDisplayTestAccess
{
public:
    static bool IsModulationActive(const WithModulationDisplay& feature) { return feature.mActive; }

    static bool IsAmountBipolar(const WithModulationDisplay& feature)
    {
        return feature.mAmountBipolar;
    }

    static juce::Colour GetModColour(const WithModulationDisplay& feature)
    {
        return juce::Colour(feature.mModColour);
    }

    // Alpha 0, as in the initial 0x00FFFFFF, stands for no hover colour.
    static juce::Colour GetModHoverColour(const WithModulationDisplay& feature)
    {
        return juce::Colour(feature.mHoverColour);
    }

    // The stored modifier bits as they are; they start at 0 here and at 1 for the base click.
    static int32_t GetAmountClick(const WithModulationDisplay& feature)
    {
        return feature.mAmountClick;
    }

    static int32_t GetBaseClick(const WithModulationDisplay& feature) { return feature.mBaseClick; }
};
} // namespace Kestavo::JuceKestavoLib
