/*
 * Checks how an LED turns a parameter value into pixels, and how its XML element is built or
 * refused. One fixture constructs the widget directly over the test model, the other builds it
 * from XML through the keyboards' registration. Both follow the same path: the value is stored in
 * the model, UpdateViewFromModel makes the LED fetch it, and the LED is painted into an in-memory
 * image whose pixels are compared. Storing the value alone changes nothing on the LED, so the
 * update call has to come between the two.
 */
#include "widgets/keyboards/Led.h"

#include "KeyboardsFixture.h"
#include "TestParameterController.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <vector>

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::Led;

// The three colours are opaque and differ, so a single pixel tells whether the background, the
// inner square or nothing at all was painted there.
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
        // Filling the canvas first makes untouched pixels come out as kCanvas instead of
        // transparent black.
        g.fillAll(kCanvas);
        mLed.paintEntireComponent(g, false);
        return image;
    }

    void Show(float value)
    {
        mModel.Parameter(3).mValue = value;
        mLed.UpdateViewFromModel(3);
    }

    // Members are built in this order: JUCE has to be initialised before a component exists, and
    // the LED receives a pointer to the model, which therefore must be constructed before it and
    // destroyed after it.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    Led mLed{"Led", &mModel, 3};
};

TEST_F(LedTest, BeforeTheFirstUpdateNothingIsPaintedNotEvenTheBackground)
{
    // The model already holds 1.0, but without UpdateViewFromModel the LED has no value yet and
    // leaves the canvas visible.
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
    // The inner square is inset by 6 on each side: 40 - 12 = 28 wide and 20 - 12 = 8 high. It
    // covers x 6 to 33 and y 6 to 13, so the pixels checked below sit on either side of those
    // edges.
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
    // The expected colour is the foreground blended over the background. For 0.25 the alpha is 64,
    // which over black gives a red of about 64; the tolerance of 1 absorbs rounding in the blend.
    const juce::Colour expected = kBack.overlaidWith(kFront.withAlpha(juce::uint8(row.mAlpha)));
    const juce::Colour inner = image.getPixelAt(20, 20);
    EXPECT_NEAR(inner.getRed(), expected.getRed(), 1) << row.mValue;
    EXPECT_EQ(inner.getGreen(), 0);
    EXPECT_EQ(image.getPixelAt(2, 2), kBack) << "the background is filled at every value";
}

// The alpha is the value times 255, rounded and limited to 0 to 255: 0.25 gives 63.75 and so 64,
// 0.5 gives 127.5 and so 128, while -0.5 and 1.7 end at the limits.
const AlphaCase kAlphaCases[] = {{-0.5f, 0},  {0.0f, 0},   {0.25f, 64},
                                 {0.5f, 128}, {1.0f, 255}, {1.7f, 255}};

INSTANTIATE_TEST_SUITE_P(Values, LedAlphaTest, ::testing::ValuesIn(kAlphaCases));

