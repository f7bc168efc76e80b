#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SmartComponent;

/**
 * The accessibility handler of a smart component: no particular role, the component's title,
 * description and help texts, and one action, press, which is a Return key press on the
 * component. @thread message
 */
class SmartComponentAH : public juce::AccessibilityHandler
{
public:
    explicit SmartComponentAH(SmartComponent& owner);
    /** The same handler with another role, for widgets that are a button, a combo box... */
    SmartComponentAH(SmartComponent& owner, juce::AccessibilityRole ownRole);

    juce::String getTitle() const override;
    juce::String getDescription() const override;
    juce::String getHelp() const override;

    /** Sends Return without modifiers to the component. */
    virtual void Press();

private:
    SmartComponent& mSmartComponent;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
