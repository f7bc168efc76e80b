/*
 * Hands tests read-only views of the private state of the EQSpectrum they pass in, which compiles
 * because EQSpectrum names this class a friend. The accessors are static and keep nothing
 * themselves. Those that return a reference point into the widget, so the result must not outlive
 * it, and a reference into a filter also ends when the filter list is rebuilt. Accessors taking k
 * count filters from 0 and go through at(), so a k past the last filter throws std::out_of_range.
 */
#pragma once

#include "widgets/screens/EQSpectrum.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of EQSpectrum: the state its tests check, which nothing else reads. */
class EQSpectrumTestAccess
{
public:
    // The raw value of FilterCurveType, for example 1 for kForceEq.
    static int32_t GetFilterCurveType(const EQSpectrum& widget) { return widget.mFilterCurveType; }

    static size_t GetFilterCount(const EQSpectrum& widget) { return widget.mFilters.size(); }

    static const std::vector<int32_t>& GetFeedbackIds(const EQSpectrum& widget)
    {
        return widget.mFeedbackIds;
    }

    static const std::vector<int32_t>& GetBandIds(const EQSpectrum& widget)
    {
        return widget.mBandIds;
    }

    // -1 when no width parameter is bound.
    static int32_t GetWidthParamId(const EQSpectrum& widget) { return widget.mWidthId; }

    static int32_t GetEditedBandParamId(const EQSpectrum& widget) { return widget.mEditedBandId; }

    static int32_t GetEditedBand(const EQSpectrum& widget) { return widget.mEditedBand; }

    // Separate state from the edited band; both start at -1, meaning no band.
    static int32_t GetDraggedBand(const EQSpectrum& widget) { return widget.mDraggedBand; }

    // k counts from 0 while the slots count from 1: the curve that DisplayFilter(1, show) shows or
    // hides is k = 0 here.
    static const std::vector<float>& GetCurve(const EQSpectrum& widget, size_t k)
    {
        return widget.mFilters.at(k).mCurve;
    }

    static const std::vector<GLPoint>& GetFilterVertices(const EQSpectrum& widget, size_t k)
    {
        return widget.mFilters.at(k).mVertices;
    }

    static bool IsFilterValid(const EQSpectrum& widget, size_t k)
    {
        return widget.mFilters.at(k).mValid;
    }

    static bool IsFilterDisplayed(const EQSpectrum& widget, size_t k)
    {
        return widget.mFilters.at(k).mDisplayed;
    }

    static juce::Colour GetFilterColour(const EQSpectrum& widget, size_t k)
    {
        return widget.mFilters.at(k).mColour;
    }

    static float GetFilterThickness(const EQSpectrum& widget, size_t k)
    {
        return widget.mFilters.at(k).mThickness;
    }

    static uint8_t GetFillingAlpha(const EQSpectrum& widget, size_t k)
    {
        return widget.mFilters.at(k).mFillingAlpha;
    }

    // A live reference: a test comparing the fade before and after a step has to copy the first
    // state.
    static const ColourFade& GetFilterFade(const EQSpectrum& widget, size_t k)
    {
        return widget.mFilters.at(k).mFade;
    }

    static const ColourFade& GetFillFade(const EQSpectrum& widget) { return widget.mFillFade; }

    static juce::Colour GetFillColour(const EQSpectrum& widget) { return widget.mFillColour; }

    // Indexes from 0, so the slot text "1,2" is held as the pair (0, 1).
    static const std::vector<std::pair<size_t, size_t>>& GetFillPairs(const EQSpectrum& widget)
    {
        return widget.mFillPairs;
    }

    static float GetFilterMinDb(const EQSpectrum& widget) { return widget.mFilterMinDb; }

    static float GetFilterMaxDb(const EQSpectrum& widget) { return widget.mFilterMaxDb; }

    static juce::Colour GetLegendColour(const EQSpectrum& widget) { return widget.mLegendColour; }

    static juce::Colour GetControlPointsColour(const EQSpectrum& widget)
    {
        return widget.mControlPointsColour;
    }

    static juce::Colour GetSelectedPointFillColour(const EQSpectrum& widget)
    {
        return widget.mSelectedPointFillColour;
    }

    static juce::Colour GetSelectedPointBorderColour(const EQSpectrum& widget)
    {
        return widget.mSelectedPointBorderColour;
    }

    static bool IsRightClickControlEnabled(const EQSpectrum& widget)
    {
        return widget.mRightClickControl;
    }

    static int32_t GetPointStyle(const EQSpectrum& widget) { return widget.mPointStyle; }

    static bool ResetsFrequency(const EQSpectrum& widget) { return widget.mResetFrequency; }

    static bool NeedsRecompute(const EQSpectrum& widget) { return widget.mRecompute; }

    // The widget's own step count, held apart from the count inside each ColourFade.
    static int32_t GetFadeStepCount(const EQSpectrum& widget) { return widget.mFadeSteps; }
};
} // namespace Kestavo::JuceKestavoLib
