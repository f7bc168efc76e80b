#pragma once

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/**
 * A control that owns a highlighted region of its value: a data parameter of two native float32,
 * lower then upper bound (normalized, 0 .. 1), with (-1, -1) for no region. A highlight container
 * reaches the control only through these operations, in this order: it binds its own region entry
 * to GetHighlightParamId and asks the control to start or clear its region.
 *
 * The widget tree owns every implementation: nothing is ever deleted through this interface, so
 * the destructor is protected and not virtual.
 *
 * @thread message
 */
class Highlightable
{
public:
    /** The id of the control's region parameter. */
    virtual uint32_t GetHighlightParamId() = 0;

    /** Gives the control a region of its own choice when it has none; else nothing. */
    virtual void StartHighlight() = 0;

    /** Sets the region to (-1, -1). */
    virtual void ClearHighlight() = 0;

protected:
    Highlightable() = default;
    Highlightable(const Highlightable&) = default;
    Highlightable& operator=(const Highlightable&) = default;
    ~Highlightable() = default;
};
} // namespace Kestavo::JuceKestavoLib
