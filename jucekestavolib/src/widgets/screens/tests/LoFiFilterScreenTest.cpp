/*
 * Checks the lo-fi screen's state and curve geometry without rendering a frame. A typical test
 * builds the screen, pushes parameter values through the model, which marks a filter as pending,
 * and then calls RecomputeFilters to turn the pending filters into points, strips and outlines.
 * Pending flags and build counts show what a change really caused, so the order of setting,
 * recomputing and checking matters. The timer is stepped by calling timerCallback directly, both
 * for the spectrum's readiness and for the return to the idle display mode.
 */
#include "LoFiFilterScreenFixture.h"
#include "widgets/screens/LoFiFilterScreenTestAccess.h"
#include "widgets/screens/SpectrumTestAccess.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <gmock/gmock.h>
#include <thread>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::LoFiFilterScreen;
using JuceKestavoLib::LoFiFilterScreenTestAccess;
using JuceKestavoLib::SpectrumTestAccess;

using LoFiFilterScreenTest = LoFiFilterScreenFixture;

// One incomplete element: the bar-delimited titles that Params leaves out, and the exact error
// text the build must give.
struct LoFiRefusalCase
{
    const char* mWithout;
    const char* mError;
};

class LoFiFilterScreenRefusalTest : public LoFiFilterScreenFixture,
                                    public ::testing::WithParamInterface<LoFiRefusalCase>
{
};

TEST_P(LoFiFilterScreenRefusalTest, TheFirstMissingTitleIsNamed)
{
    EXPECT_EQ(BuildError(Element("", Params(GetParam().mWithout))), GetParam().mError);
}

// The third case lacks two titles and expects audio-output to be named, although the case lists it
// second: the order of the screen's own checks decides, not the order in mWithout. The fourth
// shows that post-filter-freq is reported when it is the only one missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoFiFilterScreenRefusalTest,
    ::testing::Values(LoFiRefusalCase{"|jitter|", "jitter param not defined"},
                      LoFiRefusalCase{"|audio-input|", "audio-input param not defined"},
                      LoFiRefusalCase{"|post-filter-freq|audio-output|",
                                      "audio-output param not defined"},
                      LoFiRefusalCase{"|post-filter-freq|", "post-filter-freq param not defined"}));

