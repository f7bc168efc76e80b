// Real features meeting in one composition, each slider built by the GUI builder through the
// slider factory from inline GUI XML: which feature a press, a drag or a double click reaches
// first, what the features paint over a view, and whose value step answers a drag. Then the
// pointer zones of the soft knob's centre and ring and of the soft bar's main handle (with a
// scripted feature that claims the pointer), the order in which views and features paint, and
// the wheel step replayed as a drag.

#include "ComposedSliderBuilder.h"
#include "SliderFeatureBench.h"
#include "SliderTestSupport.h"
#include "TestSliderComposition.h"
#include "widgets/sliders/features/WithFader.h"
#include "widgets/sliders/features/WithModulationDisplay.h"
#include "widgets/sliders/features/WithSwitch.h"
#include "widgets/sliders/features/WithSwitchTestAccess.h"
#include "widgets/sliders/views/SoftBar.h"
#include "widgets/sliders/views/SoftBarTestAccess.h"
#include "widgets/sliders/views/SoftKnob.h"
#include "widgets/sliders/views/SoftKnobTestAccess.h"
#include "widgets/sliders/views/TextSlider.h"
#include "widgets/sliders/views/TextSliderTestAccess.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::SliderFixture;

constexpr int32_t kCrossMain = SliderFeatureBench::kMain;
// The call log spells ids in decimal, so the prefixes searched for below follow these values:
// "SetValue 42 " is a write to Second.
constexpr int32_t kCrossSwitch = 41;
constexpr int32_t kCrossSecond = 42;
constexpr int32_t kCrossUpper = 43;
constexpr int32_t kCrossDown = 44;
constexpr int32_t kCrossBase = 45;
constexpr int32_t kCrossOffset = 46;
constexpr int32_t kCrossAmount = 47;

// Three magnets of equal size at the minimum, the middle and the maximum. A value of 0.3 goes to
// 0.5, which is 0.2 away, and not to 0, which is 0.3 away.
const std::string kThreeMagnets =
    R"(<zone val="0" size="1"/><zone val="0.5" size="1"/><zone val="1" size="1"/>)";

// Registers the extra parameters the features can be bound to and offers helpers that build a
// slider from XML, make mouse events and search the log of controller calls.
class SliderCrossFeatureTest : public ::testing::Test
{
protected:
    SliderCrossFeatureTest()
    {
        // The names are what the param attributes in the XML refer to, so they have to exist
        // before Make is called. The main parameter, Cutoff, is not added here; it comes with the
        // bench.
        Generator().AddParameter(kCrossSwitch, "Bypass").mValue = 0.0f;
        Generator().AddParameter(kCrossSecond, "Second").mValue = 0.0f;
        Generator().AddParameter(kCrossUpper, "Upper").mValue = 1.0f;
        Generator().AddParameter(kCrossDown, "Down").mValue = 0.0f;
        Generator().AddParameter(kCrossBase, "Base").mValue = 0.0f;
        Generator().AddParameter(kCrossOffset, "Offset").mValue = 0.0f;
        // Lies above the neutral amount of 0.5, so a test can tell a raised amount from a lowered
        // one, or take it through the neutral value.
        Generator().AddParameter(kCrossAmount, "Amount").mValue = 0.6f;
        mBench.WritePng("switch.png", juce::Colours::red, 10, 10);
    }

    // Two benches are nested: mBench builds whole GUIs, and the fixture inside it holds the
    // generator that owns the parameters and the call log.
    TestSupport::TestParameterControllerGenerator& Generator() { return mBench.mBench.mGenerator; }

    float Value(int32_t id) { return Generator().Parameter(id).mValue; }

    /** A 20 x 200 slider of the view and type on Cutoff. */
    ISlider& Make(const std::string& view, const std::string& type,
                  const std::string& attributes = "", const std::string& children = "")
    {
        // An empty type leaves the type attribute out altogether. The extra attributes and
        // children are pasted in as raw XML, so they need their own quotes and tags.
        ISlider* slider =
            mBench.Build("<" + view + R"( title="F" param="Cutoff" x="0" y="0" w="20" h="200" )" +
                         (type.empty() ? std::string() : R"(type=")" + type + R"(" )") +
                         attributes + ">" + children + "</" + view + ">");
        EXPECT_NE(slider, nullptr) << view << " x " << type;
        if (slider == nullptr)
        {
            // The function returns a reference, so a failed build cannot be passed on as null; the
            // exception ends the test after the expectation above has named the view and type.
            throw std::runtime_error("not built");
        }
        return *slider;
    }

    /** A vertical mouse event at y, pressed at pressY. */
    static juce::MouseEvent At(ISlider& slider, float y, float pressY, int mods = 0)
    {
        // The left button is added to whatever keys are given, so an event with ctrl is still a
        // left press. x is 10, the middle of the 20 pixel width.
        return SliderFixture::MouseAt(
            slider, 10, y, juce::ModifierKeys(mods | juce::ModifierKeys::leftButtonModifier),
            {10.0f, pressY});
    }

    /** The calls of the log that start with prefix, from the mark on. */
    std::vector<std::string> Calls(const std::string& prefix, size_t from) const
    {
        std::vector<std::string> found;
        const std::vector<std::string>& calls = mBench.mBench.mGenerator.mCalls;
        for (size_t i = from; i < calls.size(); ++i)
        {
            // rfind with position 0 can only match at the start, so this is a prefix test. A
            // prefix that ends in a space, such as "SetValue 20 ", does not match the id 200.
            if (calls[i].rfind(prefix, 0) == 0)
            {
                found.push_back(calls[i]);
            }
        }
        return found;
    }

    // The length of the call log now. Given to Calls as the start, it limits the search to what
    // happens afterwards; the log must not be cleared in between.
    size_t Mark() const { return mBench.mBench.mGenerator.mCalls.size(); }

    static bool Untouched(const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // One pixel with any alpha at all counts as painted, whatever its colour; an image
                // without pixels counts as untouched.
                if (image.getPixelAt(x, y).getAlpha() != 0)
                {
                    return false;
                }
            }
        }
        return true;
    }

    SliderFeatureBench mBench;
};

struct QuietCase
{
    // The tag for the type attribute; empty means the attribute is left out, and GetTypeName is
    // then expected to be empty too.
    const char* mType;
    const char* mAttributes;
    // Raw XML placed inside the element, for features that need zones or further parameters.
    const char* mChildren;
};

class SliderQuietPaintTest : public SliderCrossFeatureTest,
                             public ::testing::WithParamInterface<QuietCase>
{
};

// The bare view paints nothing of its own; neither do these features.
const QuietCase kQuietCases[] = {
    {"autofade", "", ""},
    {"constrained", "", R"(<multiple_params title="constrain-upper" param="Upper"/>)"},
    {"customreset", R"(custom-reset-value="0.25")", ""},
    {"discretized", "", ""},
    {"discretizedmappedsensitivity", "", ""},
    {"magnetic", "", R"(<zone val="0" size="1"/><zone val="1" size="1"/>)"},
    {"magneticdiscretized", "", R"(<zone val="0" size="1"/><zone val="1" size="1"/>)"},
    {"mapped_sensitivity", "", ""},
    {"mousedownparam", "", R"(<multiple_params title="mouse-down-param" param="Down"/>)"},
    {"mouseupnotifier", "", R"(<multiple_params title="secondary" param="Second"/>)"},
    {"", "", ""},
    {"parametersum", "",
     R"(<multiple_params title="sum-base" param="Base"/><multiple_params title="sum-offset" param="Offset"/>)"},
};

INSTANTIATE_TEST_SUITE_P(Tags, SliderQuietPaintTest, ::testing::ValuesIn(kQuietCases),
                         [](const auto& row)
                         {
                             std::string name =
                                 row.param.mType[0] == '\0' ? "NoFeature" : row.param.mType;
                             for (char& c : name)
                             {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // these names, and "mapped_sensitivity" becomes
                                 // "mappedXsensitivity". The cast is needed because isalnum is
                                 // undefined for a negative char.
                                 c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : 'X';
                             }
                             return name;
                         });

