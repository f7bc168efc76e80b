/*
 * Reads the ghost colour and paints the stretch between the slider's main value and its ghost
 * value, asking the slider for both on each paint instead of keeping them.
 */
#include "widgets/sliders/features/WithGhost.h"

#include "DeclarativeUI/components/MidiAssignable.h"
#include "DeclarativeUI/core/SShared.h"
#include "lookandfeel/ColourText.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/ISlider.h"

namespace Kestavo::JuceKestavoLib
{
void WithGhost::AddAttributes(AttributeList& list)
{
    AddFeatureAttribute(list, "ghost-color", &WithGhost::mGhostColour, AttributeType::Colour,
                        AttributeValue(ArgbColour(0x3FFFFFFFu)));
}

void WithGhost::SetAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    mGhostColour =
        ReadColourAttributeOrDefault("ghost-color", node, shared.GetPredefinedStyle(node),
                                     juce::Colour(mGhostColour), shared)
            .getARGB();
}

void WithGhost::Paint(juce::Graphics& g)
{
    ISlider& slider = *GetSlider();
    const float ghost = slider.GetGhostValue();
    // The entry check comes before the main parameter is asked for its value.
    if (ghost < 0.0f || slider.GetEntryCount() == 0)
    {
        return;
    }
    const int32_t main = slider.GetMainParamId();
    // GetViewValue is in view orientation already ("reverse" applied).
    const float value = slider.GetViewValue(main);
    // The length is signed: a value of 0.75 and a ghost of 0.5 give -0.25, so the span then runs
    // down from the main value.
    slider.PaintValueRange(g, value, ghost - value, juce::Colour(mGhostColour),
                           slider.GetMidiAssignable(main).GetLearnOverlayColour(), false);
}
} // namespace Kestavo::JuceKestavoLib
