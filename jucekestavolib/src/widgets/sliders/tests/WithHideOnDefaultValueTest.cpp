// Hiding on the default value, on soft knobs of type "hiddenandvarying" built from inline GUI XML:
// the face covered inside the border (rounded with the drawable), uncovered while a real pointer
// (driven through the window's peer) holds a button on the knob and off the default value; and the
// hide-component mode, whose alpha JUCE hears of once per change. A child's keyboard focus is
// tested on a display of its own (display/).

#include "widgets/sliders/features/WithHideOnDefaultValue.h"

#include "ComposedSliderBuilder.h"
#include "SliderFeatureBench.h"
#include "WithHideOnDefaultValueFixture.h"
#include "widgets/sliders/SliderComposer.h"
#include "widgets/sliders/features/WithVaryingColor.h"

#include <gtest/gtest.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A bare slider view that counts the alpha changes JUCE tells it of. */
class AlphaCountingView : public ISlider
{
public:
    using ISlider::ISlider;

    // JUCE's setAlpha calls this when the stored alpha differs from the new one, so the count goes
    // up per real change and not per call. The base version still has to run, because JUCE does
    // its own repainting for the new alpha there.
    void alphaChanged() override
    {
        ++mAlphaChanges;
        ISlider::alphaChanged();
    }

    int mAlphaChanges = 0;
};
} // namespace

// An explicit specialisation has to stand in a namespace that encloses its template, so the
// unnamed namespace is closed for it and opened again below. It also has to precede the first use
// that would instantiate it, which is the Build of CountedHidden.
template <> struct SliderViewTraits<AlphaCountingView>
{
    static const std::string& Keyword()
    {
        static const std::string keyword = "alphacounter";
        return keyword;
    }
};

