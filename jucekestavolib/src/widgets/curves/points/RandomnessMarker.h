#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * An overlay of an editor's point that shows, as a soft glow around a core circle, how far the
 * point's position is randomised: vertically by a fraction of the marker's height, horizontally by
 * a fraction of its width. It lets every click through. The editor sizes it and writes its fields,
 * then repaints it. @thread message
 */
class RandomnessMarker : public DeclarativeUI::SmartComponent
{
public:
    /** Centred at `centre` with its current size (0 x 0 until the editor sizes it). */
    RandomnessMarker(const std::string& name, int index, juce::Point<int> centre);
    ~RandomnessMarker() override;

    void PaintSmartComponent(juce::Graphics& g) override;

    int32_t mIndex;
    bool mHighlighted = false;
    uint32_t mColour = 0xFFFFFFFFu;
    /** Pixels. */
    int32_t mCoreDiameter = 0;
    /** Fractions of the width and of the height. */
    float mHorizontalAmount = 0.0f;
    float mVerticalAmount = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
