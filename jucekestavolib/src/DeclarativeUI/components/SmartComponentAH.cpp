#include "DeclarativeUI/components/SmartComponentAH.h"

#include "DeclarativeUI/components/SmartComponent.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
SmartComponentAH::SmartComponentAH(SmartComponent& owner)
    : SmartComponentAH(owner, juce::AccessibilityRole::unspecified)
{
}

SmartComponentAH::SmartComponentAH(SmartComponent& owner, juce::AccessibilityRole ownRole)
    : juce::AccessibilityHandler(owner, ownRole,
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
    mSmartComponent.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
