#pragma once

#include "ButtonTestSupport.h"
#include "widgets/basic/Slider.h"

#include <charconv>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Stand-alone sliders built from inline GUI XML by the UI builder with the basic widgets
// registered, bound to the test parameter model. Strips are numbered PNG files ("knob_8.png" is
// "knob_81.png" .. "knob_88.png") the tests write into the temporary resources folder, frame k a
// flat colour of its own, so one pixel names the frame.

namespace Kestavo::SliderTest
{
using ButtonTest::MouseAt;
using JuceKestavoLib::Slider;

constexpr int kLevelId = 10;
constexpr int kModeId = 11;
constexpr int kStepsId = 12;
constexpr int kFixedId = 13;

/** The colour of frame k (1-based) of the test strips. */
inline juce::Colour FrameColour(int frame)
{
    return juce::Colour(static_cast<juce::uint8>(frame * 3), static_cast<juce::uint8>(200 - frame),
                        static_cast<juce::uint8>(40 + frame));
}

class SliderFixture : public ButtonTest::ButtonFixture
{
protected:
    SliderFixture()
    {
        TestSupport::TestParameter& level = mParameters.AddParameter(kLevelId, "Level");
        level.mResetable = true;
        mParameters.AddParameter(kModeId, "Mode").mItems = {"Saw", "Square", "Pulse", "Noise"};
        TestSupport::TestParameter& steps = mParameters.AddParameter(kStepsId, "Steps");
        steps.mResetable = true;
        for (int i = 0; i < 24; ++i)
        {
            steps.mItems.push_back("Item " + std::to_string(i));
        }
        // Not resetable: a double click leaves it.
        mParameters.AddParameter(kFixedId, "Fixed");
    }

    /** A strip of frames named by the path ("images/knob_8.png": frames "images/knob_81.png"
        .. "images/knob_88.png"), frame k filled with FrameColour(k). */
    void WriteStrip(const std::string& stem, const std::string& extension, int frames,
                    int width = 20, int height = 20)
    {
        for (int k = 1; k <= frames; ++k)
        {
            WritePng(stem + std::to_string(k) + extension, FrameColour(k), width, height);
        }
    }

    /** An element "knob" (or tag) named S, 100 x 200 unless the attributes say otherwise. */
    Slider& BuildSlider(const std::string& attributes, const std::string& tag = "knob",
                        const std::string& name = "S")
    {
        return Build<Slider>("<" + tag + " title=\"" + name + "\" " + attributes + "/>", name);
    }

    float Value(int id) { return mParameters.Parameter(id).mValue; }

    void SetParameter(Slider& slider, int id, float value)
    {
        mParameters.Parameter(id).mValue = value;
        slider.UpdateViewFromModel(id);
    }

    /** Press at (x, y), drag to each point, release at the last one. */
    static void Drag(juce::Component& component, juce::Point<float> from,
                     const std::vector<juce::Point<float>>& to, juce::ModifierKeys mods = {})
    {
        const juce::ModifierKeys pressed =
            mods.getRawFlags() & juce::ModifierKeys::allMouseButtonModifiers
                ? mods
                : mods.withFlags(juce::ModifierKeys::leftButtonModifier);
        component.mouseDown(MouseAt(component, from.x, from.y, pressed));
        juce::Point<float> last = from;
        for (const juce::Point<float>& point : to)
        {
            component.mouseDrag(MouseAt(component, point.x, point.y, pressed));
            last = point;
        }
        component.mouseUp(MouseAt(component, last.x, last.y, mods));
    }

    /** The "SetValue <id> <value> notify" calls of the log, as values. */
    std::vector<float> WrittenValues(int id)
    {
        std::vector<float> values;
        const std::string prefix = "SetValue " + std::to_string(id) + " ";
        for (const std::string& call : mParameters.mCalls)
        {
            if (call.rfind(prefix, 0) == 0)
            {
                float value = 0.0f;
                const char* begin = call.data() + prefix.size();
                std::from_chars(begin, call.data() + call.size(), value);
                values.push_back(value);
            }
        }
        return values;
    }
};
} // namespace Kestavo::SliderTest