namespace
{
using CountedHidden = SliderComposer<AlphaCountingView, SliderTags::HiddenAndVarying,
                                     WithHideOnDefaultValue, WithVaryingColor>;

// The fixture sets both default and value to 0.5, so the knob starts covered. With a border of 4,
// pixel (6, 6) is just inside the corner, where a rounded cover would be missing, and (2, 2) lies
// in the border strip. Moving to 0.6 makes the covering colour fully transparent, and going back
// to 0.5 restores the cover.
TEST_F(WithHideOnDefaultValueTest, TheDefaultValueCoversTheFaceInsideTheBorder)
{
    ISlider& slider = Make(R"(border-thickness="4" border-color="#FFFFFF")");
    auto& hide = dynamic_cast<WithHideOnDefaultValue&>(slider);
    EXPECT_EQ(hide.GetHidingColour(), juce::Colour(kHidden));
    EXPECT_FALSE(hide.IsHideComponentMode());
    EXPECT_EQ(PixelAt(slider, 50, 50, "hidden-covered"), juce::Colour(kHidden));
    EXPECT_EQ(PixelAt(slider, 6, 6), juce::Colour(kHidden)) << "a plain rectangle";
    EXPECT_NE(PixelAt(slider, 2, 2), juce::Colour(kHidden)) << "the border is left out";

    Send(slider, 0.6f);
    EXPECT_NE(PixelAt(slider, 50, 50, "hidden-uncovered"), juce::Colour(kHidden));
    EXPECT_EQ(hide.GetCoveringColour(), juce::Colour(0x00FFFFFFu));
    Send(slider, 0.5f);
    EXPECT_EQ(PixelAt(slider, 50, 50), juce::Colour(kHidden));
}

// There is no border here, so the cover reaches row 1 at the middle of the top edge. Taking 20 as
// the corner radius, the centre of pixel (1, 1) is about 26 from the corner's centre at (20, 20),
// hence outside the cover.
TEST_F(WithHideOnDefaultValueTest, TheCoverHasTheDrawablesRoundedCornersAndItsColour)
{
    ISlider& slider = Make(R"(rounded-corners-size="20" hidding-color="#FF00FF00")");
    EXPECT_EQ(PixelAt(slider, 50, 50, "hidden-rounded"), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(PixelAt(slider, 50, 1), juce::Colour(0xFF00FF00u));
    EXPECT_NE(PixelAt(slider, 1, 1), juce::Colour(0xFF00FF00u)) << "the corner is rounded off";
}

TEST_F(WithHideOnDefaultValueTest, AButtonHeldOnTheKnobUncoversItUntilItsRelease)
{
    ISlider& slider = Make();
    juce::ComponentPeer& peer = Show();
    const auto send = [&](juce::ModifierKeys mods)
    {
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {50.0f, 50.0f}, mods,
                              juce::MouseInputSource::defaultPressure,
                              juce::MouseInputSource::defaultOrientation,
                              juce::Time::currentTimeMillis());
    };
    // An event without buttons first brings the pointer over the knob, and hovering alone must not
    // uncover it. The condition passed to DispatchUntil below stays false, so it runs for its full
    // limit and lets waiting messages through before repaints are counted.
    send({});
    EXPECT_EQ(PixelAt(slider, 50, 50), juce::Colour(kHidden));
    TestSupport::SliderFixture::DispatchUntil([] { return false; }, 50);
    auto& repaints = TestSupport::RepaintCounter::Install(slider);
    send(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE(slider.isMouseButtonDown());
    EXPECT_GE(repaints.mRequests, 1) << "the press shows the face";
    EXPECT_NE(PixelAt(slider, 50, 50, "hidden-pressed"), juce::Colour(kHidden));
    repaints.mRequests = 0;
    send({});
    EXPECT_GE(repaints.mRequests, 1) << "the release covers it again";
    EXPECT_EQ(PixelAt(slider, 50, 50), juce::Colour(kHidden));
    // The press and the release happen at the same point, so the value stays on its default.
    // Otherwise the last cover could not be put down to the release.
    EXPECT_FLOAT_EQ(mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mValue, 0.5f);
}

TEST_F(WithHideOnDefaultValueTest, HideComponentModeMakesTheKnobTransparentWithoutCovering)
{
    // The plain knob's track has the alpha the varying colour gives the value 0.5: 128.
    ISlider& plain = *mBench.Build(
        R"(<softknob title="F" param="Cutoff" x="0" y="0" w="100" h="100" fg-color="#0000FF" bg-color="#80808080"/>)");
    // Painting is called directly on an image, so JUCE's own blending with the component's alpha
    // plays no part. A knob whose alpha is 0 can then be compared with the plain one pixel by
    // pixel.
    const auto painted = [](ISlider& slider)
    {
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        slider.PaintSmartComponent(g);
        return image;
    };
    const juce::Image expected = painted(plain);

    ISlider& slider = Make(R"(hide-component-mode="1")");
    EXPECT_TRUE(dynamic_cast<WithHideOnDefaultValue&>(slider).IsHideComponentMode());
    EXPECT_FLOAT_EQ(slider.getAlpha(), 0.0f);
    EXPECT_EQ(slider.GetBackground().GetColour(), juce::Colour(0x80808080u));
    const juce::Image image = painted(slider);
    // Differences are summed and checked once, so a mismatch gives one failure instead of up to
    // 10000.
    int differing = 0;
    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 100; ++x)
        {
            differing += image.getPixelAt(x, y) != expected.getPixelAt(x, y);
        }
    }
    EXPECT_EQ(differing, 0) << "nothing painted over the knob";
    EXPECT_NE(image.getPixelAt(50, 50), juce::Colour(kHidden));
    Send(slider, 0.7f);
    EXPECT_FLOAT_EQ(slider.getAlpha(), 1.0f);
    Send(slider, 0.5f);
    EXPECT_FLOAT_EQ(slider.getAlpha(), 0.0f);
}

TEST_F(WithHideOnDefaultValueTest, JuceHearsOfTheAlphaOnlyWhenItChanges)
{
    // The parameter has to exist before the build, since the XML entry refers to it by name.
    mBench.mBench.mGenerator.AddParameter(21, "Other").mValue = 0.0f;
    CountedHidden& slider = mComposed.Build<CountedHidden>(
        R"(<slider title="S" param="Cutoff" x="0" y="0" w="20" h="200" hide-component-mode="1"><multiple_params title="other" param="Other"/></slider>)");
    EXPECT_FLOAT_EQ(slider.getAlpha(), 0.0f);
    // Set-up may change the alpha more than once, so later counts are taken relative to this one.
    // Sending 0.5 again and moving Other adds nothing. Going to 0.8 adds one, 0.9 and Other at 0.6
    // add none, and the return to 0.5 adds the second.
    const int atStart = slider.mAlphaChanges;
    EXPECT_GE(atStart, 1);
    Send(slider, 0.5f);
    slider.GetController(21).SetValue(0.4f, true);
    EXPECT_EQ(slider.mAlphaChanges, atStart) << "no change, no notification";
    Send(slider, 0.8f);
    Send(slider, 0.9f);
    slider.GetController(21).SetValue(0.6f, true);
    EXPECT_EQ(slider.mAlphaChanges, atStart + 1);
    EXPECT_FLOAT_EQ(slider.getAlpha(), 1.0f);
    Send(slider, 0.5f);
    EXPECT_EQ(slider.mAlphaChanges, atStart + 2);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
