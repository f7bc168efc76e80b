/*
 * Checks the spectrum widget's analysis, axes, grid, dB scale, slots and configuration errors
 * without opening a window, then the two free helpers for spaced values and fast logarithms. A
 * typical test builds the widget from XML attributes, pushes a signal into a feedback stream, lets
 * the widget pull it and reads the outcome through SpectrumTestAccess. Each build deletes the
 * widget of the build before, so a Spectrum reference holds only until the next one. Feed runs on
 * through mPosition, so a sine keeps its phase over several calls, and signal lengths are mostly
 * one window of 16384 samples plus whole hops of 8192.
 */
#include "AllocationCounter.h"
#include "ScreenBuildFixture.h"
#include "widgets/screens/SpectrumTestAccess.h"

#include <gmock/gmock.h>
#include <limits>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::Spectrum;
using JuceKestavoLib::SpectrumTestAccess;

using SpectrumTest = ScreenBuildFixture;

// The 20 Hz to 20 kHz axis of most tests, 500 points wide.
constexpr const char* kAudioAxis = R"(min-frequency="20" max-frequency="20000")";

// One row of the window and hop table: the attributes to build with, the rate then set on the
// widget, and the two sizes expected from them.
struct SetUpCase
{
    const char* mAttributes;
    float mRate;
    // Expected analysis size in samples, compared with GetAnalysisSize.
    uint64_t mN;
    // Expected distance in samples between the starts of two frames; it stays within 1 .. the
    // analysis size.
    uint64_t mHop;
};

// Adds only the parameter to the fixture. SpectrumTest is an alias of the plain fixture and takes
// no parameter, so the table needs a class and suite name of its own.
class SpectrumSetUpTest : public ScreenBuildFixture, public ::testing::WithParamInterface<SetUpCase>
{
};

TEST_P(SpectrumSetUpTest, WindowAndHopFollowTheAttributesAndTheRate)
{
    Spectrum& spectrum = BuildSpectrum(GetParam().mAttributes);
    // The rate goes straight to the widget and replaces the 48 kHz it took from the stream at
    // build time. No pull may come between this call and the checks, because a pull sets the
    // analysis up again for the stream's own rate.
    spectrum.SetSampleRate(GetParam().mRate);
    EXPECT_EQ(SpectrumTestAccess::GetAnalysisSize(spectrum), GetParam().mN);
    EXPECT_EQ(SpectrumTestAccess::GetHop(spectrum), GetParam().mHop);
    EXPECT_EQ(SpectrumTestAccess::GetSampleRate(spectrum), GetParam().mRate);
}

// Without attributes the hop is half the window, 16384 / 2 = 8192. A hop in milliseconds follows
// the rate, 0.020 s * 48000 = 960, and an overlap factor divides the window, 16384 / 4 = 4096. A
// window that follows the rate doubles with it from 48 kHz, to 32768 at 96 kHz and 65536 at 192
// kHz, but at 44.1 kHz it stays 16384 instead of shrinking in proportion to about 15053, which is
// no power of two.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpectrumSetUpTest,
    ::testing::Values(SetUpCase{"", 48000.0f, 16384, 8192},
                      SetUpCase{R"(hop-size-ms="20")", 48000.0f, 16384, 960},
                      SetUpCase{R"(overlap-factor="4")", 48000.0f, 16384, 4096},
                      SetUpCase{R"(window-size-follows-sample-rate="1")", 96000.0f, 32768, 16384},
                      SetUpCase{R"(window-size-follows-sample-rate="1")", 44100.0f, 16384, 8192},
                      SetUpCase{R"(window-size-follows-sample-rate="1")", 192000.0f, 65536, 32768},
                      // A hop longer than the window stays one window.
                      SetUpCase{R"(hop-size-ms="1000")", 48000.0f, 16384, 16384},
                      // Whatever the rate, the hop moves at least one sample.
                      SetUpCase{R"(hop-size-ms="0.001")", 1000.0f, 16384, 1}));

