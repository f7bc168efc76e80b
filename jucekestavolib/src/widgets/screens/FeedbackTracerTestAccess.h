/*
 * Reads private members of FeedbackTracer for its tests, through the friendship that class grants
 * by name. Its static functions take the widget as const and change nothing; the history and the
 * vertices come back as references into the widget, the other values as copies.
 */
#pragma once

#include "widgets/screens/FeedbackTracer.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of FeedbackTracer: the state its tests check, which nothing else reads. */
class FeedbackTracerTestAccess
{
public:
    // The reference follows the live history, so a before-and-after comparison needs a copy taken
    // first.
    static const std::deque<FeedbackRun>& GetHistory(const FeedbackTracer& widget)
    {
        return widget.mHistory;
    }

    static uint64_t GetWritten(const FeedbackTracer& widget) { return widget.mWritten; }

    static uint64_t GetHistorySize(const FeedbackTracer& widget) { return widget.mHistorySize; }

    static bool IsShown(const FeedbackTracer& widget) { return widget.mShown; }

    static bool IsBipolar(const FeedbackTracer& widget) { return widget.mBipolar; }

    static juce::Colour GetFeedbackColour(const FeedbackTracer& widget)
    {
        return widget.mFeedbackColour;
    }

    static float GetLineThickness(const FeedbackTracer& widget) { return widget.mLineThickness; }

    static float GetPhase(const FeedbackTracer& widget) { return widget.mPhase; }

    static float GetElapsedSeconds(const FeedbackTracer& widget) { return widget.mElapsedSeconds; }

    // Reads -1 on a new widget, which lies outside the 0 to 1 of the history's values.
    static float GetLastConstantValue(const FeedbackTracer& widget)
    {
        return widget.mLastConstantValue;
    }

    // The points include the zero padding, so the size is not the vertex count.
    static const std::vector<GLPoint>& GetVertices(const FeedbackTracer& widget)
    {
        return widget.mVertices;
    }

    static uint64_t GetRedrawRequests(const FeedbackTracer& widget)
    {
        return widget.mRedrawRequests;
    }
};
} // namespace Kestavo::JuceKestavoLib
