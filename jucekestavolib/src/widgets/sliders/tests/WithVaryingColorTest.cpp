// The varying colour on soft knobs of type "hiddenandvarying" built from inline GUI XML: the
// background alpha that follows the value's distance to the origin, the blend between the
// negative, neutral and positive colours, read back from the drawable and from painted pixels,
// the refused alphas and origins, the attribute entries, and the magnetic compositions.

#include "widgets/sliders/features/WithVaryingColor.h"

#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "widgets/sliders/features/WithFader.h"
#include "widgets/sliders/features/WithFeedback.h"
#include "widgets/sliders/features/WithHideOnDefaultValue.h"
#include "widgets/sliders/features/WithMagnetism.h"
#include "widgets/sliders/features/WithParamConstrainer.h"
#include "widgets/sliders/views/SoftKnob.h"
#include "widgets/sliders/views/SoftKnobTestAccess.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;

// GoogleTest makes a new fixture for each test and each parameter row, so a changed parameter
// default or value never carries over into another test.
class WithVaryingColorTest : public ::testing::Test
{
protected:
    WithVaryingColorTest()
    {
        // Off the values tried, so that the covering never hides the knob.
        mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mDefault = 0.3f;
    }

    /** A 100 x 100 soft knob on Cutoff with a blue value arc over a grey track. */
    ISlider* Build(const std::string& attributes)
    {
        // The attributes are pasted in as raw XML before the closing bracket, so callers pass
        // whole name="value" pairs. The element closes itself; tests that need child elements
        // write their own markup.
        return mBench.Build(
            R"(<softknob title="F" param="Cutoff" x="0" y="0" w="100" h="100" type="hiddenandvarying" fg-color="#0000FF" bg-color="#808080" )" +
            attributes + "/>");
    }

    // For markup that must be accepted. Tests that expect a refusal call Build and check the
    // pointer for null themselves.
    ISlider& Make(const std::string& attributes = "")
    {
        ISlider* slider = Build(attributes);
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    // Goes through the slider's controller for the main parameter instead of writing the
    // parameter's field. Tests read the colour straight afterwards, so the recolouring has to be
    // finished when SetValue returns.
    static void Send(ISlider& slider, float value)
    {
        slider.GetController(SliderFeatureBench::kMain).SetValue(value, true);
    }

    // Reads the drawable's colour, alpha included, without painting anything. TrackPixel is the
    // counterpart that checks what reaches the picture.
    static juce::Colour Background(ISlider& slider) { return slider.GetBackground().GetColour(); }

    /** The colour painted on the ring's centre line at the top of the track (value 1, which the
        blue arc reaches only at the top). */
    static juce::Colour TrackPixel(ISlider& slider, const std::string& picture)
    {
        auto& knob = dynamic_cast<SoftKnob&>(slider);
        const juce::Image image = SliderFeatureBench::Snapshot(slider, picture);
        // Slightly short of the end of the track, so the point still lies on the ring. Callers
        // keep the value well below 0.98, or the blue arc would cover the point.
        const float angle = knob.ValueToAngle(0.98f);
        const juce::Point<float> centre = knob.GetCentre();
        // The ring thickness is a fraction of the base radius, and the ring extends inwards from
        // it. With a radius of 50 and a thickness of 0.2 the centre line would be at 50 * 0.9 =
        // 45.
        const float radius =
            knob.GetBaseRadius() * (1.0f - SoftKnobTestAccess::GetRingThickness(knob) / 2.0f);
        // The angle runs clockwise from the top: sine goes to x, and cosine is subtracted because
        // y grows downwards. Angle 0 is thus straight above the centre.
        return image.getPixelAt(juce::roundToInt(centre.x + radius * std::sin(angle)),
                                juce::roundToInt(centre.y - radius * std::cos(angle)));
    }

    SliderFeatureBench mBench;
};

struct AlphaCase
{
    float mValue;
    int mAlpha;
};

// WithParamInterface is added beside the fixture because the fixture already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class WithVaryingAlphaTest : public WithVaryingColorTest,
                             public ::testing::WithParamInterface<AlphaCase>
{
};

TEST_P(WithVaryingAlphaTest, TheDefaultsVaryTheBackgroundsAlphaWithTheDistanceToTheMiddle)
{
    ISlider& slider = Make();
    auto& varying = dynamic_cast<WithVaryingColor&>(slider);
    // The span is the larger of origin minus minimum alpha and maximum alpha minus origin. The
    // defaults give the larger of 0.5 - 0.5 and 1 - 0.5, which is 0.5.
    EXPECT_FLOAT_EQ(varying.GetAlphaSpan(), 0.5f);
    Send(slider, GetParam().mValue);
    const juce::Colour background = Background(slider);
    // The alpha climbs from the minimum to the maximum as the distance to the origin grows from 0
    // to the span.
    EXPECT_EQ(background.getAlpha(), GetParam().mAlpha);
    EXPECT_EQ(background.withAlpha(juce::uint8{255}), juce::Colour(0xFF808080u))
        << "the colour keeps its channels";
    // At value 1 the blue arc covers the sampled point, so that row checks the drawable only.
    if (GetParam().mValue < 0.9f)
    {
        const juce::Colour pixel = TrackPixel(slider, "varying-alpha");
        // The tolerances are for 8-bit rounding: a translucent pixel is stored with its channels
        // multiplied by alpha and divided again when read.
        EXPECT_NEAR(pixel.getAlpha(), GetParam().mAlpha, 2) << pixel.toString();
        EXPECT_NEAR(pixel.getRed(), 0x80, 3) << pixel.toString();
    }
}

// For 0.75 the distance is 0.25, half the span, so the alpha is 0.5 + 0.5 * 0.5 = 0.75, and 0.75 *
// 255 = 191.25 gives 191. The value 0.25 is equally far from the middle and gets the same alpha.
INSTANTIATE_TEST_SUITE_P(Values, WithVaryingAlphaTest,
                         ::testing::Values(AlphaCase{0.5f, 128}, AlphaCase{0.0f, 255},
                                           AlphaCase{1.0f, 255}, AlphaCase{0.75f, 191},
                                           AlphaCase{0.25f, 191}));

TEST_F(WithVaryingColorTest, TheThreeColoursBlendAroundTheMiddle)
{
    // With three opaque colours given, the background stays opaque even at the middle, where the
    // defaults alone would give an alpha of 128.
    ISlider& slider =
        Make(R"(negative-color="#FF0000" neutral-color="#808080" positive-color="#00FF00")");

    const struct
    {
        float mValue;
        juce::uint32 mArgb;
    } cases[] = {
        {0.5f, 0xFF808080u},
        {0.0f, 0xFFFF0000u},
        {1.0f, 0xFF00FF00u},
        // Half-way from grey to green: the integer parts of 64, 191.5 and 64.
        {0.75f, 0xFF40BF40u},
        // Half-way from grey to red.
        {0.25f, 0xFFBF4040u},
    };

    // One slider takes all the rows in turn, so each colour must follow from the current value
    // alone and not from the colour before it.
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.mValue);
        Send(slider, row.mValue);
        EXPECT_EQ(Background(slider), juce::Colour(row.mArgb)) << Background(slider).toString();
    }
    // The loop ends on 0.25, so the value is set again before the picture is taken.
    Send(slider, 0.75f);
    const juce::Colour pixel = TrackPixel(slider, "varying-blend");
    EXPECT_NEAR(pixel.getRed(), 0x40, 3) << pixel.toString();
    EXPECT_NEAR(pixel.getGreen(), 0xBF, 3) << pixel.toString();
    EXPECT_EQ(pixel.getAlpha(), 255);
}

