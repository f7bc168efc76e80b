#pragma once

#include "widgets/sliders/views/SoftBar.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of SoftBar: the bar's state its tests check, which nothing else reads. */
class SoftBarTestAccess
{
public:
    static int32_t GetPointerZone(const SoftBar& bar) { return bar.mPointerZone; }

    static float GetInnerWidth(const SoftBar& bar) { return bar.mInnerWidth; }

    static float GetInnerHeight(const SoftBar& bar) { return bar.mInnerHeight; }

    /** Whether the pixel sizes wait for the component's first non-zero size. */
    static bool IsSizeConversionPending(const SoftBar& bar) { return bar.mConversionPending; }

    static bool GetShowSpanOutline(const SoftBar& bar) { return bar.mShowSpanOutline; }

    static juce::Colour GetCenterColour(const SoftBar& bar) { return bar.mCenterColour; }

    static juce::Colour GetBorderHoverColour(const SoftBar& bar) { return bar.mBorderHoverColour; }

    static int32_t GetBarInnerShadowPosition(const SoftBar& bar)
    {
        return bar.mBarInnerShadowPosition;
    }

    static int32_t GetBarDropShadowPosition(const SoftBar& bar)
    {
        return bar.mBarDropShadowPosition;
    }
};
} // namespace Kestavo::JuceKestavoLib