TEST_P(SliderQuietPaintTest, TheBareSliderLeavesTheImageUntouched)
{
    // A value away from both ends, so anything drawn in proportion to it would leave pixels.
    Generator().Parameter(kCrossMain).mValue = 0.7f;
    ISlider& slider =
        Make("slider", GetParam().mType, GetParam().mAttributes, GetParam().mChildren);
    // Shows that the intended composition was built; without this a slider of another type could
    // pass as quiet.
    EXPECT_EQ(slider.GetTypeName(), GetParam().mType);
    EXPECT_TRUE(Untouched(SliderFeatureBench::Snapshot(slider)));
}

TEST_F(SliderCrossFeatureTest, AFaderOnTheBareSliderDoesPaint)
{
    // The counter-check of the quiet rows: a feature that draws shows on the same view.
    Generator().Parameter(kCrossMain).mValue = 0.7f;
    ISlider& slider = Make("slider", "fader", R"(fader-size="10" fader-color="#FF00FF00")");
    EXPECT_FALSE(Untouched(SliderFeatureBench::Snapshot(slider)));
}

TEST_F(SliderCrossFeatureTest, ATextSliderWithItsSwitchOnPaintsNothingAtAll)
{
    Generator().Parameter(kCrossMain).mValue = 0.5f;
    Generator().Parameter(kCrossSwitch).mValue = 0.0f;
    // This slider is built and painted while the switch parameter is 0; the second one is built
    // only after the parameter has become 1.
    ISlider& off =
        Make("textslider", "switch", R"(text-color="#FFFFFFFF")", Entry("Switch", "Bypass"));
    EXPECT_FALSE(Untouched(SliderFeatureBench::Snapshot(off))) << "the text shows while off";

    Generator().Parameter(kCrossSwitch).mValue = 1.0f;
    ISlider& on =
        Make("textslider", "switch", R"(text-color="#FFFFFFFF")", Entry("Switch", "Bypass"));
    // Makes sure that the empty picture below comes from the switch being on and not from a slider
    // that failed to read its parameter.
    ASSERT_TRUE(WithSwitchTestAccess::IsSwitchOn(dynamic_cast<WithSwitch&>(on)));
    EXPECT_TRUE(Untouched(SliderFeatureBench::Snapshot(on)))
        << "without a switch image neither the text nor the drawable";
}

TEST_F(SliderCrossFeatureTest, AMagneticFaderJumpsThroughTheMagnetsToTheNearestMagnet)
{
    // The press beside the fader box at 0.3 goes through the drag step with delta 0: the magnet
    // zone of 0.5 (size 1 each) holds it.
    Generator().Parameter(kCrossMain).mValue = 0.95f;
    ISlider& slider = Make("slider", "magneticfader", R"(fader-size="10")", kThreeMagnets);
    // Values grow upwards, so the height runs against y: 0.3 lies at 200 * 0.7 = 140. The fader
    // box sits near the top at 0.95, far from the press.
    const float y = 200.0f * (1.0f - 0.3f);
    // The press position and the event position are equal, so the drag step gets no distance and
    // the result comes from the jump alone.
    slider.mouseDown(At(slider, y, y));
    EXPECT_FLOAT_EQ(Value(kCrossMain), 0.5f);
    slider.mouseUp(At(slider, y, y));
}

TEST_F(SliderCrossFeatureTest, AFaderWithoutMagnetsJumpsToThePressItself)
{
    Generator().Parameter(kCrossMain).mValue = 0.95f;
    // The same press as in the test above, without zones: the value under the pointer is taken as
    // it is, 1 - 140 / 200 = 0.3.
    ISlider& slider = Make("slider", "fader", R"(fader-size="10")");
    const float y = 200.0f * (1.0f - 0.3f);
    slider.mouseDown(At(slider, y, y));
    EXPECT_NEAR(Value(kCrossMain), 0.3f, 1e-5f);
    slider.mouseUp(At(slider, y, y));
}

TEST_F(SliderCrossFeatureTest, TheCustomResetTakesThePlainDoubleClickBeforeTheFader)
{
    TestSupport::TestParameter& main = Generator().Parameter(kCrossMain);
    main.mValue = 0.8f;
    // The start value 0.8, the default 0.6 and the custom value 0.25 all differ, so the value
    // afterwards tells which reset has run.
    main.mDefault = 0.6f;
    main.mResetable = true;
    ISlider& slider =
        Make("slider", "customresetfader", R"(fader-size="10" custom-reset-value="0.25")");
    // The slider's own reset writes the drag start value, so an unchanged one shows that the
    // double click was consumed before it got there.
    const float dragStart = slider.GetDragStartValue();
    // On the fader box itself (at 0.8) and beside it: the custom value, not the slider's reset.
    for (const float y : {40.0f, 150.0f})
    {
        // The previous round left 0.25 behind; the value goes back to 0.8 so that the box is at y
        // = 40 again, since 200 * (1 - 0.8) = 40.
        main.mValue = 0.8f;
        slider.mouseDoubleClick(At(slider, y, y));
        EXPECT_FLOAT_EQ(main.mValue, 0.25f) << y;
        EXPECT_FLOAT_EQ(slider.GetDragStartValue(), dragStart) << "the slider's reset did not run";
    }
    // With ctrl the slider's own reset runs (and with ctrl it keeps the value).
    main.mValue = 0.8f;
    slider.mouseDoubleClick(At(slider, 150.0f, 150.0f, juce::ModifierKeys::ctrlModifier));
    EXPECT_FLOAT_EQ(main.mValue, 0.8f);
    // The value alone cannot tell whether anything ran, as it stays at 0.8. The drag start value,
    // now 0.8 as well, shows that the slider's own reset did.
    EXPECT_FLOAT_EQ(slider.GetDragStartValue(), 0.8f);
}

TEST_F(SliderCrossFeatureTest, WhileTheSwitchIsOnItsDragsPassTheMagnetsAndTheFader)
{
    Generator().Parameter(kCrossMain).mValue = 0.0f;
    Generator().Parameter(kCrossSwitch).mValue = 1.0f;
    ISlider& slider = Make("slider", "magneticfaderswitch", R"(fader-size="10")",
                           kThreeMagnets + Entry("Switch", "Bypass"));
    ASSERT_TRUE(WithSwitchTestAccess::IsSwitchOn(dynamic_cast<WithSwitch&>(slider)));
    // The press lands on the fader box (at the bottom, value 0): no jump.
    const size_t mark = Mark();
    // At the main value 0 the fader box lies at the bottom, and 196 is within it, so the press
    // does not count as one beside the box.
    slider.mouseDown(At(slider, 196.0f, 196.0f));
    // The drags go at most 11 pixels up from the press and then back below it; the switch is still
    // expected to be on afterwards.
    for (const float y : {190.0f, 185.0f, 199.0f, 200.0f})
    {
        slider.mouseDrag(At(slider, y, 196.0f));
    }
    // The switch consumed them: the slider's own drag never wrote the main value.
    EXPECT_TRUE(Calls("SetValue 20 ", mark).empty());
    EXPECT_FLOAT_EQ(Value(kCrossMain), 0.0f);
    EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(dynamic_cast<WithSwitch&>(slider)));
    slider.mouseUp(At(slider, 200.0f, 196.0f));
}

TEST_F(SliderCrossFeatureTest, TheMouseUpNotifierConsumesEveryReleaseAndEndsTheGestureOnce)
{
    Generator().Parameter(kCrossMain).mValue = 0.5f;
    ISlider& slider = Make("slider", "mouseupnotifier", "",
                           Entry("main", "Cutoff") + Entry("secondary", "Second"));
    // The second round shows that the first release left no state behind that would change the
    // next gesture.
    for (int round = 0; round < 2; ++round)
    {
        // Taken anew in each round, so the EndEdit of the first one is not counted again in the
        // second.
        const size_t mark = Mark();
        slider.mouseDown(At(slider, 100.0f, 100.0f));
        slider.mouseDrag(At(slider, 90.0f, 100.0f));
        int32_t id = kCrossMain;
        // The release is given to the intercept step directly, and its result true means that the
        // slider's own handling is not to see it.
        EXPECT_TRUE(slider.InterceptMouseEvent(kSliderMouseUp, At(slider, 90.0f, 100.0f), id));
        // The whole list is compared, so a second EndEdit, or one for another id, would fail as
        // well.
        EXPECT_EQ(Calls("EndEdit", mark), std::vector<std::string>{"EndEdit 20"}) << round;
        // The release also brings the secondary parameter to the main value.
        EXPECT_FLOAT_EQ(Value(kCrossSecond), Value(kCrossMain));
    }
}

TEST_F(SliderCrossFeatureTest, MagnetsAloneDecideTheMainDragOfMagneticDiscretizedAndConstrained)
{
    // Magnetism stands first in both rows: a drag into the magnet of 0.5 stays on it, whatever
    // the later steps would answer.
    for (const char* type : {"magneticdiscretized", "magneticconstrainedfader"})
    {
        SCOPED_TRACE(type);
        Generator().Parameter(kCrossMain).mValue = 0.3f;
        // Both types get the same element, with steps and an upper limit next to the single zone,
        // so a later step has something to answer with if it is reached.
        ISlider& slider = Make("slider", type, R"(fader-size="10" steps="7")",
                               R"(<zone val="0.5" size="1"/>)" + Entry("constrain-upper", "Upper"));
        // The fader box sits at 0.3: a press on it starts a drag; 30 pixels up are 0.15.
        const float y = 200.0f * (1.0f - 0.3f);
        slider.mouseDown(At(slider, y, y));
        // The drag raises the value from 0.3 towards the magnet, and the result is compared with
        // 0.5 exactly rather than within a tolerance.
        slider.mouseDrag(At(slider, y - 50.0f, y));
        EXPECT_FLOAT_EQ(Value(kCrossMain), 0.5f);
        slider.mouseUp(At(slider, y - 50.0f, y));
    }
}

TEST_F(SliderCrossFeatureTest, AModulationFadersAmountAnswersBeforeItsFader)
{
    // A discrete main parameter, whose drags the fader scales.
    Generator().Parameter(kCrossMain).mItems = {"a", "b", "c", "d", "e"};
    Generator().Parameter(kCrossMain).mValue = 0.5f;
    ISlider& slider = Make("slider", "modfader", R"(fader-size="10" mod-reverse="1")",
                           Entry("mod-amount", "Amount"));
    // Asks the features for their sensitivity without a gesture, so no parameter is changed by the
    // question.
    const auto sensitivity = [&](int mods, int32_t id)
    {
        return slider.GetFeatureSensitivity(
            SliderFixture::MouseAt(slider, 10, 100, juce::ModifierKeys(mods)), id);
    };
    // The main drag is the fader's: half the range over the slider's height, display off or on.
    EXPECT_FLOAT_EQ(sensitivity(0, kCrossMain), 0.5f / 200.0f);
    // Switches the modulation display on. The amount answers only while the display is active,
    // whereas the main drag keeps 0.5 / 200 = 0.0025 per pixel.
    dynamic_cast<ModulationManagerDest&>(slider).SetAssignable(true);
    EXPECT_FLOAT_EQ(sensitivity(0, kCrossMain), 0.5f / 200.0f);
    // The amount, active, with ctrl and reversed: the modulation's answer, the fader not asked.
    EXPECT_FLOAT_EQ(sensitivity(juce::ModifierKeys::ctrlModifier, kCrossAmount), -1000.0f);

    // So the slider drags the amount reversed at its own fine sensitivity: up lowers it a little.
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier |
                                  juce::ModifierKeys::leftButtonModifier);
    slider.mouseDown(SliderFixture::MouseAt(slider, 10, 100, ctrl));
    // 30 pixels up from the press at 100. With the direction reversed this has to lower the
    // amount.
    slider.mouseDrag(SliderFixture::MouseAt(slider, 10, 70, ctrl, {10, 100}));
    slider.mouseUp(SliderFixture::MouseAt(slider, 10, 70, ctrl, {10, 100}));
    EXPECT_LT(Value(kCrossAmount), 0.6f);
    // 30 / 375 = 0.08, so the amount must stay between 0.52 and 0.6: it moves down, but by less
    // than that.
    EXPECT_GT(Value(kCrossAmount), 0.6f - 30.0f / 375.0f);
    EXPECT_FLOAT_EQ(Value(kCrossMain), 0.5f) << "the fader did not take the press";
}

TEST_F(SliderCrossFeatureTest, TheRowsOrderDecidesWhetherMagnetsOrStepsAnswerFirst)
{
    // Magnets of 0, 0.5 and 1 (a third of the range each) and four steps (0, 1/3, 2/3, 1): from
    // 0.3, a delta of 0.05 lies in the zone of 0.5 and next to the step of 1/3.
    const std::string children =
        kThreeMagnets + Entry("mod-amount", "Amount") + Entry("highlighted-region", "Region");
    TestSupport::TestParameter& region = Generator().AddParameter(48, "Region");
    region.mDataLength = 8;
    // Eight bytes hold the two floats of a region, its lower and its upper edge.
    region.mData.assign(8, 0);
    ISlider& magnetsFirst = Make("slider", "magneticdiscretized", R"(steps="4")", children);
    // 0.3 + 0.05 = 0.35 is 0.15 from the magnet 0.5 and 0.35 from the magnet 0, so the magnets
    // answer 0.5.
    EXPECT_FLOAT_EQ(magnetsFirst.ApplyValueDelta(0.3f, 0.05f, kCrossMain).value, 0.5f);
    // The tag also begins with "magnetic", yet here the steps answer first: 0.35 goes to 1/3. The
    // order in which features answer cannot be read from the tag.
    ISlider& stepsFirst =
        Make("slider", "magneticmodulationhighlightdiscretized", R"(steps="4")", children);
    EXPECT_NEAR(stepsFirst.ApplyValueDelta(0.3f, 0.05f, kCrossMain).value, 1.0f / 3.0f, 1e-5f);
}

TEST_F(SliderCrossFeatureTest, AMagneticModulationsAmountIsTheModulationsStepUnlessNoDeadZone)
{
    Generator().Parameter(kCrossMain).mValue = 0.5f;
    // Asked for 0.6 - 0.2 = 0.4, the amount comes back as 0.475. That is not the magnet's 0.5
    // either, so it is the modulation's own step that answers.
    ISlider& held =
        Make("slider", "magneticmodulation", "", kThreeMagnets + Entry("mod-amount", "Amount"));
    // The amount passes its neutral value 0.5: the dead zone holds it a little past the centre.
    EXPECT_NEAR(held.ApplyValueDelta(0.6f, -0.2f, kCrossAmount).value, 0.475f, 1e-5f);
    ISlider& free = Make("slider", "magneticmodulation", R"(mod-dead-zone="0")",
                         kThreeMagnets + Entry("mod-amount", "Amount"));
    // With the dead zone off the plain sum 0.4 comes back, although the main value would be drawn
    // to the magnet at 0.5.
    EXPECT_NEAR(free.ApplyValueDelta(0.6f, -0.2f, kCrossAmount).value, 0.4f, 1e-5f);
}

TEST_F(SliderCrossFeatureTest, ASwitchedOnKnobPaintsNoKnobThenItsFaderThenTheSwitchImage)
{
    // A half-transparent green switch image over the knob's bounds, a blue fader box, a red knob.
    juce::Image half(juce::Image::ARGB, 10, 10, true, juce::SoftwareImageType());
    half.clear(half.getBounds(), juce::Colour(0x8000FF00u));
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(half, png);
    // The PNG has to be in the folder before the slider is built, because switch-img names it. The
    // string_view does not copy, so the stream has to live until Write returns.
    mBench.mFolder.Write(
        "half.png", std::string_view(static_cast<const char*>(png.getData()), png.getDataSize()));
    Generator().Parameter(kCrossSwitch).mValue = 1.0f;
    const std::string look =
        R"(switch-img="half.png" fg-color="#FF0000" bg-color="#FF0000" fader-size="10" )"
        R"(fader-color="#FF0000FF" )";
    const auto count = [](const juce::Image& image, const auto& predicate)
    {
        int found = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                found += predicate(image.getPixelAt(x, y)) ? 1 : 0;
            }
        }
        return found;
    };
    // The image has an alpha of 0x80, so a colour beneath it keeps about half: 255 becomes about
    // 127. That is above these limits, so a red knob under the image would still be counted.
    const auto red = [](juce::Colour c) { return c.getRed() > 40; };
    const auto blue = [](juce::Colour c) { return c.getBlue() > 60; };
    const auto green = [](juce::Colour c) { return c.getGreen() > 60; };
    // Both types have a switch, but only the second has a fader, so blue pixels are expected in
    // the second round alone.
    for (const char* type : {"magneticswitch", "magneticfaderswitch"})
    {
        SCOPED_TRACE(type);
        ISlider* knob = mBench.Build(
            R"(<softknob title="F" param="Cutoff" x="0" y="0" w="100" h="100" type=")" +
            std::string(type) + R"(" )" + look + ">" + kThreeMagnets + Entry("Switch", "Bypass") +
            "</softknob>");
        ASSERT_NE(knob, nullptr);
        ASSERT_TRUE(WithSwitchTestAccess::IsSwitchOn(dynamic_cast<WithSwitch&>(*knob)));
        const juce::Image image = SliderFeatureBench::Snapshot(*knob, std::string("on-") + type);
        EXPECT_EQ(count(image, red), 0) << "no knob while on";
        // Every one of the 10000 pixels has to be green, so the 10 x 10 image was stretched over
        // the whole knob.
        EXPECT_EQ(count(image, green), 100 * 100) << "the switch image over the bounds";
        const bool withFader = std::string(type) == "magneticfaderswitch";
        // The fader shows under the half-transparent image, the knob nowhere.
        EXPECT_EQ(count(image, blue) > 0, withFader);
    }
}

