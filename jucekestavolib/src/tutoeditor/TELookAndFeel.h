#pragma once

#include "lookandfeel/BaseLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
/** The look-and-feel of the tutorial editor's widgets ("TELookAndFeel"): the default colours
    and fonts with the developer tools' flat button backgrounds (DrawFlatButtonBackground). Each
    part that uses it owns an instance. @thread message */
class TELookAndFeel : public BaseLookAndFeel
{
public:
    TELookAndFeel();

    void drawButtonBackground(juce::Graphics& g, juce::Button& button,
                              const juce::Colour& backgroundColour, bool isHighlighted,
                              bool isDown) override;
};
} // namespace Kestavo::JuceKestavoLib::TutoEditor
