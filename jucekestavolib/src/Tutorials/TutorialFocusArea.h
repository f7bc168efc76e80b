#pragma once

#include <array>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * An area of the editor a tutorial step shows the user: a focus zone as the tutorial reader fills
 * it. The rectangle is in design coordinates (render scale 1); the scaled rectangle is set by
 * ScaleRectangle. The focus overlay keeps its own run-time placement (screen rectangle,
 * container) beside a copy of the record. @thread message
 */
class TutorialFocusArea
{
public:
    TutorialFocusArea() = default;
    TutorialFocusArea(std::string name, juce::Rectangle<int> rectangle);

    std::string mName;
    juce::Rectangle<int> mRectangle;
    juce::Rectangle<int> mScaledRectangle;
    // Vertical offset from the top of the zone's parent container, at render scale 1.
    int32_t mOffsetY = 0;
    // Four further values the reader leaves 0.
    std::array<int32_t, 4> mReserved{};
    // The container the zone lives in; empty: the main viewport.
    std::string mParentName;
    int32_t mReservedLast = 0;
};

/**
 * A text a tutorial step attaches to a zone (a zone label): the record's name is the zone's name.
 * Located by name: the file gives no coordinates, both rectangles stay 0 and the overlay places
 * the label from the zone it belongs to. @thread message
 */
class TutorialFocusText : public TutorialFocusArea
{
public:
    TutorialFocusText() = default;
    TutorialFocusText(std::string name, juce::Rectangle<int> rectangle, std::string label);
    TutorialFocusText(std::string name, std::string label);

    std::string mLabel;
    bool mLocatedByName = false;
};

/** The value truncated toward zero and clamped into the int range; NaN gives 0. @thread any */
int32_t ClampToIntRange(double value);

/**
 * The rectangle times the scale, computed in float, as the smallest integer rectangle that
 * contains it (left and top down, right and bottom up). Every coordinate is clamped to the int
 * range before it is converted, and one that is not a number gives 0, so neither a huge scale or
 * rectangle nor a NaN makes the conversion undefined.
 */
juce::Rectangle<int> ScaleRectangle(juce::Rectangle<int> rectangle, float scale);

/** The rectangle times the scale in float, before the integer container is taken. */
juce::Rectangle<float> ScaleRectangleToFloat(juce::Rectangle<int> rectangle, float scale);

/** The record's scaled rectangle := ScaleRectangle (its rectangle, scale). A record located by
    name keeps its zero rectangles whatever the scale. */
void ScaleRectangle(TutorialFocusArea& record, float scale);
} // namespace Kestavo::JuceKestavoLib
