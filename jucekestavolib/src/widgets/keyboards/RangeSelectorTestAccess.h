#pragma once

#include "widgets/keyboards/RangeSelector.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of RangeSelector: the state its tests check, which nothing else reads. */
class RangeSelectorTestAccess
{
public:
    static bool IsDragging(const RangeSelector& widget) { return widget.mDragging; }

    static int32_t GetDragParamId(const RangeSelector& widget) { return widget.mDragParamId; }

    static float GetGrabDistance(const RangeSelector& widget) { return widget.mGrabDistance; }

    static juce::Component* GetKeyboardChild(const RangeSelector& widget)
    {
        return widget.mKeyboardChild.getComponent();
    }
};
} // namespace Kestavo::JuceKestavoLib
