// The mapped drag sensitivity on bare sliders of type "mapped_sensitivity" and
// "discretizedmappedsensitivity" built from inline GUI XML: the sensitivity of each value through
// the curve between its bounds, the fine factor, the bipolar position around a reset value (a
// reset value at the top included), the refused bounds and curve names, and real drags.

#include "widgets/sliders/features/WithMappedSensitivity.h"

#include "LogCapture.h"
#include "SliderFeatureBench.h"

#include <gtest/gtest.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::SliderFixture;

// GoogleTest builds a new fixture, and with it a new mBench, for every test. The tests write the
// parameter through Main first, then build the slider from XML, then question it through At or
// with mouse events.
class WithMappedSensitivityTest : public ::testing::Test
{
protected:
    TestSupport::TestParameter& Main()
    {
        return mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain);
    }

    /** A 20 x 200 vertical bare slider on Cutoff. */
    ISlider* Build(const std::string& attributes, const std::string& type = "mapped_sensitivity")
    {
        // The title F comes back as "(F)" in the refusal messages below, so the two must change
        // together.
        return mBench.Build(
            R"(<slider title="F" param="Cutoff" x="0" y="0" w="20" h="200" type=")" + type +
            R"(" )" + attributes + "/>");
    }

    ISlider& Make(const std::string& attributes, const std::string& type = "mapped_sensitivity")
    {
        ISlider* slider = Build(attributes, type);
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    /** The sensitivity the slider drags with at the value. */
    static float At(ISlider& slider, float value, int mods = 0)
    {
        // The value is set before the question because the mapped sensitivity is looked up from
        // the slider's current value; the other order would answer for the previous one. The left
        // button is or'ed into the modifiers, so a caller passes only the extra keys or buttons,
        // as in ctrl alone for the fine drag.
        slider.GetController(SliderFeatureBench::kMain).SetValue(value, true);
        return slider.GetDragSensitivity(
            SliderFixture::MouseAt(
                slider, 10, 100, juce::ModifierKeys(mods | juce::ModifierKeys::leftButtonModifier)),
            SliderFeatureBench::kMain);
    }

    SliderFeatureBench mBench;
};

