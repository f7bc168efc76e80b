#pragma once

#include "widgets/sliders/features/WithHighlightedRegion.h"

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of WithHighlightedRegion: the region's state its tests check, which nothing
    else reads. */
class WithHighlightedRegionTestAccess
{
public:
    static const HighlightRegion& GetRegion(const WithHighlightedRegion& feature)
    {
        return feature.mRegion;
    }

    static juce::Colour GetHighlightColour(const WithHighlightedRegion& feature)
    {
        return juce::Colour(feature.mHighlightColour);
    }

    static bool IsRangeEditable(const WithHighlightedRegion& feature) { return feature.mEditRange; }

    static bool IsEditingMin(const WithHighlightedRegion& feature) { return feature.mEditingMin; }

    /** The last value sent as "HasHighlight". */
    static bool HasHighlight(const WithHighlightedRegion& feature) { return feature.mHasHighlight; }
};
} // namespace Kestavo::JuceKestavoLib