// The minor lines are 7 + 2 * 8 + 4 = 27: the tens from 30 to 90 Hz, the multiples 2 .. 9 of 100
// Hz and of 1 kHz, and 20 .. 50 kHz. The powers of ten are missing from that list because they are
// the labelled lines.
TEST_F(SpectrumTest, TheLogarithmicGridHasItsMinorLinesShortLinesAndThreeLabels)
{
    Spectrum& spectrum = BuildSpectrum(kAudioAxis);
    ASSERT_EQ(SpectrumTestAccess::GetPointCount(spectrum), 500u);
    ASSERT_EQ(SpectrumTestAccess::GetSampleRate(spectrum), 48000.0f) << "the stream's rate";
    ASSERT_EQ(SpectrumTestAccess::GetMinorLineCount(spectrum), 27);
    ASSERT_EQ(SpectrumTestAccess::GetMinorLines(spectrum).size(), 27u);
    // 30 .. 90, 200 .. 900, 2000 .. 9000, then 20 kHz and beyond (past the curve's end).
    std::vector<float> frequencies;
    // The list must keep the widget's order, since the checks below compare line i with frequency
    // i and read the short flag by the same index.
    for (int f = 30; f <= 90; f += 10)
    {
        frequencies.push_back(static_cast<float>(f));
    }
    for (int decade = 100; decade <= 1000; decade *= 10)
    {
        for (int k = 2; k <= 9; ++k)
        {
            frequencies.push_back(static_cast<float>(k * decade));
        }
    }
    for (int k = 2; k <= 5; ++k)
    {
        frequencies.push_back(static_cast<float>(k * 10000));
    }
    ASSERT_EQ(frequencies.size(), 27u);
    std::vector<float> shortOnes;
    for (size_t i = 0; i < 27; ++i)
    {
        EXPECT_NEAR(SpectrumTestAccess::GetMinorLines(spectrum)[i],
                    spectrum.FrequencyToX(frequencies[i]), 0.5f)
            << frequencies[i];
        // The flags are floats, 1 for a short line. Only the multiples 8 and 9 of the decades
        // below 10 kHz are short, where a logarithmic axis crowds its lines together.
        if (SpectrumTestAccess::GetMinorShortFlags(spectrum)[i] == 1.0f)
        {
            shortOnes.push_back(frequencies[i]);
        }
    }
    EXPECT_EQ(shortOnes, (std::vector<float>{80, 90, 800, 900, 8000, 9000}));
    EXPECT_GT(SpectrumTestAccess::GetMinorLines(spectrum)[0], spectrum.FrequencyToX(20.0f) + 10.0f)
        << "20 Hz is no line";
    // Index 23 is the first line after the 7 + 8 + 8 lines below 10 kHz, so it is the 20 kHz one.
    EXPECT_GT(SpectrumTestAccess::GetMinorLines(spectrum)[23], 499.0f)
        << "20 kHz lies at the curve's end";
    EXPECT_EQ(SpectrumTestAccess::GetLabelledLineCount(spectrum), 3);
    EXPECT_EQ(SpectrumTestAccess::GetLabelTexts(spectrum),
              (std::vector<std::string>{"100Hz", "1kHz", "10kHz"}));
    EXPECT_NEAR(SpectrumTestAccess::GetLabelledLines(spectrum)[1], spectrum.FrequencyToX(1000.0f),
                0.5f);
}

// A line at every kilohertz from 1 to 19 less the labelled 5, 10 and 15 kHz gives 19 - 3 = 16
// minor lines; 20 kHz is a label as well. None of them is short, as linear lines do not crowd.
TEST_F(SpectrumTest, TheLinearGridSkipsEveryFifthKilohertzForItsLabels)
{
    Spectrum& spectrum = BuildSpectrum(std::string(kAudioAxis) + R"( frequency-axis="lin")");
    ASSERT_EQ(SpectrumTestAccess::GetMinorLineCount(spectrum), 16);
    std::vector<float> expected;
    for (int k = 1; k <= 19; ++k)
    {
        if (k % 5 != 0)
        {
            // Lines are spread over the full 500 points: 1 kHz lies at 980 * 500 / 19980 = 24.52.
            // FrequencyToX puts 20 kHz at 499, the last point, so at this tolerance it can't stand
            // in for the formula.
            expected.push_back((k * 1000.0f - 20.0f) * 500.0f / (20000.0f - 20.0f));
        }
    }
    ASSERT_EQ(SpectrumTestAccess::GetMinorLines(spectrum).size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(SpectrumTestAccess::GetMinorLines(spectrum)[i], expected[i], 0.01f) << i;
        EXPECT_EQ(SpectrumTestAccess::GetMinorShortFlags(spectrum)[i], 0.0f);
    }
    EXPECT_EQ(SpectrumTestAccess::GetLabelTexts(spectrum),
              (std::vector<std::string>{"5kHz", "10kHz", "15kHz", "20kHz"}));
    EXPECT_NEAR(spectrum.FrequencyToX(20000.0f), 499.0f, 0.01f);
}

TEST_F(SpectrumTest, AMaximumFrequencyAboveTheLastUsableBinIsClippedAndEndsTheEdges)
{
    // The rate has to be on the stream before the build, which reads it from there. Half of 44100
    // is 22050 Hz, so the 30 kHz asked for below can't be reached.
    mStreams[0].SetSampleRate(44100.0f);
    for (const char* axis : {"log", "lin"})
    {
        SCOPED_TRACE(axis);
        Spectrum& spectrum = BuildSpectrum(std::string(R"(frequency-axis=")") + axis +
                                           R"(" min-frequency="20" max-frequency="30000")");
        // Bin width 44100 / 16384 = 2.69 Hz: the last usable frequency is 22050 - 3.
        const float upper = 22047.0f;
        // 500 points have 501 edges, each point lying between two neighbours. The last edge must
        // be exactly the clipped maximum, and the edge before it must lie below, or the last point
        // would cover an empty band.
        ASSERT_EQ(SpectrumTestAccess::GetPointEdges(spectrum).size(), 501u);
        EXPECT_EQ(SpectrumTestAccess::GetPointEdges(spectrum).back(), upper);
        EXPECT_EQ(SpectrumTestAccess::GetPointFrequencies(spectrum).back(), upper);
        EXPECT_NEAR(spectrum.FrequencyToX(upper), 499.0f, 0.05f);
        EXPECT_LT(SpectrumTestAccess::GetPointEdges(spectrum)[499], upper);
    }
}

