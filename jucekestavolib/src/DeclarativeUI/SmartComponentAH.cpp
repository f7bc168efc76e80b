/*
 * Presents a SmartComponent to assistive technology through JUCE. Title, description and help are
 * read from the component at each query, so later changes show without an update here.
 */
#include "DeclarativeUI/SmartComponentAH.h"

#include "DeclarativeUI/SmartComponent.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
SmartComponentAH::SmartComponentAH(SmartComponent& owner)
    : SmartComponentAH(owner, juce::AccessibilityRole::unspecified)
{
}

SmartComponentAH::SmartComponentAH(SmartComponent& owner, juce::AccessibilityRole handlerRole)
    : juce::AccessibilityHandler(owner, handlerRole,
                                 juce::AccessibilityActions().addAction(
                                     juce::AccessibilityActionType::press,
                                     // Runs after construction: the complete object's Press.
                                     [this] { Press(); }))
    , mSmartComponent(owner)
{
}

juce::String SmartComponentAH::getTitle() const
{
    return mSmartComponent.getTitle();
}

juce::String SmartComponentAH::getDescription() const
{
    return mSmartComponent.getDescription();
}

juce::String SmartComponentAH::getHelp() const
{
    return mSmartComponent.getHelpText();
}

void SmartComponentAH::Press()
{
    // A press becomes a Return key handed straight to the component, so it acts as the keyboard
    // would and needs no focus. The result of keyPressed is dropped.
    mSmartComponent.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