TEST_F(SliderCrossFeatureTest, ATrackingFadersPointWinsOverTheElementsPopupPosition)
{
    Generator().Parameter(kCrossMain).mValue = 0.5f;
    ISlider& tracking = Make("slider", "fader",
                             R"(fader-size="10" fader-tooltip-tracking="1" popup-position="3,4")");
    // Asked through the base reference, so the call has to end in the fader's answer even for a
    // caller that knows nothing of features.
    DeclarativeUI::SmartComponent& component = tracking;
    const std::pair<int32_t, int32_t> point = component.GetPopupPosition();
    EXPECT_NE(point, (std::pair<int32_t, int32_t>{3, 4}));
    EXPECT_EQ(point, dynamic_cast<WithFader&>(tracking).GetPopupPosition());
    // The box at 0.5 has its centre at 200 * (1 - 0.5) = 100.
    EXPECT_NEAR(point.second, 100, 1) << "the middle of the fader box at 0.5";

    // The same element without tracking: the fader is there but leaves the position from the XML
    // alone.
    ISlider& still = Make("slider", "fader", R"(fader-size="10" popup-position="3,4")");
    DeclarativeUI::SmartComponent& plain = still;
    EXPECT_EQ(plain.GetPopupPosition(), (std::pair<int32_t, int32_t>{3, 4}));
}

