#pragma once

// What several slider tests share: the colours they paint and read back, the mouse modifiers they
// press, the plain compositions they build, a "multiple_params" child, and a colour comparison
// within a tolerance.

#include "DeclarativeUI/components/SmartComponent.h"
#include "TestSliderComposition.h"
#include "widgets/sliders/Sliders.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
inline constexpr uint32_t kRed = 0xFFFF0000u;
inline constexpr uint32_t kGreen = 0xFF00FF00u;
inline constexpr uint32_t kBlue = 0xFF0000FFu;
inline constexpr uint32_t kGrey = 0xFF808080u;
inline constexpr uint32_t kClear = 0x00000000u;

inline constexpr int kLeft = juce::ModifierKeys::leftButtonModifier;
inline constexpr int kShift = juce::ModifierKeys::shiftModifier;

/** A popup position nobody asked for. */
inline constexpr int32_t kUnset = DeclarativeUI::SmartComponent::kPopupPositionUnset;

using Bare = SliderComposer<ISlider, SliderTags::NoFeature, WithNoFeature>;
using Knob = SliderComposer<SoftKnob, SliderTags::NoFeature, WithNoFeature>;
using Scripted = TestSupport::TestSliderTags::Scripted;

/** A "multiple_params" child binding the parameter named param under title. */
inline std::string Entry(const std::string& title, const std::string& param)
{
    return R"(<multiple_params title=")" + title + R"(" param=")" + param + R"("/>)";
}
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::TestSupport
{
/** Within tolerance on every channel. */
inline ::testing::AssertionResult Near(juce::Colour actual, juce::Colour wanted, int tolerance = 3)
{
    const auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
    if (off(actual.getAlpha(), wanted.getAlpha()) || off(actual.getRed(), wanted.getRed()) ||
        off(actual.getGreen(), wanted.getGreen()) || off(actual.getBlue(), wanted.getBlue()))
    {
        return ::testing::AssertionFailure()
               << actual.toDisplayString(true) << " instead of " << wanted.toDisplayString(true);
    }
    return ::testing::AssertionSuccess();
}

/** Within tolerance on every channel of the ARGB value expected. */
inline ::testing::AssertionResult Near(juce::Colour actual, uint32_t expected, int tolerance = 3)
{
    return Near(actual, juce::Colour(expected), tolerance);
}
} // namespace Kestavo::TestSupport