// Uses a sine centred on a bin, so that its whole height is read at one known point, then silence
// to follow the smoothing by itself.
TEST_F(SpectrumTest, AFullScaleSineReadsZeroDecibelsAndSilenceDecaysByOneMinusAlphaPerFrame)
{
    Spectrum& spectrum = BuildSpectrum(kAudioAxis);
    const float hz = 341.0f * 48000.0f / 16384.0f; // 999.02 Hz, bin 341's centre
    const size_t point = NearestPoint(spectrum, hz);
    // One window and eight more hops, 81920 samples, give the smoothed level time to settle at the
    // sine's full height before it is read.
    Feed(spectrum, mStreams[0], BinSine(341.0), 16384 + 8 * 8192);
    ASSERT_TRUE(SpectrumTestAccess::HasData(spectrum, 0));
    EXPECT_NEAR(SpectrumTestAccess::GetLevels(spectrum, 0)[point], 0.0f, 0.1f);
    EXPECT_LT(SpectrumTestAccess::GetLevels(spectrum, 0)[NearestPoint(spectrum, 300.0f)], -60.0f)
        << "far from it";
    EXPECT_NEAR(spectrum.FrequencyToX(hz), static_cast<float>(point), 1.0f);

    // Two hops of zeros leave a frame of exact zeros in the window; then each frame decays.
    Feed(spectrum, mStreams[0], Silence(), 16384);
    // A copy, not a reference: the next Feed changes the smoothed values in place.
    const std::vector<float> before = SpectrumTestAccess::GetSmoothed(spectrum, 0);
    // Exactly one hop makes exactly one new frame. A longer feed would decay the values more than
    // once and the comparison below would fail.
    Feed(spectrum, mStreams[0], Silence(), 8192);
    const float keep = 1.0f - SpectrumTestAccess::GetAlpha(spectrum);
    for (size_t i = 0; i < before.size(); i += 37)
    {
        // The comparison is exact, not near: with a frame of true zeros the new value is the old
        // one times 1 - alpha and nothing is added. Every 37th point is enough of a sample.
        EXPECT_EQ(SpectrumTestAccess::GetSmoothed(spectrum, 0)[i], before[i] * keep) << i;
    }
    int frames = 0;
    // The limit of 400 frames only ends the loop should the levels never reach silence; the check
    // after it then fails with the count.
    while (SpectrumTestAccess::HasData(spectrum, 0) && frames < 400)
    {
        Feed(spectrum, mStreams[0], Silence(), 8192);
        ++frames;
    }
    EXPECT_FALSE(SpectrumTestAccess::HasData(spectrum, 0))
        << "after " << frames << " silent frames";
    // When the last value has died away every level reads the silent constant itself, not merely
    // something very low.
    for (const float level : SpectrumTestAccess::GetLevels(spectrum, 0))
    {
        ASSERT_EQ(level, Spectrum::kSilentDb);
    }
}

// The tilt pivots on 1 kHz: 2000.98 Hz lies log2(2.00098) = 1.001 octaves above it, so at 3 dB per
// octave the full-scale sine reads 3.0 dB instead of 0.
TEST_F(SpectrumTest, TheTiltRaisesTwoKilohertzByThreeDecibelsAtThreeDecibelsPerOctave)
{
    Spectrum& spectrum = BuildSpectrum(std::string(kAudioAxis) + R"( tilt-amount="3")");
    const float hz = 683.0f * 48000.0f / 16384.0f; // 2000.98 Hz
    Feed(spectrum, mStreams[0], BinSine(683.0), 16384 + 8 * 8192);
    EXPECT_NEAR(SpectrumTestAccess::GetLevels(spectrum, 0)[NearestPoint(spectrum, hz)], 3.0f, 0.1f);
}

TEST_F(SpectrumTest, SamplesThatAreNotFiniteAreTakenAsZero)
{
    Spectrum& spectrum = BuildSpectrum(kAudioAxis);
    const auto sine = BinSine(341.0);
    // One sample in a thousand is bad, in turn NaN (7, 2007 ...) and infinity (1007, 3007 ...). A
    // single one let through would spread over the whole transform and then stay in the smoothed
    // values for good. Taken as zero, they cost the sine about a thousandth of its height, some
    // 0.01 dB, well inside the 0.5 dB allowed below.
    const auto poisoned = [&sine](uint64_t i)
    {
        if (i % 1000 == 7)
        {
            return i % 2000 == 7 ? std::numeric_limits<float>::quiet_NaN()
                                 : std::numeric_limits<float>::infinity();
        }
        return sine(i);
    };
    Feed(spectrum, mStreams[0], poisoned, 16384 + 8 * 8192);
    for (const float level : SpectrumTestAccess::GetLevels(spectrum, 0))
    {
        ASSERT_TRUE(std::isfinite(level));
    }
    EXPECT_NEAR(SpectrumTestAccess::GetLevels(spectrum, 0)[NearestPoint(spectrum, 999.02f)], 0.0f,
                0.5f);
}