TEST_F(SliderCrossFeatureTest, TheCurveSlopeSliderShowsNeitherAGhostNorASecondaryMarker)
{
    // Against a soft knob of the same element, which shows both.
    const auto build =
        [&](const std::string& view, const std::string& type, const std::string& children)
    {
        // One element for both views, with the colours and attributes of both effects, so a
        // difference in the pictures comes from the view.
        ISlider* slider = mBench.Build(
            "<" + view + R"( title="F" param="Cutoff" x="0" y="0" w="100" h="100" type=")" + type +
            R"(" fg-color="#FF0000" bg-color="#808080" text-color="#FFFFFF" )"
            R"(show-both-params="1" secondary-color="#00FF00">)" +
            children + "</" + view + ">");
        EXPECT_NE(slider, nullptr) << view << " x " << type;
        return slider;
    };
    Generator().Parameter(kCrossMain).mValue = 0.2f;
    for (const char* view : {"curveslopeslider", "softknob"})
    {
        SCOPED_TRACE(view);
        const bool shows = std::string(view) == "softknob";
        ISlider* ghost = build(view, "ghost", "");
        ASSERT_NE(ghost, nullptr);
        const juce::Image before = SliderFeatureBench::Snapshot(*ghost);
        // Tells the slider of a value that the test does not write to the parameter itself, so
        // what can change the picture is the notification.
        ghost->OnParamValueChanged(kCrossMain, 0.6f);
        const juce::Image after = SliderFeatureBench::Snapshot(*ghost);
        bool same = true;
        for (int y = 0; y < 100 && same; ++y)
        {
            for (int x = 0; x < 100 && same; ++x)
            {
                // The loops end at the first differing pixel, since one is enough to show that
                // something was drawn.
                same = before.getPixelAt(x, y) == after.getPixelAt(x, y);
            }
        }
        // The expectation turns with the view: equal pictures for the curve slope slider,
        // different ones for the knob. The knob's round shows that the comparison can notice the
        // effect.
        EXPECT_EQ(same, !shows) << "the ghost";

        Generator().Parameter(kCrossSecond).mValue = 0.9f;
        ISlider* marked = build(view, "double", Entry("secondary", "Second"));
        ASSERT_NE(marked, nullptr);
        const juce::Image high = SliderFeatureBench::Snapshot(*marked);
        // The same slider is painted with its secondary value at 0.9 and at 0.1, so a marker has
        // to move and change pixels.
        marked->GetController(kCrossSecond).SetValue(0.1f, true);
        const juce::Image low = SliderFeatureBench::Snapshot(*marked);
        same = true;
        for (int y = 0; y < 100 && same; ++y)
        {
            for (int x = 0; x < 100 && same; ++x)
            {
                same = high.getPixelAt(x, y) == low.getPixelAt(x, y);
            }
        }
        EXPECT_EQ(same, !shows) << "the secondary marker";
    }
}

TEST_F(SliderCrossFeatureTest, TheBarReadsItsOwnAttributesBeforeAnyFeature)
{
    SliderFixture& fixture = mBench.mBench;
    // "slider" as the type is the bar alone.
    const std::unique_ptr<ISlider> bare =
        CreateSliderFromXml(fixture.Parse(R"(<gui><softbar param="Cutoff" type="slider"/></gui>)"),
                            "softbar", "S", nullptr, fixture.mShared);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetViewName(), "softbar");
    // The tag "slider" is not kept as a type name; code that compares names has to expect an empty
    // string here.
    EXPECT_EQ(bare->GetTypeName(), "");

    // The switch would refuse the element for its missing entry; the bar refuses it first.
    std::string message;
    try
    {
        // The element has two errors: inner-width together with margin-width, and a switch without
        // its entry. Which one is reported shows who read first.
        CreateSliderFromXml(
            fixture.Parse(
                R"(<gui><softbar param="Cutoff" type="switch" inner-width="80" margin-width="10"/></gui>)"),
            "softbar", "S", nullptr, fixture.mShared);
    }
    catch (const std::exception& error)
    {
        message = error.what();
    }
    // If nothing was thrown, the message is empty, rfind returns npos and the check fails, so no
    // separate FAIL is needed.
    EXPECT_EQ(message.rfind("Can't have both inner-width and margin-width for slider S", 0), 0u)
        << message;
}

TEST_F(SliderCrossFeatureTest, TheAmountKeysOfADoubleModulationFaderEditTheAmountAlone)
{
    Generator().Parameter(kCrossMain).mValue = 0.5f;
    Generator().Parameter(kCrossSecond).mValue = 0.2f;
    // The two key sets overlap: ctrl alone belongs to the amount, and shift together with ctrl to
    // the main value.
    ISlider& slider = Make("slider", "doublemodfader",
                           R"(fader-size="10" mod-base-click="shift+ctrl" mod-amount-click="ctrl")",
                           Entry("mod-amount", "Amount") + Entry("secondary", "Second"));
    dynamic_cast<ModulationManagerDest&>(slider).SetAssignable(true);
    const size_t mark = Mark();
    // A press with ctrl far beside the fader box (at 0.5): the fader would jump there.
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier |
                                  juce::ModifierKeys::leftButtonModifier);
    // y = 180 stands for 0.1 while the box is at y = 100, so a fader that got this press would
    // move the main value.
    slider.mouseDown(SliderFixture::MouseAt(slider, 10, 180, ctrl));
    slider.mouseDrag(SliderFixture::MouseAt(slider, 10, 150, ctrl, {10, 180}));
    slider.mouseUp(SliderFixture::MouseAt(slider, 10, 150, ctrl, {10, 180}));
    EXPECT_GT(Value(kCrossAmount), 0.6f) << "the gesture ran on the amount";
    EXPECT_FLOAT_EQ(Value(kCrossMain), 0.5f) << "no jump";
    EXPECT_FLOAT_EQ(Value(kCrossSecond), 0.2f);
    // The values above could have been changed and set back; the log shows that neither parameter
    // was written at all.
    EXPECT_TRUE(Calls("SetValue 20 ", mark).empty());
    EXPECT_TRUE(Calls("SetValue 42 ", mark).empty());
}