TEST_F(WithVaryingColorTest, OnlyTheMainParametersChangeRecolours)
{
    // The parameter must exist before the build, as the markup refers to it by name. It starts at
    // 0, so that setting it to 1 later is a real change.
    mBench.mBench.mGenerator.AddParameter(21, "Other").mValue = 0.0f;
    ISlider* slider = mBench.Build(
        R"(<softknob title="F" param="Cutoff" x="0" y="0" w="100" h="100" type="hiddenandvarying" bg-color="#808080"><multiple_params title="other" param="Other"/></softknob>)");
    ASSERT_NE(slider, nullptr);
    Send(*slider, 0.75f);
    EXPECT_EQ(Background(*slider).getAlpha(), 191);
    // If this value drove the colour, its distance of 0.5 from the middle would raise the alpha to
    // 255.
    slider->GetController(21).SetValue(1.0f, true);
    EXPECT_EQ(Background(*slider).getAlpha(), 191);
}

TEST_F(WithVaryingColorTest, AReversedSliderMeasuresTheMirroredValue)
{
    // The origin is at 0 because a value and its mirror image are equally far from the middle,
    // which would hide the reversal. Here 0.25 mirrors to 0.75 and gives 191; unmirrored it would
    // give about 64.
    ISlider& slider = Make(R"(reverse="1" alpha-origin="0" min-alpha="0" max-alpha="1")");
    // The span is the larger of 0 - 0 and 1 - 0.
    Send(slider, 0.25f);
    EXPECT_EQ(Background(slider).getAlpha(), 191) << "0.75 from the origin";
}

TEST_F(WithVaryingColorTest, OriginAndAlphasThatMeetGiveNoSpan)
{
    // Both differences are 0, so there is no span to divide the distance by. The alpha stays at
    // 0.5, which is 128, at the origin and away from it.
    ISlider& slider = Make(R"(min-alpha="0.5" max-alpha="0.5" alpha-origin="0.5")");
    EXPECT_FLOAT_EQ(dynamic_cast<WithVaryingColor&>(slider).GetAlphaSpan(), 0.0f);
    for (const float value : {0.5f, 0.0f, 0.6f, 1.0f})
    {
        SCOPED_TRACE(value);
        Send(slider, value);
        EXPECT_EQ(Background(slider).getAlpha(), 128);
    }
    ISlider& ramp = Make(R"(min-alpha="0.2" max-alpha="0.6" alpha-origin="0.4")");
    // 0.4 - 0.2 and 0.6 - 0.4 are both 0.2: every value at least 0.2 away has the maximum.
    EXPECT_FLOAT_EQ(dynamic_cast<WithVaryingColor&>(ramp).GetAlphaSpan(), 0.2f);
    Send(ramp, 0.4f);
    EXPECT_EQ(Background(ramp).getAlpha(), 51);
    // The distance of 0.5 is 2.5 times the span, and the ratio is capped at 1: the alpha is 0.6 *
    // 255 = 153, not something beyond the maximum.
    Send(ramp, 0.9f);
    EXPECT_EQ(Background(ramp).getAlpha(), 153);
}

struct VaryingColourRefusal
{
    // Becomes the test's name, so it must be unique among the rows and hold only letters and
    // digits.
    const char* mLabel;
    const char* mAttributes;
    const char* mMessage;
};

class WithVaryingColorRefusalTest : public WithVaryingColorTest,
                                    public ::testing::WithParamInterface<VaryingColourRefusal>
{
};

TEST_P(WithVaryingColorRefusalTest, TheElementIsRefused)
{
    // Has to exist before Build runs, since the message is logged while the element is being
    // built.
    LogCapture log;
    EXPECT_EQ(Build(GetParam().mAttributes), nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().mMessage)) << log.Dump();
}

