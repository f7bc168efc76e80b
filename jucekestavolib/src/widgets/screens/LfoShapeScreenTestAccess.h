/*
 * Gives read access to the private state of an LfoShapeScreen through static methods, which the
 * widget permits by naming this class a friend. Nothing is stored here and the widget is not
 * changed, so a test drives the widget through its public methods and then looks at the result.
 * Most methods hand out a member as it stands; the last two run the widget's own private
 * calculations instead. The vectors come back as references into the widget, so they must not
 * outlive it and show its later rebuilds.
 */
#pragma once

#include "widgets/screens/LfoShapeScreen.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of LfoShapeScreen: the state its tests check, which nothing else reads. */
class LfoShapeScreenTestAccess
{
public:
    // The role must lie in 0 to kRoleCount - 1, since the array's index operator is not required
    // to check it and the cast turns a negative role into a huge index.
    static int32_t GetRoleId(const LfoShapeScreen& widget, int32_t role)
    {
        return widget.mRoleIds[static_cast<size_t>(role)];
    }

    static const std::vector<int32_t>& GetWaveforms(const LfoShapeScreen& widget)
    {
        return widget.mWaveforms;
    }

    static const std::vector<float>& GetComposite(const LfoShapeScreen& widget)
    {
        return widget.mComposite;
    }

    static const std::vector<float>& GetVertices(const LfoShapeScreen& widget)
    {
        return widget.mVertices;
    }

    // Takes a Waveform value from 0 to 5; kWaveformCount itself is already past the end.
    static const std::vector<float>& GetTable(const LfoShapeScreen& widget, int32_t waveform)
    {
        return widget.mTables[static_cast<size_t>(waveform)];
    }

    static bool IsUnipolar(const LfoShapeScreen& widget) { return widget.mUnipolar; }

    static float GetSampleAndHoldWeight(const LfoShapeScreen& widget)
    {
        return widget.mSampleAndHoldWeight;
    }

    static int32_t GetSettingIndex(const LfoShapeScreen& widget) { return widget.mSettingIndex; }

    // Only k from 0 to 2 is valid, because the widget holds three setting values.
    static float GetSettingValue(const LfoShapeScreen& widget, int32_t k)
    {
        return widget.mSettingValues[static_cast<size_t>(k)];
    }

    static bool IsFadeCurveShown(const LfoShapeScreen& widget) { return widget.mFadeCurveShown; }

    static juce::Colour GetFadeColour(const LfoShapeScreen& widget) { return widget.mFadeColour; }

    static juce::Colour GetFeedbackColour(const LfoShapeScreen& widget)
    {
        return widget.mFeedbackColour;
    }

    static float GetLineThickness(const LfoShapeScreen& widget) { return widget.mLineThickness; }

    static float GetFeedbackWidth(const LfoShapeScreen& widget) { return widget.mFeedbackWidth; }

    static float GetFeedbackPointSize(const LfoShapeScreen& widget)
    {
        return widget.mFeedbackPointSize;
    }

    static int32_t GetFeedbackType(const LfoShapeScreen& widget) { return widget.mFeedbackType; }

    static float GetBottomMargin(const LfoShapeScreen& widget) { return widget.mBottomMargin; }

    static float GetBandHeight(const LfoShapeScreen& widget) { return widget.mBandHeight; }

    static float GetElapsedSeconds(const LfoShapeScreen& widget) { return widget.mElapsedSeconds; }

    static bool IsDirty(const LfoShapeScreen& widget) { return widget.mDirty; }

    static bool GetDrawGlow(const LfoShapeScreen& widget) { return widget.mDrawGlow; }

    static bool GetDrawSampleAndHold(const LfoShapeScreen& widget)
    {
        return widget.mDrawSampleAndHold;
    }

    /** The feedback point's centre in GL pixels; false when no point is drawn. */
    static bool GetPointPosition(const LfoShapeScreen& widget, GLPoint& point)
    {
        return widget.GetPointPosition(point);
    }

    static juce::Colour GetZeroLineColour(const LfoShapeScreen& widget)
    {
        return widget.GetZeroLineColour();
    }
};
} // namespace Kestavo::JuceKestavoLib
