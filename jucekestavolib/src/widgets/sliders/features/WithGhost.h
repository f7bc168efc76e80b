#pragma once

#include "Utils/AttributeList.h"
#include "widgets/sliders/SliderFeature.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * Shows the ghost value (a value the parameter controller hands the slider, ISlider's
 * OnParamValueChanged) as a span of the view's value track from the main value to the ghost, in
 * "ghost-color"; a ghost below 0 shows nothing, and views without a value track show nothing.
 * Its compositions repaint when a ghost value arrives. @thread message
 */
class WithGhost : public SliderFeature
{
public:
    static constexpr bool kRepaintsOnGhost = true;

    static void AddAttributes(AttributeList& list);
    /** "ghost-color" of the element or its style; absent keeps the current colour. */
    void SetAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);
    void Paint(juce::Graphics& g);

    juce::Colour GetGhostColour() const { return juce::Colour(mGhostColour); }

protected:
    WithGhost() = default;
    ~WithGhost() = default;

private:
    /** ARGB; white at alpha 63 by default. */
    uint32_t mGhostColour = 0x3FFFFFFFu;
};
} // namespace Kestavo::JuceKestavoLib
