// The random fader on typed sliders built from inline GUI XML through the slider factory: the
// random range and the generated value's line painted behind the thumb and read pixel by pixel
// (scaled and unscaled, triangular, snapped to the items of a discrete parameter), the states
// that draw nothing random, the "ShowRandomBackground" slot, the parameter notifications of a
// reversed slider, the attribute table, the magnetic random fader and the refusals.

#include "widgets/sliders/features/WithFaderRandom.h"

#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "widgets/sliders/features/WithMagnetism.h"
#include "widgets/sliders/views/SoftBar.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::RepaintCounter;

constexpr int32_t kRandomAmount = 21;
constexpr int32_t kRandomDeviation = 22;
constexpr int32_t kRandomLock = 23;
// Bound to an entry whose title the feature does not use; it shows that an unrelated parameter
// neither changes the state nor repaints.
constexpr int32_t kRandomOther = 24;

/** Thumb red, range blue, generated value green. */
constexpr const char* kRandomLook =
    R"(fader-size="10" fader-color="#FF0000" rand-color="#0000FF" rand-fader-color="#00FF00" )";

std::string RandomEntries()
{
    // The order matters: the slider's own parameter is entry 0, so these become entries 1, 2, 3
    // and 4, and the test of the options checks the first three indices.
    return R"(<multiple_params title="rand-amount" param="Amount"/>)"
           R"(<multiple_params title="deviation" param="Dev"/>)"
           R"(<multiple_params title="rand-lock" param="Lock"/>)"
           R"(<multiple_params title="other" param="Other"/>)";
}

bool IsFaderGreen(juce::Colour colour)
{
    // Wide margins instead of an exact colour, so that slightly blended pixels still count while
    // half covered edge rows, transparent pixels and the other two colours of the look do not.
    return colour.getGreen() > 200 && colour.getRed() < 60 && colour.getBlue() < 60;
}

bool IsFaderBlue(juce::Colour colour)
{
    return colour.getBlue() > 200 && colour.getRed() < 60 && colour.getGreen() < 60;
}

class WithFaderRandomTest : public ::testing::Test
{
protected:
    WithFaderRandomTest()
    {
        // Registered before a slider is built, since the entries refer to these parameters by
        // name.
        mBench.mBench.mGenerator.AddParameter(kRandomAmount, "Amount");
        mBench.mBench.mGenerator.AddParameter(kRandomDeviation, "Dev");
        mBench.mBench.mGenerator.AddParameter(kRandomLock, "Lock");
        mBench.mBench.mGenerator.AddParameter(kRandomOther, "Other");
    }

    /** A 20 x 100 vertical slider of the bare view (which paints nothing of its own). */
    static std::string Fader(const std::string& type, const std::string& attributes,
                             const std::string& children = RandomEntries())
    {
        // The children default to all four entries; an empty string gives a fader that no random
        // parameter is bound to.
        return R"(<slider title="F" param="Cutoff" x="0" y="0" w="20" h="100" type=")" + type +
               R"(" )" + attributes + ">" + children + "</slider>";
    }

    ISlider& Make(const std::string& attributes, float c, float amount, float deviation)
    {
        // The value is set on the parameter before the build and the other two are sent through
        // the controllers afterwards. The deviation is the parameter's 0 .. 1 value: 1.0 means +1,
        // 0.5 means 0 and 0.0 means -1.
        mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mValue = c;
        ISlider* slider = mBench.Build(Fader("randomfader", kRandomLook + attributes));
        // EXPECT and not ASSERT, because ASSERT_ macros return without a value and this method has
        // to return a slider.
        EXPECT_NE(slider, nullptr);
        Send(*slider, kRandomAmount, amount);
        Send(*slider, kRandomDeviation, deviation);
        return *slider;
    }

    static WithFaderRandom& RandomOf(ISlider& slider)
    {
        // The factory hands out a plain ISlider; the reference cast throws if the composed slider
        // lacks the feature.
        return dynamic_cast<WithFaderRandom&>(slider);
    }

    static void Send(ISlider& slider, int32_t id, float value)
    {
        slider.GetController(id).SetValue(value, true);
    }

    /** The value at which the green line stands in the column x = 15 (clear of the thumb's
        antialiased ends), or -1 without one: the line's centre is 90 (1 - v) + 5. */
    static float MarkerValue(const juce::Image& image)
    {
        // Averages the green rows to find the middle of the line, whatever its thickness. A line
        // hidden behind the thumb has no green row and counts as absent.
        float sum = 0.0f;
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            if (IsFaderGreen(image.getPixelAt(15, y)))
            {
                sum += static_cast<float>(y);
                ++count;
            }
        }
        if (count == 0)
        {
            return -1.0f;
        }
        // A row index names the upper edge of its pixel, hence the added half. Rows 31 and 32
        // average to 31.5, the centre is 32, and 1 - (32 - 5) / 90 = 0.7.
        const float centre = sum / static_cast<float>(count) + 0.5f;
        return 1.0f - (centre - 5.0f) / 90.0f;
    }

    static int BlueRows(const juce::Image& image)
    {
        // Rows covered by the thumb or the line are not blue, so the count is less than the height
        // of the range. It is good for telling some from none, which is all the tests ask of it.
        int rows = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            rows += IsFaderBlue(image.getPixelAt(15, y)) ? 1 : 0;
        }
        return rows;
    }

    SliderFeatureBench mBench;
};

