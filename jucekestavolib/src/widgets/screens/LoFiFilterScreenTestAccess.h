/*
 * Exposes the internal state of a LoFiFilterScreen through static functions, so no object of this
 * class is needed. Each function takes the screen by const reference and reads one member or asks
 * the drag state one question; nothing is computed, cached or changed here. Scalars come back as
 * copies, while colours and vectors come back as references into the screen itself.
 */
#pragma once

#include "widgets/screens/LoFiFilterScreen.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of LoFiFilterScreen: the state the tests check, which the product never reads.
 */
class LoFiFilterScreenTestAccess
{
public:
    static bool IsSpectrumReady(const LoFiFilterScreen& widget) { return widget.mSpectrumReady; }

    // The reference names the screen's own vector: it shows later changes and must not be used
    // after the screen is gone. Copy it to compare the state before and after an action.
    static const std::vector<int32_t>& GetOwnParamIds(const LoFiFilterScreen& widget)
    {
        return widget.mOwnParamIds;
    }

    static int32_t GetFilterDisplayMode(const LoFiFilterScreen& widget)
    {
        return widget.mFilterDisplayMode;
    }

    static float GetNyquistFrequency(const LoFiFilterScreen& widget)
    {
        return widget.mNyquistFrequency;
    }

    static bool IsPreFilterOn(const LoFiFilterScreen& widget) { return widget.mPreFilterOn; }

    static float GetPreFilterOffset(const LoFiFilterScreen& widget)
    {
        return widget.mPreFilterOffset;
    }

    static bool IsPostFilterOn(const LoFiFilterScreen& widget) { return widget.mPostFilterOn; }

    static float GetPostFilterOffset(const LoFiFilterScreen& widget)
    {
        return widget.mPostFilterOffset;
    }

    static const ColourWithStateVariants& GetNyquistColour(const LoFiFilterScreen& widget)
    {
        return widget.mNyquistColour;
    }

    static float GetNyquistThickness(const LoFiFilterScreen& widget)
    {
        return widget.mNyquistThickness;
    }

    static const ColourWithStateVariants& GetCurveColour(const LoFiFilterScreen& widget)
    {
        return widget.mCurveColour;
    }

    static float GetCurveThickness(const LoFiFilterScreen& widget)
    {
        return widget.mCurveThickness;
    }

    static const std::vector<float>& GetPreFilterStrip(const LoFiFilterScreen& widget)
    {
        return widget.mPreFilterStrip;
    }

    static const std::vector<float>& GetPostFilterStrip(const LoFiFilterScreen& widget)
    {
        return widget.mPostFilterStrip;
    }

    static const std::vector<float>& GetPostFilterOutline(const LoFiFilterScreen& widget)
    {
        return widget.mPostFilterOutline;
    }

    static const std::vector<GLPoint>& GetPreFilterPoints(const LoFiFilterScreen& widget)
    {
        return widget.mPrePoints;
    }

    // Reads the flag without clearing it, so asking does not disturb a recompute that is still
    // due.
    static bool IsPreFilterRecomputePending(const LoFiFilterScreen& widget)
    {
        return widget.mPreFilterRecompute;
    }

    static bool IsPostFilterRecomputePending(const LoFiFilterScreen& widget)
    {
        return widget.mPostFilterRecompute;
    }

    /** How many times each strip was rebuilt. */
    static int32_t GetPreFilterBuildCount(const LoFiFilterScreen& widget)
    {
        return widget.mPreFilterBuilds;
    }

    // A running count says little alone: read it before and after an action, and the difference is
    // the number of rebuilds in between, 0 when the strip was kept.
    static int32_t GetPostFilterBuildCount(const LoFiFilterScreen& widget)
    {
        return widget.mPostFilterBuilds;
    }

    static bool IsHorizontalLocked(const LoFiFilterScreen& widget)
    {
        // The lock is held by the drag state, not by a flag of the screen, so the answer is the
        // one at the moment of the call.
        return widget.mDrag.IsHorizontal();
    }

    static bool IsVerticalLocked(const LoFiFilterScreen& widget)
    {
        return widget.mDrag.IsVertical();
    }
};
} // namespace Kestavo::JuceKestavoLib
