/*
 * Hands tests read-only views of the viewer's private state through its friend declaration. The
 * vectors and the path are returned by reference, so they follow later loads and must not outlive
 * the widget.
 */
#pragma once

#include "Samples/SampleWaveformViewer.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of SampleWaveformViewer: the state the tests check, which the product never
 * reads. */
class SampleWaveformViewerTestAccess
{
public:
    // Set before the file is read, so it also names a file that failed to load.
    static const std::string& GetShownPath(const SampleWaveformViewer& widget)
    {
        return widget.mShownPath;
    }

    static const std::vector<float>& GetSamples(const SampleWaveformViewer& widget)
    {
        return widget.mSamples;
    }

    // Can be 0 while GetSamples is not empty, after a failed read.
    static double GetSampleCount(const SampleWaveformViewer& widget) { return widget.mSampleCount; }

    static double GetZoomStart(const SampleWaveformViewer& widget) { return widget.mZoomStart; }

    static double GetZoomEnd(const SampleWaveformViewer& widget) { return widget.mZoomEnd; }

    // Tells whether the points or the columns hold the current outline; the other set may be left
    // from an earlier one.
    static bool IsPointMode(const SampleWaveformViewer& widget) { return widget.mPointMode; }

    static const std::vector<std::pair<float, float>>& GetPoints(const SampleWaveformViewer& widget)
    {
        return widget.mPoints;
    }

    // y grows downwards, so a positive peak appears here as a negative value.
    static const std::vector<float>& GetColumnTops(const SampleWaveformViewer& widget)
    {
        return widget.mTops;
    }

    static const std::vector<float>& GetColumnBottoms(const SampleWaveformViewer& widget)
    {
        return widget.mBottoms;
    }

    static bool IsDirty(const SampleWaveformViewer& widget) { return widget.mDirty; }

    static float GetFadeValue(const SampleWaveformViewer& widget) { return widget.mFadeValue; }

    static juce::Colour GetCurveColour(const SampleWaveformViewer& widget)
    {
        return widget.mCurveColour;
    }

    static juce::Colour GetGlowColour(const SampleWaveformViewer& widget)
    {
        return widget.mGlowColour;
    }

    /** How many files LoadSample opened. */
    static int32_t GetLoadCount(const SampleWaveformViewer& widget) { return widget.mLoadCount; }
};
} // namespace Kestavo::JuceKestavoLib
