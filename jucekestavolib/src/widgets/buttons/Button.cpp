/*
 * Keeps an on/off state driven by mouse presses and releases; every change goes through
 * SetToggleState, which updates the label colour, tells the listeners and repaints.
 */
#include "widgets/buttons/Button.h"

namespace Kestavo::JuceKestavoLib
{
Button::Button(const std::string& name, bool toggle)
    : ButtonBase(name)
    , mToggle(toggle)
{
}

void Button::SetToggleState(bool state)
{
    // Setting the current state again ends here, so listeners hear of real changes only.
    if (state == mState)
    {
        return;
    }
    // Stored first: ApplyStateColours picks its colour from it, and listeners that ask for the
    // state must get the new one.
    mState = state;
    ApplyStateColours();
    NotifyListeners("onSmartComponentStateChanged",
                    [this](DeclarativeUI::ISmartComponentListener& listener)
                    { listener.onSmartComponentStateChanged(this); });
    repaint();
}

void Button::SetStateTextColours(juce::Colour inactive, juce::Colour active)
{
    mTextColoursGiven = true;
    mTextColourInactive = inactive;
    mTextColourActive = active;
    ApplyStateColours();
}

void Button::SetHoverTextColour(juce::Colour colour)
{
    GetHoverLook().SetTextColour(colour);
}

void Button::ApplyStateColours()
{
    if (mTextColoursGiven)
    {
        SetTextColour(mState ? mTextColourActive : mTextColourInactive);
    }
}

void Button::mouseDown(const juce::MouseEvent& event)
{
    if (!mToggle && (!IsDisabledForEvents() || GetReactToMouseWhenDisabled()))
    {
        SetToggleState(true);
    }
    SmartComponent::mouseDown(event);
}

void Button::mouseUp(const juce::MouseEvent& event)
{
    if (!IsDisabledForEvents() || GetReactToMouseWhenDisabled())
    {
        // A toggle flips here, at the release, since mouseDown leaves it alone; a momentary button
        // drops to off.
        SetToggleState(mToggle ? !mState : false);
    }
    SmartComponent::mouseUp(event);
}
} // namespace Kestavo::JuceKestavoLib
