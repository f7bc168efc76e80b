/*
 * Answers which display holds a screen point and what the largest display scale is, through two
 * replaceable functions kept in function-local statics. Each query calls the function stored by
 * Replace, or reads JUCE's current display list when that function is empty. The two fall back
 * separately, so replacing one leaves the other on JUCE's displays.
 */
#include "DeclarativeUI/components/RootDisplay.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
std::optional<RootDisplay> FindJuceDisplay(juce::Point<int> screenPoint)
{
    for (const juce::Displays::Display& display :
         juce::Desktop::getInstance().getDisplays().displays)
    {
        if (display.totalArea.contains(screenPoint))
        {
            return RootDisplay{display.totalArea, display.userArea, display.scale};
        }
    }
    return std::nullopt;
}

double LargestJuceScale()
{
    // Stays 0.0 when JUCE lists no display, so a caller that divides by the result must check it.
    double largest = 0.0;
    for (const juce::Displays::Display& display :
         juce::Desktop::getInstance().getDisplays().displays)
    {
        largest = std::max(largest, display.scale);
    }
    return largest;
}

RootDisplays::Finder& CurrentFinder()
{
    static RootDisplays::Finder finder;
    return finder;
}

RootDisplays::LargestScale& CurrentLargestScale()
{
    static RootDisplays::LargestScale largest;
    return largest;
}
} // namespace

std::optional<RootDisplay> RootDisplays::FindDisplay(juce::Point<int> screenPoint)
{
    const Finder& finder = CurrentFinder();
    return finder ? finder(screenPoint) : FindJuceDisplay(screenPoint);
}

double RootDisplays::GetLargestScale()
{
    const LargestScale& largest = CurrentLargestScale();
    return largest ? largest() : LargestJuceScale();
}

void RootDisplays::Replace(Finder finder, LargestScale largestScale)
{
    // Both are overwritten on each call; passing only one function resets the other to JUCE.
    CurrentFinder() = std::move(finder);
    CurrentLargestScale() = std::move(largestScale);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
