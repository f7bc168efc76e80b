/*
 * Gives tests read access to the private state of a Spectrum through the friendship that class
 * declares. Every accessor is static and takes the widget by const reference, so a peer object is
 * never needed and a check changes nothing in the widget. Most accessors hand back stored results
 * of the last set-up or analysis, while the grid range, dB line levels and amplitude labels are
 * worked out by the widget at the moment of the call.
 */
#pragma once

#include "widgets/screens/Spectrum.h"

#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of Spectrum: the analysis, grid and stream state its tests check, which
    nothing else reads, and the grid's dB lines and labels as drawn now. */
class SpectrumTestAccess
{
public:
    static size_t GetStreamCount(const Spectrum& widget) { return widget.mStreamIds.size(); }

    static const std::vector<uint32_t>& GetStreamIds(const Spectrum& widget)
    {
        return widget.mStreamIds;
    }

    static size_t GetPointCount(const Spectrum& widget) { return widget.mPointCount; }

    // The size in use, which is kept apart from the configured mWindowSize because a window may
    // follow the sample rate.
    static uint64_t GetAnalysisSize(const Spectrum& widget) { return widget.mN; }

    static uint64_t GetHop(const Spectrum& widget) { return widget.mHop; }

    static float GetSampleRate(const Spectrum& widget) { return widget.mSampleRate; }

    static float GetAlpha(const Spectrum& widget) { return widget.mAlpha; }

    static const std::vector<float>& GetPointFrequencies(const Spectrum& widget)
    {
        return widget.mPointFrequencies;
    }

    static const std::vector<float>& GetPointEdges(const Spectrum& widget)
    {
        return widget.mPointEdges;
    }

    // The index is checked by at(), so a wrong s throws std::out_of_range. The reference points
    // into the widget: it shows later analyses too and must not outlive the widget.
    static const std::vector<float>& GetLevels(const Spectrum& widget, size_t s)
    {
        return widget.mStreams.at(s).mLevels;
    }

    // Linear magnitudes, whereas GetLevels gives the same points in dB.
    static const std::vector<float>& GetSmoothed(const Spectrum& widget, size_t s)
    {
        return widget.mStreams.at(s).mSmoothed;
    }

    // Returned by value, since a std::vector<bool> has no bool elements to refer to.
    static bool HasData(const Spectrum& widget, size_t s) { return widget.mHasData.at(s); }

    static bool IsDisplayed(const Spectrum& widget, size_t s) { return widget.mDisplayed.at(s); }

    static int32_t GetMinorLineCount(const Spectrum& widget) { return widget.mMinorLineCount; }

    static int32_t GetLabelledLineCount(const Spectrum& widget)
    {
        return widget.mLabelledLineCount;
    }

    static const std::vector<float>& GetMinorLines(const Spectrum& widget)
    {
        return widget.mMinorLines;
    }

    static const std::vector<float>& GetMinorShortFlags(const Spectrum& widget)
    {
        return widget.mMinorShort;
    }

    static const std::vector<float>& GetLabelledLines(const Spectrum& widget)
    {
        return widget.mLabelledLines;
    }

    static const std::vector<std::string>& GetLabelTexts(const Spectrum& widget)
    {
        return widget.mLabelTexts;
    }

    static juce::Colour GetStreamColour(const Spectrum& widget, size_t s)
    {
        return widget.mStreamColours.at(s);
    }

    static juce::Colour GetOutlineColour(const Spectrum& widget, size_t s)
    {
        return widget.mOutlineColours.at(s);
    }

    static int32_t GetDisplayMode(const Spectrum& widget) { return widget.mDisplayMode; }

    static float GetMinDb(const Spectrum& widget) { return widget.mMinDb; }

    // The pair holds the top first and the bottom second.
    static std::pair<float, float> GetGridRange(const Spectrum& widget)
    {
        return widget.GetGridRange();
    }

    static std::vector<int32_t> GetDbLineLevels(const Spectrum& widget)
    {
        return widget.GetDbLineLevels();
    }

    static std::vector<Spectrum::AmplitudeLabel> GetAmplitudeLabels(const Spectrum& widget)
    {
        return widget.GetAmplitudeLabels();
    }

    static const std::vector<GLPoint>& GetCurveVertices(const Spectrum& widget, size_t s)
    {
        return widget.mStreams.at(s).mVertices;
    }
};
} // namespace Kestavo::JuceKestavoLib