TEST_F(LoFiFilterScreenTest, FieldsStartAtTheirDefaultsAndAttributesReplaceThem)
{
    LoFiFilterScreen& plain = BuildLoFi();
    EXPECT_EQ(SpectrumTestAccess::GetStreamIds(plain), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetOwnParamIds(plain),
              (std::vector<int32_t>{60, 61, 62, 63, 64, 65, 66}));
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetFilterDisplayMode(plain), 0);
    // The model already holds 8000 Hz, which would give 4000. The default stands because building
    // the screen does not fetch parameter values.
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetNyquistFrequency(plain), 22050.0f)
        << "no parameter read yet";
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetNyquistColour(plain).mNormal,
              juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetCurveColour(plain).mNormal, juce::Colour(0xFF0000FFu));
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetNyquistThickness(plain), 1.5f);
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetCurveThickness(plain), 2.0f);
    EXPECT_FALSE(LoFiFilterScreenTestAccess::IsPreFilterOn(plain));
    EXPECT_FALSE(LoFiFilterScreenTestAccess::IsPostFilterOn(plain));

    LoFiFilterScreen& styled =
        BuildLoFi(R"(nyquist-color="#FF00FF00" hover-nyquist-color="#FFFF00FF" )"
                  R"(disable-nyquist-color="#FFFF0000" filter-curve-color="#80102030" )"
                  R"(nyquist-thickness="3" filter-curve-thickness="2.5+2")");
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetNyquistColour(styled).mNormal,
              juce::Colour(0xFF00FF00u));
    EXPECT_TRUE(LoFiFilterScreenTestAccess::GetNyquistColour(styled).mHoverPresent);
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetNyquistColour(styled).mHover,
              juce::Colour(0xFFFF00FFu));
    EXPECT_TRUE(LoFiFilterScreenTestAccess::GetNyquistColour(styled).mDisabledPresent);
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetNyquistColour(styled).mDisabled,
              juce::Colour(0xFFFF0000u));
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetCurveColour(styled).mNormal,
              juce::Colour(0x80102030u));
    EXPECT_FALSE(LoFiFilterScreenTestAccess::GetCurveColour(styled).mHoverPresent);
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetNyquistThickness(styled), 3.0f);
    // Thickness attributes may be sums: "2.5+2" is evaluated to 4.5.
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetCurveThickness(styled), 4.5f);
    // Two curves of the spectrum: its colours are numbered.
    Build(Element(R"(spectrum-color-2="#FF00FF00")"));
    auto* two = dynamic_cast<LoFiFilterScreen*>(mBuilder->Find("L"));
    ASSERT_NE(two, nullptr);
    // The attribute's number counts from one and the stream index from zero, so spectrum-color-2
    // is the colour of index 1.
    EXPECT_EQ(SpectrumTestAccess::GetStreamColour(*two, 1), juce::Colour(0xFF00FF00u));
}

// The threshold is strict: 0.5 is still off and 0.5001 is on. Switching a filter on also marks it
// for recomputing, while one that is off is not left pending.
TEST_F(LoFiFilterScreenTest, OnFlagsCountOnlyAboveOneHalf)
{
    LoFiFilterScreen& screen = BuildLoFi();
    for (const auto& [value, on] : {std::pair{0.5f, false}, std::pair{0.5001f, true},
                                    std::pair{0.2f, false}, std::pair{1.0f, true}})
    {
        Set(screen, kPreOn, value);
        Set(screen, kPostOn, value);
        EXPECT_EQ(LoFiFilterScreenTestAccess::IsPreFilterOn(screen), on) << value;
        EXPECT_EQ(LoFiFilterScreenTestAccess::IsPostFilterOn(screen), on) << value;
        EXPECT_EQ(LoFiFilterScreenTestAccess::IsPreFilterRecomputePending(screen), on) << value;
        // Clears the pending flags so that the next value is judged by its own effect and not by
        // what the previous one left behind.
        screen.RecomputeFilters();
    }
}

// One normalized frequency value and where its corner must land. When either flag is set the
// corner is held at that end of the axis, and mNyquistOctaves is not compared.
struct CornerCase
{
    float mFreqValue;
    float mNyquistOctaves; // the expected corner, in octaves from the Nyquist frequency
    bool mAtHighest;
    bool mAtLowest;
};

class LoFiFilterScreenCornerTest : public LoFiFilterScreenFixture,
                                   public ::testing::WithParamInterface<CornerCase>
{
};

TEST_P(LoFiFilterScreenCornerTest, TheCurvePointsFollowTheCornerWithinTheAxis)
{
    LoFiFilterScreen& screen = BuildLoFi();
    SetPlainFreq(screen, 8000.0f);
    Set(screen, kPreFreq, GetParam().mFreqValue);
    Set(screen, kPreOn, 1.0f);
    ASSERT_EQ(LoFiFilterScreenTestAccess::GetNyquistFrequency(screen), 4000.0f);
    screen.RecomputeFilters();
    // The normalized range spans four octaves either way around the Nyquist frequency. A value of
    // 0.25 gives (0.5 - 1) * 4 = -2 octaves, so 4000 Hz becomes a corner of 1000 Hz.
    const float offset = (2.0f * GetParam().mFreqValue - 1.0f) * 4.0f;
    EXPECT_FLOAT_EQ(LoFiFilterScreenTestAccess::GetPreFilterOffset(screen), offset);
    const float corner = screen.CornerFrequency(offset);
    if (GetParam().mAtHighest)
    {
        EXPECT_EQ(corner, screen.GetHighestDisplayedFrequency());
    }
    else if (GetParam().mAtLowest)
    {
        EXPECT_EQ(corner, screen.GetLowestDisplayedFrequency());
    }
    else
    {
        EXPECT_FLOAT_EQ(corner, 4000.0f * std::exp2(GetParam().mNyquistOctaves));
    }
    const std::vector<float>& frequencies = SpectrumTestAccess::GetPointFrequencies(screen);
    const std::vector<JuceKestavoLib::GLPoint>& points =
        LoFiFilterScreenTestAccess::GetPreFilterPoints(screen);
    // One point per pixel column of the 500 wide screen, each paired by index with the spectrum's
    // own frequency list.
    ASSERT_EQ(points.size(), frequencies.size());
    ASSERT_EQ(points.size(), 500u);
    const double c4 = std::pow(static_cast<double>(corner), 4.0);
    for (size_t i = 0; i < points.size(); ++i)
    {
        const double f4 = std::pow(static_cast<double>(frequencies[i]), 4.0);
        const double expected = 0.9 * 200.0 * (1.0 + 1.6666667 * std::log10(c4 / (f4 + c4)));
        ASSERT_EQ(points[i].x, static_cast<float>(i));
        ASSERT_TRUE(std::isfinite(points[i].y)) << i;
        // Heights are not cut off at the bottom edge: with a corner at 1 kHz, 10 kHz lies near 180
        // * (1 - 6.67) = -1020. The tolerance therefore grows with the size of the value, but does
        // not shrink below 0.001.
        ASSERT_NEAR(points[i].y, expected, 1e-3 * std::max(1.0, std::abs(expected))) << i;
    }
    EXPECT_FALSE(LoFiFilterScreenTestAccess::GetPreFilterStrip(screen).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoFiFilterScreenCornerTest,
                         ::testing::Values(CornerCase{0.5f, 0.0f, false, false},
                                           CornerCase{0.75f, 2.0f, false, false},
                                           CornerCase{0.25f, -2.0f, false, false},
                                           // Four octaves above 4 kHz: 64 kHz, beyond the axis.
                                           CornerCase{1.0f, 4.0f, true, false},
                                           // Values outside 0 .. 1 stay on the axis.
                                           CornerCase{3.0f, 20.0f, true, false},
                                           CornerCase{-2.0f, -20.0f, false, true}));

// At the corner the ratio in the logarithm is one half, so the height is 180 * (1 - 0.502), about
// 89.7 of 200. At 0.4 octave above it the ratio is about 0.248 and the height about -1.6, hence
// the tolerance of 5 around the bottom.
TEST_F(LoFiFilterScreenTest, AtTheCornerTheCurveLiesAtAboutFortyFivePercentOfTheHeight)
{
    EXPECT_NEAR(LoFiFilterScreen::CurveHeight(4000.0f, 4000.0f, 200.0f),
                0.9f * 200.0f * (1.0f + 1.6666667f * std::log10(0.5f)), 1e-3f);
    EXPECT_NEAR(LoFiFilterScreen::CurveHeight(4000.0f, 4000.0f, 200.0f) / 200.0f, 0.45f, 0.005f);
    EXPECT_NEAR(LoFiFilterScreen::CurveHeight(1.0f, 4000.0f, 200.0f), 180.0f, 1e-3f) << "0 dB";
    // The curve reaches the bottom about 0.4 octave above the corner.
    EXPECT_NEAR(LoFiFilterScreen::CurveHeight(4000.0f * std::exp2(0.4f), 4000.0f, 200.0f), 0.0f,
                5.0f);
    // The extremes of the axis stay finite.
    EXPECT_TRUE(std::isfinite(LoFiFilterScreen::CurveHeight(22050.0f, 1.0f, 200.0f)));
    EXPECT_TRUE(std::isfinite(LoFiFilterScreen::CurveHeight(1.0f, 22050.0f, 200.0f)));
}

// Half of 0 or -500 Hz times a power of two stays at or below zero whatever the offset, so the
// corner must be held at the lowest displayed frequency. A corner of zero would put log10(0) into
// the curve and make the outline infinite.
TEST_F(LoFiFilterScreenTest, AFreqOfZeroOrBelowPutsTheCornerAtTheLowestFrequency)
{
    LoFiFilterScreen& screen = BuildLoFi();
    Set(screen, kPostOn, 1.0f);
    for (const float hz : {0.0f, -500.0f})
    {
        SetPlainFreq(screen, hz);
        for (const float value : {0.0f, 0.5f, 1.0f})
        {
            Set(screen, kPostFreq, value);
            EXPECT_EQ(
                screen.CornerFrequency(LoFiFilterScreenTestAccess::GetPostFilterOffset(screen)),
                screen.GetLowestDisplayedFrequency())
                << hz << " " << value;
        }
        screen.RecomputeFilters();
        for (const float v : LoFiFilterScreenTestAccess::GetPostFilterOutline(screen))
        {
            ASSERT_TRUE(std::isfinite(v));
        }
    }
}

// Build counts are compared with the values taken after the first recompute, so each expected step
// comes from the changes made since then.
TEST_F(LoFiFilterScreenTest, AFreqChangeRebuildsOnlyTheFiltersThatAreOn)
{
    LoFiFilterScreen& screen = BuildLoFi();
    Set(screen, kPreOn, 1.0f);
    screen.RecomputeFilters();
    const int32_t pre = LoFiFilterScreenTestAccess::GetPreFilterBuildCount(screen);
    const int32_t post = LoFiFilterScreenTestAccess::GetPostFilterBuildCount(screen);
    SetPlainFreq(screen, 12000.0f);
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetNyquistFrequency(screen), 6000.0f);
    screen.RecomputeFilters();
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetPreFilterBuildCount(screen), pre + 1);
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetPostFilterBuildCount(screen), post);
    EXPECT_TRUE(LoFiFilterScreenTestAccess::GetPostFilterStrip(screen).empty());

    Set(screen, kPostOn, 1.0f);
    Set(screen, kPreOn, 0.0f);
    screen.RecomputeFilters();
    SetPlainFreq(screen, 16000.0f);
    screen.RecomputeFilters();
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetPreFilterBuildCount(screen), pre + 1);
    // Two builds: one for switching the filter on, one for the change to 16000 Hz. The pre-filter
    // was switched off before either recompute and stays at its earlier count.
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetPostFilterBuildCount(screen), post + 2);
    // The outline closes the area under the curve along the bottom.
    const std::vector<float>& outline = LoFiFilterScreenTestAccess::GetPostFilterOutline(screen);
    // The 500 curve points take 1000 floats as x, y pairs. Three more points follow: the bottom
    // right corner (500, 0), the bottom left (0, 0), and the height of the first curve point at x
    // = 0, which closes the shape.
    ASSERT_EQ(outline.size(), 2 * 500u + 6);
    EXPECT_EQ(outline[1000], 500.0f);
    EXPECT_EQ(outline[1001], 0.0f);
    EXPECT_EQ(outline[1002], 0.0f);
    EXPECT_EQ(outline[1003], 0.0f);
    EXPECT_EQ(outline[1004], 0.0f);
    EXPECT_EQ(outline[1005], outline[1]);

    // An offset that does not change rebuilds nothing; the layout rebuilds what is on.
    Set(screen, kPostFreq, 0.3f);
    EXPECT_TRUE(LoFiFilterScreenTestAccess::IsPostFilterRecomputePending(screen));
    screen.RecomputeFilters();
    // The recompute above has cleared the flag, so a pending state here could come only from
    // setting the same value again.
    Set(screen, kPostFreq, 0.3f);
    EXPECT_FALSE(LoFiFilterScreenTestAccess::IsPostFilterRecomputePending(screen));
    screen.setSize(400, 200);
    EXPECT_TRUE(LoFiFilterScreenTestAccess::IsPostFilterRecomputePending(screen));
    EXPECT_FALSE(LoFiFilterScreenTestAccess::IsPreFilterRecomputePending(screen));
}