// With several streams the colour attributes are numbered from 1 while the accessors count from 0:
// "spectrum-color-1" is stream 0. A stream without a numbered attribute gets the default colour,
// even when the plain attribute is given.
TEST_F(SpectrumTest, ThreeStreamsReadNumberedColoursAndAreAnalysedApart)
{
    Build(R"(<spectrum title="S" x="0" y="0" w="500" h="200" min-frequency="20"
                 spectrum-color="#FFFFFFFF" spectrum-color-1="#FFFF0000"
                 spectrum-color-2="#FF00FF00"
                 spectrum-outline-color-2="#FF123456">
               <multiple_params param="STREAM"/><multiple_params param="STREAM2"/>
               <multiple_params param="STREAM3"/></spectrum>)");
    auto& spectrum = *dynamic_cast<Spectrum*>(mBuilder->Find("S"));
    ASSERT_EQ(SpectrumTestAccess::GetStreamCount(spectrum), 3u);
    EXPECT_EQ(SpectrumTestAccess::GetStreamColour(spectrum, 0), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(SpectrumTestAccess::GetStreamColour(spectrum, 1), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(SpectrumTestAccess::GetStreamColour(spectrum, 2), juce::Colour(0xFFFFE4C4u))
        << "the default, not \"spectrum-color\"";
    EXPECT_EQ(SpectrumTestAccess::GetOutlineColour(spectrum, 1), juce::Colour(0xFF123456u));
    EXPECT_EQ(SpectrumTestAccess::GetOutlineColour(spectrum, 0), juce::Colour(0xFFFFE4C4u))
        << "the default";

    // The second stream has nothing yet: nothing is pulled until every stream is bound.
    mModel.Parameter(6).mStream = nullptr;
    EXPECT_FALSE(spectrum.PullStreams());
    mModel.Parameter(6).mStream = &mStreams[1];
    std::vector<float> block(kBlock);
    uint64_t position = 0;
    // 64 blocks of 256 are exactly one window of 16384 samples, pulled in two halves. They go to
    // the second stream alone, so that data showing up in the first or third would mean that the
    // streams share their analysis.
    for (int b = 0; b < 64; ++b)
    {
        for (size_t i = 0; i < kBlock; ++i, ++position)
        {
            block[i] = BinSine(341.0)(position);
        }
        mStreams[1].Push(block.data(), kBlock);
        if (b % 32 == 31)
        {
            spectrum.PullStreams();
        }
    }
    EXPECT_FALSE(SpectrumTestAccess::HasData(spectrum, 0));
    EXPECT_TRUE(SpectrumTestAccess::HasData(spectrum, 1));
    EXPECT_FALSE(SpectrumTestAccess::HasData(spectrum, 2));
}

// The ratio is taken off both sides: 500 - 2 * 50 = 400 points. The vertices still start at x = 0
// and run to 399, so the free space is all on the right.
TEST_F(SpectrumTest, PaddingLeavesFewerPointsDrawnFromTheLeftEdge)
{
    Spectrum& spectrum =
        BuildSpectrum(R"(padding-ratio="0.1" display-mode="plain-curve-outlined")");
    EXPECT_EQ(SpectrumTestAccess::GetDisplayMode(spectrum), Spectrum::kPlainCurveOutlined)
        << "accepted although the error text lists three modes";
    ASSERT_EQ(SpectrumTestAccess::GetPointCount(spectrum), 400u);
    ASSERT_TRUE(spectrum.BuildCurveVertices(0));
    EXPECT_EQ(SpectrumTestAccess::GetCurveVertices(spectrum, 0).front().x, 0.0f);
    EXPECT_EQ(SpectrumTestAccess::GetCurveVertices(spectrum, 0).back().x, 399.0f);
}

// Until data arrives the automatic scale shows a waiting range of -180 .. -220 dB, given as top
// and bottom. After data it follows the loudest and quietest points, and a press drops what it has
// gathered.
TEST_F(SpectrumTest, TheAutoScaleStartsAtTheGridsWaitingRangeAndAPressRestartsIt)
{
    Spectrum& spectrum = BuildSpectrum(std::string(kAudioAxis) + R"( db-auto-scale="1")");
    EXPECT_EQ(SpectrumTestAccess::GetGridRange(spectrum),
              (std::pair<float, float>{-180.0f, -220.0f}));
    Feed(spectrum, mStreams[0], BinSine(341.0), 16384 + 4 * 8192);
    ASSERT_TRUE(spectrum.BuildCurveVertices(0));
    const auto [top, bottom] = SpectrumTestAccess::GetGridRange(spectrum);
    EXPECT_NEAR(top, 0.0f, 0.1f) << "the sine's peak";
    const std::vector<float>& levels = SpectrumTestAccess::GetLevels(spectrum, 0);
    EXPECT_EQ(bottom, std::max(*std::min_element(levels.begin(), levels.end()), -280.0f))
        << "the quietest point, never below -280 dB";

    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f},
                                 juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, &spectrum, &spectrum,
                                 juce::Time::getCurrentTime(), {10.0f, 10.0f},
                                 juce::Time::getCurrentTime(), 1, false);
    // The handler is called directly, with a left press inside the widget, as there is no window
    // to send one.
    spectrum.mouseDown(press);
    EXPECT_EQ(SpectrumTestAccess::GetGridRange(spectrum),
              (std::pair<float, float>{-180.0f, -220.0f}));
    // The gathered minimum returns to its "none yet" value too. Were it kept, the old quietest
    // level would carry over into the new scale.
    EXPECT_EQ(SpectrumTestAccess::GetMinDb(spectrum), Spectrum::kNoDb);
}