TEST_F(SliderCrossFeatureTest, APressOnATextSlidersTextKeepsTheSwitchButNotTheMagnetsOut)
{
    const auto build = [&](const std::string& type, const std::string& attributes,
                           const std::string& children) -> TextSlider&
    {
        ISlider* slider = mBench.Build(
            R"(<textslider title="F" param="Cutoff" x="0" y="0" w="100" h="40" type=")" + type +
            R"(" )" + attributes + ">" + children + "</textslider>");
        EXPECT_NE(slider, nullptr) << type;
        // The reference cast throws std::bad_cast if the builder made another view, so the test
        // stops there.
        return dynamic_cast<TextSlider&>(*slider);
    };
    const auto centreOfText = [](TextSlider& slider) {
        // The bounds depend on the text shown, so the point is taken from the finished slider,
        // after its parameter values have been set.
        return slider.GetTextPart().GetTextBounds(slider.GetTextPart().GetText(), true).getCentre();
    };
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);

    // The switch is on at the minimum: drags after a press on the text move the value.
    Generator().Parameter(kCrossMain).mValue = 0.0f;
    Generator().Parameter(kCrossSwitch).mValue = 1.0f;
    TextSlider& onText = build("switch", "", Entry("Switch", "Bypass"));
    ASSERT_TRUE(WithSwitchTestAccess::IsSwitchOn(dynamic_cast<WithSwitch&>(onText)));
    const juce::Point<float> inside = centreOfText(onText);
    onText.mouseDown(SliderFixture::MouseAt(onText, inside.x, inside.y, left));
    // The result depends on the press having landed on the text, so a changed font or layout fails
    // here and not further down.
    ASSERT_TRUE(TextSliderTestAccess::IsPressInText(onText));
    onText.mouseDrag(SliderFixture::MouseAt(onText, inside.x, inside.y - 20.0f, left, inside));
    onText.mouseUp(SliderFixture::MouseAt(onText, inside.x, inside.y - 20.0f, left, inside));
    EXPECT_GT(Value(kCrossMain), 0.0f) << "the value moved";

    // Beside the text the switch takes them.
    Generator().Parameter(kCrossMain).mValue = 0.0f;
    Generator().Parameter(kCrossSwitch).mValue = 1.0f;
    TextSlider& beside = build("switch", "", Entry("Switch", "Bypass"));
    ASSERT_TRUE(WithSwitchTestAccess::IsSwitchOn(dynamic_cast<WithSwitch&>(beside)));
    // One pixel from the corner is outside the text, and the drag is the same 20 pixels up as
    // before: from 1 to -19. Only the place of the press differs.
    beside.mouseDown(SliderFixture::MouseAt(beside, 1.0f, 1.0f, left));
    ASSERT_FALSE(TextSliderTestAccess::IsPressInText(beside));
    beside.mouseDrag(SliderFixture::MouseAt(beside, 1.0f, -19.0f, left, {1.0f, 1.0f}));
    beside.mouseUp(SliderFixture::MouseAt(beside, 1.0f, -19.0f, left, {1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(Value(kCrossMain), 0.0f) << "the switch consumed the drags";

    // After a press on the text the wheel still reaches the magnets.
    Generator().Parameter(kCrossMain).mValue = 0.0f;
    TextSlider& magnetic = build("magnetic", R"(use-wheel="1")", kThreeMagnets);
    const juce::Point<float> text = centreOfText(magnetic);
    magnetic.mouseDown(SliderFixture::MouseAt(magnetic, text.x, text.y, left));
    magnetic.mouseUp(SliderFixture::MouseAt(magnetic, text.x, text.y, left));
    // The flag stays set after the release, so the wheel step below really runs with the last
    // press counted as one on the text.
    ASSERT_TRUE(TextSliderTestAccess::IsPressInText(magnetic));
    int32_t id = kCrossMain;
    EXPECT_TRUE(magnetic.InterceptMouseWheel(SliderFixture::MouseAt(magnetic, text.x, text.y),
                                             SliderFixture::Wheel(0.5f), id));
    EXPECT_FLOAT_EQ(Value(kCrossMain), 0.5f) << "the next magnet";
}

TEST_F(SliderCrossFeatureTest, AMoveWithTheAmountKeysKeepsTheAmountsIdPastTheRegion)
{
    TestSupport::TestParameter& region = Generator().AddParameter(49, "Region");
    region.mDataLength = 8;
    region.mData.assign(8, 0);
    // With the editing parameter at 1 the region's edges can be moved, so the region step would
    // have a reason to take the pointer.
    Generator().AddParameter(50, "HighlightEdit").mValue = 1.0f;
    ISlider& slider =
        Make("slider", "magneticmodulationhighlight", "",
             kThreeMagnets + Entry("mod-amount", "Amount") + Entry("highlighted-region", "Region") +
                 Entry("highlight-edit", "HighlightEdit"));
    dynamic_cast<ModulationManagerDest&>(slider).SetAssignable(true);
    // The default amount keys are none: a plain move over the active display is the amount's.
    int32_t id = kCrossMain;
    // false means that the event was not consumed; the decision comes back in id, which goes in as
    // the main id and is rewritten on the way.
    EXPECT_FALSE(
        slider.InterceptMouseEvent(kSliderMouseMove, SliderFixture::MouseAt(slider, 10, 100), id));
    EXPECT_EQ(id, kCrossAmount) << "the region step saw the amount's id and declined";
}

// Pointer zones: the knob's centre and ring, the bar's handle, and who edits what in each.

constexpr int32_t kCrossRegion = 51;
constexpr int32_t kCrossEdit = 52;

using Claimer = TestSupport::ScriptedFeature<1, TestSupport::kScriptedMouse>;
using ScriptedClaimingBar = SliderComposer<SoftBar, TestSupport::TestSliderTags::Scripted, Claimer>;

// Adds an editable region to the parameters and clears the routing log before and after, since it
// is shared by the scripted features.
class SliderZoneTest : public SliderCrossFeatureTest
{
protected:
    SliderZoneTest()
    {
        Generator().AddParameter(kCrossRegion, "EdgeRegion");
        Generator().AddParameter(kCrossEdit, "EdgeEdit").mValue = 1.0f;
        // Needs the region parameter from the line above to be registered, because it writes into
        // that parameter's bytes.
        SetRegion(0.2f, 0.4f);
        TestSupport::RoutingLog().clear();
    }

    ~SliderZoneTest() override { TestSupport::RoutingLog().clear(); }

    /** The region parameter's two native floats, min then max. */
    void SetRegion(float min, float max)
    {
        const std::array<float, 2> pair{min, max};
        TestSupport::TestParameter& region = Generator().Parameter(kCrossRegion);
        region.mDataLength = 8;
        region.mData.assign(8, 0);
        // The pair is copied as raw memory: two floats of four bytes each fill the eight bytes set
        // as the data length.
        std::memcpy(region.mData.data(), pair.data(), sizeof(pair));
    }

    std::array<float, 2> Region()
    {
        // -2 lies outside the values a region takes here, so bytes that were never written stand
        // out from an edge at 0 and from the -1 of an empty region.
        std::array<float, 2> pair{-2.0f, -2.0f};
        const std::vector<uint8_t>& bytes = Generator().Parameter(kCrossRegion).mData;
        // Copies no more than is there, so a parameter with fewer than eight bytes leaves the rest
        // at -2.
        std::memcpy(pair.data(), bytes.data(), std::min(bytes.size(), sizeof(pair)));
        return pair;
    }

    /** The region with its editing switched on. */
    static std::string RegionEntries()
    {
        return Entry("highlighted-region", "EdgeRegion") + Entry("highlight-edit", "EdgeEdit");
    }

    /** A 100 x 100 soft knob with a centre (R 50: the ring zone starts 28.5 pixels out). */
    SoftKnob& Knob(const std::string& type, const std::string& attributes,
                   const std::string& children)
    {
        ISlider* knob = mBench.Build(
            R"(<softknob title="F" param="Cutoff" x="0" y="0" w="100" h="100" type=")" + type +
            R"(" center-color="#FF0000FF" )" + attributes + ">" + children + "</softknob>");
        auto* soft = dynamic_cast<SoftKnob*>(knob);
        if (soft == nullptr)
        {
            // Ends the test when the type is unknown or another view was built, as a reference
            // cannot stand for "none".
            throw std::runtime_error("no soft knob of type " + type);
        }
        return *soft;
    }

    /** Hovers (x, y), then presses there and drags 25 pixels up and right with the keys. */
    static void DragFrom(ISlider& slider, float x, float y, int keys = 0)
    {
        // The hover comes first because the pointer zone is set by a move, and the press that
        // follows is judged by that zone.
        slider.mouseMove(SliderFixture::MouseAt(slider, x, y, juce::ModifierKeys(keys)));
        const juce::ModifierKeys held(keys | juce::ModifierKeys::leftButtonModifier);
        slider.mouseDown(SliderFixture::MouseAt(slider, x, y, held));
        // Up and to the right at once, so the same drag raises a knob, a vertical slider and a
        // horizontal bar. The origin {x, y} is the place of the press.
        slider.mouseDrag(SliderFixture::MouseAt(slider, x + 25.0f, y - 25.0f, held, {x, y}));
        slider.mouseUp(SliderFixture::MouseAt(slider, x + 25.0f, y - 25.0f, held, {x, y}));
    }

    /** The id a press at (x, y) ends with, after a hover there. */
    static int32_t PressIdAt(ISlider& slider, float x, float y)
    {
        slider.mouseMove(SliderFixture::MouseAt(slider, x, y));
        // Starts with the main id, so any other result was written by a step that claimed the
        // press.
        int32_t id = slider.GetMainParamId();
        // Only the intercept step is called, not mouseDown, so no gesture is begun and no release
        // is needed afterwards.
        EXPECT_FALSE(slider.InterceptMouseEvent(
            kSliderMouseDown,
            SliderFixture::MouseAt(slider, x, y,
                                   juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)),
            id));
        return id;
    }

    // 40 pixels from the middle of the knob, which is beyond the 28.5 where the ring zone starts.
    static constexpr float kRingX = 90.0f;
    // 10 pixels from the middle and so well within the centre.
    static constexpr float kCentreX = 60.0f;
    static constexpr float kMiddle = 50.0f;
};