TEST_F(LedTest, ANonFiniteValueLightsNothing)
{
    // NaN has no order, so it needs a result of its own, which is 0 here; positive infinity is
    // limited to full opacity like other values above 1.
    EXPECT_EQ(Led::GetInnerAlpha(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Led::GetImageOpacity(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(Led::GetImageOpacity(std::numeric_limits<float>::infinity()), 1.0f);
}

const juce::Colour kLit(0xFF00FF00u);

/** "led" elements built through the keyboards' registration, with a green 40 x 20 picture. */
class LedBuildTest : public KeyboardsFixture
{
protected:
    LedBuildTest()
    {
        juce::Image picture(juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
        picture.clear(picture.getBounds(), kLit);
        WritePicture("leds", "lit.png", picture);
    }

    Led& TheLed(const std::string& name = "L")
    {
        auto* led = dynamic_cast<Led*>(mBuilder.Find(name));
        if (led == nullptr)
        {
            throw std::runtime_error("no led " + name);
        }
        return *led;
    }

    void Show(Led& led, float value)
    {
        // The elements in these tests are bound to Key60, whose id is KeyId(60) = 100, so this one
        // parameter drives them.
        mModel.Parameter(KeyId(60)).mValue = value;
        led.UpdateViewFromModel(KeyId(60));
    }

    static juce::Image Paint(Led& led)
    {
        juce::Image image(juce::Image::ARGB, led.getWidth(), led.getHeight(), true);
        juce::Graphics g(image);
        g.fillAll(kCanvas);
        led.paintEntireComponent(g, false);
        return image;
    }
};

TEST_F(LedBuildTest, TheImageIsStretchedOverTheLedWithTheValueAsOpacity)
{
    Build(R"(<led title="L" x="0" y="0" w="80" h="40" param="Key60" image="leds/lit.png"/>)");
    Led& led = TheLed();
    for (const float value : {0.0f, 0.25f, 1.0f, 1.7f})
    {
        Show(led, value);
        const juce::Image image = Paint(led);
        // With the value 0.25 the green goes from 64 to about 112 and the blue from 192 to 144.
        // The corners are checked along with the centre because the 40 x 20 picture has to fill
        // all of the 80 x 40 LED.
        const juce::Colour expected = kCanvas.overlaidWith(kLit.withAlpha(std::min(value, 1.0f)));
        for (const auto& [x, y] : {std::pair{0, 0}, {40, 20}, {79, 39}})
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            EXPECT_NEAR(pixel.getGreen(), expected.getGreen(), 2) << value << " " << x;
            EXPECT_NEAR(pixel.getBlue(), expected.getBlue(), 2) << value << " " << x;
        }
    }
}

TEST_F(LedBuildTest, AnImageThatDoesNotLoadStopsTheBuild)
{
    const std::string error = BuildError(
        R"(<led title="L" x="0" y="0" w="40" h="20" param="Key60" image="missing.png"/>)");
    // A result of 0 from rfind with position 0 means that the message starts with this text; what
    // follows it is left open.
    EXPECT_EQ(error.rfind(
                  "Can't find image missing.png for Led L(Kestavo::JuceKestavoLib::Led::Create", 0),
              0u)
        << error;
}

TEST_F(LedBuildTest, WithoutImageItPaintsTheSquareAndWithoutParamItIsRefused)
{
    Build(R"(<led title="L" x="0" y="0" w="40" h="20" param="Key60" bg-color="#FF000000" )"
          R"(fg-color="#FFFF0000"/>)");
    Led& led = TheLed();
    Show(led, 0.5f);
    const juce::Image image = Paint(led);
    EXPECT_EQ(image.getPixelAt(1, 1), kBack);
    EXPECT_NEAR(image.getPixelAt(20, 10).getRed(), 128, 1);
    EXPECT_NE(BuildError(R"(<led title="M" x="0" y="0" w="40" h="20"/>)"), "");
}

TEST_F(LedBuildTest, ParameterValueChangedCarriesTheValueOnEveryUpdate)
{
    Build(R"(<led title="L" x="0" y="0" w="40" h="20" param="Key60"/>)");
    Led& led = TheLed();
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(led.GetSignal("ParameterValueChanged", entry));
    // The registry hands the signal out as a pointer inside a boost::any, so the cast must name
    // the exact signature, void(double); with another type any_cast throws.
    auto* signal = boost::any_cast<boost::signals2::signal<void(double)>*>(entry.value);
    std::vector<double> sent;
    signal->connect([&sent](double value) { sent.push_back(value); });
    Show(led, 0.25f);
    Show(led, 0.75f);
    ASSERT_EQ(sent.size(), 2u);
    // 0.25 and 0.75 are exact in binary, so widening them from float to double allows an exact
    // comparison.
    EXPECT_EQ(sent[0], 0.25);
    EXPECT_EQ(sent[1], 0.75);
}
} // namespace
} // namespace Kestavo::KeyboardsTest
