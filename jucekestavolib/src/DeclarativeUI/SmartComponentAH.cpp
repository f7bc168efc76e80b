#include "DeclarativeUI/SmartComponentAH.h"

#include "DeclarativeUI/SmartComponent.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
SmartComponentAH::SmartComponentAH(SmartComponent& owner)
    : juce::AccessibilityHandler(owner, juce::AccessibilityRole::unspecified,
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