TEST_F(SpectrumTest, SetdBScaleMovesTheLinesAndLabelsAtOnce)
{
    Spectrum& spectrum = BuildSpectrum(kAudioAxis);
    // The signature in angle brackets must match the registered slot exactly, since CallSlot casts
    // the stored function to that very type and a mismatch throws.
    CallSlot<void(int, int)>(spectrum, "SetdBScale", -90, 6);
    EXPECT_EQ(SpectrumTestAccess::GetDbLineLevels(spectrum),
              (std::vector<int32_t>{-12, -24, -36, -48, -60, -72, -84}))
        << "0 dB lies within 1.1 font sizes of the top";
    std::vector<std::string> texts;
    for (const Spectrum::AmplitudeLabel& label : SpectrumTestAccess::GetAmplitudeLabels(spectrum))
    {
        texts.push_back(label.mText);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"-12dB", "-24dB", "-36dB", "-48dB", "-60dB", "-72dB",
                                               "-84dB"}));
    // The -12 dB label sits on its line: u = 18 / 96 of the height from the top.
    const Spectrum::AmplitudeLabel first = SpectrumTestAccess::GetAmplitudeLabels(spectrum).front();
    // The label is 14 pixels high and centred on its line: 37.5 - 7 = 30.5, cut to row 30.
    EXPECT_EQ(first.mBounds, juce::Rectangle<int>(0, static_cast<int>(37.5f - 7.0f), 42, 14));

    // Painted through JUCE in the label strip.
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    {
        juce::Graphics g(image);
        spectrum.PaintSmartComponent(g);
    }
    int lit = 0;
    for (int y = first.mBounds.getY(); y < first.mBounds.getBottom(); ++y)
    {
        for (int x = 0; x < first.mBounds.getRight(); ++x)
        {
            lit += image.getPixelAt(x, y).getAlpha() > 100 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 10) << "the -12dB text";

    // Equal bounds: no curve.
    CallSlot<void(int, int)>(spectrum, "SetdBScale", -20, -20);
    // A range of 0 dB can't be divided into heights, so the vertices are refused and the lines are
    // cleared rather than left over from the scale before.
    EXPECT_FALSE(spectrum.BuildCurveVertices(0));
    EXPECT_TRUE(SpectrumTestAccess::GetDbLineLevels(spectrum).empty());
}

// The slot's first number is the stream, counted from 1, and the second shows (1) or hides (0) it.
TEST_F(SpectrumTest, DisplaySpectrumHidesAStreamAndShowsItAgainFromZero)
{
    Spectrum& spectrum = BuildSpectrum(kAudioAxis);
    Feed(spectrum, mStreams[0], BinSine(341.0), 16384 + 4 * 8192);
    const size_t point = NearestPoint(spectrum, 999.02f);
    // Makes sure there is something to lose; without it the zeros checked at the end would prove
    // nothing.
    ASSERT_GT(SpectrumTestAccess::GetSmoothed(spectrum, 0)[point], 0.5f);
    CallSlot<void(int, int)>(spectrum, "DisplaySpectrum", 1, 0);
    EXPECT_FALSE(SpectrumTestAccess::IsDisplayed(spectrum, 0));
    Feed(spectrum, mStreams[0], BinSine(341.0), 4 * 8192);
    CallSlot<void(int, int)>(spectrum, "DisplaySpectrum", 1, 1);
    EXPECT_TRUE(SpectrumTestAccess::IsDisplayed(spectrum, 0));
    // Read before anything more is fed: showing the stream again must clear its old curve by
    // itself, and what arrived while it was hidden must not appear.
    for (const float value : SpectrumTestAccess::GetSmoothed(spectrum, 0))
    {
        ASSERT_EQ(value, 0.0f);
    }
}

