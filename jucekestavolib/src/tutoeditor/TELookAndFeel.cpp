/*
 * Passes button backgrounds on to the shared flat-button routine with the arguments unchanged;
 * what is not overridden here comes from the base class, which receives this look's name.
 */
#include "tutoeditor/TELookAndFeel.h"

#include "lookandfeel/FlatButtonBackground.h"

namespace Kestavo::JuceKestavoLib::TutoEditor
{
TELookAndFeel::TELookAndFeel()
    : BaseLookAndFeel("TELookAndFeel")
{
}

void TELookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                         const juce::Colour& backgroundColour, bool isHighlighted,
                                         bool isDown)
{
    DrawFlatButtonBackground(g, button, backgroundColour, isHighlighted, isDown);
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
