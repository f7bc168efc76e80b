// The random fader with its tooltip on typed sliders built from inline GUI XML through the slider
// factory: the tooltip template that a mouse event leaves (octave, discrete and continuous
// parameters, locked), the thumb at the generated value with the initial value's ghost and their
// swap while locked, read from painted images, the colours per item, off and hovered, the
// deviation brought back to its centre by the mouse and by its slot, the slots that exist only
// with their entries, and the refusals.

#include "widgets/sliders/features/WithFaderRandomAndTooltip.h"

#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "SliderTestSupport.h"
#include "widgets/sliders/SliderComposer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::SliderFixture;

// Ids under which the test parameters are registered and later addressed through the slider's
// controllers; they must differ from each other and from SliderFeatureBench::kMain.
constexpr int32_t kRandomTooltipAmount = 21;
constexpr int32_t kRandomTooltipDeviation = 22;
constexpr int32_t kRandomTooltipLock = 23;

std::string RandomTooltipEntries(bool withDeviation = true)
{
    // The title tells the feature what an entry is for, and the param must be a name that the
    // fixture registered. The first operand is a std::string because two character pointers cannot
    // be added.
    return std::string(R"(<multiple_params title="rand-amount" param="Amount"/>)") +
           (withDeviation ? R"(<multiple_params title="deviation" param="Dev"/>)" : "") +
           R"(<multiple_params title="rand-lock" param="Lock"/>)";
}

class WithFaderRandomAndTooltipTest : public ::testing::Test
{
protected:
    WithFaderRandomAndTooltipTest()
    {
        // Registered before a slider is built, since the XML refers to these parameters by name.
        mBench.mBench.mGenerator.AddParameter(kRandomTooltipAmount, "Amount");
        mBench.mBench.mGenerator.AddParameter(kRandomTooltipDeviation, "Dev");
        mBench.mBench.mGenerator.AddParameter(kRandomTooltipLock, "Lock");
    }

    TestSupport::TestParameter& Main()
    {
        return mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain);
    }

    /** A 20 x 100 vertical slider of the bare view, thumb 10 long and red. */
    ISlider* Build(const std::string& attributes,
                   const std::string& children = RandomTooltipEntries())
    {
        // Attributes go inside the start tag and children between the tags, so a test can add or
        // leave out either one. The result is null when the element is refused, which the refusal
        // tests rely on.
        return mBench.Build(
            R"(<slider title="F" param="Cutoff" x="0" y="0" w="20" h="100" type="radomfaderandtooltip"
                       fader-size="10" fader-color="#FF0000" )" +
            attributes + ">" + children + "</slider>");
    }

    ISlider& Make(const std::string& attributes, float c, float amount, float deviation)
    {
        // The painted parameter gets its value before the build, so the slider opens with it;
        // amount and deviation arrive afterwards as parameter changes. The deviation is given as
        // the parameter's 0 .. 1 value v and means 2v - 1: 1.0 is fully up, 0.5 none, 0.0 fully
        // down.
        Main().mValue = c;
        ISlider* slider = Build(attributes);
        // EXPECT and not ASSERT, because ASSERT_ macros return without a value and this method has
        // to return a slider.
        EXPECT_NE(slider, nullptr);
        Send(*slider, kRandomTooltipAmount, amount);
        Send(*slider, kRandomTooltipDeviation, deviation);
        return *slider;
    }

    static WithFaderRandomAndTooltip& FeatureOf(ISlider& slider)
    {
        return dynamic_cast<WithFaderRandomAndTooltip&>(slider);
    }

    static void Send(ISlider& slider, int32_t id, float value)
    {
        // Goes through the slider's own controller for that id, so the slider sees the change as
        // it would see one from elsewhere.
        slider.GetController(id).SetValue(value, true);
    }

    /** A pointer move over the slider: the tooltip template is set. */
    static void Hover(ISlider& slider) { slider.mouseMove(SliderFixture::MouseAt(slider, 10, 95)); }

    /** Row of the centre of the 10 long box at v. */
    static int RowOf(float v) { return static_cast<int>(90.0f * (1.0f - v)) + 5; }

    template <class Slot> static Slot SlotOf(ISlider& slider, const std::string& name)
    {
        DeclarativeUI::RegistryEntry entry;
        // The slot name is printed on failure; the cast after it throws if the slot has another
        // signature than the one asked for.
        EXPECT_TRUE(slider.GetSlot(name, entry)) << name;
        return boost::any_cast<Slot>(entry.value);
    }

    SliderFeatureBench mBench;
};

