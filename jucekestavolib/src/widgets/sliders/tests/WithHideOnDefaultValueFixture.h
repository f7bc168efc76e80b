#pragma once

// The soft knob of type "hiddenandvarying" built from inline GUI XML on the sliders' bench, shared
// by its tests on the suite's display and its tests that need the keyboard focus on a display of
// their own.

#include "ComposedSliderBuilder.h"
#include "SliderFeatureBench.h"

#include <gtest/gtest.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
inline constexpr juce::uint32 kHidden = 0xFF555555u;

class WithHideOnDefaultValueTest : public ::testing::Test
{
protected:
    WithHideOnDefaultValueTest()
    {
        TestSupport::TestParameter& main =
            mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain);
        main.mDefault = 0.5f;
        main.mValue = 0.5f;
    }

    ~WithHideOnDefaultValueTest() override
    {
        if (mBench.mRoot != nullptr && mBench.mRoot->isOnDesktop())
        {
            mBench.mRoot->removeFromDesktop();
        }
    }

    ISlider& Make(const std::string& attributes = "", const std::string& children = "")
    {
        ISlider* slider = mBench.Build(
            R"(<softknob title="F" param="Cutoff" x="0" y="0" w="100" h="100" type="hiddenandvarying" fg-color="#0000FF" bg-color="#808080" )" +
            attributes + ">" + children + "</softknob>");
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    static void Send(ISlider& slider, float value)
    {
        slider.GetController(SliderFeatureBench::kMain).SetValue(value, true);
    }

    static juce::Colour PixelAt(ISlider& slider, int x, int y, const std::string& picture = {})
    {
        return SliderFeatureBench::Snapshot(slider, picture).getPixelAt(x, y);
    }

    /** The bench's root in a window on the display, so that pointer input reaches it. */
    juce::ComponentPeer& Show()
    {
        mBench.mRoot->addToDesktop(0);
        mBench.mRoot->setVisible(true);
        TestSupport::SliderFixture::DispatchUntil([] { return false; }, 50);
        return *mBench.mRoot->getPeer();
    }

    SliderFeatureBench mBench;
    TestSupport::ComposedSliderBuilder mComposed{mBench.mBench.mGenerator};
};
} // namespace Kestavo::JuceKestavoLib