TEST_F(SliderZoneTest, TheRegionEdgesTakeTheKnobsCentreOnlyWhenTheFeaturesInterceptIt)
{
    for (const bool intercept : {false, true})
    {
        SCOPED_TRACE(intercept ? "features-intercept-center" : "centre kept");
        // The knobs share their parameters, so the values moved in the first round are set back
        // before the second is built.
        Generator().Parameter(kCrossMain).mValue = 0.5f;
        SetRegion(0.2f, 0.4f);
        SoftKnob& knob =
            Knob("highlight",
                 std::string(R"(features-intercept-center=")") + (intercept ? "1" : "0") + R"(")",
                 RegionEntries());
        knob.mouseMove(SliderFixture::MouseAt(knob, kRingX, kMiddle));
        EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(knob), 1) << "over the ring";
        knob.mouseMove(SliderFixture::MouseAt(knob, kCentreX, kMiddle));
        EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(knob), 0) << "over the centre";

        // A press in zone 0: the main value, or with the gate open the region's max edge.
        DragFrom(knob, kCentreX, kMiddle);
        if (intercept)
        {
            // With the gate open, the press on the centre belongs to the region: its upper edge
            // moves while the lower one and the main value stay.
            EXPECT_FLOAT_EQ(Value(kCrossMain), 0.5f);
            EXPECT_FLOAT_EQ(Region()[0], 0.2f);
            EXPECT_GT(Region()[1], 0.4f) << "the max edge moved";
        }
        else
        {
            // With the gate closed, the region is not offered the press, and both edges keep their
            // exact values.
            EXPECT_GT(Value(kCrossMain), 0.5f);
            EXPECT_EQ(Region(), (std::array<float, 2>{0.2f, 0.4f}));
        }

        // A press in zone 1 moves the edge either way.
        const float main = Value(kCrossMain);
        // The two rounds get here with different values, so the ring's drag is compared with what
        // the parameters hold now.
        const float edge = Region()[1];
        DragFrom(knob, kRingX, kMiddle);
        EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(knob), 1);
        EXPECT_GT(Region()[1], edge);
        EXPECT_FLOAT_EQ(Value(kCrossMain), main) << "the ring's press is the region's";
    }
}

TEST_F(SliderZoneTest, TheKnobsRingDragsTheAmountAndItsCentreOrShiftTheMainValue)
{
    // Display active, default clicks: no amount keys, shift the base keys.
    Generator().Parameter(kCrossMain).mValue = 0.5f;
    SoftKnob& knob = Knob("modulation", "", Entry("mod-amount", "Amount"));
    // Until the display is active the amount claims nothing, so this has to come before the first
    // press.
    dynamic_cast<ModulationManagerDest&>(knob).SetAssignable(true);
    EXPECT_EQ(PressIdAt(knob, kRingX, kMiddle), kCrossAmount);
    EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(knob), 1);
    EXPECT_EQ(PressIdAt(knob, kCentreX, kMiddle), kCrossMain);
    EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(knob), 0);

    DragFrom(knob, kRingX, kMiddle);
    EXPECT_NE(Value(kCrossAmount), 0.6f) << "the ring's drag is the amount's";
    EXPECT_FLOAT_EQ(Value(kCrossMain), 0.5f);

    // The ring's drag has already moved the amount, so the new value is the one that must survive
    // the drag on the centre.
    float amount = Value(kCrossAmount);
    DragFrom(knob, kCentreX, kMiddle);
    EXPECT_GT(Value(kCrossMain), 0.5f) << "the centre's drag is the main value's";
    EXPECT_FLOAT_EQ(Value(kCrossAmount), amount);

    // With shift the main value anywhere: the amount never claims the pointer.
    for (const float x : {kRingX, kCentreX})
    {
        SCOPED_TRACE(x);
        const float main = Value(kCrossMain);
        amount = Value(kCrossAmount);
        DragFrom(knob, x, kMiddle, juce::ModifierKeys::shiftModifier);
        // The zone numbers of the views differ in meaning. On the knob, 2 goes with a pointer that
        // nobody claims; on the bar further down, it is the place beside the handle, claimed or
        // taken by a feature.
        EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(knob), 2);
        EXPECT_GT(Value(kCrossMain), main);
        EXPECT_FLOAT_EQ(Value(kCrossAmount), amount);
    }
}

TEST_F(SliderZoneTest, AnOpenCentreHearsTheAmountsClaimAndTheKnobWritesTheMainIdBack)
{
    Generator().Parameter(kCrossMain).mValue = 0.5f;
    SoftKnob& knob =
        Knob("modulation", R"(features-intercept-center="1")", Entry("mod-amount", "Amount"));
    dynamic_cast<ModulationManagerDest&>(knob).SetAssignable(true);
    EXPECT_EQ(PressIdAt(knob, kRingX, kMiddle), kCrossAmount) << "the amount's keys are held";
    EXPECT_EQ(PressIdAt(knob, kCentreX, kMiddle), kCrossMain);
    ASSERT_EQ(SoftKnobTestAccess::GetPointerZone(knob), 0);
    // The gate is open and the zone is the centre, so the amount's step could keep the press. That
    // the main id came out above means the knob wrote it back afterwards.
    ASSERT_TRUE(knob.FeaturesMayIntercept());

    DragFrom(knob, kCentreX, kMiddle);
    EXPECT_GT(Value(kCrossMain), 0.5f);
    EXPECT_FLOAT_EQ(Value(kCrossAmount), 0.6f);
}

