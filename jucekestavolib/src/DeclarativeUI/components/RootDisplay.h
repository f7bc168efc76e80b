#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/** The display an editor's root stands on, as the root view and the builder read it. */
struct RootDisplay
{
    juce::Rectangle<int> totalArea;
    /** The area left by panels and docks. */
    juce::Rectangle<int> userArea;
    double scale = 1.0;
};

/**
 * Where the root view and the builder learn about displays. By default JUCE's list of displays;
 * tests replace it to stand on a display of another scale or size.
 * @thread message
 */
class RootDisplays
{
public:
    /** The display whose total area holds the point (screen coordinates); none when none does. */
    using Finder = std::function<std::optional<RootDisplay>(juce::Point<int>)>;
    /** The largest scale of the connected displays. */
    using LargestScale = std::function<double()>;

    static std::optional<RootDisplay> FindDisplay(juce::Point<int> screenPoint);
    static double GetLargestScale();

    /** Empty functions restore JUCE's displays. */
    static void Replace(Finder finder, LargestScale largestScale);
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
