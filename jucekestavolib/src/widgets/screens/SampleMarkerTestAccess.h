/*
 * Reads private state of a SampleMarker through the friend declaration in that class, so tests can
 * check it without widening the public interface. Every accessor is static and takes the widget by
 * const reference, so none of them changes it.
 */
#pragma once

#include "widgets/screens/SampleMarker.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of SampleMarker: the state its tests check, which nothing else reads. */
class SampleMarkerTestAccess
{
public:
    static float GetPosition(const SampleMarker& widget, int32_t marker)
    {
        // The array holds four markers, so at() throws std::out_of_range for kNone (4); a negative
        // index becomes a huge size_t and throws too.
        return widget.mPositions.at(static_cast<size_t>(marker));
    }

    // The reference points into the widget: it shows later shape updates and must not outlive the
    // widget.
    static const std::array<float, 6>& GetShape(const SampleMarker& widget, int32_t marker)
    {
        return widget.mShapes.at(static_cast<size_t>(marker));
    }

    static int32_t GetActiveMarker(const SampleMarker& widget) { return widget.mActive; }

    static float GetMinLoopWidth(const SampleMarker& widget) { return widget.mMinLoopWidth; }

    static float GetZoomStart(const SampleMarker& widget) { return widget.mZoomStart; }

    static float GetZoomLength(const SampleMarker& widget) { return widget.mZoomLength; }

    static bool IsLoopActive(const SampleMarker& widget) { return widget.mLoopActive; }

    static bool IsLocked(const SampleMarker& widget) { return widget.mLocked; }

    static bool IsFullLoopShape(const SampleMarker& widget) { return widget.mFullLoopShape; }

    static juce::Colour GetMarkerColour(const SampleMarker& widget, int32_t marker)
    {
        return widget.mColours.at(static_cast<size_t>(marker));
    }
};
} // namespace Kestavo::JuceKestavoLib
