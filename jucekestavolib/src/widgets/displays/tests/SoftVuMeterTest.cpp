/*
 * Checks how a level becomes a picture on the meter: the input is mapped to a position from 0 to
 * 1, the position moves the bar and the peak, and colour zones decide how the bar is painted. Each
 * test builds a meter from XML, feeds it with Set and then reads its state or a snapshot. With a
 * release time of 0 and no peak, Set moves the bar at once; otherwise the bar waits for the next
 * timer step, so the test has to call timerCallback or let messages run.
 */
#include "widgets/displays/SoftVuMeter.h"

#include "VuMeterTestSupport.h"
#include "math/mapping/VuMeterCurve.h"

#include <cmath>
#include <gtest/gtest.h>

// The colour meter built from GUI XML on the test model, its ballistics stepped through its
// timer callback where the tick count is the point (and through the running JUCE timer once),
// and its pictures read pixel by pixel.

using namespace Kestavo;
using namespace Kestavo::VuMeterTest;
using JuceKestavoLib::SoftVuMeter;
using MappingTools::VuMeterCurve;

namespace
{
// The XML strings in the tests repeat these colours as text, so a change here needs the same
// change there.
const juce::Colour kSoftVuGreen(0xFF00C000u);
const juce::Colour kRed(0xFFE00000u);
const juce::Colour kSoftVuBlue(0xFF0000E0u);
const juce::Colour kBlack(0xFF000000u);

class SoftVuMeterTest : public VuMeterFixture
{
protected:
    /** A vertical 20 x 200 meter "V" on "Level", green over black, no release. */
    SoftVuMeter& BuildBar(const std::string& attributes, const std::string& children = {})
    {
        // The release time is left to the caller. Without release-time="0" the meter has its
        // default release of ten ticks, and Set alone does not move the bar.
        return Build<SoftVuMeter>(
            R"(<softvumeter title="V" x="0" y="0" w="20" h="200" param="Level" )"
            R"(fg-color="#FF00C000" bg-color="#FF000000" )" +
            attributes + ">" + children + "</softvumeter>");
    }

    // Column 10 is the middle of the 20 pixel wide bar, away from its edges.
    static juce::Colour At(const juce::Image& image, int y) { return image.getPixelAt(10, y); }
};
} // namespace

