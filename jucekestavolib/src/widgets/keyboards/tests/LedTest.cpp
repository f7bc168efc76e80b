#include "widgets/keyboards/Led.h"

#include "TestParameterController.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::Led;

const juce::Colour kBack(0xFF000000u);
const juce::Colour kFront(0xFFFF0000u);
const juce::Colour kCanvas(0xFF2040C0u);

class LedTest : public ::testing::Test
{
protected:
    LedTest()
    {
        mModel.AddParameter(3, "VoiceLevel");
        mLed.GetBackground().SetColour(kBack);
        mLed.GetForeground().SetColour(kFront);
    }

    /** The LED painted over the canvas colour. */
    juce::Image Paint(int width, int height)
    {
        mLed.setSize(width, height);
        juce::Image image(juce::Image::ARGB, width, height, true);
        juce::Graphics g(image);
        g.fillAll(kCanvas);
        mLed.paintEntireComponent(g, false);
        return image;
    }

    void Show(float value)
    {
        mModel.Parameter(3).mValue = value;
        mLed.UpdateViewFromModel(3);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    Led mLed{"Led", &mModel, 3};
};

TEST_F(LedTest, BeforeTheFirstUpdateNothingIsPaintedNotEvenTheBackground)
{
    mModel.Parameter(3).mValue = 1.0f;
    const juce::Image image = Paint(40, 20);
    EXPECT_FALSE(mLed.HasValue());
    for (const auto& [x, y] : {std::pair{0, 0}, {20, 10}, {39, 19}})
    {
        EXPECT_EQ(image.getPixelAt(x, y), kCanvas) << x << "," << y;
    }
}

TEST_F(LedTest, AFortyByTwentyLedHasItsInnerSquareAtSixSixTwentyEightEight)
{
    EXPECT_EQ(Led::GetInnerBounds(40.0f, 20.0f), juce::Rectangle<float>(6.0f, 6.0f, 28.0f, 8.0f));
    Show(1.0f);
    const juce::Image image = Paint(40, 20);
    EXPECT_EQ(image.getPixelAt(6, 6), kFront);
    EXPECT_EQ(image.getPixelAt(33, 13), kFront);
    EXPECT_EQ(image.getPixelAt(5, 6), kBack);
    EXPECT_EQ(image.getPixelAt(34, 13), kBack);
    EXPECT_EQ(image.getPixelAt(20, 5), kBack);
    EXPECT_EQ(image.getPixelAt(20, 14), kBack);
    EXPECT_EQ(image.getPixelAt(0, 0), kBack);
}

struct AlphaCase
{
    float mValue;
    int mAlpha;
};

class LedAlphaTest : public LedTest, public ::testing::WithParamInterface<AlphaCase>
{
};

TEST_P(LedAlphaTest, TheInnerSquaresAlphaFollowsTheValueAndClamps)
{
    const AlphaCase& row = GetParam();
    EXPECT_EQ(Led::GetInnerAlpha(row.mValue), row.mAlpha);
    Show(row.mValue);
    const juce::Image image = Paint(40, 40);
    const juce::Colour expected = kBack.overlaidWith(kFront.withAlpha(juce::uint8(row.mAlpha)));
    const juce::Colour inner = image.getPixelAt(20, 20);
    EXPECT_NEAR(inner.getRed(), expected.getRed(), 1) << row.mValue;
    EXPECT_EQ(inner.getGreen(), 0);
    EXPECT_EQ(image.getPixelAt(2, 2), kBack) << "the background is filled at every value";
}

const AlphaCase kAlphaCases[] = {{-0.5f, 0},  {0.0f, 0},   {0.25f, 64},
                                 {0.5f, 128}, {1.0f, 255}, {1.7f, 255}};

INSTANTIATE_TEST_SUITE_P(Values, LedAlphaTest, ::testing::ValuesIn(kAlphaCases));
} // namespace
} // namespace Kestavo::KeyboardsTest