// Indexes count from 1, so with a single stream only 1 is valid, and 0, 2 and -1 test both sides
// of the range. The text is ARGB without the "#" that the attributes carry.
TEST_F(SpectrumTest, ColourSlotsTakeHexadecimalTextAndIgnoreIndexesOutsideTheStreams)
{
    Spectrum& spectrum = BuildSpectrum("");
    CallSlot<void(const std::string&)>(spectrum, "SetSpectrumColor", std::string("ff0000ff"));
    EXPECT_EQ(SpectrumTestAccess::GetStreamColour(spectrum, 0), juce::Colour(0xFF0000FFu));
    CallSlot<void(const std::string&, int)>(spectrum, "SetSpectrumColorForIndex",
                                            std::string("ff00ff00"), 1);
    EXPECT_EQ(SpectrumTestAccess::GetStreamColour(spectrum, 0), juce::Colour(0xFF00FF00u));
    for (const int index : {0, 2, -1})
    {
        SCOPED_TRACE(index);
        CallSlot<void(const std::string&, int)>(spectrum, "SetSpectrumColorForIndex",
                                                std::string("ffff0000"), index);
        CallSlot<void(const std::string&, int)>(spectrum, "SetSpectrumOutlineColorForIndex",
                                                std::string("ffff0000"), index);
        CallSlot<void(int, int)>(spectrum, "DisplaySpectrum", index, 0);
        EXPECT_EQ(SpectrumTestAccess::GetStreamColour(spectrum, 0), juce::Colour(0xFF00FF00u));
        EXPECT_TRUE(SpectrumTestAccess::IsDisplayed(spectrum, 0));
    }
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Warning, "SetSpectrumColorForIndex index 2"));
    // Text that can't be read as a colour does not keep the old outline; it sets transparent
    // white.
    CallSlot<void(const std::string&, int)>(spectrum, "SetSpectrumOutlineColorForIndex",
                                            std::string("not a colour"), 1);
    EXPECT_EQ(SpectrumTestAccess::GetOutlineColour(spectrum, 0), juce::Colour(0x00FFFFFFu))
        << "the drawables' default";
}

struct SpectrumErrorCase
{
    const char* mElement;
    // Must be contained in the message, which may hold more around it.
    const char* mError;
};

class SpectrumErrorTest : public ScreenBuildFixture,
                          public ::testing::WithParamInterface<SpectrumErrorCase>
{
};

TEST_P(SpectrumErrorTest, ConfigurationErrorsNameTheWidget)
{
    // BuildError cuts only the last parenthesis, the file and line, so expected texts that end in
    // one of their own, such as "(max 65536)", stay whole. An element that builds gives an empty
    // message and fails the case.
    EXPECT_THAT(BuildError(GetParam().mElement), ::testing::HasSubstr(GetParam().mError));
}

// Joins string literals at compile time, so the argument must itself be a literal. The cases keep
// bare pointers, which literals outlive; a temporary string would leave them dangling.
#define SPECTRUM(attributes) R"(<spectrum title="S" x="0" y="0" w="500" h="200" )" attributes "/>"

// The window size is refused for two separate reasons: 1000 and 0 are no powers of two, while
// 131072 is one but exceeds the limit of 65536. Equal minimum and maximum frequencies are refused
// as well, not just reversed ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpectrumErrorTest,
    ::testing::Values(
        SpectrumErrorCase{SPECTRUM(""), "S: Stream parameter ID is mandatory."},
        SpectrumErrorCase{SPECTRUM(R"(param="STREAM" alpha-mapping-order="0")"),
                          "S: Exponential mapping can't have 0 order (not defined)"},
        SpectrumErrorCase{SPECTRUM(R"(param="PLAIN")"),
                          "Spectrum : PLAIN param must be a stream data."},
        SpectrumErrorCase{SPECTRUM(R"(param="STREAM" window-size-samples="1000")"),
                          "S: Parameter window-size-samples must be a power of two."},
        SpectrumErrorCase{SPECTRUM(R"(param="STREAM" window-size-samples="0")"),
                          "S: Parameter window-size-samples must be a power of two."},
        SpectrumErrorCase{
            SPECTRUM(R"(param="STREAM" frequency-axis="octaves")"),
            "S: Parameter frequency-axis has unknown value: octaves. Can only be log or "
            "lin"},
        SpectrumErrorCase{SPECTRUM(R"(param="STREAM" display-mode="bars")"),
                          "S: Parameter display-mode has unknown value: bars. Can only be curve, "
                          "curve-gradient or gradient"},
        SpectrumErrorCase{SPECTRUM(R"(param="STREAM" hop-size-ms="10" overlap-factor="2")"),
                          "S: hop-size and overlap-factor are exclusive."},
        SpectrumErrorCase{SPECTRUM(R"(param="STREAM" db-lines-interval="0")"),
                          "S: Attribute db-lines-interval has value: 0. Should be > 0 "},
        // Bad input: bounded sizes, hops that always move on, an axis that is not empty.
        SpectrumErrorCase{SPECTRUM(R"(param="STREAM" window-size-samples="131072")"),
                          "attribute window-size-samples too big: 131072 (max 65536)"},
        SpectrumErrorCase{SPECTRUM(R"(param="STREAM" overlap-factor="0.5")"),
                          "S: attribute overlap-factor must be at least 1"},
        SpectrumErrorCase{SPECTRUM(R"(param="STREAM" overlap-factor="0")"),
                          "S: attribute overlap-factor must be at least 1"},
        SpectrumErrorCase{SPECTRUM(R"(param="STREAM" hop-size-ms="0")"),
                          "S: attribute hop-size-ms must be above 0"},
        SpectrumErrorCase{SPECTRUM(R"(param="STREAM" hop-size-ms="-4")"),
                          "S: attribute hop-size-ms must be above 0"},
        SpectrumErrorCase{
            SPECTRUM(R"(param="STREAM" min-frequency="5000" max-frequency="5000")"),
            "S: min-frequency (5000.000000) must be below max-frequency (5000.000000)"}));

#undef SPECTRUM