struct RandomTooltipCase
{
    const char* mLabel;
    bool mDiscrete;
    const char* mAttributes;
    float mValue;
    float mAmount;
    // The parameter's 0 .. 1 value, not the signed deviation: 1.0 pushes the generated value up by
    // the whole amount, 0.0 down by it.
    float mDeviationParam;
    bool mLocked;
    // The expected template, in which @ stands where the initial value's text goes; empty when no
    // tooltip is due.
    const char* mTemplate;
};

class WithFaderRandomAndTooltipTemplateTest
    : public WithFaderRandomAndTooltipTest,
      public ::testing::WithParamInterface<RandomTooltipCase>
{
};

TEST_P(WithFaderRandomAndTooltipTemplateTest, AMouseEventSetsTheTooltipTemplate)
{
    const RandomTooltipCase& row = GetParam();
    // The items must be in place before Make builds the slider. Five of them give the positions 0,
    // 0.25, 0.5, 0.75 and 1.
    if (row.mDiscrete)
    {
        Main().mItems = {"-2", "-1", "0", "+1", "+2"};
    }
    // Gives the continuous rows their printed numbers: a generated 0.7 reads 70. The discrete rows
    // print an octave or an item number instead.
    Main().mRange.SetRange(0.0f, 100.0f);
    ISlider& slider = Make(row.mAttributes, row.mValue, row.mAmount, row.mDeviationParam);
    Send(slider, kRandomTooltipLock, row.mLocked ? 1.0f : 0.0f);
    // A leftover text makes the rows that expect an empty template meaningful: they pass only if
    // the mouse event overwrote it.
    slider.mShowStandardTooltip = "stale";
    Hover(slider);
    EXPECT_EQ(slider.mShowStandardTooltip, row.mTemplate);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithFaderRandomAndTooltipTemplateTest,
    ::testing::Values(
        // g' = 0.9: octave +1 (index 3) against the initial index 2.
        RandomTooltipCase{"Octave", true, R"(is-octave="1")", 0.5f, 0.4f, 1.0f, false,
                          "Generated: 1 / Initial: @"},
        RandomTooltipCase{"OctaveSameIndex", true, R"(is-octave="1")", 0.5f, 0.05f, 1.0f, false,
                          ""},
        RandomTooltipCase{"OctaveBelow", true, R"(is-octave="1")", 0.5f, 0.4f, 0.0f, false,
                          "Generated: -1 / Initial: @"},
        // Item 4 of 5, shown from 1.
        RandomTooltipCase{"Items", true, "", 0.5f, 0.4f, 1.0f, false, "Generated: 5 / Initial: @"},
        RandomTooltipCase{"ItemsSameIndex", true, "", 0.5f, 0.05f, 1.0f, false, ""},
        RandomTooltipCase{"Continuous", false, "", 0.5f, 0.2f, 1.0f, false,
                          "Generated: 70 / Initial: @"},
        RandomTooltipCase{"ContinuousDown", false, "", 0.5f, 0.2f, 0.0f, false,
                          "Generated: 30 / Initial: @"},
        RandomTooltipCase{"ContinuousTooClose", false, "", 0.5f, 0.005f, 1.0f, false, ""},
        RandomTooltipCase{"Locked", false, "", 0.5f, 0.2f, 1.0f, true, ""},
        RandomTooltipCase{"LockedItems", true, "", 0.5f, 0.4f, 1.0f, true, ""}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithFaderRandomAndTooltipTest, TheTooltipShowsTheTemplateWithTheInitialValueText)
{
    Main().mValueText = "50 Hz";
    ISlider& slider = Make("", 0.5f, 0.2f, 1.0f);
    // The template has to exist before the records are collected, and it is a mouse event that
    // sets it.
    Hover(slider);
    std::vector<DeclarativeUI::ControlledParamInfo> records;
    slider.GetControlledParamsInfo(records);
    // Stops here when there is no record, since back() on an empty vector is undefined.
    ASSERT_FALSE(records.empty());
    // The @ has become the parameter's own text. The generated 0.5 + 0.2 = 0.7 is written without
    // decimals, hence 1.
    EXPECT_EQ(records.back().mValueText, "Generated: 1 / Initial: 50 Hz");
}

TEST_F(WithFaderRandomAndTooltipTest, TheThumbStandsAtTheGeneratedValueAndTheGhostAtTheInitialOne)
{
    ISlider& slider = Make("", 0.5f, 0.4f, 1.0f);
    EXPECT_FLOAT_EQ(FeatureOf(slider).GetGeneratedValue(), 0.9f);
    juce::Image image = SliderFeatureBench::Snapshot(slider, "randomtooltip-free");
    // RowOf(0.9) is 9 + 5 = 14 and RowOf(0.5) is 45 + 5 = 50, so the two boxes of 10 rows do not
    // overlap and each can be read at its centre.
    EXPECT_EQ(image.getPixelAt(10, RowOf(0.9f)).getARGB(), kRed);
    const juce::Colour ghost = image.getPixelAt(10, RowOf(0.5f));
    // 51 of 255 is a fifth of full opacity. The bounds leave room for rounding, as a translucent
    // colour loses precision in the image.
    EXPECT_NEAR(ghost.getAlpha(), 51, 1);
    EXPECT_GT(ghost.getRed(), 240);
    EXPECT_LT(ghost.getGreen() + ghost.getBlue(), 20);

    // Locked: the thumb at the initial value, the ghost at the generated one.
    Send(slider, kRandomTooltipLock, 1.0f);
    image = SliderFeatureBench::Snapshot(slider, "randomtooltip-locked");
    EXPECT_EQ(image.getPixelAt(10, RowOf(0.5f)).getARGB(), kRed);
    EXPECT_NEAR(image.getPixelAt(10, RowOf(0.9f)).getAlpha(), 51, 1);
    // Row 70 is clear of both boxes, which cover rows 9 .. 18 and 45 .. 54, so the background must
    // show through there.
    EXPECT_EQ(image.getPixelAt(10, 70).getAlpha(), 0);
}

TEST_F(WithFaderRandomAndTooltipTest, AnOctaveParameterPutsTheThumbOnItsFivePositions)
{
    Main().mItems = {"-2", "-1", "0", "+1", "+2"};
    // g' = 0.5 + 0.3 = 0.8: trunc(1.2) = +1, at (2 + 1) / 4.
    ISlider& slider = Make(R"(is-octave="1")", 0.5f, 0.3f, 1.0f);
    EXPECT_TRUE(FeatureOf(slider).IsOctave());
    EXPECT_FLOAT_EQ(FeatureOf(slider).GetGeneratedValue(), 0.75f);
    EXPECT_EQ(SliderFeatureBench::Snapshot(slider).getPixelAt(10, RowOf(0.75f)).getARGB(), kRed);
}

TEST_F(WithFaderRandomAndTooltipTest, APressDragOrReleaseOfThePaintedParameterCentresTheDeviation)
{
    TestSupport::TestParameter& deviation =
        mBench.mBench.mGenerator.Parameter(kRandomTooltipDeviation);
    ISlider& slider = Make("", 0.5f, 0.4f, 1.0f);
    const juce::MouseEvent event = SliderFixture::MouseAt(slider, 10, 95);

    slider.mouseDown(event);
    // 0.5 is the middle of the parameter and stands for a deviation of 2 * 0.5 - 1 = 0.
    EXPECT_FLOAT_EQ(deviation.mValue, 0.5f);
    EXPECT_FLOAT_EQ(FeatureOf(slider).GetDeviation(), 0.0f);
    // Centred, the generated value is the initial one: no tooltip.
    EXPECT_EQ(slider.mShowStandardTooltip, "");

    for (int32_t type : {kSliderMouseDrag, kSliderMouseUp})
    {
        // Moved away from the centre before each gesture, or the check below would pass without a
        // reset.
        Send(slider, kRandomTooltipDeviation, 0.9f);
        int32_t id = SliderFeatureBench::kMain;
        slider.InterceptMouseEvent(type, event, id);
        EXPECT_FLOAT_EQ(deviation.mValue, 0.5f) << type;
    }
    // Another parameter's gesture, or a move, leaves it.
    Send(slider, kRandomTooltipDeviation, 0.9f);
    int32_t other = kRandomTooltipAmount;
    // Each of these two calls misses one condition: the first is a press but for the amount
    // parameter, the second is for the painted parameter but only a move.
    slider.InterceptMouseEvent(kSliderMouseDown, event, other);
    int32_t main = SliderFeatureBench::kMain;
    slider.InterceptMouseEvent(kSliderMouseMove, event, main);
    EXPECT_FLOAT_EQ(deviation.mValue, 0.9f);
}

TEST_F(WithFaderRandomAndTooltipTest, TheResetDeviationSlotCentresItAndExistsOnlyWithTheEntry)
{
    TestSupport::TestParameter& deviation =
        mBench.mBench.mGenerator.Parameter(kRandomTooltipDeviation);
    // A deviation value of 0.1 means -0.8, so the slot has something to bring back.
    ISlider& slider = Make("", 0.5f, 0.4f, 0.1f);
    SlotOf<std::function<void()>>(slider, "ResetDeviation")();
    EXPECT_FLOAT_EQ(deviation.mValue, 0.5f);
    EXPECT_FLOAT_EQ(FeatureOf(slider).GetDeviation(), 0.0f);

    // Same slider without the deviation entry: there is nothing to centre, so the slot is not
    // offered.
    ISlider* without = Build("", RandomTooltipEntries(false));
    ASSERT_NE(without, nullptr);
    DeclarativeUI::RegistryEntry entry;
    LogCapture log;
    EXPECT_FALSE(without->GetSlot("ResetDeviation", entry));
}

TEST_F(WithFaderRandomAndTooltipTest, SetOffPaintsTheOffColourAndAnyOtherValueTheNormalOnes)
{
    // With no amount and a centred deviation the generated value equals the initial one, so the
    // thumb stays at row 50 whatever the colour.
    ISlider& slider = Make(R"(off-color="#0000FF")", 0.5f, 0.0f, 0.5f);
    EXPECT_EQ(FeatureOf(slider).GetOffColour().getARGB(), 0xFF0000FFu);
    const auto setOff = SlotOf<std::function<void(int)>>(slider, "SetOff");
    // Takes a new snapshot on every call, as the colour has to be read again after each switch.
    const auto thumb = [&]
    { return SliderFeatureBench::Snapshot(slider).getPixelAt(10, RowOf(0.5f)).getARGB(); };
    EXPECT_EQ(thumb(), kRed);
    setOff(1);
    EXPECT_TRUE(FeatureOf(slider).IsOff());
    EXPECT_EQ(thumb(), 0xFF0000FFu);
    // 2 and not 0 is sent to show that only 1 means off; the argument is not read as zero or
    // non-zero.
    setOff(2);
    EXPECT_FALSE(FeatureOf(slider).IsOff());
    EXPECT_EQ(thumb(), kRed);

    // Without off-color in the element the slot is not there at all.
    ISlider* without = Build("");
    ASSERT_NE(without, nullptr);
    DeclarativeUI::RegistryEntry entry;
    LogCapture log;
    EXPECT_FALSE(without->GetSlot("SetOff", entry));
}

TEST_F(WithFaderRandomAndTooltipTest, ADiscreteParameterColoursTheThumbByItsItem)
{
    Main().mItems = {"a", "b", "c", "d", "e"};
    // Three colours for five items, with and without a blank after the comma; both spellings must
    // be read.
    ISlider& slider = Make(R"(discrete-colors="#00FF00, #00FFFF,#0000FF")", 0.5f, 0.0f, 0.5f);
    ASSERT_EQ(FeatureOf(slider).GetDiscreteColours().size(), 3u);
    // Item 2: the third colour.
    EXPECT_EQ(SliderFeatureBench::Snapshot(slider).getPixelAt(10, RowOf(0.5f)).getARGB(),
              0xFF0000FFu);
    // Item 4 has no colour of its own: the fader's.
    Send(slider, SliderFeatureBench::kMain, 1.0f);
    EXPECT_EQ(SliderFeatureBench::Snapshot(slider).getPixelAt(10, RowOf(1.0f)).getARGB(), kRed);
    // Item 0, the first colour.
    Send(slider, SliderFeatureBench::kMain, 0.0f);
    EXPECT_EQ(SliderFeatureBench::Snapshot(slider).getPixelAt(10, RowOf(0.0f)).getARGB(),
              0xFF00FF00u);
}

TEST_F(WithFaderRandomAndTooltipTest, TheHoverColourAppliesWhileHoveredWithoutThePointerOverIt)
{
    ISlider& slider = Make(R"(fader-hover-color="#00FF00")", 0.5f, 0.0f, 0.5f);
    EXPECT_EQ(SliderFeatureBench::Snapshot(slider).getPixelAt(10, RowOf(0.5f)).getARGB(), kRed);
    // Hover is forced rather than caused by a pointer move, so the colour is shown to follow
    // IsHovered and not IsPointerOver. The two assertions below make sure that the states really
    // differ.
    slider.SetForcedHover(true);
    ASSERT_TRUE(slider.IsHovered());
    ASSERT_FALSE(slider.IsPointerOver());
    EXPECT_EQ(SliderFeatureBench::Snapshot(slider, "randomtooltip-hover")
                  .getPixelAt(10, RowOf(0.5f))
                  .getARGB(),
              0xFF00FF00u);
}

TEST_F(WithFaderRandomAndTooltipTest, IsOctaveAndTheColoursAreReadFromTheElementOnly)
{
    using Composition =
        SliderComposer<ISlider, SliderTags::RandomFaderAndTooltip, WithFaderRandomAndTooltip>;
    // Composed directly instead of through the factory, so the result has the concrete type and
    // the feature's getters need no cast.
    const auto slider = mBench.mBench.Create<Composition>(
        R"(<gui><predefined-style title="S" is-octave="1" off-color="#0000FF"
                                  discrete-colors="#00FF00" rand-color="#00FFFF"/>
                <slider param="Cutoff" predefined-style="S" fader-size="10"/></gui>)");
    ASSERT_NE(slider, nullptr);
    // The style sets these three attributes, yet the defaults remain, because the element itself
    // does not carry them.
    EXPECT_FALSE(slider->IsOctave());
    EXPECT_TRUE(slider->GetDiscreteColours().empty());
    EXPECT_EQ(slider->GetOffColour().getARGB(), 0x00FFFFFFu);
    // The random fader's own attributes come from the style too.
    EXPECT_EQ(slider->GetRandomColour().getARGB(), 0xFF00FFFFu);
    // No entry of its own, nor the fader's, in the attribute table.
    EXPECT_EQ(slider->GetAttributeList().Size(), ISlider::GetClassAttributeList().Size() + 1);
}

struct TooltipRefusal
{
    const char* mLabel;
    const char* mAttributes;
    const char* mMessage;
};

class WithFaderRandomAndTooltipRefusalTest : public WithFaderRandomAndTooltipTest,
                                             public ::testing::WithParamInterface<TooltipRefusal>
{
};

TEST_P(WithFaderRandomAndTooltipRefusalTest, FailsTheElementWithItsMessage)
{
    LogCapture log;
    // The log capture is already in place when the element is built, so the message of the refusal
    // lands in it.
    EXPECT_EQ(Build(GetParam().mAttributes), nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().mMessage)) << log.Dump();
}

// Attribute numbers may be expressions. 10^400 is beyond the range of a double and becomes
// infinite, and infinity minus infinity is not a number, which is refused as out of range. The
// first row also expects the offending item of the list, #GG0000, in the message.
INSTANTIATE_TEST_SUITE_P(
    Messages, WithFaderRandomAndTooltipRefusalTest,
    ::testing::Values(TooltipRefusal{"BadDiscreteColour", R"(discrete-colors="#FF0000,#GG0000")",
                                     "Attribute color malformed #GG0000"},
                      TooltipRefusal{"BadOffColour", R"(off-color="#1")",
                                     "Attribute color malformed"},
                      TooltipRefusal{"BadIsOctave", R"(is-octave="maybe")", "is-octave"},
                      TooltipRefusal{"NotANumberDefault", R"(rand-default-value="10^400 - 10^400")",
                                     "attribute rand-default-value out of range"}),
    [](const auto& row) { return std::string(row.param.mLabel); });
} // namespace
} // namespace Kestavo::JuceKestavoLib
