#pragma once

#include "widgets/buttons/ButtonBase.h"

#include <juce_graphics/juce_graphics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The text button of the editor's frame (a window's close button): a toggle flag, a state, label
 * colours per state and while hovered, its clicks told to its listeners as any smart component's.
 * A bistable button flips its state at each click, a momentary one is on while pressed.
 * @thread message
 */
class Button : public ButtonBase
{
public:
    Button(const std::string& name, bool toggle);

    bool GetToggleState() override { return mState; }

    void SetToggleState(bool state) override;

    /** The label colours of the two states; they are applied from now on. */
    void SetStateTextColours(juce::Colour inactive, juce::Colour active);
    /** The label colour of the hover look. */
    void SetHoverTextColour(juce::Colour colour);
    /** The label colour of the current state, when state colours were given. */
    void ApplyStateColours();

    bool IsToggle() const { return mToggle; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    bool mToggle;
    bool mState = false;
    bool mTextColoursGiven = false;
    juce::Colour mTextColourInactive{0x00FFFFFFu};
    juce::Colour mTextColourActive{0x00FFFFFFu};
};
} // namespace Kestavo::JuceKestavoLib
