#pragma once

#include <cstdint>

namespace juce
{
class Component;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
/**
 * What every party of a modulation drag recognises and queries it by: a component is a
 * modulation drag source exactly when it is an IDragSource, and every drop target of the
 * modulation editors accepts only drags whose source component is one. @thread message
 */
class IDragSource
{
public:
    /** The drag operation ended (dropped or cancelled). */
    virtual void OnDragEnded() = 0;
    /** The index of the source being dragged. */
    virtual uint8_t GetSourceIndex() = 0;
    /** A drag from this source is in progress and its last pointer position lies inside the
        component's local bounds. */
    virtual bool IsDragOver(juce::Component* component) = 0;
    virtual ~IDragSource() = default;
};
} // namespace Kestavo::JuceKestavoLib
