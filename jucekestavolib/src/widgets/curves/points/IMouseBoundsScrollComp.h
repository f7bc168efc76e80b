#pragma once

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace Kestavo::JuceKestavoLib
{
class DraggablePoint;

/**
 * What an editor whose points can be dragged past its visible edges offers the action that
 * scrolls its view: the point dragged last, where it went and a copy of the drag event, replayed
 * while the pointer stays outside. Header only: the editors of the widget libraries derive from it
 * without linking the actions. @thread message
 */
class IMouseBoundsScrollComp
{
public:
    virtual ~IMouseBoundsScrollComp() = default;

    /** The point of that index, or null for index 0 (it never scrolls) and outside the list. */
    virtual DraggablePoint* GetPoint(int index) = 0;

    /** Records the dragged point's x (editor pixels) and index and replaces the event copy. */
    void SetDragInfo(int x, int index, const juce::MouseEvent& event)
    {
        mLastDragX = x;
        mDraggedIndex = index;
        mLastDragEvent = std::make_unique<juce::MouseEvent>(event);
    }

    int32_t mLastDragX = 0;
    int32_t mDraggedIndex = -1;
    std::unique_ptr<juce::MouseEvent> mLastDragEvent;
};
} // namespace Kestavo::JuceKestavoLib
