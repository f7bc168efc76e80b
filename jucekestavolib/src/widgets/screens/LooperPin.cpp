#include "widgets/screens/LooperPin.h"

namespace Kestavo::JuceKestavoLib
{
LooperPin::LooperPin(const std::string& name, int pinIndex, Owner* owner)
    : SmartComponent(name)
    , mPinIndex(pinIndex)
    , mOwner(owner)
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void LooperPin::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (IsDisabledForEvents() || mOwner == nullptr)
    {
        return;
    }
    mDragStart = getPosition();
    mOwner->PinPressed(mPinIndex);
}

void LooperPin::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (mOwner != nullptr)
    {
        mOwner->PinReleased(mPinIndex);
    }
}

void LooperPin::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (IsDisabledForEvents() || mOwner == nullptr)
    {
        return;
    }
    // Both positions are the pin's own at this event, so the travel holds however far the pin
    // has moved since the press.
    const juce::Point<float> travel = event.position - event.mouseDownPosition;
    mOwner->PinDragged(mPinIndex, mDragStart + juce::Point<int>(juce::roundToInt(travel.x),
                                                                juce::roundToInt(travel.y)));
}
} // namespace Kestavo::JuceKestavoLib