// In MaxBelowMin the maximum of 0.3 is itself within 0 to 1; it is refused for lying below the
// minimum, and the message names the maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithVaryingColorRefusalTest,
    ::testing::Values(VaryingColourRefusal{"MinAlphaAboveOne", R"(min-alpha="1.5")",
                                           "(F) WithVaryingColor: Invalid min alpha"},
                      VaryingColourRefusal{"NegativeMinAlpha", R"(min-alpha="-0.1")",
                                           "(F) WithVaryingColor: Invalid min alpha"},
                      VaryingColourRefusal{"MaxBelowMin", R"(max-alpha="0.3" min-alpha="0.5")",
                                           "(F) WithVaryingColor: Invalid max alpha"},
                      VaryingColourRefusal{"MaxAboveOne", R"(max-alpha="1.01")",
                                           "(F) WithVaryingColor: Invalid max alpha"},
                      VaryingColourRefusal{"NegativeOrigin", R"(alpha-origin="-0.1")",
                                           "(F) WithVaryingColor: Invalid alpha origin"},
                      VaryingColourRefusal{"OriginAboveOne", R"(alpha-origin="2")",
                                           "(F) WithVaryingColor: Invalid alpha origin"},
                      VaryingColourRefusal{"NoNumber", R"(min-alpha="0/0")", "min-alpha"},
                      VaryingColourRefusal{"BadColour", R"(positive-color="#GG0000")",
                                           "Attribute color malformed #GG0000"}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithVaryingColorTest, TheAttributeEntriesAreTheSixOfTheFeatureInOrder)
{
    ISlider& slider = Make(R"(positive-color="#00FF00")");
    const AttributeList& list = slider.GetAttributeList();
    // These are lookup keys and must match the attribute names letter for letter, "hidding-color"
    // included.
    for (const char* name : {"min-alpha", "max-alpha", "alpha-origin", "positive-color",
                             "neutral-color", "negative-color", "hidding-color"})
    {
        EXPECT_NE(list.Find(name), nullptr) << name;
    }
    EXPECT_EQ(list.Find("hide-component-mode"), nullptr);
    EXPECT_DOUBLE_EQ(list.Find("min-alpha")->mDefault.ToDouble(), 0.5);
    EXPECT_EQ(list.Find("neutral-color")->mDefault.ToColour().mArgb, 0x00FFFFFFu);
    EXPECT_EQ(list.Find("positive-color")->mGetter(slider).ToColour().mArgb, 0xFF00FF00u);

    // A written alpha changes the member, not the span, until the next set-up.
    list.Find("min-alpha")->mSetter(slider, AttributeValue(int64_t{0}));
    auto& varying = dynamic_cast<WithVaryingColor&>(slider);
    // The setter was handed an integer value, which still arrives in the float member.
    EXPECT_FLOAT_EQ(varying.GetMinAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(varying.GetAlphaSpan(), 0.5f);
}

TEST_F(WithVaryingColorTest, AMagneticKnobSnapsOntoItsDefaultAndHides)
{
    // Both fields are set before the build because the first background is worked out from them,
    // without any Send. The default replaces the 0.3 of the fixture.
    mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mValue = 0.0f;
    mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mDefault = 0.25f;
    ISlider* built = mBench.Build(
        R"(<softknob title="F" param="Cutoff" x="0" y="0" w="100" h="100" sensitivity="0.01" type="magnetichiddenandvarying" fg-color="#0000FF" bg-color="#808080"><magnet-values norm-values="0.25,0.5"/></softknob>)");
    ASSERT_NE(built, nullptr);
    ISlider& slider = *built;
    // Value 0 is a full span away from the middle, hence the maximum alpha.
    EXPECT_EQ(Background(slider).getAlpha(), 255);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // The drag goes up 30 pixels at a sensitivity of 0.01, which makes 0.3. The magnet at 0.25 is
    // 0.05 away and the one at 0.5 is 0.2 away, so the nearer one wins.
    slider.mouseDown(TestSupport::SliderFixture::MouseAt(slider, 50, 80, left));
    // 0.3 of drag lands on the magnet at 0.25, the default value.
    slider.mouseDrag(TestSupport::SliderFixture::MouseAt(slider, 50, 50, left, {50, 80}));
    slider.mouseUp(TestSupport::SliderFixture::MouseAt(slider, 50, 50, left, {50, 80}));
    EXPECT_FLOAT_EQ(mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mValue, 0.25f);
    // The background keeps following the value, 0.25 from the middle, even while the covering
    // hides the knob.
    EXPECT_EQ(Background(slider).getAlpha(), 191);
    const juce::Image image = SliderFeatureBench::Snapshot(slider, "magnetic-hidden");
    EXPECT_EQ(image.getPixelAt(50, 50), juce::Colour(0xFF555555u));
}

struct MagneticRow
{
    const char* mType;
    bool mFeedback;
    // Also decides the fader, and by its negation the varying colour and the hiding: a constrained
    // type is expected to have neither of those two.
    bool mConstrainer;
};

class MagneticRowTest : public WithVaryingColorTest,
                        public ::testing::WithParamInterface<MagneticRow>
{
};

TEST_P(MagneticRowTest, TheTypeBuildsItsFeaturesOnEveryView)
{
    mBench.mBench.mGenerator.AddParameter(21, "Upper").mValue = 1.0f;
    // Every type gets the same children, so a type must also build when it is given children for a
    // feature it lacks.
    const std::string children = R"(<multiple_params title="constrain-upper" param="Upper"/>)"
                                 R"(<multiple_params title="feedback" param="Upper"/>)"
                                 R"(<zone val-to="1"/>)";
    LogCapture log;
    for (const char* view : {"slider", "softknob", "softbar"})
    {
        SCOPED_TRACE(view);
        ISlider* slider = mBench.Build(
            std::string("<") + view +
            R"( title="F" param="Cutoff" x="0" y="0" w="40" h="40" fader-size="10" type=")" +
            GetParam().mType + R"(">)" + children + "</" + view + ">");
        ASSERT_NE(slider, nullptr) << log.Dump();
        EXPECT_EQ(slider->GetTypeName(), GetParam().mType);
        EXPECT_NE(dynamic_cast<WithMagnetism*>(slider), nullptr);
        // A feature counts as present when the slider object can be cast to its class, so both
        // presence and absence are checked for each type.
        EXPECT_EQ(dynamic_cast<WithVaryingColor*>(slider) != nullptr, !GetParam().mConstrainer);
        EXPECT_EQ(dynamic_cast<WithHideOnDefaultValue*>(slider) != nullptr,
                  !GetParam().mConstrainer);
        EXPECT_EQ(dynamic_cast<WithFeedback*>(slider) != nullptr, GetParam().mFeedback);
        EXPECT_EQ(dynamic_cast<WithParamConstrainer*>(slider) != nullptr, GetParam().mConstrainer);
        EXPECT_EQ(dynamic_cast<WithFader*>(slider) != nullptr, GetParam().mConstrainer);
    }
}

// The type strings double as test names, so a new one may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Types, MagneticRowTest,
                         ::testing::Values(MagneticRow{"magnetichiddenandvarying", false, false},
                                           MagneticRow{"magnetichiddenandvaryingfeedback", true,
                                                       false},
                                           MagneticRow{"magneticconstrainedfader", false, true}),
                         [](const auto& row) { return std::string(row.param.mType); });
} // namespace
} // namespace Kestavo::JuceKestavoLib