TEST_F(LoFiFilterScreenTest, BeforeItsFirstLayoutTheScreenBuildsNoStrip)
{
    std::vector<uint32_t> streams = {5, 6};
    // Constructed directly instead of through the builder, so nothing gives it a size and its list
    // of point frequencies stays empty. Both filters are on, which leaves the missing layout as
    // the reason that no geometry appears.
    LoFiFilterScreen screen("Alone", &mModel, std::move(streams), {60, 61, 62, 63, 64, 65, 66});
    Set(screen, kPreOn, 1.0f);
    Set(screen, kPostOn, 1.0f);
    ASSERT_TRUE(SpectrumTestAccess::GetPointFrequencies(screen).empty());
    screen.RecomputeFilters();
    EXPECT_TRUE(LoFiFilterScreenTestAccess::GetPreFilterStrip(screen).empty());
    EXPECT_TRUE(LoFiFilterScreenTestAccess::GetPostFilterStrip(screen).empty());
    EXPECT_TRUE(LoFiFilterScreenTestAccess::GetPostFilterOutline(screen).empty());
    screen.timerCallback();
    EXPECT_FALSE(LoFiFilterScreenTestAccess::IsSpectrumReady(screen));
}

TEST_F(LoFiFilterScreenTest, DisplayModesAndTheIdleCountdown)
{
    LoFiFilterScreen& screen = BuildLoFi();
    const auto mode = [&](const std::string& text)
    { CallSlot<void(const std::string&)>(screen, "SetDisplayMode", text); };
    mode("pre-filter");
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetFilterDisplayMode(screen), 1);
    mode("foo");
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetFilterDisplayMode(screen), 1);
    mode("post-filter");
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetFilterDisplayMode(screen), 2);

    using namespace std::chrono;
    const auto start = steady_clock::now();
    mode("idle");
    std::this_thread::sleep_until(start + milliseconds(200));
    const auto second = steady_clock::now();
    // A repeated "idle" restarts the 300 ms countdown, which now ends about 500 ms after start
    // instead of 300.
    mode("idle");
    // 300 ms after the first call but not after the second: still in its mode.
    std::this_thread::sleep_until(start + milliseconds(320));
    screen.timerCallback();
    // Sleeping may overrun on a busy machine. The mode is checked only if fewer than 300 ms have
    // passed since second, measured after the callback, so a late wake-up skips the check instead
    // of failing the test.
    if (steady_clock::now() - second < milliseconds(300))
    {
        EXPECT_EQ(LoFiFilterScreenTestAccess::GetFilterDisplayMode(screen), 2);
    }
    // Counted from the second call, with 5 ms to spare because second was read just before that
    // call. The mode falls back when the timer next runs, not by itself.
    std::this_thread::sleep_until(second + milliseconds(305));
    screen.timerCallback();
    EXPECT_EQ(LoFiFilterScreenTestAccess::GetFilterDisplayMode(screen), 0);
}

TEST_F(LoFiFilterScreenTest, TheTimerMarksTheSpectrumReadyOnceItsFrequenciesExist)
{
    LoFiFilterScreen& screen = BuildLoFi();
    EXPECT_FALSE(LoFiFilterScreenTestAccess::IsSpectrumReady(screen));
    // The frequencies exist as soon as the screen is built and laid out, yet readiness waits for a
    // timer step.
    ASSERT_FALSE(SpectrumTestAccess::GetPointFrequencies(screen).empty());
    screen.timerCallback();
    EXPECT_TRUE(LoFiFilterScreenTestAccess::IsSpectrumReady(screen));
}

} // namespace
} // namespace Kestavo::ScreensTest