TEST_F(SliderZoneTest, OverTheBarsMainHandleTheAmountKeysEditTheMainParameter)
{
    Generator().Parameter(kCrossMain).mValue = 0.5f;
    ISlider* built = mBench.Build(
        R"(<softbar title="F" param="Cutoff" x="0" y="0" w="100" h="20" horizontal="1" )"
        R"(type="modulation" main-param-handle-size="10">)" +
        Entry("mod-amount", "Amount") + "</softbar>");
    ASSERT_NE(built, nullptr);
    auto& bar = dynamic_cast<SoftBar&>(*built);
    dynamic_cast<ModulationManagerDest&>(bar).SetAssignable(true);
    // x = 20 is left of the handle, which reaches from 45 to 55 at the value 0.5.
    EXPECT_EQ(PressIdAt(bar, 20.0f, 10.0f), kCrossAmount);
    EXPECT_EQ(SoftBarTestAccess::GetPointerZone(bar), 2)
        << "beside the handle the amount claims the pointer";
    // The handle spans 45 .. 55 around the main value.
    EXPECT_EQ(PressIdAt(bar, 50.0f, 10.0f), kCrossMain);
    EXPECT_EQ(SoftBarTestAccess::GetPointerZone(bar), 1);

    // The drag goes 25 pixels to the right from the handle; the amount must not move although its
    // keys are the ones held.
    DragFrom(bar, 50.0f, 10.0f);
    EXPECT_GT(Value(kCrossMain), 0.5f);
    EXPECT_FLOAT_EQ(Value(kCrossAmount), 0.6f);
}

TEST_F(SliderZoneTest, AFreshBarWithoutViewAttributesKeepsItsDefaults)
{
    // Each type with what its features need, and no attribute of the bar's own.
    struct Row
    {
        const char* mType;
        std::string mFeatureAttributes;
        std::string mChildren;
    };

    // The rows differ in features but set nothing of the bar itself, so each one has to show the
    // same defaults. For a 20 x 200 bar, the value 0.5 with a height of 10 spans 95 to 105.
    const Row kRows[] = {
        {"slider", "", ""},
        {"fader", R"(fader-size="10")", ""},
        {"double", "", Entry("secondary", "Second")},
        {"modulation", "", Entry("mod-amount", "Amount")},
        {"magnetic", "", kThreeMagnets},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.mType);
        ISlider* built =
            mBench.Build(R"(<softbar title="F" param="Cutoff" x="0" y="0" w="20" h="200" type=")" +
                         std::string(row.mType) + R"(" )" + row.mFeatureAttributes + ">" +
                         row.mChildren + "</softbar>");
        ASSERT_NE(built, nullptr);
        auto& bar = dynamic_cast<SoftBar&>(*built);
        EXPECT_FLOAT_EQ(SoftBarTestAccess::GetInnerWidth(bar), 1.0f);
        EXPECT_FLOAT_EQ(SoftBarTestAccess::GetInnerHeight(bar), 1.0f);
        EXPECT_EQ(SoftBarTestAccess::GetBarInnerShadowPosition(bar), 0);
        EXPECT_EQ(SoftBarTestAccess::GetBarDropShadowPosition(bar), 0);
        // "full-position": the value's place spans the whole component.
        EXPECT_EQ(bar.GetValueBounds(0.5f, 10.0f),
                  juce::Rectangle<float>(0.0f, 95.0f, 20.0f, 10.0f));
    }
}

TEST_F(SliderZoneTest, AFeatureThatClaimsThePointerTakesTheBarsPressesButNotItsMainHandle)
{
    Generator().Parameter(kCrossMain).mValue = 0.5f;
    Generator().Parameter(kCrossSecond).mValue = 0.5f;
    // The scripted composition has no tag known to the GUI builder's factory, so it is built by
    // its C++ type.
    TestSupport::ComposedSliderBuilder builder(Generator());
    const auto make = [&](const std::string& attributes) -> ScriptedClaimingBar&
    {
        ScriptedClaimingBar& bar = builder.Build<ScriptedClaimingBar>(
            R"(<softbar title="S" param="Cutoff" x="0" y="0" w="100" h="20" horizontal="1" )" +
            attributes + R"(><multiple_params param="Second" title="claimed"/></softbar>)");
        Claimer& claimer = bar;
        // One bit per event code: the feature rewrites the id for a move, a press, a drag and a
        // release. It does not report them as consumed, so the bar goes on with the new id.
        claimer.mRewriteCodes =
            TestSupport::CodeBit(kSliderMouseMove) | TestSupport::CodeBit(kSliderMouseDown) |
            TestSupport::CodeBit(kSliderMouseDrag) | TestSupport::CodeBit(kSliderMouseUp);
        // Set after the build, so the reading of the element is not affected by the script.
        claimer.mRewriteTo = kCrossSecond;
        return bar;
    };

    // Without a handle both places are the feature's, even x = 50, where the handle of the second
    // bar will be.
    ScriptedClaimingBar& bar = make("");
    for (const float x : {20.0f, 50.0f})
    {
        bar.mouseMove(SliderFixture::MouseAt(bar, x, 10.0f));
        EXPECT_EQ(SoftBarTestAccess::GetPointerZone(bar), 2) << x;
        EXPECT_EQ(bar.GetTargetedParamId(), kCrossSecond) << x;
    }
    // The gesture runs on the rewritten id: the second parameter is edited through a bar that is
    // bound to Cutoff.
    DragFrom(bar, 50.0f, 10.0f);
    EXPECT_GT(Value(kCrossSecond), 0.5f) << "the press went to the claimed parameter";
    EXPECT_FLOAT_EQ(Value(kCrossMain), 0.5f);

    // With a main handle: over it zone 1, and the bar's own hook writes the main id last.
    Generator().Parameter(kCrossSecond).mValue = 0.5f;
    // The builder is reused, but this bar has its own feature, scripted anew by make.
    ScriptedClaimingBar& handled = make(R"(main-param-handle-size="10")");
    handled.mouseMove(SliderFixture::MouseAt(handled, 50.0f, 10.0f));
    EXPECT_EQ(SoftBarTestAccess::GetPointerZone(handled), 1);
    EXPECT_EQ(handled.GetTargetedParamId(), kCrossMain);
    // Drops the lines of the move above, so the entry found below belongs to the press.
    TestSupport::RoutingLog().clear();
    EXPECT_EQ(PressIdAt(handled, 50.0f, 10.0f), kCrossMain);
    // The id at the end is still the main one, 20: the feature was asked before the rewriting. The
    // main id in the result is therefore the bar's own last word.
    EXPECT_THAT(TestSupport::RoutingLog(), ::testing::Contains("feature 1 mouse 0 20"))
        << "the feature was asked and rewrote the id first";
    DragFrom(handled, 50.0f, 10.0f);
    EXPECT_GT(Value(kCrossMain), 0.5f);
    EXPECT_FLOAT_EQ(Value(kCrossSecond), 0.5f);
    handled.mouseMove(SliderFixture::MouseAt(handled, 20.0f, 10.0f));
    EXPECT_EQ(SoftBarTestAccess::GetPointerZone(handled), 2) << "beside the handle the claim holds";
}

// Painting order and what each view shows of its features.

/** Pixels of the image that hold. */
template <class Predicate> int CountPixels(const juce::Image& image, const Predicate& predicate)
{
    int found = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            found += predicate(image.getPixelAt(x, y)) ? 1 : 0;
        }
    }
    return found;
}

bool SameImage(const juce::Image& a, const juce::Image& b)
{
    // Comes first because the loops take their range from a alone. Two empty images count as the
    // same.
    if (a.getBounds() != b.getBounds())
    {
        return false;
    }
    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
            {
                return false;
            }
        }
    }
    return true;
}