TEST_F(SoftVuMeterTest, AZoneColoursTheBarAboveItsThresholdOnly)
{
    SoftVuMeter& meter =
        BuildBar(R"(release-time="0")", R"(<optionalcolor threshold="-6" color="#FFE00000"/>)");
    ASSERT_EQ(meter.GetColourZones().size(), 1u);
    // Thresholds are given in decibels: -6 dB is the level 10^(-6 / 20) = 10^-0.3, about 0.501,
    // which then goes through the same curve as the input.
    const float threshold = VuMeterCurve(std::pow(10.0f, -0.3f));
    EXPECT_NEAR(meter.GetColourZones()[0].mThreshold, threshold, 1e-6f);
    EXPECT_FALSE(meter.isTimerRunning());

    // 0.1 is -20 dB, which the curve puts at half the height: the bar fills the lower 100 of 200
    // rows.
    Set(meter, 0.1f);
    EXPECT_FLOAT_EQ(meter.GetShownLevel(), 0.5f);
    juce::Image half = Snapshot(meter, "softvumeter_half.png");
    EXPECT_EQ(CountNear(half, kRed), 0);
    // The rows next to the bar's end at row 100 are left out, as the edge may be smoothed there.
    for (int y : {101, 150, 199})
    {
        EXPECT_TRUE(Near(At(half, y), kSoftVuGreen)) << y;
    }
    for (int y : {0, 50, 98})
    {
        EXPECT_TRUE(Near(At(half, y), kBlack)) << y;
    }

    Set(meter, 1.0f);
    const juce::Image full = Snapshot(meter, "softvumeter_full.png");
    // The zone starts at the threshold's height, with the separation's pixel between.
    const int edge = static_cast<int>(200.0f * (1.0f - threshold));
    // Row 0 is the top, so a threshold t lies at row 200 * (1 - t). The two rows on either side of
    // the edge are skipped because of the separation.
    for (int y : {1, edge / 2, edge - 2})
    {
        EXPECT_TRUE(Near(At(full, y), kRed)) << y;
    }
    for (int y : {edge + 2, 100, 199})
    {
        EXPECT_TRUE(Near(At(full, y), kSoftVuGreen)) << y;
    }

    // A level exactly on the threshold stays in the lower zone.
    Set(meter, std::pow(10.0f, -0.3f));
    // Threshold and level come from the same decibel value through the same curve, so they can be
    // compared exactly. The zone's colour needs a level above the threshold, not one equal to it.
    EXPECT_EQ(meter.GetShownLevel(), meter.GetColourZones()[0].mThreshold);
    const juce::Image on = Snapshot(meter, "softvumeter_on_threshold.png");
    EXPECT_EQ(CountNear(on, kRed), 0);
    EXPECT_TRUE(Near(At(on, edge + 2), kSoftVuGreen));
}

TEST_F(SoftVuMeterTest, TheClippingColourTakesEverySegmentAtItsThreshold)
{
    SoftVuMeter& meter = BuildBar(R"(release-time="0")",
                                  R"(<optionalcolor threshold="-6" color="#FFE00000"/>)"
                                  R"(<optionalclippingcolor threshold="0" color="#FF0000E0"/>)");
    ASSERT_TRUE(meter.HasClippingZone());
    EXPECT_FLOAT_EQ(meter.GetClippingZone().mThreshold, 1.0f);
    // 0.9 is about -0.9 dB: above the -6 dB zone but still under the clipping threshold.
    Set(meter, 0.9f);
    EXPECT_EQ(CountNear(Snapshot(meter), kSoftVuBlue), 0) << "below 0 dB";
    // 1.0 is exactly 0 dB. Unlike a colour zone, clipping starts on its threshold, and it
    // recolours the whole bar and not just the part above.
    Set(meter, 1.0f);
    const juce::Image clipped = Snapshot(meter, "softvumeter_clipping.png");
    EXPECT_EQ(CountNear(clipped, kSoftVuGreen), 0);
    EXPECT_EQ(CountNear(clipped, kRed), 0);
    for (int y : {1, 20, 100, 199})
    {
        EXPECT_TRUE(Near(At(clipped, y), kSoftVuBlue)) << y;
    }
}

TEST_F(SoftVuMeterTest, TheClippingThresholdDefaultsToOneDecibelAndZonesComeFromTheStyle)
{
    // The style has to be known before the meter that names it is built.
    AddStyle(R"(<predefined-style title="Zones"><optionalcolor threshold="-20" color="#FFE00000"/>
        <optionalcolor threshold="-6" color="#FF0000E0" gradient-color="#FF000000"/>
        <optionalclippingcolor color="#FFFFFFFF"/></predefined-style>)");
    SoftVuMeter& meter = BuildBar(R"(predefined-style="Zones")");
    ASSERT_EQ(meter.GetColourZones().size(), 2u);
    EXPECT_NEAR(meter.GetColourZones()[0].mThreshold, 0.5f, 1e-6f);
    EXPECT_FALSE(meter.GetColourZones()[0].mHasGradient);
    EXPECT_TRUE(meter.GetColourZones()[1].mHasGradient);
    // The clipping colour in the style has no threshold, so the default of 1 dB applies: 10^(1 /
    // 20) = 10^0.05.
    EXPECT_NEAR(meter.GetClippingZone().mThreshold, VuMeterCurve(std::pow(10.0f, 0.05f)), 1e-6f);

    // The node's own zones replace the style's.
    SoftVuMeter& own = Build<SoftVuMeter>(
        R"(<softvumeter title="W" x="0" y="0" w="20" h="200" param="Level" )"
        R"(predefined-style="Zones"><optionalcolor threshold="-40" color="#FF00FF00"/></softvumeter>)",
        "W");
    // One zone and not three: the node's list takes the place of the style's list and is not added
    // to it.
    ASSERT_EQ(own.GetColourZones().size(), 1u);
    EXPECT_NEAR(own.GetColourZones()[0].mThreshold, 0.15f, 1e-6f);
}

TEST_F(SoftVuMeterTest, UnderParamThresholdsArePlainValuesOfTheParameter)
{
    SoftVuMeter& meter = Build<SoftVuMeter>(
        R"(<softvumeter title="V" x="0" y="0" w="20" h="200" param="Gain" vu-mapping="param">)"
        R"(<optionalcolor threshold="-6" color="#FFE00000"/>)"
        R"(<optionalcolor threshold="-30" color="#FFE00000"/></softvumeter>)");
    EXPECT_EQ(meter.GetMapping(), SoftVuMeter::Mapping::Param);
    // The positions fit a range from -60 to 0: (-6 + 60) / 60 = 0.9 and (-30 + 60) / 60 = 0.5.
    // Zones keep the order of the XML, here the higher one first, and the slots' index follows
    // that order.
    EXPECT_NEAR(meter.GetColourZones()[0].mThreshold, 0.9f, 1e-6f);
    EXPECT_NEAR(meter.GetColourZones()[1].mThreshold, 0.5f, 1e-6f);

    auto threshold = Slot<void(double, int)>(meter, "SetOptionalColorThreshold");
    auto thresholdDb = Slot<void(double, int)>(meter, "SetOptionalColorThresholdDB");
    threshold(0.25, 1);
    EXPECT_FLOAT_EQ(meter.GetColourZones()[1].mThreshold, 0.25f) << "a position as it is";
    // The second slot takes a plain value and maps it like the XML threshold: (-45 + 60) / 60 =
    // 0.25.
    thresholdDb(-45.0, 0);
    EXPECT_NEAR(meter.GetColourZones()[0].mThreshold, 0.25f, 1e-6f) << "a plain value";
    // There are two zones, so -1, 2 and 100 name none, and both slots have to leave the thresholds
    // as they are.
    for (int index : {-1, 2, 100})
    {
        threshold(0.75, index);
        thresholdDb(-3.0, index);
    }
    EXPECT_NEAR(meter.GetColourZones()[0].mThreshold, 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(meter.GetColourZones()[1].mThreshold, 0.25f);
}

TEST_F(SoftVuMeterTest, UnderPpmTheSlotsTakeLevelsAndDecibels)
{
    SoftVuMeter& meter = BuildBar("", R"(<optionalcolor threshold="-6" color="#FFE00000"/>)");
    // Without vu-mapping="param" this slot takes a level and not a position: 0.1 goes through the
    // curve and becomes 0.5. The decibel slot turns -40 into the level 0.01 first, which lands at
    // 0.15.
    Slot<void(double, int)>(meter, "SetOptionalColorThreshold")(0.1, 0);
    EXPECT_NEAR(meter.GetColourZones()[0].mThreshold, 0.5f, 1e-6f);
    Slot<void(double, int)>(meter, "SetOptionalColorThresholdDB")(-40.0, 0);
    EXPECT_NEAR(meter.GetColourZones()[0].mThreshold, 0.15f, 1e-6f);
}

TEST_F(SoftVuMeterTest, WithoutReleaseTheLevelFollowsTheInputAndNoTimerRunsUnlessAPeakShows)
{
    SoftVuMeter& meter = BuildBar(R"(release-time="0")");
    EXPECT_FALSE(meter.isTimerRunning());
    EXPECT_FALSE(meter.ShowsPeak());
    // The values go down as well as up, since a fall is where a release would show.
    for (float value : {1.0f, 0.01f, 0.1f, 0.0f})
    {
        Set(meter, value);
        EXPECT_FLOAT_EQ(meter.GetShownLevel(), VuMeterCurve(value)) << value;
    }
    // A peak has to be held and released over time, so a cursor size alone is enough to start the
    // timer, at 40 ms a tick.
    SoftVuMeter& peaked = Build<SoftVuMeter>(
        R"(<softvumeter title="P" x="30" y="0" w="20" h="200" param="Level" release-time="0" )"
        R"(peak-cursor-size="4"/>)",
        "P");
    EXPECT_TRUE(peaked.ShowsPeak());
    EXPECT_TRUE(peaked.isTimerRunning());
    EXPECT_EQ(peaked.getTimerInterval(), 40);
}

TEST_F(SoftVuMeterTest, AtTheDefaultsAFullBarFallsInTenTicksAndAPeakHoldsTenThenFallsInTen)
{
    SoftVuMeter& meter = BuildBar(R"(peak-cursor-size="4" peak-color="#FFFFFFFF")");
    EXPECT_EQ(meter.GetReleaseTicks(), 10);
    EXPECT_EQ(meter.GetPeakHoldTicks(), 10);
    EXPECT_EQ(meter.GetPeakReleaseTicks(), 10);
    // The cursor size is in pixels and the ratio is taken along the bar: 4 / 200 = 0.02.
    EXPECT_FLOAT_EQ(meter.GetPeakCursorRatio(), 0.02f);
    ASSERT_TRUE(meter.isTimerRunning());
    Set(meter, 1.0f);
    // While a timer runs, Set only leaves the new input for the next tick.
    EXPECT_EQ(meter.GetShownLevel(), 0.0f) << "the running timer moves the meter";
    meter.timerCallback();
    EXPECT_EQ(meter.GetShownLevel(), 1.0f) << "an instant rise";
    EXPECT_EQ(meter.GetPeak(), 1.0f);

    Set(meter, 0.0f);
    // Bar and peak part here: the bar starts to fall at the first tick and reaches the bottom at
    // the tenth, while the peak stays at 1 for its ten ticks of hold.
    for (int tick = 1; tick <= 10; ++tick)
    {
        meter.timerCallback();
        EXPECT_EQ(meter.GetPeak(), 1.0f) << "held at tick " << tick;
        if (tick < 10)
        {
            EXPECT_GT(meter.GetShownLevel(), 0.0f) << tick;
        }
    }
    EXPECT_NEAR(meter.GetShownLevel(), 0.0f, 1e-6f);
    // The bar is gone; the peak cursor is drawn in its colour at the top.
    const juce::Image held = Snapshot(meter, "softvumeter_peak.png");
    // The cursor takes the top 4 of the 200 rows, so row 1 lies inside it.
    EXPECT_TRUE(Near(held.getPixelAt(10, 1), juce::Colour(0xFFFFFFFFu)));
    EXPECT_TRUE(Near(held.getPixelAt(10, 100), kBlack));
    // Ticks 11 to 20 are the peak's own release; it must still be above zero at tick 19. The sum
    // of ten float steps is compared with a tolerance.
    for (int tick = 11; tick <= 20; ++tick)
    {
        meter.timerCallback();
        if (tick < 20)
        {
            EXPECT_GT(meter.GetPeak(), 0.0f) << tick;
        }
    }
    EXPECT_NEAR(meter.GetPeak(), 0.0f, 1e-6f);
}

TEST_F(SoftVuMeterTest, TheRunningTimerReleasesTheBar)
{
    SoftVuMeter& meter = BuildBar(R"(release-time="200")");
    Set(meter, 1.0f);
    // PumpUntil lets the real timer run, so the rise has to be seen before the input drops;
    // otherwise the bar might never have left zero.
    ASSERT_TRUE(PumpUntil([&] { return meter.GetShownLevel() == 1.0f; }));
    Set(meter, 0.0f);
    // The comparison is exact: the release has to end on 0 itself and not just near it.
    EXPECT_TRUE(PumpUntil([&] { return meter.GetShownLevel() == 0.0f; }));
}

TEST_F(SoftVuMeterTest, NoCursorSizeShowsNoPeakAndAnInfinitePeakKeepsTheHighestLevel)
{
    // A hold time does not bring up a peak by itself. With a cursor size of 0 the peak is not
    // followed at all and stays at 0 after a full level.
    SoftVuMeter& none = BuildBar(R"(peak-hold-time="2000" peak-cursor-size="0")");
    EXPECT_FALSE(none.ShowsPeak());
    Set(none, 1.0f);
    none.timerCallback();
    EXPECT_EQ(none.GetPeak(), 0.0f);

    SoftVuMeter& infinite = Build<SoftVuMeter>(
        R"(<softvumeter title="I" x="30" y="0" w="20" h="200" param="Level" peak-cursor-size="2" )"
        R"(infinite-peak="true"/>)",
        "I");
    ASSERT_TRUE(infinite.IsInfinitePeak());
    Set(infinite, 0.1f);
    infinite.timerCallback();
    Set(infinite, 0.0f);
    // A hundred ticks are far more than the twenty that a default peak needs to hold and fall, so
    // a peak still at 0.5 was not released.
    for (int tick = 0; tick < 100; ++tick)
    {
        infinite.timerCallback();
    }
    EXPECT_FLOAT_EQ(infinite.GetPeak(), 0.5f);
    Set(infinite, 1.0f);
    infinite.timerCallback();
    EXPECT_EQ(infinite.GetPeak(), 1.0f);
}

TEST_F(SoftVuMeterTest, TimesCountInTicksOfFortyMilliseconds)
{
    // The attributes of one meter and the ticks expected for the bar's release, the peak's release
    // and the peak's hold.
    struct Row
    {
        const char* mAttributes;
        int mRelease;
        int mPeakRelease;
        int mHold;
    };

    // Times are divided by 40 and cut down to whole ticks: 130 gives 3, 1000 gives 25, 80.9 gives
    // 2 and 39 gives 0. Negative times count as 0. Without peak-release-time the peak takes the
    // bar's release time, and without peak-hold-time the hold is ten ticks.
    const Row rows[] = {
        {R"(release-time="130")", 3, 3, 10},
        {R"(release-time="130" peak-release-time="1000" peak-hold-time="39")", 3, 25, 0},
        {R"(release-time="-400" peak-hold-time="-1")", 0, 0, 0},
        {R"(release-time="0" peak-release-time="80.9")", 0, 2, 10},
    };
    int index = 0;
    for (const Row& row : rows)
    {
        // Each meter gets a title of its own, by which Build finds it.
        const std::string name = "T" + std::to_string(index++);
        SoftVuMeter& meter =
            Build<SoftVuMeter>(R"(<softvumeter title=")" + name +
                                   R"(" x="0" y="0" w="20" h="200" )" + row.mAttributes + "/>",
                               name);
        EXPECT_EQ(meter.GetReleaseTicks(), row.mRelease) << row.mAttributes;
        EXPECT_EQ(meter.GetPeakReleaseTicks(), row.mPeakRelease) << row.mAttributes;
        EXPECT_EQ(meter.GetPeakHoldTicks(), row.mHold) << row.mAttributes;
    }
}

TEST_F(SoftVuMeterTest, RepaintsOnlyWhenTheDrawnPixelMoves)
{
    // Repaint requests are counted while the meter is showing, so the root has to be on the
    // desktop first.
    mRoot.addToDesktop(0);
    SoftVuMeter& meter = BuildBar(R"(release-time="0" vu-mapping="param")");
    ASSERT_TRUE(meter.isShowing());
    Set(meter, 0.5f);
    const int64_t after = meter.GetRepaintRequestCount();
    EXPECT_GT(after, 0);
    // 0.5 lies at pixel 100 and 0.5024 at 100.48, which is the same pixel; 0.51 lies at 102 and
    // has to be drawn.
    Set(meter, 0.5024f);
    EXPECT_EQ(meter.GetRepaintRequestCount(), after) << "less than a pixel of 200";
    Set(meter, 0.51f);
    EXPECT_EQ(meter.GetRepaintRequestCount(), after + 1);
    Set(meter, 0.0f);
    EXPECT_EQ(meter.GetRepaintRequestCount(), after + 2) << "back to nothing";
    // 0.001 is a fifth of a pixel, yet the step between it and 0 asks for a repaint, so that no
    // trace of the bar is left standing.
    EXPECT_TRUE(meter.NeedsRepaint(0.001f, 0.0f, false));
    mRoot.removeFromDesktop();
    Set(meter, 0.9f);
    EXPECT_EQ(meter.GetRepaintRequestCount(), after + 2) << "off screen";
}

TEST_F(SoftVuMeterTest, EachStepSendsTheShownLevelOnceSomethingListens)
{
    SoftVuMeter& meter = BuildBar(R"(release-time="0" vu-mapping="param")");
    // This step comes before the listener and must not reach it later; the list at the end holds
    // just the two that follow.
    Set(meter, 0.3f);
    std::vector<double> sent;
    OnDouble(meter, "ParameterValueChanged", [&](double value) { sent.push_back(value); });
    Set(meter, 0.25f);
    Set(meter, 0.75f);
    // 0.25 and 0.75 are exact in binary, so the float level passed on as a double can be compared
    // for equality.
    EXPECT_EQ(sent, (std::vector<double>{0.25, 0.75}));
}

TEST_F(SoftVuMeterTest, AWideGlowLeavesOnlyTheGlowAndTheBorder)
{
    SoftVuMeter& meter = BuildBar(R"(release-time="0" glow="0.5" glow-alpha="0.5" border="1" )"
                                  R"(border-color="#FFFFFF00" border-thickness="2")");
    EXPECT_FLOAT_EQ(meter.GetGlow(), 0.5f);
    Set(meter, 1.0f);
    const juce::Image image = Snapshot(meter, "softvumeter_glow.png");
    EXPECT_EQ(CountNear(image, kSoftVuGreen), 0) << "no bar";
    EXPECT_EQ(CountNear(image, kBlack), 0) << "no bar background";
    EXPECT_GT(CountNear(image, juce::Colour(0xFFFFFF00u)), 100) << "the border";
    // The glow: the zone colour at half its alpha in the middle, transparent at the sides.
    const juce::Colour middle = image.getPixelAt(10, 100);
    // Half of 255 is about 128; the tolerance leaves room for the drawing.
    EXPECT_NEAR(middle.getAlpha(), 128, 16);
    EXPECT_GT(middle.getGreen(), 150);
    // Column 3 lies just inside the 2 pixel border, so it reads the glow and not the border's
    // yellow.
    EXPECT_LT(image.getPixelAt(3, 100).getAlpha(), middle.getAlpha());
}

TEST_F(SoftVuMeterTest, ABacklightDrawsALighterBandAlongTheMiddle)
{
    // The foreground is (0, 128, 64), so halving the distance to white gives the (127, 191, 159)
    // expected in the middle. The bar is 40 wide, which puts the middle at x = 20.
    SoftVuMeter& meter =
        Build<SoftVuMeter>(R"(<softvumeter title="V" x="0" y="0" w="40" h="200" param="Level" )"
                           R"(fg-color="#FF008040" release-time="0" backlight="1"/>)");
    Set(meter, 1.0f);
    const juce::Image image = Snapshot(meter, "softvumeter_backlight.png");
    // 255 - (255 - c) / 2 on each channel at the middle, the zone colour at the sides.
    EXPECT_TRUE(Near(image.getPixelAt(20, 100), juce::Colour(127, 191, 159), 8))
        << image.getPixelAt(20, 100).toDisplayString(true);
    EXPECT_TRUE(Near(image.getPixelAt(0, 100), juce::Colour(0xFF008040u), 12))
        << image.getPixelAt(0, 100).toDisplayString(true);
}

TEST_F(SoftVuMeterTest, AHorizontalInvertedBarGrowsFromTheRight)
{
    SoftVuMeter& meter = Build<SoftVuMeter>(
        R"(<softvumeter title="V" x="0" y="0" w="200" h="20" param="Level" horizontal="1" )"
        R"(invert="1" vu-mapping="param" release-time="0" fg-color="#FF00C000" )"
        R"(bg-color="#FF000000"/>)");
    // A quarter of 200 pixels is 50, so the inverted bar covers x = 150 to 199: 190 and 160 are
    // inside, 140 and 10 are not.
    Set(meter, 0.25f);
    const juce::Image image = Snapshot(meter, "softvumeter_horizontal.png");
    EXPECT_TRUE(Near(image.getPixelAt(190, 10), kSoftVuGreen));
    EXPECT_TRUE(Near(image.getPixelAt(160, 10), kSoftVuGreen));
    EXPECT_TRUE(Near(image.getPixelAt(140, 10), kBlack));
    EXPECT_TRUE(Near(image.getPixelAt(10, 10), kBlack));
}

TEST_F(SoftVuMeterTest, ConfigurationErrorsStopTheWidget)
{
    // The whole text is compared, spacing included, so a change to the message has to be made here
    // as well.
    EXPECT_EQ(BuildError(R"(<softvumeter title="V" x="0" y="0" w="20" h="200" vu-mapping="rms"/>)"),
              "vu-mappingargument for component Vis not a valid vu-meter mapping.");
    EXPECT_EQ(BuildError(R"(<softvumeter title="V" x="0" y="0" w="20" h="200">)"
                         R"(<optionalcolor threshold="-6"/></softvumeter>)"),
              "V: Attribute (color) required not defined");
}

TEST_F(SoftVuMeterTest, TheLookAttributesAreSetByNameAsTheGuiSetsThem)
{
    SoftVuMeter& meter = BuildBar(R"(release-time="0")");
    EXPECT_EQ(meter.GetAttributeList().GetName(), "softvumeter");
    EXPECT_FLOAT_EQ(meter.GetGlowAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(meter.GetSeparationThickness(), 1.0f);
    // The slot finds the attribute by the name it has in the XML.
    auto setDouble = Slot<void(const std::string&, double)>(meter, "SetAttributeDouble");
    setDouble("glow", 0.25);
    setDouble("backlight", 1.0);
    // Zero is a valid thickness and has to replace the default of 1, not fall back to it.
    setDouble("separation-thickness", 0.0);
    EXPECT_FLOAT_EQ(meter.GetGlow(), 0.25f);
    EXPECT_FLOAT_EQ(meter.GetBacklight(), 1.0f);
    EXPECT_FLOAT_EQ(meter.GetSeparationThickness(), 0.0f);
}