// Padding comes off both sides, so 0.5 leaves 500 - 500 = 0 points and 0.75 would leave -250,
// which must also end up as 0 and not wrap round to a huge count.
TEST_F(SpectrumTest, APaddingOfHalfTheWidthOrMoreLeavesNoPointAndAnalysesNothing)
{
    for (const char* padding : {"0.5", "0.75"})
    {
        SCOPED_TRACE(padding);
        Spectrum& spectrum = BuildSpectrum(std::string(R"(padding-ratio=")") + padding + "\"");
        EXPECT_EQ(SpectrumTestAccess::GetPointCount(spectrum), 0u);
        Feed(spectrum, mStreams[0], BinSine(341.0), 16384 + 2 * 8192);
        EXPECT_TRUE(SpectrumTestAccess::GetLevels(spectrum, 0).empty());
        EXPECT_EQ(SpectrumTestAccess::GetMinorLineCount(spectrum) >= 0, true);
        // An empty curve still counts as built, unlike equal dB bounds, where BuildCurveVertices
        // returns false.
        EXPECT_TRUE(spectrum.BuildCurveVertices(0));
        EXPECT_TRUE(SpectrumTestAccess::GetCurveVertices(spectrum, 0).empty());
    }
}

// One point leaves no distance between a first and a last one, so any spacing or scale taken over
// "count - 1" steps would divide by zero. BuildSpectrum is fixed at 500 wide, hence the element
// written out here.
TEST_F(SpectrumTest, ASinglePointKeepsEveryEdgeAndGridLineFinite)
{
    for (const char* axis : {"log", "lin"})
    {
        SCOPED_TRACE(axis);
        Build(std::string(R"(<spectrum title="S" x="0" y="0" w="1" h="200" param="STREAM" )") +
              R"(frequency-axis=")" + axis + R"("/>)");
        auto& spectrum = *dynamic_cast<Spectrum*>(mBuilder->Find("S"));
        ASSERT_EQ(SpectrumTestAccess::GetPointCount(spectrum), 1u);
        for (const float edge : SpectrumTestAccess::GetPointEdges(spectrum))
        {
            EXPECT_TRUE(std::isfinite(edge));
        }
        for (const float line : SpectrumTestAccess::GetMinorLines(spectrum))
        {
            EXPECT_TRUE(std::isfinite(line));
        }
        EXPECT_TRUE(std::isfinite(spectrum.FrequencyToX(1000.0f)));
        Feed(spectrum, mStreams[0], BinSine(341.0), 16384 + 2 * 8192);
        EXPECT_TRUE(std::isfinite(SpectrumTestAccess::GetLevels(spectrum, 0)[0]));
    }
}

// No multiple of the decades lies between 15 and 15.5 kHz, and the only whole kilohertz, 15,
// belongs to the labels. Both axes must then count 0 lines, never less, as the count also sizes
// the list.
TEST_F(SpectrumTest, AnAxisAboveTheFirstDecadesCountsNoNegativeGridLines)
{
    for (const char* axis : {"log", "lin"})
    {
        SCOPED_TRACE(axis);
        Spectrum& spectrum = BuildSpectrum(std::string(R"(frequency-axis=")") + axis +
                                           R"(" min-frequency="15000" max-frequency="15500")");
        EXPECT_EQ(SpectrumTestAccess::GetMinorLineCount(spectrum), 0);
        EXPECT_TRUE(SpectrumTestAccess::GetMinorLines(spectrum).empty());
        EXPECT_GE(SpectrumTestAccess::GetLabelledLineCount(spectrum), 0);
        EXPECT_EQ(SpectrumTestAccess::GetPointFrequencies(spectrum).front(), 15000.0f);
    }
}

// Alpha is the share of the new frame in the smoothed value, so 1 means no smoothing. Put into the
// formula below, -10 ms would give an alpha under zero and values that grow without end, which is
// why it is treated like 0.
TEST_F(SpectrumTest, ATimeAverageOfZeroOrLessTakesEveryFrameAsItIs)
{
    for (const char* average : {"0", "-10"})
    {
        Spectrum& spectrum =
            BuildSpectrum(std::string(R"(time-avg-ms=")") + average + "\" " + kAudioAxis);
        EXPECT_EQ(SpectrumTestAccess::GetAlpha(spectrum), 1.0f) << average;
    }
    Spectrum& spectrum = BuildSpectrum(std::string(R"(hop-size-ms="20" )") + kAudioAxis);
    // The time average is 70 ms when none is given: 1 - exp(-2.2 * 20 / 70) = 1 - 0.533 = 0.467.
    EXPECT_NEAR(SpectrumTestAccess::GetAlpha(spectrum), 1.0f - std::exp(-2.2f * 20.0f / 70.0f),
                1e-6f);
}