TEST_F(WithFaderRandomTest, WithoutARandomColourItPaintsExactlyLikeAPlainFader)
{
    // Has no rand-color, unlike kRandomLook; that is the one condition under test.
    const std::string look = R"(fader-size="10" fader-color="#FF0000" )";
    for (const std::string view : {"slider", "softbar"})
    {
        SCOPED_TRACE(view);
        const auto element = [&](const std::string& type)
        {
            // The type is the only difference between the two elements built from this, as the
            // plain fader gets the same entries too.
            return "<" + view + R"( title="F" param="Cutoff" x="0" y="0" w="20" h="100" type=")" +
                   type + R"(" )" + look + ">" + RandomEntries() + "</" + view + ">";
        };
        mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mValue = 0.4f;
        const juce::Image expected = SliderFeatureBench::Snapshot(*mBench.Build(element("fader")));
        ISlider* random = mBench.Build(element("randomfader"));
        ASSERT_NE(random, nullptr);
        if (view == "softbar")
        {
            // Shows that the feature was put on the soft bar itself and not on the bare view.
            EXPECT_NE(dynamic_cast<SoftBar*>(random), nullptr);
        }
        // An amount and a full deviation that would show if they were drawn: around 0.4 the range
        // would reach from 0.1 to 0.7, with the line at 0.7.
        Send(*random, kRandomAmount, 0.3f);
        Send(*random, kRandomDeviation, 1.0f);
        const juce::Image image = SliderFeatureBench::Snapshot(*random, "randomfader-plain");
        for (int y = 0; y < 100; ++y)
        {
            for (int x = 0; x < 20; ++x)
            {
                // ASSERT ends the test at the first differing pixel instead of reporting up to
                // 2000 of them.
                ASSERT_EQ(image.getPixelAt(x, y), expected.getPixelAt(x, y)) << x << ", " << y;
            }
        }
    }
}

struct MarkerCase
{
    const char* mLabel;
    float mAmount;
    float mValue;
    /** The deviation parameter's value v: a deviation of 2v - 1. */
    float mDeviationParam;
    const char* mAttributes;
    // The slider value at which the line is expected, after scaling and limiting.
    float mMarker;
};

class WithFaderRandomMarkerTest : public WithFaderRandomTest,
                                  public ::testing::WithParamInterface<MarkerCase>
{
};