TEST_F(WithMappedSensitivityTest, TheDefaultsGiveTwoHundredFiftyPixelsForTheRange)
{
    ISlider& slider = Make("");
    // Without attributes the sensitivity does not depend on the value: 0.004 is 1/250, a full
    // range in 250 pixels. Ctrl, or the right button held along with the left, divides it by 16,
    // which gives 0.00025.
    for (const float value : {0.0f, 0.3f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(value);
        EXPECT_FLOAT_EQ(At(slider, value), 0.004f);
        EXPECT_FLOAT_EQ(At(slider, value, juce::ModifierKeys::ctrlModifier), 0.00025f);
        EXPECT_FLOAT_EQ(At(slider, value, juce::ModifierKeys::rightButtonModifier), 0.00025f);
    }
    EXPECT_FALSE(dynamic_cast<WithMappedSensitivity&>(slider).IsBipolarSensitivity());
}

// One row of the curve table. mResetable and mReset go into the parameter, not the XML, and
// mSensitivity is the result without ctrl; the test derives the fine one from it by dividing by
// 16.
struct CurveCase
{
    const char* mLabel;
    const char* mAttributes;
    bool mResetable;
    float mReset;
    float mValue;
    float mSensitivity;
};

class WithMappedCurveTest : public WithMappedSensitivityTest,
                            public ::testing::WithParamInterface<CurveCase>
{
};

TEST_P(WithMappedCurveTest, TheValuesPositionOnTheCurveGivesTheSensitivity)
{
    // Both reset settings are written before the slider is built, so they are in place whenever it
    // reads them. The bipolar rows depend on them: the same attribute gives other results when the
    // parameter is not resetable.
    Main().mResetable = GetParam().mResetable;
    Main().mDefault = GetParam().mReset;
    // The bounds span 0.008, so a linear position p gives 0.002 + p * 0.008; the middle of the
    // range gives 0.006. They come before the row's own attributes, and the trailing space keeps
    // the two apart.
    ISlider& slider = Make(std::string(R"(min-sensitivity="0.002" max-sensitivity="0.01" )") +
                           GetParam().mAttributes);
    EXPECT_NEAR(At(slider, GetParam().mValue), GetParam().mSensitivity, 1e-7f);
    EXPECT_NEAR(At(slider, GetParam().mValue, juce::ModifierKeys::ctrlModifier),
                GetParam().mSensitivity / 16.0f, 1e-8f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithMappedCurveTest,
    ::testing::Values(
        CurveCase{"LinearBottom", "", false, 0.0f, 0.0f, 0.002f},
        CurveCase{"LinearMiddle", "", false, 0.0f, 0.5f, 0.006f},
        CurveCase{"LinearTop", R"(sensitivity-mapping="linear")", false, 0.0f, 1.0f, 0.01f},
        CurveCase{"ReverseCurveBottom", R"(sensitivity-mapping="reverse")", false, 0.0f, 0.0f,
                  0.01f},
        CurveCase{"ReversedSlider", R"(reverse="1")", false, 0.0f, 0.25f, 0.008f},
        CurveCase{"BipolarBelow", R"(bipolar-sensitivity="1")", true, 0.5f, 0.25f, 0.006f},
        CurveCase{"BipolarAbove", R"(bipolar-sensitivity="1")", true, 0.5f, 0.75f, 0.006f},
        CurveCase{"BipolarOnTheReset", R"(bipolar-sensitivity="1")", true, 0.5f, 0.5f, 0.002f},
        CurveCase{"BipolarNotResetableBelow", R"(bipolar-sensitivity="1")", false, 0.5f, 0.25f,
                  0.004f},
        CurveCase{"BipolarNotResetableAbove", R"(bipolar-sensitivity="1")", false, 0.5f, 0.75f,
                  0.008f},
        CurveCase{"BipolarResetAtTheTop", R"(bipolar-sensitivity="1")", true, 1.0f, 1.0f, 0.002f},
        CurveCase{"BipolarResetAtTheTopBelow", R"(bipolar-sensitivity="1")", true, 1.0f, 0.25f,
                  0.008f},
        CurveCase{"BipolarResetAtTheBottom", R"(bipolar-sensitivity="1")", true, 0.0f, 0.0f,
                  0.002f}),
    [](const auto& row) { return std::string(row.param.mLabel); });

// A row names attributes that must stop the slider from being built, and a piece of the error text
// that tells which check refused them.
struct MappedSensitivityRefusal
{
    const char* mLabel;
    const char* mAttributes;
    const char* mMessage;
};

class WithMappedRefusalTest : public WithMappedSensitivityTest,
                              public ::testing::WithParamInterface<MappedSensitivityRefusal>
{
};

TEST_P(WithMappedRefusalTest, TheElementIsRefused)
{
    // The capture has to exist before Build, since the error is logged while the element is being
    // built.
    LogCapture log;
    EXPECT_EQ(Build(GetParam().mAttributes), nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().mMessage)) << log.Dump();
}

// A minimum of exactly zero is refused just like a negative one. "1/0" fails as a number, so that
// row looks for the attribute's name rather than for a bounds message.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithMappedRefusalTest,
    ::testing::Values(
        MappedSensitivityRefusal{"ZeroMinimum", R"(min-sensitivity="0")",
                                 "(F) WithMappedSensitivity: Invalid min sensitivity"},
        MappedSensitivityRefusal{"NegativeMinimum", R"(min-sensitivity="-0.5")",
                                 "(F) WithMappedSensitivity: Invalid min sensitivity"},
        MappedSensitivityRefusal{"NegativeMaximum", R"(max-sensitivity="-1")",
                                 "(F) WithMappedSensitivity: Invalid max sensitivity"},
        MappedSensitivityRefusal{"UnknownCurve", R"(sensitivity-mapping="Wobbly")",
                                 "Potard Mapping not found Wobbly"},
        MappedSensitivityRefusal{"NoNumber", R"(max-sensitivity="1/0")", "max-sensitivity"}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithMappedSensitivityTest, ARealDragMovesByTheMappedSensitivity)
{
    Main().mValue = 0.5f;
    ISlider& slider = Make(R"(min-sensitivity="0.002" max-sensitivity="0.01")");
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // The pointer moves up from y 100 to y 90, and upward movement raises the value. The last
    // argument of the later events repeats the press position, so the drag is measured from there.
    slider.mouseDown(SliderFixture::MouseAt(slider, 10, 100, left));
    slider.mouseDrag(SliderFixture::MouseAt(slider, 10, 90, left, {10, 100}));
    slider.mouseUp(SliderFixture::MouseAt(slider, 10, 90, left, {10, 100}));
    // 10 pixels at the sensitivity of 0.5, 0.006.
    EXPECT_NEAR(Main().mValue, 0.56f, 1e-4f);
}

TEST_F(WithMappedSensitivityTest, DiscretizedDragsTakeTheMappedSensitivityAndTheSteps)
{
    Main().mValue = 0.5f;
    // Five steps lie 0.25 apart: 0, 0.25, 0.5, 0.75 and 1. The two checks after this show that
    // stepping leaves the sensitivity itself alone; it only rounds the value a drag arrives at.
    ISlider& slider = Make(R"(steps="5")", "discretizedmappedsensitivity");
    EXPECT_FLOAT_EQ(At(slider, 0.5f), 0.004f);
    EXPECT_FLOAT_EQ(At(slider, 0.5f, juce::ModifierKeys::ctrlModifier), 0.00025f);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    slider.mouseDown(SliderFixture::MouseAt(slider, 10, 100, left));
    // 40 pixels at 0.004: 0.66, the nearest of five steps 0.75.
    slider.mouseDrag(SliderFixture::MouseAt(slider, 10, 60, left, {10, 100}));
    slider.mouseUp(SliderFixture::MouseAt(slider, 10, 60, left, {10, 100}));
    EXPECT_FLOAT_EQ(Main().mValue, 0.75f);
}

TEST_F(WithMappedSensitivityTest, OnlyTheBipolarOptionIsAnAttributeEntry)
{
    ISlider& slider = Make(R"(bipolar-sensitivity="1")");
    const AttributeList& list = slider.GetAttributeList();
    // This one is an ASSERT because the next lines dereference the entry. The getter reads the
    // slider's own state, true here, while the default stays false whatever the XML says.
    ASSERT_NE(list.Find("bipolar-sensitivity"), nullptr);
    EXPECT_TRUE(list.Find("bipolar-sensitivity")->mGetter(slider).ToBool());
    EXPECT_FALSE(list.Find("bipolar-sensitivity")->mDefault.ToBool());
    // These three are read when the element is built, as the curve tests show, but the attribute
    // list has no entry for them.
    for (const char* name : {"min-sensitivity", "max-sensitivity", "sensitivity-mapping"})
    {
        EXPECT_EQ(list.Find(name), nullptr) << name;
    }
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
