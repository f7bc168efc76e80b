#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * One of the two pins of an editor with a loop: a square child of the editor that reports its
 * presses and drags to the editor and paints nothing (the editor paints the pins' triangles under
 * it). Pin index 0 is the loop start pin, 1 the end pin. @thread message
 */
class LooperPin : public DeclarativeUI::SmartComponent
{
public:
    /** What the editor of the pins implements; positions are in the editor's pixels. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void PinPressed(int pinIndex) = 0;
        virtual void PinReleased(int pinIndex) = 0;
        /** The pin's top-left at the press plus the rounded mouse travel since it. */
        virtual void PinDragged(int pinIndex, juce::Point<int> position) = 0;
    };

    /** The owner is not owned and must outlive the pin. */
    LooperPin(const std::string& name, int pinIndex, Owner* owner);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

    int32_t mPinIndex;
    Owner* mOwner;
    /** The pin's top-left at the last press, in the owner's pixels. */
    juce::Point<int> mDragStart;
};
} // namespace Kestavo::JuceKestavoLib