TEST_P(WithFaderRandomMarkerTest, TheGeneratedValuesLineStandsWhereTheDeviationPutsIt)
{
    const MarkerCase& row = GetParam();
    ISlider& slider = Make(row.mAttributes, row.mValue, row.mAmount, row.mDeviationParam);
    const juce::Image image = SliderFeatureBench::Snapshot(slider, row.mLabel);
    // The line is located to about a pixel: 0.015 of the value is 1.35 of the 90 rows of travel.
    EXPECT_NEAR(MarkerValue(image), row.mMarker, 0.015f);
    // The thumb stays at the fader's own value, 10 long.
    const int thumb = static_cast<int>(90.0f * (1.0f - row.mValue)) + 5;
    EXPECT_EQ(image.getPixelAt(10, thumb).getARGB(), 0xFFFF0000u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithFaderRandomMarkerTest,
    ::testing::Values(MarkerCase{"Scaled", 0.2f, 0.5f, 1.0f, "", 0.7f},
                      MarkerCase{"Unscaled", 0.2f, 0.5f, 1.0f, R"(scaled-rand-amount="0")", 1.0f},
                      MarkerCase{"ScaledDown", 0.2f, 0.5f, 0.0f, "", 0.3f},
                      // a = -0.4, b = 0.1: the lowest deviation gives t = a.
                      MarkerCase{"TriangleUnscaled", 0.5f, 0.8f, 0.0f,
                                 R"(triangle-random="1" scaled-rand-amount="false")", 0.4f},
                      MarkerCase{"TriangleScaled", 0.5f, 0.8f, 0.0f, R"(triangle-random="true")",
                                 0.6f},
                      // u = 0.5 below the mode's 0.8: t = a + sqrt(0.5 * 0.5 * 0.4).
                      MarkerCase{"TriangleCentre", 0.5f, 0.8f, 0.5f,
                                 R"(triangle-random="1" scaled-rand-amount="0")", 0.71623f}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithFaderRandomTest, TheTriangularOffsetStaysInsideTheRangeAndIsZeroWithoutAnAmount)
{
    // The arguments are deviation, amount and value. The ends are a = -amount * value and b =
    // amount * (1 - value), so 0.5 and 0.8 give -0.4 and 0.1.
    EXPECT_FLOAT_EQ(WithFaderRandom::TriangularOffset(-1.0f, 0.5f, 0.8f), -0.4f);
    EXPECT_FLOAT_EQ(WithFaderRandom::TriangularOffset(1.0f, 0.5f, 0.8f), 0.1f);
    // Without an amount both ends are 0 and the triangle has no width to divide by; the result
    // must be 0 and not NaN.
    EXPECT_FLOAT_EQ(WithFaderRandom::TriangularOffset(1.0f, 0.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(WithFaderRandom::TriangularOffset(-1.0f, 0.0f, 0.0f), 0.0f);
    // At 0 and 1 one side of the triangle vanishes, as there is no room below or above the value.
    for (float c : {0.0f, 0.3f, 1.0f})
    {
        // The step of 0.125 is exact in binary, so the loop reaches 1.0 itself and covers both
        // ends of the deviation.
        for (float deviation = -1.0f; deviation <= 1.0f; deviation += 0.125f)
        {
            const float t = WithFaderRandom::TriangularOffset(deviation, 0.4f, c);
            EXPECT_FALSE(std::isnan(t));
            // The generated value never leaves the range and so never 0 .. 1 either; the 1e-6 only
            // absorbs rounding.
            EXPECT_GE(c + t, c - 0.4f * c - 1e-6f);
            EXPECT_LE(c + t, c + 0.4f * (1.0f - c) + 1e-6f);
        }
    }
}

TEST_F(WithFaderRandomTest, TheRangeCoversTheThumbsAtTheValueLessAndPlusTheAmount)
{
    ISlider& slider = Make("", 0.5f, 0.2f, 1.0f);
    const juce::Image image = SliderFeatureBench::Snapshot(slider, "randomfader-range");
    // Thumbs at 0.3 (rows 63 .. 72) and 0.7 (rows 27 .. 36): the range spans rows 27 .. 72.
    for (int y : {27, 29, 40, 60, 72})
    {
        // These rows avoid what is painted over the range: the thumb at rows 45 .. 54 and the line
        // around row 32.
        EXPECT_TRUE(IsFaderBlue(image.getPixelAt(15, y))) << y;
    }
    // Just outside the range on both sides, and at the far ends. The bare view paints no
    // background, so the pixels are fully transparent.
    for (int y : {0, 25, 74, 99})
    {
        EXPECT_EQ(image.getPixelAt(15, y).getAlpha(), 0) << y;
    }
}

TEST_F(WithFaderRandomTest, AHorizontalBarDrawsTheRangeAlongItsAxis)
{
    // The bar is built without Make, which knows only the vertical slider, so the value is set by
    // hand before the build.
    mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mValue = 0.5f;
    ISlider* bar = mBench.Build(
        R"(<softbar title="F" type="randomfader" horizontal="1" param="Cutoff" x="0" y="0"
                    w="100" h="20" )" +
        std::string(kRandomLook) + ">" + RandomEntries() + "</softbar>");
    ASSERT_NE(bar, nullptr);
    Send(*bar, kRandomAmount, 0.2f);
    Send(*bar, kRandomDeviation, 1.0f);
    const juce::Image image = SliderFeatureBench::Snapshot(*bar, "randomfader-softbar");
    // Thumbs 10 wide at 0.3 (x 27 .. 36) and 0.7 (x 63 .. 72); the thumb at 0.5, the line at
    // 0.7 (centre x 68).
    for (int x : {28, 40, 60, 72})
    {
        // Between them the samples leave out the thumb at x 45 .. 54 and the line at x 68, both of
        // which cover the range.
        EXPECT_TRUE(IsFaderBlue(image.getPixelAt(x, 10))) << x;
    }
    for (int x : {10, 90})
    {
        // Only the absence of blue is asked for here, and not transparency, because the soft bar
        // may paint something of its own.
        EXPECT_FALSE(IsFaderBlue(image.getPixelAt(x, 10))) << x;
    }
    EXPECT_EQ(image.getPixelAt(50, 10).getARGB(), 0xFFFF0000u);
    EXPECT_TRUE(IsFaderGreen(image.getPixelAt(68, 10)));
}

TEST_F(WithFaderRandomTest, ADiscretePaintedParameterSnapsTheLineToItsItems)
{
    // Set before the build. Five items stand at 0, 0.25, 0.5, 0.75 and 1.
    mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mItems = {"a", "b", "c", "d",
                                                                            "e"};
    // 0.5 + 0.5 * 0.2 = 0.6: item 3 of 5, at 0.75.
    ISlider& slider = Make("", 0.5f, 0.2f, 0.75f);
    // The position nearest to 0.6 would be 0.5. The item comes from dividing the range into five
    // equal parts instead, 0.6 * 5 = 3, and item 3 stands at 3 / 4.
    EXPECT_NEAR(MarkerValue(SliderFeatureBench::Snapshot(slider, "randomfader-discrete")), 0.75f,
                0.015f);
}

TEST_F(WithFaderRandomTest, LockedOrWithoutAnAmountNothingRandomIsDrawn)
{
    {
        ISlider& slider = Make("", 0.5f, 0.2f, 1.0f);
        // The lock is on strictly above one half: 0.6 locks, and the 0.5 sent further down unlocks
        // again.
        Send(slider, kRandomLock, 0.6f);
        EXPECT_TRUE(RandomOf(slider).IsLocked());
        const juce::Image image = SliderFeatureBench::Snapshot(slider);
        EXPECT_EQ(BlueRows(image), 0);
        EXPECT_EQ(MarkerValue(image), -1.0f);
        Send(slider, kRandomLock, 0.5f);
        EXPECT_FALSE(RandomOf(slider).IsLocked());
        EXPECT_GT(BlueRows(SliderFeatureBench::Snapshot(slider)), 0);
    }
    {
        // A full deviation with no amount: the deviation alone must not bring up the line or the
        // range.
        ISlider& slider = Make("", 0.5f, 0.0f, 1.0f);
        const juce::Image image = SliderFeatureBench::Snapshot(slider);
        EXPECT_EQ(BlueRows(image), 0);
        EXPECT_EQ(MarkerValue(image), -1.0f);
    }
}

TEST_F(WithFaderRandomTest, TheAmountDeviationAndLockSetBeforeTheSliderIsBuiltShowAtOnce)
{
    // A host state restored before the editor opens.
    TestSupport::TestParameterControllerGenerator& model = mBench.mBench.mGenerator;
    // Written straight to the model with no slider in existence, so no notification can carry
    // these values; the slider has to read them while it is built.
    model.Parameter(SliderFeatureBench::kMain).mValue = 0.5f;
    model.Parameter(kRandomAmount).mValue = 0.4f;
    model.Parameter(kRandomDeviation).mValue = 0.75f;
    model.Parameter(kRandomLock).mValue = 0.0f;
    for (const std::string type : {"randomfader", "radomfaderandtooltip"})
    {
        SCOPED_TRACE(type);
        // The calls are recorded in the model, which both passes share, so the list is emptied
        // before each build.
        model.mCalls.clear();
        ISlider* slider = mBench.Build(Fader(type, kRandomLook));
        ASSERT_NE(slider, nullptr);
        const WithFaderRandom& random = RandomOf(*slider);
        EXPECT_FLOAT_EQ(random.GetRandomAmount(), 0.4f);
        // The parameter's 0.75 as a signed deviation: 2 * 0.75 - 1 = 0.5.
        EXPECT_FLOAT_EQ(random.GetDeviation(), 0.5f);
        EXPECT_FALSE(random.IsLocked());
        // rfind with position 0 can match only at the start of the string, so this looks for
        // recorded calls that begin with SetValue.
        EXPECT_TRUE(std::none_of(model.mCalls.begin(), model.mCalls.end(),
                                 [](const std::string& call)
                                 { return call.rfind("SetValue", 0) == 0; }))
            << "the editor opening writes nothing";
    }
    // The plain random fader draws the range and the generated value without a notification:
    // 0.5 + 0.4 * 0.5.
    const juce::Image image = SliderFeatureBench::Snapshot(
        *mBench.Build(Fader("randomfader", kRandomLook)), "random_at_open");
    EXPECT_GT(BlueRows(image), 0);
    EXPECT_NEAR(MarkerValue(image), 0.7f, 0.02f);
    // The lock is changed in the model as well and seen only by a slider built afterwards.
    model.Parameter(kRandomLock).mValue = 1.0f;
    EXPECT_TRUE(RandomOf(*mBench.Build(Fader("randomfader", kRandomLook))).IsLocked());
}

TEST_F(WithFaderRandomTest, TheShowRandomBackgroundSlotHidesOnlyTheRange)
{
    ISlider& slider = Make("", 0.5f, 0.2f, 1.0f);
    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(slider.GetSlot("ShowRandomBackground", entry));
    // The slot takes an int: 0 hides the range, and the 2 sent below shows it again, so the
    // argument need not be 1.
    const auto show = boost::any_cast<std::function<void(int)>>(entry.value);
    show(0);
    EXPECT_FALSE(RandomOf(slider).ShowsRandomBackground());
    juce::Image image = SliderFeatureBench::Snapshot(slider, "randomfader-nobackground");
    EXPECT_EQ(BlueRows(image), 0);
    // The line is still at 0.5 + 0.2 = 0.7, so the slot does not touch the generated value.
    EXPECT_NEAR(MarkerValue(image), 0.7f, 0.015f);
    show(2);
    EXPECT_TRUE(RandomOf(slider).ShowsRandomBackground());
    EXPECT_GT(BlueRows(SliderFeatureBench::Snapshot(slider)), 0);
}

TEST_F(WithFaderRandomTest, NotificationsOfAReversedSliderStoreTheMirroredValuesAndRepaint)
{
    mBench.mBench.mGenerator.Parameter(kRandomAmount).mValue = 0.9f;
    ISlider& slider =
        *mBench.Build(Fader("randomfader", std::string(kRandomLook) + R"(reverse="1")"));
    WithFaderRandom& random = RandomOf(slider);
    // The amount is read when the slider is built, mirrored.
    EXPECT_NEAR(random.GetRandomAmount(), 0.1f, 1e-6f);
    // JUCE drops the repaint requests of a component that is not visible, and the counter would
    // stay at zero.
    slider.setVisible(true);
    RepaintCounter& repaints = RepaintCounter::Install(slider);

    const auto expectRepaint = [&](int32_t id, float value, bool repainted)
    {
        // Cleared before every change, so that requests left from the change before do not count.
        // How many arrive is left open; only some or none matters.
        repaints.mRequests = 0;
        Send(slider, id, value);
        EXPECT_EQ(repaints.mRequests > 0, repainted) << id;
    };
    expectRepaint(kRandomAmount, 0.2f, true);
    EXPECT_FLOAT_EQ(random.GetRandomAmount(), 0.8f);
    // Mirrored first and then made signed: 1 - 0.25 = 0.75, and 2 * 0.75 - 1 = 0.5.
    expectRepaint(kRandomDeviation, 0.25f, true);
    EXPECT_FLOAT_EQ(random.GetDeviation(), 0.5f);
    // 0.3 would leave the slider unlocked; mirrored to 0.7 it is above one half and locks it.
    expectRepaint(kRandomLock, 0.3f, true);
    EXPECT_TRUE(random.IsLocked());
    // The unrelated parameter asks for no repaint, and the three stored values stay as they were.
    expectRepaint(kRandomOther, 0.7f, false);
    EXPECT_FLOAT_EQ(random.GetRandomAmount(), 0.8f);
    EXPECT_FLOAT_EQ(random.GetDeviation(), 0.5f);
    EXPECT_TRUE(random.IsLocked());
    // Values outside 0 .. 1 are clamped before anything is computed from them.
    expectRepaint(kRandomDeviation, 7.0f, true);
    // 7 is limited to 1, mirrored to 0 and so becomes -1. Without a limit it would end at 2 * (1 -
    // 7) - 1 = -13.
    EXPECT_FLOAT_EQ(random.GetDeviation(), -1.0f);
}

TEST_F(WithFaderRandomTest, ReadsItsOptionsWithTheirDefaults)
{
    {
        ISlider& slider =
            *mBench.Build(Fader("randomfader", R"(fader-size="10" fader-color="#FF102030")", ""));
        const WithFaderRandom& random = RandomOf(slider);
        // Fully transparent by default, and with that the fader paints like a plain one.
        EXPECT_EQ(random.GetRandomColour().getARGB(), 0u);
        // The default is derived from the fader's colour: the same 102030 with its alpha lowered
        // from FF to 4C.
        EXPECT_EQ(random.GetRandomFaderColour().getARGB(), 0x4C102030u);
        EXPECT_FLOAT_EQ(random.GetRandomAmount(), 0.0f);
        EXPECT_FALSE(random.IsTriangleRandom());
        EXPECT_TRUE(random.ShowsRandomBackground());
        EXPECT_TRUE(random.IsScaledRandAmount());
        // With no children there are no entries to find, and -1 stands for a missing one.
        EXPECT_EQ(random.GetRandAmountEntry(), -1);
        EXPECT_EQ(random.GetDeviationEntry(), -1);
        EXPECT_EQ(random.GetRandLockEntry(), -1);
    }
    {
        // Without an amount parameter the default amount stays.
        ISlider& slider = *mBench.Build(
            Fader("randomfader", std::string(kRandomLook) + R"(rand-default-value="0.25")", ""));
        // The fallback is used because there is no amount entry; the block below gives the same
        // attribute together with an entry and gets the parameter's value.
        EXPECT_FLOAT_EQ(RandomOf(slider).GetRandomAmount(), 0.25f);
    }
    {
        // With one, its value replaces the default from the start.
        mBench.mBench.mGenerator.Parameter(kRandomAmount).mValue = 0.125f;
        ISlider& slider = *mBench.Build(
            Fader("randomfader", std::string(kRandomLook) + R"(rand-default-value="0.25"
                triangle-random="1" show-random-background="0" scaled-rand-amount="0")"));
        const WithFaderRandom& random = RandomOf(slider);
        EXPECT_EQ(random.GetRandomColour().getARGB(), 0xFF0000FFu);
        EXPECT_EQ(random.GetRandomFaderColour().getARGB(), 0xFF00FF00u);
        EXPECT_FLOAT_EQ(random.GetRandomAmount(), 0.125f);
        EXPECT_TRUE(random.IsTriangleRandom());
        EXPECT_FALSE(random.ShowsRandomBackground());
        EXPECT_FALSE(random.IsScaledRandAmount());
        // These follow the order of RandomEntries, after the slider's own parameter at 0.
        EXPECT_EQ(random.GetRandAmountEntry(), 1);
        EXPECT_EQ(random.GetDeviationEntry(), 2);
        EXPECT_EQ(random.GetRandLockEntry(), 3);
    }
}

TEST_F(WithFaderRandomTest, TheAttributeTableHoldsNoRandomNorFaderEntry)
{
    ISlider& slider = *mBench.Build(Fader("randomfader", kRandomLook));
    const AttributeList& table = slider.GetAttributeList();
    // The fader and random options are read from the XML but not published in the table, so
    // looking them up gives null.
    EXPECT_EQ(table.Find("fader-size"), nullptr);
    EXPECT_EQ(table.Find("fader-color"), nullptr);
    EXPECT_EQ(table.Find("rand-color"), nullptr);
    ASSERT_NE(table.Find("type"), nullptr);
    EXPECT_EQ(table.Size(), ISlider::GetClassAttributeList().Size() + 1);
}

TEST_F(WithFaderRandomTest, TheMagneticRandomFaderHoldsItsMagnetAndDrawsTheRandomRange)
{
    mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mValue = 0.5f;
    // The magnet is a further child next to the random entries, and one element has to serve both
    // features.
    ISlider* slider =
        mBench.Build(Fader("magneticrandomfader", kRandomLook,
                           RandomEntries() + R"(<magnet-values norm-values="0.5"/>)"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetTypeName(), "magneticrandomfader");
    auto* magnets = dynamic_cast<WithMagnetism*>(slider);
    ASSERT_NE(magnets, nullptr);
    ASSERT_FALSE(magnets->GetZones().empty());
    // A small step from the magnet stays on it; the random range is the random fader's.
    EXPECT_NEAR(slider->ApplyValueDelta(0.5f, 0.02f, SliderFeatureBench::kMain).value, 0.5f, 1e-5f);
    Send(*slider, kRandomAmount, 0.2f);
    Send(*slider, kRandomDeviation, 1.0f);
    const juce::Image image = SliderFeatureBench::Snapshot(*slider, "randomfader-magnetic");
    EXPECT_NEAR(MarkerValue(image), 0.7f, 0.015f);
    // The fader's value is still 0.5, as ApplyValueDelta only computed a result; the line stands
    // at 0.5 + 0.2.
    EXPECT_GT(BlueRows(image), 0);
}

struct RandomRefusal
{
    const char* mLabel;
    const char* mAttributes;
    const char* mMessage;
};

class WithFaderRandomRefusalTest : public WithFaderRandomTest,
                                   public ::testing::WithParamInterface<RandomRefusal>
{
};

TEST_P(WithFaderRandomRefusalTest, FailsTheElementWithItsMessage)
{
    LogCapture log;
    // A valid fader-size comes first, so that the attribute of the row is the only reason for the
    // refusal.
    EXPECT_EQ(mBench.Build(Fader("randomfader",
                                 std::string(R"(fader-size="10" )") + GetParam().mAttributes)),
              nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().mMessage)) << log.Dump();
}

// 10^400 does not fit a double and becomes infinite; the difference of two such values is not a
// number, and both are refused alike. The last row breaks an option of the plain fader, whose
// message comes through with the element's title F in front.
INSTANTIATE_TEST_SUITE_P(
    Messages, WithFaderRandomRefusalTest,
    ::testing::Values(RandomRefusal{"BadRandColour", R"(rand-color="#12345")",
                                    "Attribute color malformed"},
                      RandomRefusal{"BadRandFaderColour", R"(rand-fader-color="nocolour")",
                                    "Attribute color malformed"},
                      RandomRefusal{"InfiniteDefault", R"(rand-default-value="10^400")",
                                    "attribute rand-default-value out of range"},
                      RandomRefusal{"NotANumberDefault", R"(rand-default-value="10^400 - 10^400")",
                                    "attribute rand-default-value out of range"},
                      RandomRefusal{"FaderRefusal", R"(fader-shape="star")",
                                    "F: Fader shape star doesn't exist."}),
    [](const auto& row) { return std::string(row.param.mLabel); });
} // namespace
} // namespace Kestavo::JuceKestavoLib