TEST_F(SliderZoneTest, InDisplayModeTwoTheSwitchedOnKnobPaintsFirst)
{
    // A half-transparent green switch image over a red knob.
    juce::Image half(juce::Image::ARGB, 10, 10, true, juce::SoftwareImageType());
    half.clear(half.getBounds(), juce::Colour(0x8000FF00u));
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(half, png);
    mBench.mFolder.Write(
        "half.png", std::string_view(static_cast<const char*>(png.getData()), png.getDataSize()));
    Generator().Parameter(kCrossSwitch).mValue = 1.0f;
    ISlider* knob = mBench.Build(
        R"(<softknob title="F" param="Cutoff" x="0" y="0" w="100" h="100" )"
        R"(type="magneticfaderswitch" switch-img="half.png" fg-color="#FF0000" bg-color="#FF0000" )"
        R"(fader-size="10" fader-color="#FF0000FF">)" +
        kThreeMagnets + Entry("Switch", "Bypass") + "</softknob>");
    ASSERT_NE(knob, nullptr);
    ASSERT_TRUE(WithSwitchTestAccess::IsSwitchOn(dynamic_cast<WithSwitch&>(*knob)));
    // Half green over red leaves both channels at about 127, which counts as under the image; red
    // at full strength with no green would be a part of the knob painted over it.
    const auto underGreen = [](juce::Colour c) { return c.getRed() > 40 && c.getGreen() > 60; };
    const auto bareRed = [](juce::Colour c) { return c.getRed() > 40 && c.getGreen() <= 60; };
    // The starting point, before the mode is changed on this same knob: with the switch on, the
    // knob is not painted at all.
    ASSERT_EQ(CountPixels(SliderFeatureBench::Snapshot(*knob), underGreen), 0) << "mode 1: no knob";

    knob->SetViewDisplayMode(2);
    const juce::Image image = SliderFeatureBench::Snapshot(*knob, "mode-two-knob");
    EXPECT_GT(CountPixels(image, underGreen), 0) << "the knob under the switch image";
    EXPECT_EQ(CountPixels(image, bareRed), 0) << "nothing of the knob over it";
    // Blue would be covered if the knob were painted after the fader, and it is halved but still
    // above 60 under the switch image.
    EXPECT_GT(CountPixels(image, [](juce::Colour c) { return c.getBlue() > 60; }), 0)
        << "the fader between them";
}

TEST_F(SliderZoneTest, ATextSlidersFeaturesPaintOverItsDisabledOverlayWhileTheSwitchIsOff)
{
    // A half-transparent red overlay; the blue fader box (rows 15 to 25) takes it once itself.
    Generator().Parameter(kCrossMain).mValue = 0.5f;
    Generator().Parameter(kCrossSwitch).mValue = 0.0f;
    ISlider* slider =
        mBench.Build(R"(<textslider title="F" param="Cutoff" x="0" y="0" w="100" h="40" )"
                     R"(type="magneticfaderswitch" fader-size="10" fader-color="#FF0000FF" )"
                     R"(disable-color="#80FF0000" text-color="#FFFFFFFF">)" +
                     kThreeMagnets + Entry("Switch", "Bypass") + "</textslider>");
    ASSERT_NE(slider, nullptr);
    // The switch has to be off, as a text slider that is switched on paints no text or overlay to
    // compare with.
    ASSERT_FALSE(WithSwitchTestAccess::IsSwitchOn(dynamic_cast<WithSwitch&>(*slider)));
    slider->setEnabled(false);
    const juce::Image image = SliderFeatureBench::Snapshot(*slider, "disabled-text-slider");
    // Row 5 is above the fader box, which covers rows 15 to 25, so this pixel shows the view
    // alone.
    const juce::Colour view = image.getPixelAt(3, 5);
    EXPECT_GT(view.getRed(), 100) << "the view's overlay";
    EXPECT_LT(view.getBlue(), 40);
    // Over the overlay the box is blue under one red tint; under it, it would take two.
    const juce::Colour box = image.getPixelAt(3, 20);
    // Blue under one half red layer has about 128 red and 127 blue; under two layers it would be
    // about 192 red and 63 blue. The limits 100 and 160 lie between the two cases.
    EXPECT_GT(box.getBlue(), 100) << "red " << int(box.getRed()) << " blue " << int(box.getBlue());
    EXPECT_LT(box.getRed(), 160);
}

TEST_F(SliderZoneTest, AnImageSliderShowsTheMarkerOfItsFeaturesButNoRegion)
{
    // Strips of one frame each: "<stem>1.png".
    for (const char* stem : {"clear", "clear1"})
    {
        // Both files are needed: the element names "clear.png", while the frames are looked up
        // with a number added to the stem.
        mBench.WritePng(std::string(stem) + ".png", juce::Colour(0x00000000u), 40, 40);
    }
    for (const char* stem : {"mark", "mark1"})
    {
        mBench.WritePng(std::string(stem) + ".png", juce::Colours::red, 10, 10);
    }
    // The base strip is fully transparent, so any visible pixel comes from a feature. A highlight
    // colour is set as well, so a region that was painted would be seen.
    const std::string strips =
        R"(image="clear.png" image-nb="1" marker-image="mark.png" marker-image-nb="1" )"
        R"(marker-x="10" marker-y="10" highlight-color="#FF00FF00" show-both-params="1" )"
        R"(secondary-color="#FFFFFFFF" )";
    const auto build = [&](const std::string& type, const std::string& children)
    {
        return mBench.Build(
            R"(<imageslider title="F" param="Cutoff" x="0" y="0" w="40" h="40" type=")" + type +
            R"(" )" + strips + ">" + children + "</imageslider>");
    };
    Generator().Parameter(kCrossSecond).mValue = 0.9f;
    ISlider* marked = build("double", Entry("secondary", "Second"));
    ASSERT_NE(marked, nullptr);
    EXPECT_GT(CountPixels(SliderFeatureBench::Snapshot(*marked, "image-marker"),
                          [](juce::Colour c) { return c.getAlpha() > 0; }),
              0)
        << "the secondary marker";

    // A real range is set before the slider is built, so the empty picture is not due to an empty
    // region.
    SetRegion(0.2f, 0.6f);
    ISlider* region = build("highlight", RegionEntries());
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(Untouched(SliderFeatureBench::Snapshot(*region, "image-region")));
}

TEST_F(SliderZoneTest, ACurveSlopeSliderShowsNoRegionWhereASoftKnobDoes)
{
    for (const char* view : {"curveslopeslider", "softknob"})
    {
        SCOPED_TRACE(view);
        const auto snapshot = [&](float min, float max)
        {
            // The region is written first, so the slider reads it while it is built and no
            // notification is involved.
            SetRegion(min, max);
            ISlider* slider = mBench.Build(
                std::string("<") + view +
                R"( title="F" param="Cutoff" x="0" y="0" w="100" h="100" type="highlight" )"
                R"(fg-color="#FF0000" bg-color="#808080" highlight-color="#FF00FF00">)" +
                RegionEntries() + "</" + view + ">");
            EXPECT_NE(slider, nullptr);
            // An empty image keeps the lambda's result valid when the build failed; the
            // expectation above has already recorded the failure.
            return slider == nullptr ? juce::Image() : SliderFeatureBench::Snapshot(*slider);
        };
        Generator().Parameter(kCrossMain).mValue = 0.1f;
        // Both edges at -1 stand for no region at all, which gives the picture to compare with.
        const juce::Image none = snapshot(-1.0f, -1.0f);
        const juce::Image region = snapshot(0.3f, 0.8f);
        // One line covers both views: the pictures have to be equal for the curve slope slider and
        // different for the knob.
        EXPECT_EQ(SameImage(none, region), std::string(view) == "curveslopeslider");
    }
}

TEST_F(SliderZoneTest, AWheelStepNobodyConsumesIsReplayedAsADragThatMovesTheRegionEdge)
{
    Generator().Parameter(kCrossMain).mValue = 0.5f;
    SetRegion(0.2f, 0.4f);
    ISlider& slider = Make("slider", "highlight", R"(use-wheel="1")", RegionEntries());
    int32_t id = kCrossMain;
    // Asked directly first, to show that no feature takes the wheel itself; the two wheel moves
    // below can therefore only act through the replayed drag.
    EXPECT_FALSE(slider.InterceptMouseWheel(SliderFixture::MouseAt(slider, 10, 100),
                                            SliderFixture::Wheel(0.5f), id))
        << "the region has no wheel step";
    // The first step sets the replayed drag's origin, the second moves it 10 pixels up.
    for (const int64_t time : {1000000, 1000010})
    {
        // The two events are 10 apart in time, close enough to belong to one replayed drag. A
        // single event would set the origin and move nothing.
        slider.mouseWheelMove(SliderFixture::MouseAt(slider, 10, 100, {}, {-1.0f, -1.0f}, time),
                              SliderFixture::Wheel(0.5f));
    }
    EXPECT_FLOAT_EQ(Region()[0], 0.2f);
    EXPECT_GT(Region()[1], 0.4f) << "the step came back as a drag (code 4) on the max edge";
    // The replay runs through the same intercept steps as a real drag, so the region takes it and
    // the main value stays where it was.
    EXPECT_FLOAT_EQ(Value(kCrossMain), 0.5f);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
