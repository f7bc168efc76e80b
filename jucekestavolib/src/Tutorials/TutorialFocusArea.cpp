/*
 * Converts design rectangles to whole pixels at a render scale. The record form of ScaleRectangle
 * reads the unscaled rectangle and overwrites only the scaled one, so a new scale can be applied
 * repeatedly without accumulating rounding. The work is done in float, the edges are summed in
 * double, and every conversion back to int goes through ClampToIntRange.
 */
#include "Tutorials/TutorialFocusArea.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Double holds both limits exactly; in float the upper one would round up to 2147483648, outside
// the int range.
constexpr double kIntMin = static_cast<double>(std::numeric_limits<int32_t>::min());
constexpr double kIntMax = static_cast<double>(std::numeric_limits<int32_t>::max());
} // namespace

int32_t ClampToIntRange(double value)
{
    // NaN compares false with both limits, so without this test it would reach the cast, which is
    // undefined for it.
    if (std::isnan(value))
    {
        return 0;
    }
    if (value <= kIntMin)
    {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= kIntMax)
    {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

TutorialFocusArea::TutorialFocusArea(std::string name, juce::Rectangle<int> rectangle)
    : mName(std::move(name))
    , mRectangle(rectangle)
{
}

TutorialFocusText::TutorialFocusText(std::string name, juce::Rectangle<int> rectangle,
                                     std::string label)
    : TutorialFocusArea(std::move(name), rectangle)
    , mLabel(std::move(label))
{
}

TutorialFocusText::TutorialFocusText(std::string name, std::string label)
    : TutorialFocusArea(std::move(name), {})
    , mLabel(std::move(label))
    , mLocatedByName(true)
{
}

juce::Rectangle<float> ScaleRectangleToFloat(juce::Rectangle<int> rectangle, float scale)
{
    return {static_cast<float>(rectangle.getX()) * scale,
            static_cast<float>(rectangle.getY()) * scale,
            static_cast<float>(rectangle.getWidth()) * scale,
            static_cast<float>(rectangle.getHeight()) * scale};
}

juce::Rectangle<int> ScaleRectangle(juce::Rectangle<int> rectangle, float scale)
{
    const juce::Rectangle<float> scaled = ScaleRectangleToFloat(rectangle, scale);
    // The edges in double: a float product near the int range is exact there, and the sums of
    // position and size cannot overflow.
    const double x = static_cast<double>(scaled.getX());
    const double y = static_cast<double>(scaled.getY());
    // Edges are rounded, not sizes: {3, 5, 10, 7} at 1.5 spans 4.5 to 19.5 and 7.5 to 18, which
    // gives {4, 7, 16, 11}.
    const int32_t left = ClampToIntRange(std::floor(x));
    const int32_t top = ClampToIntRange(std::floor(y));
    const int32_t right = ClampToIntRange(std::ceil(x + static_cast<double>(scaled.getWidth())));
    const int32_t bottom = ClampToIntRange(std::ceil(y + static_cast<double>(scaled.getHeight())));
    // Subtracted in double because the distance between two clamped edges can exceed the int
    // range.
    const int32_t width = ClampToIntRange(static_cast<double>(right) - static_cast<double>(left));
    const int32_t height = ClampToIntRange(static_cast<double>(bottom) - static_cast<double>(top));
    return {left, top, width, height};
}

void ScaleRectangle(TutorialFocusArea& record, float scale)
{
    record.mScaledRectangle = ScaleRectangle(record.mRectangle, scale);
}
} // namespace Kestavo::JuceKestavoLib
