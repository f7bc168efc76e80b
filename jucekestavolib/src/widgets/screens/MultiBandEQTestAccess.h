#pragma once

#include "widgets/screens/MultiBandEQ.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of MultiBandEQ: the state its tests check, which nothing else reads. */
class MultiBandEQTestAccess
{
public:
    static size_t GetBandCount(const MultiBandEQ& widget) { return widget.mBands.size(); }

    static Band& GetBand(MultiBandEQ& widget, size_t i) { return *widget.mBands.at(i); }

    static DraggablePoint& GetPoint(MultiBandEQ& widget, size_t i) { return *widget.mPoints.at(i); }

    static const std::vector<float>& GetPixelFrequencies(const MultiBandEQ& widget)
    {
        return widget.mPixelFrequencies;
    }

    static const std::vector<float>& GetCurve(const MultiBandEQ& widget) { return widget.mCurve; }

    static const std::vector<size_t>& GetGridColumns(const MultiBandEQ& widget)
    {
        return widget.mGridColumns;
    }

    static const std::vector<size_t>& GetDecadeColumns(const MultiBandEQ& widget)
    {
        return widget.mDecadeColumns;
    }

    static juce::Colour GetGridColour(const MultiBandEQ& widget) { return widget.mGridColour; }

    static juce::Colour GetFillColour(const MultiBandEQ& widget) { return widget.mFillColour; }

    static float GetLineThickness(const MultiBandEQ& widget) { return widget.mLineThickness; }

    static float GetFillAlpha(const MultiBandEQ& widget) { return widget.mFillAlpha; }

    /** The alpha of the fill gradient at the top and bottom edges. */
    static uint8_t GetEdgeFillAlpha(const MultiBandEQ& widget) { return widget.GetEdgeFillAlpha(); }

    /** The fill colour, or the foreground colour while the fill colour is unset. */
    static juce::Colour GetEffectiveFillColour(MultiBandEQ& widget)
    {
        return widget.GetEffectiveFillColour();
    }

    /** The drawn y of a column: the curve around the middle line by "Scale"; the middle line
        for a value that is not finite. */
    static float DrawnY(MultiBandEQ& widget, size_t column) { return widget.DrawnY(column); }

    static int32_t GetRoleId(const MultiBandEQ& widget, size_t role)
    {
        return widget.GetRoleId(role);
    }
};
} // namespace Kestavo::JuceKestavoLib