// The widget asks the controller for the stream at each pull. A null answer must end the pull
// before any sample is read, because the stream may already be gone.
TEST_F(SpectrumTest, AStreamThatAnEngineSwapTookAwayStopsThePulls)
{
    Spectrum& spectrum = BuildSpectrum(kAudioAxis);
    Feed(spectrum, mStreams[0], BinSine(341.0), 16384 + 2 * 8192);
    ASSERT_TRUE(SpectrumTestAccess::HasData(spectrum, 0));
    // The controller no longer answers the stream: the widget holds no pointer to it.
    mModel.Parameter(5).mStream = nullptr;
    std::vector<float> block(kBlock, 0.5f);
    mStreams[0].Push(block.data(), kBlock);
    EXPECT_FALSE(spectrum.PullStreams());
    EXPECT_EQ(mStreams[0].GetAvailable(), kBlock) << "nothing was read";
    // A new rate on the stream sets the analysis up again at the next pull.
    mModel.Parameter(5).mStream = &mStreams[0];
    mStreams[0].SetSampleRate(96000.0f);
    spectrum.PullStreams();
    EXPECT_EQ(SpectrumTestAccess::GetSampleRate(spectrum), 96000.0f);
}

// Pulls run on the widget's timer for as long as it is shown, so the steady path must work in
// buffers made beforehand.
TEST_F(SpectrumTest, PullingAnalysingAndDecayingAllocateNothing)
{
    Spectrum& spectrum = BuildSpectrum(kAudioAxis);
    // The first window is fed before counting starts; only the running state is measured.
    Feed(spectrum, mStreams[0], BinSine(341.0), 16384);
    for (const bool silent : {false, true})
    {
        SCOPED_TRACE(silent);
        const auto signal = silent ? Silence() : BinSine(341.0);
        std::vector<float> block(kBlock);
        long allocations = 0;
        int frames = 0;
        // 256 blocks are 65536 samples, eight hops. A pull after every 16 blocks brings 4096
        // samples, half a hop, so pulls with and without a finished frame are both counted.
        for (int b = 0; b < 256; ++b)
        {
            for (float& sample : block)
            {
                sample = signal(mPosition++);
            }
            ASSERT_EQ(mStreams[0].Push(block.data(), kBlock), kBlock);
            if (b % 16 == 15)
            {
                // The counter lives only around the pull; filling and pushing the block stay
                // outside it.
                TestSupport::AllocationCounter counter;
                frames += spectrum.PullStreams() ? 1 : 0;
                allocations += counter.Count();
            }
        }
        EXPECT_GT(frames, 4);
        EXPECT_EQ(allocations, 0);
    }
    EXPECT_FALSE(SpectrumTestAccess::HasData(spectrum, 0))
        << "the silent frames decayed every level";
}

// The root has no window here, so the spectrum is never showing and a tick must leave the samples
// in the ring. The timer itself depends on the binding, not on being shown.
TEST_F(SpectrumTest, TheTimerLeavesTheStreamAloneWhileTheSpectrumIsNotOnScreen)
{
    Spectrum& spectrum = BuildSpectrum(kAudioAxis);
    ASSERT_FALSE(spectrum.isShowing());
    const std::vector<float> block(kBlock, 0.25f);
    mStreams[0].Push(block.data(), kBlock);
    spectrum.timerCallback();
    EXPECT_EQ(mStreams[0].GetAvailable(), kBlock);
    EXPECT_TRUE(spectrum.isTimerRunning()) << "bound: the pull timer runs";
    mModel.Parameter(5).mStream = nullptr;
    // The model's change notice is what makes the widget look for its stream again; clearing the
    // pointer alone does not stop the timer.
    spectrum.UpdateViewFromModel(5);
    EXPECT_FALSE(spectrum.isTimerRunning()) << "no stream: stopped until the value changes";
}

// The third argument chooses the spacing: 0 gives equal steps, here (50 - 10) / 4 = 10, and 2
// gives equal ratios, here 10 from 1 to 10000.
TEST(FillSpacedValuesTest, LinearAndGeometricSpacingEndOnTheLastValue)
{
    float values[5] = {};
    JuceKestavoLib::FillSpacedValues(10.0f, 50.0f, 0, values, 5);
    EXPECT_EQ(std::vector<float>(values, values + 5), (std::vector<float>{10, 20, 30, 40, 50}));
    JuceKestavoLib::FillSpacedValues(1.0f, 10000.0f, 2, values, 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(values[i], std::pow(10.0f, static_cast<float>(i)), 1e-3f * values[i]);
    }
    // The last value must be exact, not near: the clipped end of the frequency axis is compared
    // without tolerance.
    EXPECT_EQ(values[4], 10000.0f);
    // A marker behind the single value asked for, to show a write past the count.
    values[1] = -1.0f;
    JuceKestavoLib::FillSpacedValues(7.0f, 9.0f, 2, values, 1);
    EXPECT_EQ(values[0], 7.0f);
    EXPECT_EQ(values[1], -1.0f) << "a count below 2 writes the first value alone";
}

// Steps by a factor of 1.37, so the arguments fall at changing places between powers of two.
TEST(FastLog10Test, StaysWithinTwoThousandthsOfTheExactLogarithm)
{
    for (float x = 1.0f; x < 30000.0f; x *= 1.37f)
    {
        EXPECT_NEAR(JuceKestavoLib::FastLog10(x), std::log10(x), 2e-3f) << x;
    }
    // Zero has no logarithm, but a silent level may ask for one: the result must be a very low
    // number, and NaN would fail this comparison.
    EXPECT_LT(JuceKestavoLib::FastLog10(0.0f), -40.0f);
}
} // namespace
} // namespace Kestavo::ScreensTest
