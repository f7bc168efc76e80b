#pragma once

#include "widgets/sliders/features/WithFeedback.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of WithFeedback: the feedback's state its tests check, which nothing else
    reads. */
class WithFeedbackTestAccess
{
public:
    static const FeedbackRange& GetFeedbackRange(const WithFeedback& feature)
    {
        return feature.mRange;
    }

    /** Normalized samples, oldest first. */
    static const std::vector<float>& GetFeedbackHistory(const WithFeedback& feature)
    {
        return feature.mHistory;
    }

    static bool IsFeedbackShown(const WithFeedback& feature) { return feature.mFeedbackShown; }

    static juce::Colour GetFeedbackColour(const WithFeedback& feature)
    {
        return juce::Colour(feature.mColour);
    }

    static int32_t GetFeedbackEntry(const WithFeedback& feature) { return feature.mFeedbackEntry; }

    static int32_t GetAssignedEntry(const WithFeedback& feature) { return feature.mAssignedEntry; }

    static FeedbackDataType GetFeedbackDataType(const WithFeedback& feature)
    {
        return feature.mDataType;
    }

    /** Byte offset of the window in use. */
    static uint64_t GetFeedbackCurrentOffset(const WithFeedback& feature)
    {
        return feature.mCurrentOffset;
    }

    /** Bytes. */
    static uint64_t GetFeedbackDataSize(const WithFeedback& feature) { return feature.mDataSize; }

    /** Samples kept; 0 shows the plain value. */
    static uint64_t GetFeedbackHistorySize(const WithFeedback& feature)
    {
        return feature.mHistorySize;
    }

    static uint64_t GetFeedbackDestIndex(const WithFeedback& feature) { return feature.mDestIndex; }
};
} // namespace Kestavo::JuceKestavoLib
