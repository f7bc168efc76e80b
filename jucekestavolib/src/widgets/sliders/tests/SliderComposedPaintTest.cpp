// Painting and popup position of compositions: the view first, then the features in template
// order, the display mode that hides the view, and the popup point the features or the element
// give. Compositions built by the test builder, painted into images and read pixel by pixel
// (under the test script's Xvfb).

#include "ComposedSliderBuilder.h"
#include "LogCapture.h"
#include "SliderFixture.h"
#include "SliderTestSupport.h"
#include "TestSliderComposition.h"
#include "widgets/sliders/Sliders.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::ScriptedFeature;
using TestSupport::SliderFixture;
using TestSupport::TestSliderView;
using PaintFirst = ScriptedFeature<1, TestSupport::kScriptedPaint>;
using PaintSecond = ScriptedFeature<2, TestSupport::kScriptedPaint>;
using PaintedOnView = SliderComposer<TestSliderView, Scripted, PaintFirst, PaintSecond>;
using PaintedOnSlider = SliderComposer<ISlider, Scripted, PaintFirst>;
using UnpaintedOnSlider =
    SliderComposer<ISlider, Scripted, ScriptedFeature<1, TestSupport::kScriptedMouse>>;
using PopupFirst = ScriptedFeature<1, 0>;
using PopupSecond = ScriptedFeature<2, 0>;
using Pointing = SliderComposer<ISlider, Scripted, PopupFirst, PopupSecond>;

class SliderComposedPaintTest : public ::testing::Test
{
protected:
    SliderComposedPaintTest() { mBench.mGenerator.AddParameter(5, "Cutoff").mValue = 0.5f; }

    /** A 40 x 100 slider of the element's attributes; its features' stripes: the first red over
        rows 0 .. 39, the second blue over rows 20 .. 59 (whole width). */
    template <class Composition> Composition& Make(const std::string& attributes = "")
    {
        Composition& slider = mBuilder.Build<Composition>(
            R"(<slider title="S" param="Cutoff" x="0" y="0" w="40" h="100" )" + attributes + "/>");
        if constexpr (std::is_base_of_v<PaintFirst, Composition>)
        {
            PaintFirst& first = slider;
            first.mStripe = {0, 0, 40, 40};
            first.mStripeColour = juce::Colour(kRed);
        }
        if constexpr (std::is_base_of_v<PaintSecond, Composition>)
        {
            PaintSecond& second = slider;
            second.mStripe = {0, 20, 40, 40};
            second.mStripeColour = juce::Colour(kBlue);
        }
        return slider;
    }

    static juce::Image Snapshot(juce::Component& slider)
    {
        return slider.createComponentSnapshot(slider.getLocalBounds(), true, 1.0f);
    }

    /** The pixels at rows 10 (first stripe), 30 (both), 50 (second) and 80 (neither). */
    static std::vector<uint32_t> Rows(const juce::Image& image)
    {
        std::vector<uint32_t> pixels;
        for (const int y : {10, 30, 50, 80})
        {
            pixels.push_back(image.getPixelAt(20, y).getARGB());
        }
        return pixels;
    }

    SliderFixture mBench;
    TestSupport::ComposedSliderBuilder mBuilder{mBench.mGenerator};
};

TEST_F(SliderComposedPaintTest, TheViewPaintsFirstThenTheFeaturesInOrder)
{
    auto& slider = Make<PaintedOnView>();
    static_cast<TestSliderView&>(slider).mColour = juce::Colour(kGrey);
    const juce::Image normal = Snapshot(slider);
    EXPECT_EQ(Rows(normal), (std::vector<uint32_t>{kRed, kBlue, kBlue, kGrey}))
        << "the second stripe lies over the first, both over the view";

    slider.SetViewDisplayMode(1);
    EXPECT_EQ(Rows(Snapshot(slider)), (std::vector<uint32_t>{kRed, kBlue, kBlue, kClear}))
        << "mode 1 hides the view and keeps the features";

    slider.SetViewDisplayMode(2);
    const juce::Image two = Snapshot(slider);
    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 40; ++x)
        {
            ASSERT_EQ(two.getPixelAt(x, y), normal.getPixelAt(x, y)) << "mode 2 paints as 0";
        }
    }
}

TEST_F(SliderComposedPaintTest, OverTheBareSliderOnlyFeaturesPaint)
{
    auto& slider = Make<PaintedOnSlider>();
    EXPECT_EQ(Rows(Snapshot(slider)), (std::vector<uint32_t>{kRed, kRed, kClear, kClear}));
    slider.SetViewDisplayMode(1);
    EXPECT_EQ(Rows(Snapshot(slider)), (std::vector<uint32_t>{kRed, kRed, kClear, kClear}));

    // Features that do not paint leave what lay under the slider untouched.
    auto& silent = Make<UnpaintedOnSlider>();
    juce::Image image(juce::Image::ARGB, 40, 100, true);
    image.clear(image.getBounds(), juce::Colour(0xFF123456u));
    {
        juce::Graphics g(image);
        silent.paintEntireComponent(g, true);
    }
    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 40; ++x)
        {
            ASSERT_EQ(image.getPixelAt(x, y).getARGB(), 0xFF123456u) << x << ", " << y;
        }
    }
}

TEST_F(SliderComposedPaintTest, AThrowingPaintStepStaysInsideThePaintCallback)
{
    auto& slider = Make<PaintedOnSlider>();
    static_cast<PaintFirst&>(slider).mThrowInPaint = true;
    TestSupport::LogCapture capture;
    EXPECT_NO_THROW(Snapshot(slider));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "999"));
}

struct PopupCase
{
    const char* mName;
    std::pair<int32_t, int32_t> mFirst;
    std::pair<int32_t, int32_t> mSecond;
    const char* mAttributes;
    std::pair<int32_t, int32_t> mExpected;
};

const PopupCase kPopupCases[] = {
    {"OneCoordinateUnsetIsAPoint", {kUnset, 0}, {kUnset, kUnset}, "", {kUnset, 0}},
    {"TheLaterFeatureWins", {1, 2}, {3, 4}, "", {3, 4}},
    {"ALaterEmptyAnswerKeepsTheEarlierOne", {1, 2}, {kUnset, kUnset}, "", {1, 2}},
    {"AFeatureBeatsTheElement", {kUnset, kUnset}, {3, 4}, R"(popup-position="10,20")", {3, 4}},
    {"TheElementsPoint", {kUnset, kUnset}, {kUnset, kUnset}, R"(popup-position="10,20")", {10, 20}},
    {"Neither", {kUnset, kUnset}, {kUnset, kUnset}, "", {kUnset, kUnset}},
};

class SliderComposedPopupTest : public SliderComposedPaintTest,
                                public ::testing::WithParamInterface<PopupCase>
{
};

TEST_P(SliderComposedPopupTest, TheLastFeaturePointElseTheElementsOwn)
{
    auto& slider = Make<Pointing>(GetParam().mAttributes);
    static_cast<PopupFirst&>(slider).mPopup = GetParam().mFirst;
    static_cast<PopupSecond&>(slider).mPopup = GetParam().mSecond;
    EXPECT_EQ(slider.GetPopupPosition(), GetParam().mExpected);
    DeclarativeUI::SmartComponent& component = slider;
    EXPECT_EQ(component.GetPopupPosition(), GetParam().mExpected) << "through the component";
}

INSTANTIATE_TEST_SUITE_P(Points, SliderComposedPopupTest, ::testing::ValuesIn(kPopupCases),
                         [](const auto& row) { return std::string(row.param.mName); });
} // namespace
} // namespace Kestavo::JuceKestavoLib
