// The EQ spectrum built from GUI XML on the test parameter model: its modes and parameters, the
// response curves (checked against the analog transfer functions they come from), fades and
// fills, picking, dragging and resets by mouse events, the legend and the tooltip information.
#include "EQSpectrumFixture.h"
#include "easing/Easing.h"
#include "widgets/screens/EQSpectrumTestAccess.h"
#include "widgets/screens/SpectrumTestAccess.h"

#include <complex>
#include <gmock/gmock.h>
#include <limits>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::ColourFade;
using JuceKestavoLib::EQSpectrum;
using JuceKestavoLib::EQSpectrumTestAccess;
using JuceKestavoLib::SpectrumTestAccess;
using Complex = std::complex<double>;

using EQSpectrumTest = EQSpectrumFixture;

// 20 log10 |H(j w)| of the analog sections, w = f / f0, A = 10^(gain / 40), in double
// precision: the RBJ analog prototypes, independent of the widget's magnitude formulas.
double PeakDb(double f, double f0, double q, double gain)
{
    // A is the square root of the linear gain. At f = f0, s is j, so s * s + 1 vanishes and the
    // ratio is (A / q) / (1 / (A q)) = A^2. A gain of 12 dB gives A = 1.995 and A^2 = 3.98, which
    // is 12 dB again whatever q is.
    const double a = std::pow(10.0, gain / 40.0);
    const Complex s(0.0, f / f0);
    return 20.0 * std::log10(std::abs((s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0)));
}

// The limits fix which side is raised: at s = 0 the ratio is A * A, the full gain, and for large s
// it is A * (1 / A) = 1, which is 0 dB.
double LowShelfDb(double f, double f0, double q, double gain)
{
    const double a = std::pow(10.0, gain / 40.0);
    const Complex s(0.0, f / f0);
    // The same damping term stands in numerator and denominator. At f0 the two then have equal
    // magnitude, |A - 1 + jk| and |1 - A + jk|, so only the factor A is left: the shelf passes its
    // corner at exactly half its gain in dB.
    const double k = std::sqrt(a) / q;
    return 20.0 * std::log10(std::abs(a * (s * s + k * s + a) / (a * s * s + k * s + 1.0)));
}

// The mirror of the low shelf, with the polynomials swapped: A * (1 / A) = 1 at s = 0 leaves the
// low end at 0 dB, and A * A for large s gives the full gain at the top.
double HighShelfDb(double f, double f0, double q, double gain)
{
    const double a = std::pow(10.0, gain / 40.0);
    const Complex s(0.0, f / f0);
    const double k = std::sqrt(a) / q;
    return 20.0 * std::log10(std::abs(a * (a * s * s + k * s + 1.0) / (s * s + k * s + a)));
}

// Second-order low-pass and high-pass with damping d (1 / Q).
double LowPassDb(double f, double f0, double d)
{
    // At the corner s * s + 1 is 0, so the magnitude is 1 / d: a damping of 2 gives -6 dB and a
    // damping below 1 gives a resonant peak.
    const Complex s(0.0, f / f0);
    return 20.0 * std::log10(std::abs(1.0 / (s * s + d * s + 1.0)));
}

// At 0 Hz the numerator is 0 and the result is minus infinity, so the callers keep to frequencies
// above 0; the sweeps here start at 10 Hz.
double HighPassDb(double f, double f0, double d)
{
    const Complex s(0.0, f / f0);
    return 20.0 * std::log10(std::abs(s * s / (s * s + d * s + 1.0)));
}

// Both ends are included and neighbours differ by a constant ratio. The count must be at least 2:
// with 1 the exponent would be 0 / 0. Example: 500 to 2000 in 201 points puts index 100 at 500 *
// 4^0.5 = 1000.
std::vector<float> LogFrequencies(float from, float to, size_t count)
{
    std::vector<float> frequencies(count);
    for (size_t i = 0; i < count; ++i)
    {
        frequencies[i] =
            from * std::pow(to / from, static_cast<float>(i) / static_cast<float>(count - 1));
    }
    return frequencies;
}

// The rows fill mSettings by position, so they depend on the member order of EqSettings. mName
// becomes part of the test's name and may hold only letters, digits and underscores.
struct EqCase
{
    const char* mName;
    EQSpectrum::EqSettings mSettings;
};

class EqResponseTest : public ::testing::TestWithParam<EqCase>
{
};

// The sections are in series, so their decibels add. The reference is the sum of five: a shelf and
// a correcting peak at each shelf frequency, and the bell between them.
TEST_P(EqResponseTest, TheFiveSectionsAreTheAnalogShelvesAndPeaks)
{
    const EQSpectrum::EqSettings& s = GetParam().mSettings;
    const std::vector<float> frequencies = LogFrequencies(10.0f, 22000.0f, 400);
    std::vector<float> response(frequencies.size());
    EQSpectrum::EqResponse(s, frequencies.data(), frequencies.size(), response.data());
    // The normalised Q runs exponentially from 0.1 at 0 to 12 at 1. In the middle, expm1(2.5) /
    // expm1(5) = 0.0759, which gives a Q of about 1.0. Values outside 0 to 1 are clamped first.
    const double bellQ =
        0.1 + 11.9 * std::expm1(5.0 * std::clamp<double>(s.mBellQ, 0.0, 1.0)) / std::expm1(5.0);
    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        const double f = frequencies[i];
        // The curve moves the shelf's Q from 0.4 at 0 to 0.707 at 1 and adds a peak of the
        // opposite sign at the same frequency. In the CurvedShelves row the low shelf has -9 dB
        // and curve 1: the shelf gives -4.5 dB at 150 Hz and the peak +0.9 * 9 = +8.1 dB, together
        // 3.6 dB. With curve 0 the peak has no gain and drops out.
        const double expected =
            LowShelfDb(f, s.mLowShelfFrequency, 0.307 * s.mLowShelfCurve + 0.4, s.mLowShelfGain) +
            PeakDb(f, s.mLowShelfFrequency, M_SQRT1_2, -0.9 * s.mLowShelfCurve * s.mLowShelfGain) +
            PeakDb(f, s.mBellFrequency, bellQ, s.mBellGain) +
            HighShelfDb(f, s.mHighShelfFrequency, 0.307 * s.mHighShelfCurve + 0.4,
                        s.mHighShelfGain) +
            PeakDb(f, s.mHighShelfFrequency, M_SQRT1_2,
                   -0.9 * s.mHighShelfCurve * s.mHighShelfGain);
        // The widget's results are float and the reference is double, hence a tolerance instead of
        // equality. ASSERT ends the row at the first bad frequency, so a wrong formula does not
        // report 400 failures.
        ASSERT_NEAR(response[i], expected, 0.02) << f << " Hz";
    }
}

// Flat shows that the sections cancel out without gain. LowShelf and NarrowBell each use a single
// section, and CurvedShelves uses all five at once with both signs of gain. NarrowBell has the
// normalised Q at its upper end, 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, EqResponseTest,
    ::testing::Values(
        EqCase{"Flat", {100.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 0.5f, 8000.0f, 0.0f, 0.0f}},
        EqCase{"LowShelf", {200.0f, 12.0f, 0.0f, 1000.0f, 0.0f, 0.5f, 8000.0f, 0.0f, 0.0f}},
        EqCase{"CurvedShelves", {150.0f, -9.0f, 1.0f, 900.0f, 6.0f, 0.2f, 6000.0f, 10.0f, 0.6f}},
        EqCase{"NarrowBell", {100.0f, 0.0f, 0.0f, 1000.0f, -18.0f, 1.0f, 8000.0f, 0.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<EqCase>& row) { return row.param.mName; });

TEST(EqResponse, FlatGainsAreZeroAShelfReachesItsGainAndABellPeaksAtItsFrequency)
{
    // This relies on default-made settings having no gain in any section. The later cases build on
    // the same defaults and set only the section they look at.
    EQSpectrum::EqSettings flat;
    const std::vector<float> frequencies = LogFrequencies(1.0f, 22000.0f, 200);
    std::vector<float> response(frequencies.size());
    EQSpectrum::EqResponse(flat, frequencies.data(), frequencies.size(), response.data());
    for (const float value : response)
    {
        ASSERT_NEAR(value, 0.0f, 1e-5f);
    }

    EQSpectrum::EqSettings shelf;
    shelf.mLowShelfFrequency = 500.0f;
    shelf.mLowShelfGain = 12.0f;
    // 0 Hz is a legal input: the response there has to be finite and equal to the shelf's gain. 5
    // Hz is a hundred times below the corner, where the shelf has practically levelled out.
    const float low[] = {0.0f, 5.0f};
    float lowResponse[2] = {};
    EQSpectrum::EqResponse(shelf, low, 2, lowResponse);
    EXPECT_NEAR(lowResponse[0], 12.0f, 1e-4f) << "at DC";
    EXPECT_NEAR(lowResponse[1], 12.0f, 0.01f) << "far below the shelf";

    EQSpectrum::EqSettings bell;
    bell.mBellFrequency = 1000.0f;
    bell.mBellGain = 12.0f;
    // The odd count over two octaves puts the middle point on 1000 Hz. The ratio between points is
    // 4^(1/200) = 1.007, so the neighbours are near 993 and 1007 Hz and the 1 Hz tolerance below
    // accepts only the middle one.
    std::vector<float> around = LogFrequencies(500.0f, 2000.0f, 201);
    std::vector<float> bellResponse(around.size());
    EQSpectrum::EqResponse(bell, around.data(), around.size(), bellResponse.data());
    const auto peak = std::max_element(bellResponse.begin(), bellResponse.end());
    EXPECT_NEAR(*peak, 12.0f, 1e-3f);
    EXPECT_NEAR(around[static_cast<size_t>(peak - bellResponse.begin())], 1000.0f, 1.0f);
}

TEST(FilterResponse, ThePassesAreSecondOrderSectionsDampedByTheirResonance)
{
    const std::vector<float> frequencies = LogFrequencies(10.0f, 22000.0f, 300);
    // The high-pass gets 1 - resonance, so the two passes have different dampings in each round
    // and a mix-up of their resonances would show. Resonances 0 and 1 cover both ends of the
    // mapping for both passes.
    for (const float resonance : {0.0f, 0.3f, 0.7f, 1.0f})
    {
        SCOPED_TRACE(resonance);
        EQSpectrum::FilterSettings settings;
        settings.mLowPassFrequency = 3000.0f;
        settings.mLowPassResonance = resonance;
        settings.mLowPassActive = true;
        settings.mHighPassFrequency = 80.0f;
        settings.mHighPassResonance = 1.0f - resonance;
        settings.mHighPassActive = true;
        std::vector<float> response(frequencies.size());
        EQSpectrum::FilterResponse(settings, frequencies.data(), frequencies.size(),
                                   response.data());
        // Resonance to damping: r rises from 0 to 1, quickly at first, and the damping falls from
        // 2 to 0.0364. Resonance 0.5 gives r = 0.756 and a damping of about 0.52; resonance 1
        // gives a Q of about 27.5, a peak of nearly 29 dB at the corner.
        const auto damping = [](double q)
        {
            const double r = std::expm1(-2.26 * q) / std::expm1(-2.26);
            return (1.0 - r) * 1.9636412 + 0.036358833;
        };
        for (size_t i = 0; i < frequencies.size(); ++i)
        {
            const double f = frequencies[i];
            // Both passes are active, so their decibels add, as for the sections of the EQ.
            const double expected = LowPassDb(f, 3000.0, damping(resonance)) +
                                    HighPassDb(f, 80.0, damping(1.0 - resonance));
            ASSERT_NEAR(response[i], expected, 0.02) << f << " Hz";
        }
    }
    // Resonance 0 is a damping of 2 (Q 0.5): -6 dB at the corner of each pass.
    EQSpectrum::FilterSettings lowPass;
    lowPass.mLowPassFrequency = 1000.0f;
    lowPass.mLowPassActive = true;
    const float corner = 1000.0f;
    float value = 0.0f;
    EQSpectrum::FilterResponse(lowPass, &corner, 1, &value);
    EXPECT_NEAR(value, -6.0206f, 1e-3f);
    EQSpectrum::FilterSettings none;
    // The variable still holds -6.02 from the call before. Reading 0 afterwards shows that the
    // output is written even when neither pass is active, not merely left alone.
    EQSpectrum::FilterResponse(none, &corner, 1, &value);
    EXPECT_EQ(value, 0.0f) << "inactive passes add nothing";
}

TEST(ColourFadeTest, StepKOfTwentyIsTheStartInterpolatedByKOverTwentySquared)
{
    const juce::Colour from(0xFF000000u);
    const juce::Colour to(0xFFFF8040u);
    ColourFade fade;
    // Easing 1 is the square, which the loop below checks on its own, so that a changed easing
    // table is not mistaken for a fault in the fade.
    fade.SetEasing(1);
    fade.SetStepCount(20);
    // Reset sets the current colour without starting a fade. Stepping an idle fade is allowed and
    // returns that colour.
    fade.Reset(from);
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_EQ(fade.Step(), from) << "idle: the current colour";
    fade.Start(to);
    ASSERT_TRUE(fade.IsRunning());
    // Twenty steps take 21 calls: call 0 returns the start unchanged and call 20 the target
    // itself. At k = 10 the eased position is 0.5 * 0.5 = 0.25, so halfway in time is a quarter of
    // the way in colour.
    for (int k = 0; k <= 20; ++k)
    {
        const float x = static_cast<float>(k) / 20.0f;
        ASSERT_EQ(JuceKestavoLib::ApplyEasing(x, 1), x * x);
        EXPECT_EQ(fade.Step(), from.interpolatedWith(to, x * x)) << k;
    }
    EXPECT_FALSE(fade.IsRunning()) << "idle after the last step";
    // When a fade finishes, its target becomes the colour that the next fade starts from.
    EXPECT_EQ(fade.GetFrom(), to);
    EXPECT_EQ(fade.Step(), to);

    // Starting again towards the same target changes nothing; a new target mid-way continues
    // from where the fade is.
    fade.Start(to);
    EXPECT_FALSE(fade.IsRunning());
    fade.Start(from);
    // The first call returns the start colour, so the third is k = 2 and lies (2 / 20)^2 = 0.01 of
    // the way. The fade is thus interrupted while it is still running.
    fade.Step();
    fade.Step();
    const juce::Colour midway = fade.Step();
    fade.Start(juce::Colour(0xFF00FF00u));
    EXPECT_EQ(fade.GetFrom(), midway);
    // The new fade also returns its start first, so the colour does not jump when the target
    // changes mid-way.
    EXPECT_EQ(fade.Step(), midway);
    // A count of 0 is raised to 1, because a position of k / count has no value for 0.
    fade.SetStepCount(0);
    EXPECT_EQ(fade.GetStepCount(), 1);
}

TEST_F(EQSpectrumTest, FeedbackModeWritesItsWidthAndReadsNumberedSpectrumColours)
{
    // The plain colour is set along with numbers 1 and 4, so the checks below can tell that a
    // numbered name wins over the plain one. Number 4 lies beyond the single stream of this
    // widget.
    EQSpectrum& eq = BuildFeedback(R"(spectrum-color="#FF112233" spectrum-color-1="#FF00FF00" )"
                                   R"(spectrum-color-4="#FF0000FF" filter-color-1="#FFFF0000" )"
                                   R"(filter-color-2="#FF0000FF")");
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterCurveType(eq), EQSpectrum::kFeedback);
    EXPECT_EQ(SpectrumTestAccess::GetStreamCount(eq), 1u);
    ASSERT_EQ(EQSpectrumTestAccess::GetFilterCount(eq), 2u);
    EXPECT_EQ(EQSpectrumTestAccess::GetFeedbackIds(eq), (std::vector<int32_t>{kCurve1, kCurve2}));
    EXPECT_EQ(EQSpectrumTestAccess::GetWidthParamId(eq), kWidthParam);
    EXPECT_EQ(SpectrumTestAccess::GetStreamColour(eq, 0), juce::Colour(0xFF00FF00u))
        << "the numbered colour";
    EXPECT_EQ(SpectrumTestAccess::GetStreamColour(eq, 3), juce::Colour(0xFF0000FFu))
        << "up to the parameter count";
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterColour(eq, 0), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterColour(eq, 1), juce::Colour(0xFF0000FFu));

    // 500 pixels over 0 .. 2000, without notification, at every layout.
    EXPECT_FLOAT_EQ(mModel.FindParameter(kWidthParam)->mValue, 0.25f);
    // Contains compares the whole call text. A write with notification ends in " notify" and would
    // not match, so this also checks that the width is written silently.
    EXPECT_THAT(mModel.mCalls, ::testing::Contains("SetValue 52 0.250000"));
    // Cleared so that what follows can only come from the resize: 400 / 2000 = 0.2.
    mModel.mCalls.clear();
    eq.setSize(400, 200);
    EXPECT_FLOAT_EQ(mModel.FindParameter(kWidthParam)->mValue, 0.2f);
    EXPECT_THAT(mModel.mCalls, ::testing::Contains("SetValue 52 0.200000"));
    EXPECT_THAT(mModel.mCalls, ::testing::Not(::testing::Contains("SetValue 52 0.200000 notify")));
    // The curve is drawn with one vertex per pixel of width, so the vertices are rebuilt at a
    // resize too.
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterVertices(eq, 0).size(), 400u);
}

// The rows are sent to the second curve of the same widget one after the other, so each replaces
// the last. Validity must follow in both directions, from false to true and back.
TEST_F(EQSpectrumTest, AFeedbackCurveIsValidWhileItsMeanStaysBelowSixtyDecibels)
{
    EQSpectrum& eq = BuildFeedback();

    struct Case
    {
        const char* mName;
        std::vector<float> mValues;
        bool mValid;
    };

    // A mean that contains a NaN or an infinity is never below the limit, so one bad value among
    // good ones makes the whole curve invalid.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& row :
         {Case{"all 100 dB", std::vector<float>(500, 100.0f), false},
          Case{"all 0 dB", std::vector<float>(500, 0.0f), true},
          Case{"mean 59", std::vector<float>(500, 59.0f), true},
          Case{"mean 60", std::vector<float>(500, 60.0f), false},
          Case{"a NaN", {0.0f, nan, 0.0f}, false}, Case{"an infinity", {0.0f, inf, 0.0f}, false},
          Case{"empty", {}, false}})
    {
        SCOPED_TRACE(row.mName);
        SendCurve(eq, kCurve2, row.mValues);
        // The values are stored even when the curve is invalid; only the flag tells that it is not
        // usable. The limit itself is excluded: a mean of 59 is valid and 60 is not.
        EXPECT_EQ(EQSpectrumTestAccess::GetCurve(eq, 1).size(), row.mValues.size());
        EXPECT_EQ(EQSpectrumTestAccess::IsFilterValid(eq, 1), row.mValid);
    }
    // Bytes that are no whole number of floats: the whole floats.
    const float values[2] = {1.5f, -2.5f};
    // Eleven bytes: two floats of four bytes and three stray bytes of 0xFF. The size is rounded
    // down to two floats, and the stray bytes must not turn up as a third value.
    std::vector<uint8_t> bytes(sizeof(values) + 3, 0xFF);
    std::memcpy(bytes.data(), values, sizeof(values));
    eq.SetValueFromData(kCurve1, bytes.data(), bytes.size(), true);
    EXPECT_EQ(EQSpectrumTestAccess::GetCurve(eq, 0), (std::vector<float>{1.5f, -2.5f}));
    EXPECT_TRUE(EQSpectrumTestAccess::IsFilterValid(eq, 0));
    // The size of 0 comes from the "empty" row, the last one sent to this curve. Rows added after
    // it would change this expectation.
    EXPECT_EQ(EQSpectrumTestAccess::GetCurve(eq, 1).size(), 0u) << "the other curve stays";
}

TEST_F(EQSpectrumTest, ForceEqWithFlatBandsIsZeroAndALowShelfRaisesTheLowEnd)
{
    EQSpectrum& eq = BuildForceEq();
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterCurveType(eq), EQSpectrum::kForceEq);
    // Nine ids, three for each band in band order. The order matters because a band's parameters
    // are found by their position in the list.
    EXPECT_EQ(EQSpectrumTestAccess::GetBandIds(eq),
              (std::vector<int32_t>{20, 21, 22, 23, 24, 25, 26, 27, 28}));
    EXPECT_EQ(EQSpectrumTestAccess::GetEditedBandParamId(eq), kEqEditedBand);
    EXPECT_EQ(EQSpectrumTestAccess::GetEditedBand(eq), 0);
    // The flag is the link between changes and drawing: a layout or a parameter update sets it,
    // and the curve is computed later. The test calls the computation itself instead of waiting
    // for the timer.
    EXPECT_TRUE(EQSpectrumTestAccess::NeedsRecompute(eq)) << "after the layout";
    eq.ComputeEqResponse();
    ASSERT_EQ(EQSpectrumTestAccess::GetCurve(eq, 0).size(), 500u) << "one value per pixel";
    for (const float value : EQSpectrumTestAccess::GetCurve(eq, 0))
    {
        ASSERT_NEAR(value, 0.0f, 1e-4f);
    }
    SetPlain(kLowShelfGain, 12.0f);
    SetPlain(kLowShelfFrequency, 1000.0f);
    // The call names only the gain, but the recomputed curve has to reflect the new frequency too,
    // as the comparison at the end of this test uses it.
    eq.UpdateViewFromModel(kLowShelfGain);
    EXPECT_TRUE(EQSpectrumTestAccess::NeedsRecompute(eq));
    eq.ComputeEqResponse();
    // Pixel 0 is the first edge, about 20 Hz: fifty times below the shelf's 1 kHz.
    EXPECT_NEAR(eq.PixelFrequency(0), 20.0f, 0.5f);
    // The first and last pixel are checked because they lie on the two flat parts of the shelf:
    // the full gain on the left and none on the right.
    EXPECT_NEAR(EQSpectrumTestAccess::GetCurve(eq, 0)[0], 12.0f, 0.1f);
    EXPECT_NEAR(EQSpectrumTestAccess::GetCurve(eq, 0)[499], 0.0f, 0.1f) << "far above it";
    // The curve follows the pixel frequencies of the spectrum's edges.
    std::vector<float> edges(SpectrumTestAccess::GetPointEdges(eq).begin(),
                             SpectrumTestAccess::GetPointEdges(eq).begin() + 500);
    // The members left out keep their defaults, which have to match the flat bands of the model:
    // no curve on either shelf and no gain on the bell or the high shelf.
    EQSpectrum::EqSettings settings;
    settings.mLowShelfFrequency = Plain(kLowShelfFrequency);
    settings.mLowShelfGain = 12.0f;
    settings.mBellFrequency = Plain(kBellFrequency);
    settings.mBellQ = 0.5f;
    settings.mHighShelfFrequency = Plain(kHighShelfFrequency);
    std::vector<float> expected(500);
    EQSpectrum::EqResponse(settings, edges.data(), edges.size(), expected.data());
    // Exact equality of floats is right here: both sides come from the same function with the same
    // inputs. A tolerance would hide a widget that uses slightly different frequencies, such as
    // pixel centres instead of edges.
    EXPECT_EQ(EQSpectrumTestAccess::GetCurve(eq, 0), expected);
}

TEST_F(EQSpectrumTest, ForceFilterWithItsPassesAtTheRangeEndsIsFlat)
{
    EQSpectrum& eq = BuildForceFilter();
    eq.ComputeFilterResponse();
    ASSERT_EQ(EQSpectrumTestAccess::GetCurve(eq, 0).size(), 500u);
    for (const float value : EQSpectrumTestAccess::GetCurve(eq, 0))
    {
        // Exactly 0, not nearly. A low-pass that was merely set to the top frequency would still
        // cut several dB at its corner, so a pass at the end of its range has to count as switched
        // off.
        ASSERT_EQ(value, 0.0f);
    }
    // One step inside the range, the low-pass cuts the top.
    SetPlain(kLowPassFrequency, 2000.0f);
    eq.UpdateViewFromModel(kLowPassFrequency);
    eq.ComputeFilterResponse();
    // A second-order low-pass falls by 40 dB per decade. From 2 kHz it is 30 dB down at roughly 11
    // kHz, and the last pixel lies above that.
    EXPECT_LT(EQSpectrumTestAccess::GetCurve(eq, 0)[499], -30.0f);
    EXPECT_NEAR(EQSpectrumTestAccess::GetCurve(eq, 0)[0], 0.0f, 0.01f);
}

TEST_F(EQSpectrumTest, TheTimerComputesTheForcedCurveOnlyWhileTheWidgetShows)
{
    EQSpectrum& eq = BuildForceEq();
    // The widget is on no desktop window in this test, so it is not showing. The assertion guards
    // the rest, which would mean nothing for a visible widget.
    ASSERT_FALSE(eq.isShowing());
    eq.timerCallback();
    // The tick leaves the flag set and the timer running. Clearing the flag here would lose the
    // change, and stopping the timer would leave nothing to compute the curve once the widget is
    // shown.
    EXPECT_TRUE(EQSpectrumTestAccess::NeedsRecompute(eq)) << "not on screen";
    EXPECT_TRUE(EQSpectrumTestAccess::GetCurve(eq, 0).empty());
    EXPECT_TRUE(eq.isTimerRunning());
}

// The step count is the fade-in time divided by the pull period: 200 / 40 = 5. Without a period,
// 200 gives 20 steps, which fits a period of 10 ms. A fade-in shorter than one period, or none,
// still has one step, so the count never reaches 0.
TEST_F(EQSpectrumTest, FadesTakeTheirStepsFromTheFadeInAndThePullPeriod)
{
    struct Case
    {
        const char* mAttributes;
        int32_t mSteps;
    };

    for (const Case& row : {Case{R"(fill-between-filters-fadein="200")", 20},
                            Case{R"(fill-between-filters-fadein="5")", 1}, Case{"", 1},
                            Case{R"(fill-between-filters-fadein="200" pull-period-ms="40")", 5}})
    {
        SCOPED_TRACE(row.mAttributes);
        EQSpectrum& eq = BuildFeedback(row.mAttributes);
        EXPECT_EQ(EQSpectrumTestAccess::GetFadeStepCount(eq), row.mSteps);
        // The count is the same for the fade of each filter and for the fill between them, so they
        // run in step when started together.
        EXPECT_EQ(EQSpectrumTestAccess::GetFilterFade(eq, 0).GetStepCount(), row.mSteps);
        EXPECT_EQ(EQSpectrumTestAccess::GetFilterFade(eq, 1).GetStepCount(), row.mSteps);
        EXPECT_EQ(EQSpectrumTestAccess::GetFillFade(eq).GetStepCount(), row.mSteps);
    }
}

TEST_F(EQSpectrumTest, FillPairsAreAddedOnceAndRemovingOneResetsTheFillFade)
{
    EQSpectrum& eq = BuildFeedback(R"(fill-between-filters="1,2" )"
                                   R"(fill-between-filters-color="#FF20A040" )"
                                   R"(fill-between-filters-fadein="200")");
    using Pairs = std::vector<std::pair<size_t, size_t>>;
    // The attribute and the slot number the filters from 1, while the stored pairs count from 0:
    // "1,2" is {0, 1}.
    EXPECT_EQ(EQSpectrumTestAccess::GetFillPairs(eq), (Pairs{{0, 1}}));
    EXPECT_EQ(EQSpectrumTestAccess::GetFillFade(eq).GetCurrent(), juce::Colour(0xFF20A040u))
        << "a pair: opaque";

    // The last argument adds the pair when it is 1 and removes it when it is 0. Adding one that is
    // already there leaves the list as it was.
    CallSlot<void(const std::string&, int)>(eq, "FillBetweenFilters", std::string("2,1"), 1);
    CallSlot<void(const std::string&, int)>(eq, "FillBetweenFilters", std::string("1,2"), 1);
    EXPECT_EQ(EQSpectrumTestAccess::GetFillPairs(eq), (Pairs{{0, 1}}))
        << "the same pair either way round";
    // A filter paired with itself is accepted and kept as a pair of its own. The test uses it to
    // have a second pair left when the first is removed.
    CallSlot<void(const std::string&, int)>(eq, "FillBetweenFilters", std::string("2,2"), 1);
    EXPECT_EQ(EQSpectrumTestAccess::GetFillPairs(eq), (Pairs{{0, 1}, {1, 1}}));

    CallSlot<void(const std::string&, int)>(eq, "FillBetweenFilters", std::string("2,1"), 0);
    EXPECT_EQ(EQSpectrumTestAccess::GetFillPairs(eq), (Pairs{{1, 1}}));
    // One fade is shared by all pairs, so removing any of them affects the fill as a whole. The
    // colour keeps its red, green and blue and loses only its alpha, so fading in again does not
    // change the hue.
    EXPECT_EQ(EQSpectrumTestAccess::GetFillFade(eq).GetCurrent(), juce::Colour(0x0020A040u))
        << "transparent although a pair remains";
    // Removing jumps to transparent at once; only adding is gradual.
    EXPECT_FALSE(EQSpectrumTestAccess::GetFillFade(eq).IsRunning());

    // Adding fades in from there, 20 steps.
    CallSlot<void(const std::string&, int)>(eq, "FillBetweenFilters", std::string("1,2"), 1);
    EXPECT_TRUE(EQSpectrumTestAccess::GetFillFade(eq).IsRunning());
    EXPECT_EQ(EQSpectrumTestAccess::GetFillFade(eq).GetTarget(), juce::Colour(0xFF20A040u));

    // Texts that are not two filter numbers change nothing.
    for (const char* text : {"1,3", "0,1", "1", "a,b", "1;2", ",", "1,2,3", ""})
    {
        SCOPED_TRACE(text);
        // Cleared for each text, so that the log check below proves a line for this text and not
        // for an earlier one.
        mLog.Clear();
        CallSlot<void(const std::string&, int)>(eq, "FillBetweenFilters", std::string(text), 1);
        // The pair that was added again now stands at the end: the list keeps the order of adding.
        // The refused texts cover numbers outside 1 to 2, too few or too many numbers, a wrong
        // separator and no numbers at all.
        EXPECT_EQ(EQSpectrumTestAccess::GetFillPairs(eq), (Pairs{{1, 1}, {0, 1}}));
        EXPECT_FALSE(mLog.Lines().empty()) << "logged";
    }
}

TEST_F(EQSpectrumTest, TheDisplayAndColourSlotsFadeTheFilterAndIgnoreOtherIndexes)
{
    EQSpectrum& eq = BuildFeedback(R"(filter-color-1="#FFFF0000" filter-color-2="#FF0000FF" )"
                                   R"(fill-between-filters-fadein="30")");
    // The arguments are the filter's number, from 1, and whether it shows. Hiding takes effect at
    // once, with the filter's own colour at alpha 0.
    CallSlot<void(int, int)>(eq, "DisplayFilter", 2, 0);
    EXPECT_FALSE(EQSpectrumTestAccess::IsFilterDisplayed(eq, 1));
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterFade(eq, 1).GetCurrent(), juce::Colour(0x000000FFu));
    CallSlot<void(int, int)>(eq, "DisplayFilter", 2, 1);
    EXPECT_TRUE(EQSpectrumTestAccess::IsFilterDisplayed(eq, 1));
    // The fade-in time of 30 ms gives three steps. With a single step the fade would be too short
    // to tell a running fade from a jump.
    EXPECT_TRUE(EQSpectrumTestAccess::GetFilterFade(eq, 1).IsRunning())
        << "fading in from transparent";
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterFade(eq, 1).GetFrom(), juce::Colour(0x000000FFu));

    CallSlot<void(const std::string&, int)>(eq, "SetFilterColor", std::string("ff00ff00"), 1);
    // The colour text is alpha, red, green and blue in hexadecimal without a leading "#", and the
    // number after it is the filter's, from 1. A colour change also goes through the filter's
    // fade, so the target is checked and not the current colour.
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterColour(eq, 0), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterFade(eq, 0).GetTarget(), juce::Colour(0xFF00FF00u));
    CallSlot<void(const std::string&)>(eq, "SetFillBetweenFiltersColor", std::string("80102030"));
    EXPECT_EQ(EQSpectrumTestAccess::GetFillColour(eq), juce::Colour(0x80102030u));
    CallSlot<void(const std::string&)>(eq, "SetControlPointsColor", std::string("ff123456"));
    EXPECT_EQ(EQSpectrumTestAccess::GetControlPointsColour(eq), juce::Colour(0xFF123456u));
    CallSlot<void(const std::string&)>(eq, "SetFilterControlSelectedPointBorderColor",
                                       std::string("ff654321"));
    EXPECT_EQ(EQSpectrumTestAccess::GetSelectedPointBorderColour(eq), juce::Colour(0xFF654321u));
    // The slots take whole decibels, while the widget holds the range as floats.
    CallSlot<void(int)>(eq, "SetFilterMindB", -60);
    CallSlot<void(int)>(eq, "SetFilterMaxdB", 12);
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterMinDb(eq), -60.0f);
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterMaxDb(eq), 12.0f);

    // With two filters the valid numbers are 1 and 2, so these are the nearest values on both
    // sides and a negative one. A negative number must not wrap round to a huge index.
    for (const int index : {0, 3, -1})
    {
        SCOPED_TRACE(index);
        mLog.Clear();
        CallSlot<void(int, int)>(eq, "DisplayFilter", index, 0);
        CallSlot<void(const std::string&, int)>(eq, "SetFilterColor", std::string("ff000000"),
                                                index);
        EXPECT_TRUE(EQSpectrumTestAccess::IsFilterDisplayed(eq, 0));
        EXPECT_TRUE(EQSpectrumTestAccess::IsFilterDisplayed(eq, 1));
        // The green comes from the slot call further up. A wrongly accepted index would have
        // turned a filter black or hidden it.
        EXPECT_EQ(EQSpectrumTestAccess::GetFilterColour(eq, 0), juce::Colour(0xFF00FF00u));
        EXPECT_EQ(mLog.Lines().size(), 2u) << "both logged";
    }
}

TEST_F(EQSpectrumTest, PressingABandPointPicksItAndWritesTheEditedBand)
{
    EQSpectrum& eq = BuildForceEq();

    // The edited band is written as a normalised value, band / 2 for three bands: 0, 0.5 and 1.
    // Band 0 is the edited band from the start, so the rows begin with band 1 and each press is a
    // real change.
    struct Case
    {
        int32_t mBand;
        float mWritten;
    };

    for (const Case& row : {Case{1, 0.5f}, Case{2, 1.0f}, Case{0, 0.0f}})
    {
        SCOPED_TRACE(row.mBand);
        mModel.mCalls.clear();
        // The press is 5 pixels from the centre (3 and 4 along the axes): a point is picked by
        // nearness, not by an exact hit.
        const juce::Point<float> at = PointOnScreen(eq, row.mBand) + juce::Point<float>(3, -4);
        eq.mouseDown(EventOn(eq, at, at));
        EXPECT_EQ(EQSpectrumTestAccess::GetDraggedBand(eq), row.mBand);
        EXPECT_EQ(EQSpectrumTestAccess::GetEditedBand(eq), row.mBand);
        EXPECT_FLOAT_EQ(mModel.FindParameter(kEqEditedBand)->mValue, row.mWritten);
        EXPECT_THAT(
            mModel.mCalls,
            ::testing::Contains("SetValue 29 " + juce::String(row.mWritten, 6).toStdString()));
        eq.mouseUp(EventOn(eq, at, at));
        EXPECT_EQ(EQSpectrumTestAccess::GetDraggedBand(eq), -1);
        // Releasing ends only the drag. The dragged band goes back to -1, while the edited band is
        // a selection that outlives the gesture.
        EXPECT_EQ(EQSpectrumTestAccess::GetEditedBand(eq), row.mBand) << "stays until another pick";
    }
    // The edited band follows its parameter.
    mModel.Parameter(kEqEditedBand).mValue = 0.5f;
    // The reverse direction: the last row left band 0 selected, and the value 0.5 from the model
    // selects band 1 without a mouse event.
    eq.UpdateViewFromModel(kEqEditedBand);
    EXPECT_EQ(EQSpectrumTestAccess::GetEditedBand(eq), 1);
}

TEST_F(EQSpectrumTest, DraggingTheLowShelfKeepsTheGrabOffsetAndStopsAtTheTop)
{
    EQSpectrum& eq = BuildForceEq();
    const juce::Point<float> centre = PointOnScreen(eq, 0);
    // The press is deliberately off centre. The widget has to remember this offset of (5, 6) for
    // the whole drag.
    const juce::Point<float> press = centre + juce::Point<float>(5, 6);
    eq.mouseDown(EventOn(eq, press, press));
    ASSERT_EQ(EQSpectrumTestAccess::GetDraggedBand(eq), 0);
    // Both parameters of the point are opened for editing at the press, before either is written,
    // and both are closed at the release. A host needs this pairing to treat the drag as one
    // change.
    EXPECT_THAT(mModel.mCalls, ::testing::IsSupersetOf({"BeginEdit 20", "BeginEdit 21"}));
    const juce::Point<float> moved = press + juce::Point<float>(40, -30);
    eq.mouseDrag(EventOn(eq, moved, press));
    const juce::Point<float> now = PointOnScreen(eq, 0);
    // With the offset kept, the centre moves by exactly the drag, to centre + (40, -30). Without
    // it the centre would jump under the pointer, to centre + (45, -24), outside the 1 pixel
    // tolerance.
    EXPECT_NEAR(now.x, centre.x + 40.0f, 1.0f) << "the point stays where it was grabbed";
    EXPECT_NEAR(now.y, centre.y - 30.0f, 1.0f);
    EXPECT_THAT(mModel.mCalls, ::testing::Contains(::testing::StartsWith("SetValue 21 ")));

    // 40 pixels above the widget. The position has to be limited, so the gain stops at the
    // normalised value 1, which is 24 dB, instead of running past it.
    const juce::Point<float> top(moved.x, -40.0f);
    eq.mouseDrag(EventOn(eq, top, press));
    EXPECT_FLOAT_EQ(mModel.FindParameter(kLowShelfGain)->mValue, 1.0f);
    EXPECT_FLOAT_EQ(Plain(kLowShelfGain), 24.0f) << "the gain's maximum";
    EXPECT_TRUE(EQSpectrumTestAccess::NeedsRecompute(eq));
    eq.mouseUp(EventOn(eq, top, press));
    EXPECT_THAT(mModel.mCalls, ::testing::IsSupersetOf({"EndEdit 20", "EndEdit 21"}));
    // rfind with position 0 is a "starts with" test. The last call of all is an EndEdit, so
    // nothing is written after the edits are closed.
    EXPECT_EQ(mModel.mCalls.back().rfind("EndEdit", 0), 0u);
}

TEST_F(EQSpectrumTest, TheSimpleModesLowPassStopsAtTheHighPassFrequency)
{
    EQSpectrum& eq = BuildSimple();
    // In this mode point 0 is the high-pass and point 1 the low-pass.
    const juce::Point<float> low = PointOnScreen(eq, 1);
    eq.mouseDown(EventOn(eq, low, low));
    ASSERT_EQ(EQSpectrumTestAccess::GetDraggedBand(eq), 1);
    EXPECT_EQ(EQSpectrumTestAccess::GetEditedBand(eq), 1);
    // Pixel 5 is near the left end of the axis, far below the high-pass at 120 Hz. The two passes
    // may meet but not cross, so the low-pass stops there.
    const juce::Point<float> left(5.0f, low.y);
    eq.mouseDrag(EventOn(eq, left, low));
    EXPECT_NEAR(Plain(kSimpleLowPass), 120.0f, 0.5f);
    eq.mouseUp(EventOn(eq, left, low));

    // Both points on 120 Hz: the low-pass is picked first.
    const juce::Point<float> both = PointOnScreen(eq, 0);
    eq.mouseDown(EventOn(eq, both, both));
    EXPECT_EQ(EQSpectrumTestAccess::GetDraggedBand(eq), 1);
    eq.mouseUp(EventOn(eq, both, both));

    // The high-pass stops at the low-pass.
    SetPlain(kSimpleLowPass, 2000.0f);
    // The low-pass has been moved away to 2 kHz first. While both points coincided, a press here
    // would have picked the low-pass and the high-pass could not be tested.
    const juce::Point<float> high = PointOnScreen(eq, 0);
    eq.mouseDown(EventOn(eq, high, high));
    ASSERT_EQ(EQSpectrumTestAccess::GetDraggedBand(eq), 0);
    const juce::Point<float> right(495.0f, high.y);
    eq.mouseDrag(EventOn(eq, right, high));
    EXPECT_NEAR(Plain(kSimpleHighPass), 2000.0f, 5.0f);
    eq.mouseUp(EventOn(eq, right, high));
}

TEST_F(EQSpectrumTest, ARightButtonDragChangesTheBandsCurveByTheDragOverTheHeight)
{
    EQSpectrum& eq = BuildForceEq(R"(enable-right-click-control="1")");
    // Kept from before the drag, since the checks are on changes of the normalised values and not
    // on fixed numbers.
    const float q = mModel.FindParameter(kBellQ)->mValue;
    const float frequency = mModel.FindParameter(kBellFrequency)->mValue;
    const juce::Point<float> bell = PointOnScreen(eq, 1);
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    eq.mouseDown(EventOn(eq, bell, bell, right));
    // A right press opens the Q for editing, the third parameter of the bell.
    EXPECT_THAT(mModel.mCalls, ::testing::Contains("BeginEdit 25"));
    const juce::Point<float> down = bell + juce::Point<float>(30, 20);
    eq.mouseDrag(EventOn(eq, down, bell, right));
    // Downwards raises the value: 20 pixels over a height of 200 add 0.1. The 30 pixels sideways
    // are ignored, which is why the frequency stays.
    EXPECT_NEAR(mModel.FindParameter(kBellQ)->mValue, q + 20.0f / 200.0f, 1e-5f);
    EXPECT_EQ(mModel.FindParameter(kBellFrequency)->mValue, frequency) << "the frequency stays";
    // Now 20 pixels above the press, since the point is 20 below it and moves up by 40: the Q ends
    // 0.1 below where it began.
    eq.mouseDrag(EventOn(eq, down + juce::Point<float>(0, -40), bell, right));
    EXPECT_NEAR(mModel.FindParameter(kBellQ)->mValue, q - 20.0f / 200.0f, 1e-5f);
    // The release is reported at another place than the last drag. The check of the Q further down
    // still finds q - 0.1, so the release itself writes nothing.
    eq.mouseUp(EventOn(eq, down, bell, right));

    // Without the attribute a right drag moves the point.
    EQSpectrum& plain = BuildForceEq();
    const juce::Point<float> at = PointOnScreen(plain, 1);
    plain.mouseDown(EventOn(plain, at, at, right));
    plain.mouseDrag(EventOn(plain, at + juce::Point<float>(0, 20), at, right));
    // The model outlives the first widget, so the Q still has the value which that widget gave it.
    // The right drag now acts like a left one and lowers the gain instead.
    EXPECT_NEAR(mModel.FindParameter(kBellQ)->mValue, q - 20.0f / 200.0f, 1e-5f) << "unchanged";
    EXPECT_LT(Plain(kBellGain), -1.0f);
}

TEST_F(EQSpectrumTest, APressAwayFromEveryPointDragsNothing)
{
    for (const char* type : {"force-eq", "force-filter", "simple-hp-lp", "feedback"})
    {
        SCOPED_TRACE(type);
        // The types are compared as std::string, because comparing the char pointers would compare
        // addresses. Each builder returns a reference, so the whole chain does too and no widget
        // is copied.
        EQSpectrum& eq = std::string(type) == "force-eq"       ? BuildForceEq()
                         : std::string(type) == "force-filter" ? BuildForceFilter()
                         : std::string(type) == "feedback"     ? BuildFeedback()
                                                               : BuildSimple();
        const juce::Point<float> away(250.0f, 190.0f);
        eq.mouseDown(EventOn(eq, away, away));
        EXPECT_EQ(EQSpectrumTestAccess::GetDraggedBand(eq), -1);
        // Cleared after the press, so the checks cover the drag, the release and the double click.
        // With no point picked, none of them may touch the model, not even to open or close an
        // edit.
        mModel.mCalls.clear();
        eq.mouseDrag(EventOn(eq, away + juce::Point<float>(50, -50), away));
        eq.mouseUp(EventOn(eq, away + juce::Point<float>(50, -50), away));
        EXPECT_TRUE(mModel.mCalls.empty()) << ::testing::PrintToString(mModel.mCalls);
        eq.mouseDoubleClick(EventOn(eq, away, away, juce::ModifierKeys::leftButtonModifier, 2));
        EXPECT_TRUE(mModel.mCalls.empty());
    }
}

TEST_F(EQSpectrumTest, ADragDoesNothingWhileTheWidgetIsDisabledOrTooLowForTheResonance)
{
    EQSpectrum& eq = BuildForceFilter();
    const juce::Point<float> at = PointOnScreen(eq, 0);
    eq.mouseDown(EventOn(eq, at, at));
    ASSERT_EQ(EQSpectrumTestAccess::GetDraggedBand(eq), 0);
    // The widget is disabled in the middle of a drag, so the check has to be made at each drag
    // event and not only at the press.
    eq.setEnabled(false);
    mModel.mCalls.clear();
    eq.mouseDrag(EventOn(eq, at + juce::Point<float>(-40, 10), at));
    EXPECT_TRUE(mModel.mCalls.empty());
    eq.SetReactToMouseWhenDisabled(true);
    // The drag goes on from where it was: being disabled did not drop the picked band.
    eq.mouseDrag(EventOn(eq, at + juce::Point<float>(-40, 10), at));
    EXPECT_FALSE(mModel.mCalls.empty());
    eq.mouseUp(EventOn(eq, at, at));

    // One pixel high: half the height is 0.
    eq.setSize(500, 1);
    const juce::Point<float> low = PointOnScreen(eq, 0);
    eq.mouseDown(EventOn(eq, low, low));
    ASSERT_EQ(EQSpectrumTestAccess::GetDraggedBand(eq), 0);
    mModel.mCalls.clear();
    // Turning the y position back into a resonance divides by half the height, which is 0 in whole
    // pixels here. The drag is purely horizontal and could have moved the frequency, but the event
    // is dropped as a whole and nothing is written.
    eq.mouseDrag(EventOn(eq, low + juce::Point<float>(-40, 0), low));
    EXPECT_THAT(mModel.mCalls,
                ::testing::Not(::testing::Contains(::testing::StartsWith("SetValue"))));
    eq.mouseUp(EventOn(eq, low, low));
}

// The first three cases share the low-pass point: with the frequency reset switched off, with it
// on, and with parameters that may not be reset.
TEST_F(EQSpectrumTest, DoubleClicksResetTheResonanceAndTheFrequencyWhereAllowed)
{
    struct Case
    {
        const char* mAttributes;
        bool mResettable;
        std::vector<std::string> mWrites;
    };

    for (const Case& row :
         {Case{R"(reset-frequency="0")", true, {"SetValue 31 0.200000 notify"}},
          Case{"", true, {"SetValue 30 1.000000 notify", "SetValue 31 0.200000 notify"}},
          Case{"", false, {}}})
    {
        SCOPED_TRACE(row.mAttributes);
        mModel.Parameter(kLowPassFrequency).mResetable = row.mResettable;
        mModel.Parameter(kLowPassResonance).mResetable = row.mResettable;
        // A default that differs from both the 0.9 set below and the ends of the range, so the
        // write of 0.2 can only come from the reset.
        mModel.Parameter(kLowPassResonance).mDefault = 0.2f;
        EQSpectrum& eq = BuildForceFilter(row.mAttributes);
        mModel.Parameter(kLowPassFrequency).mValue = 0.4f;
        mModel.Parameter(kLowPassResonance).mValue = 0.9f;
        // Asked for after the values were changed, because the point has moved with them and the
        // double click has to hit it.
        const juce::Point<float> at = PointOnScreen(eq, 0);
        mModel.mCalls.clear();
        eq.mouseDoubleClick(EventOn(eq, at, at, juce::ModifierKeys::leftButtonModifier, 2));
        // Only the writes are compared, in order: frequency before resonance. Calls that open and
        // close the edits are left out. Unlike the width in the feedback mode, these writes do
        // notify.
        std::vector<std::string> writes;
        for (const std::string& call : mModel.mCalls)
        {
            if (call.rfind("SetValue", 0) == 0)
            {
                writes.push_back(call);
            }
        }
        EXPECT_EQ(writes, row.mWrites);
    }

    // Force EQ resets the gain (the frequency first), with the right button the curve or Q;
    // the simple mode the frequency.
    mModel.Parameter(kBellGain).mResetable = true;
    mModel.Parameter(kBellFrequency).mResetable = true;
    mModel.Parameter(kBellQ).mResetable = true;
    mModel.Parameter(kBellQ).mDefault = 0.3f;
    EQSpectrum& eq = BuildForceEq(R"(enable-right-click-control="1")");
    mModel.Parameter(kBellGain).mValue = 0.9f;
    const juce::Point<float> bell = PointOnScreen(eq, 1);
    eq.mouseDoubleClick(EventOn(eq, bell, bell, juce::ModifierKeys::rightButtonModifier, 2));
    EXPECT_FLOAT_EQ(mModel.FindParameter(kBellQ)->mValue, 0.3f);
    // The button decides what is reset: the right one leaves the gain at 0.9, and the left one
    // then brings it back to its default of 0.5.
    EXPECT_FLOAT_EQ(mModel.FindParameter(kBellGain)->mValue, 0.9f);
    eq.mouseDoubleClick(EventOn(eq, bell, bell, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_FLOAT_EQ(mModel.FindParameter(kBellGain)->mValue, 0.5f);

    mModel.Parameter(kSimpleLowPass).mResetable = true;
    EQSpectrum& simple = BuildSimple();
    // The value before the change serves as the expected default, so the test does not repeat the
    // number from the fixture.
    const float initial = mModel.FindParameter(kSimpleLowPass)->mValue;
    SetPlain(kSimpleLowPass, 9000.0f);
    const juce::Point<float> low = PointOnScreen(simple, 1);
    simple.mouseDoubleClick(EventOn(simple, low, low, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_FLOAT_EQ(mModel.FindParameter(kSimpleLowPass)->mValue, initial);
}

TEST_F(EQSpectrumTest, TheLegendShowsTheFilterScaleOnTheRightWhateverTheFlip)
{
    for (const char* flip : {"0", "1"})
    {
        SCOPED_TRACE(flip);
        EQSpectrum& eq = BuildFeedback(std::string(R"(flip-curve=")") + flip +
                                       R"(" filter-legend-color="#FFFF00FF")");
        std::vector<std::string> texts;
        for (const EQSpectrum::LegendLabel& label : eq.GetLegendLabels())
        {
            texts.push_back(label.mText);
            // The labels end at the right edge of the 500 pixel widget. A width of 42 means a font
            // size of 14.
            EXPECT_EQ(label.mBounds.getRight(), 500.0f);
            EXPECT_EQ(label.mBounds.getWidth(), 42.0f) << "3 font sizes";
        }
        // Labels stand every 12 dB within the default range of -30 to 20 dB, from the top down: 24
        // dB would be above it and -36 dB below it.
        EXPECT_EQ(texts, (std::vector<std::string>{"12dB", "0dB", "-12dB", "-24dB"}));
        // 0 dB lies 30 / 50 of the height above the bottom.
        const EQSpectrum::LegendLabel zero = eq.GetLegendLabels()[1];
        // From the top this is 20 / 50 of 200 pixels, y = 80. The flip must not move it, since the
        // same value is expected in both rounds.
        EXPECT_FLOAT_EQ(zero.mBounds.getCentreY(), 80.0f);

        // Painted: magenta text inside the 0 dB rectangle, none left of it.
        juce::Image image(juce::Image::ARGB, 500, 200, true);
        {
            // The inner block ends the Graphics before the pixels are read, so that the drawing is
            // finished by then.
            juce::Graphics g(image);
            eq.PaintSmartComponent(g);
        }
        const auto magenta = [&](juce::Rectangle<int> area)
        {
            int count = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
            {
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const juce::Colour c = image.getPixelAt(x, y);
                    // Text edges are blended with what lies behind them, so the test is for mostly
                    // magenta and not for the exact colour. The limit on green keeps white and
                    // other light colours out of the count.
                    count += c.getRed() > 128 && c.getBlue() > 128 && c.getGreen() < 64 ? 1 : 0;
                }
            }
            return count;
        };
        EXPECT_GT(magenta(zero.mBounds.toNearestInt()), 10);
        // The area ends at x = 400, while the labels begin at 500 - 42 = 458. A legend drawn on
        // the left or in the middle would be counted here.
        EXPECT_EQ(magenta({100, 0, 300, 200}), 0);
    }
    // A label is kept only more than 1.1 font sizes below the top.
    EQSpectrum& eq = BuildFeedback(R"(filter-max-db="13")");
    // With a range of 43 dB, 12 dB lies 1 / 43 of 200 pixels below the top, about 5 pixels, which
    // is less than 1.1 * 14 = 15.4. The label is dropped and 0 dB becomes the first. With the
    // default maximum of 20 dB it lies 32 pixels down and stays.
    EXPECT_EQ(eq.GetLegendLabels().front().mText, "0dB");
}

TEST_F(EQSpectrumTest, TheSimpleModeTellsTheEditedBandsFrequencyForItsTooltip)
{
    EQSpectrum& simple = BuildSimple();
    // The list starts with three entries to show that the call empties it and does not just add
    // nothing.
    std::vector<JuceKestavoLib::DeclarativeUI::ControlledParamInfo> list(3);
    simple.GetControlledParamsInfo(list);
    EXPECT_TRUE(list.empty()) << "no edited band yet";

    mModel.Parameter(kSimpleHighPass).mValueText = "one hundred twenty";
    // The press is 15 pixels beside the centre and still picks the point.
    const juce::Point<float> high = PointOnScreen(simple, 0) + juce::Point<float>(-15, 0);
    simple.mouseDown(EventOn(simple, high, high));
    ASSERT_EQ(EQSpectrumTestAccess::GetEditedBand(simple), 0);
    simple.GetControlledParamsInfo(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mParamId, kSimpleHighPass);
    EXPECT_EQ(list[0].mTitle, simple.GetParamTitle(kSimpleHighPass));
    // The two texts have different sources: this one is made from the frequency, while
    // mValueString is the text that the parameter itself supplies.
    EXPECT_EQ(list[0].mValueText, "120 Hz");
    EXPECT_EQ(list[0].mValueString, "one hundred twenty");

    for (const char* type : {"force-eq", "force-filter", "feedback"})
    {
        SCOPED_TRACE(type);
        EQSpectrum& eq = std::string(type) == "force-eq"       ? BuildForceEq()
                         : std::string(type) == "force-filter" ? BuildForceFilter()
                                                               : BuildFeedback();
        // The list still holds the simple mode's entry in the first round, so this shows again
        // that old entries are removed.
        eq.GetControlledParamsInfo(list);
        EXPECT_TRUE(list.empty());
    }
}

TEST_F(EQSpectrumTest, BandPointsFollowTheirParameters)
{
    EQSpectrum& eq = BuildForceFilter(R"(padding-ratio="0.1")");
    // Written straight into the model, with no update call to the widget: the point is worked out
    // from the parameters whenever it is asked for.
    mModel.Parameter(kLowPassResonance).mValue = 0.5f;
    EXPECT_NEAR(eq.GetBandPoint(0).x, eq.FrequencyToX(Plain(kLowPassFrequency)), 1e-3f);
    EXPECT_FLOAT_EQ(eq.GetBandPoint(0).y, 150.0f) << "(0.5 + 1) x 0.5 x 200";

    EQSpectrum& simple = BuildSimple(R"(padding-ratio="0.1")");
    // The padding shifts the points of the simple mode by 0.1 * 500 = 50 pixels. The force-filter
    // check above has the same padding but expects no shift.
    EXPECT_NEAR(simple.GetBandPoint(0).x, simple.FrequencyToX(120.0f) + 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(simple.GetBandPoint(1).y, 160.0f);
    EXPECT_EQ(simple.GetBandCount(), 2);
    EXPECT_EQ(BuildFeedback().GetBandCount(), 0);
    EXPECT_EQ(BuildForceEq().GetBandCount(), 3);
}

// Strings and not char pointers, because the elements are put together at run time and the table
// has to own them.
struct EQSpectrumErrorCase
{
    const char* mName;
    std::string mElement;
    std::string mError;
};

// The fixture is already a gtest fixture, so only the parameter interface is added. Deriving from
// TestWithParam as well would bring in a second Test base.
class EQSpectrumErrorTest : public EQSpectrumFixture,
                            public ::testing::WithParamInterface<EQSpectrumErrorCase>
{
};

TEST_P(EQSpectrumErrorTest, ConfigurationErrorsNameTheWidget)
{
    // The message is compared word for word, so a change of wording or spacing in the widget needs
    // the same change in the table.
    EXPECT_EQ(BuildError(GetParam().mElement), GetParam().mError);
}

// Removes one whole element, up to and including its "/>". The title has to be the element's first
// attribute, and the closing quote in the search keeps a title from matching a longer one. If the
// title is missing, erase throws std::out_of_range, so a renamed title cannot pass unnoticed.
std::string Without(std::string params, const std::string& title)
{
    const size_t at = params.find("<multiple_params title=\"" + title + "\"");
    const size_t end = params.find("/>", at);
    return params.erase(at, end + 2 - at);
}

// Changes the first occurrence only. If the text is not found, replace throws std::out_of_range
// instead of handing back the working configuration.
std::string Replace(std::string params, const std::string& from, const std::string& to)
{
    return params.replace(params.find(from), from.size(), to);
}

// Each row starts from the fixture's parameters and breaks one thing. The rows for missing
// attributes cut the attribute with its trailing space out of the text that EqXml writes, so they
// depend on its exact format. Streams are numbered from 1: with one stream, both 0 and 2 have
// nothing to bind to.
const EQSpectrumErrorCase kEQSpectrumErrorCases[] = {
    {"FeedbackTooFew",
     EQSpectrumFixture::EqXml("feedback", R"(nb-filter-feedbacks="3")",
                              EQSpectrumFixture::kFeedbackParams),
     "EQ: not enough stream/feedback parameters provided. nb-spectrum-streams = 1 . "
     "nb-filter-feedbacks = 3"},
    {"ForceEqTooFew",
     EQSpectrumFixture::EqXml("force-eq", R"(edited-band-param="1")",
                              Without(EQSpectrumFixture::kForceEqParams, "Bell Q")),
     "EQ: not enough spectrum stream + force EQ parameters provided."},
    {"ForceFilterTooFew",
     EQSpectrumFixture::EqXml("force-filter", R"(edited-band-param="1")",
                              Without(EQSpectrumFixture::kForceFilterParams, "Low Pass Resonance")),
     "EQ: not enough spectrum stream + force Filter parameters provided."},
    {"SimpleTooFew",
     EQSpectrumFixture::EqXml("simple-hp-lp", "",
                              Without(EQSpectrumFixture::kSimpleParams, "Low Pass Frequency")),
     "EQ: not enough spectrum stream + Hp Lp parameters provided."},
    {"Unnamed",
     EQSpectrumFixture::EqXml("simple-hp-lp", "",
                              std::string(EQSpectrumFixture::kSimpleParams) +
                                  R"(<multiple_params param="PLAIN"/>)"),
     "EQ: Each parameter must be named."},
    {"ForceEqUnknown",
     EQSpectrumFixture::EqXml("force-eq", "",
                              Replace(EQSpectrumFixture::kForceEqParams, "Edited_Band", "Edited")),
     "EQ: unknown parameter for force-eq mode."},
    {"ForceEqStreamWithoutNumber",
     EQSpectrumFixture::EqXml(
         "force-eq", "",
         Replace(EQSpectrumFixture::kForceEqParams, "Spectrum Stream 1", "Spectrum Stream x")),
     "EQ: unknown parameter for force-eq mode."},
    {"SimpleUnknown",
     EQSpectrumFixture::EqXml("simple-hp-lp", "",
                              std::string(EQSpectrumFixture::kSimpleParams) +
                                  R"(<multiple_params title="Edited_Band" param="PLAIN"/>)"),
     "EQ: unknown parameter for simple-hp-lp mode."},
    {"ForceFilterUnknown",
     EQSpectrumFixture::EqXml(
         "force-filter", "",
         Replace(EQSpectrumFixture::kForceFilterParams, "High Pass Resonance", "High Pass Q")),
     "EQ: unknown parameter for force-filter mode."},
    {"StreamOutsideTheCount",
     EQSpectrumFixture::EqXml(
         "simple-hp-lp", "",
         Replace(EQSpectrumFixture::kSimpleParams, "Spectrum Stream 1", "Spectrum Stream 2")),
     "EQ: parameter Spectrum Stream 2 has no stream to bind (nb-spectrum-streams = 1)"},
    {"StreamZero",
     EQSpectrumFixture::EqXml(
         "simple-hp-lp", "",
         Replace(EQSpectrumFixture::kSimpleParams, "Spectrum Stream 1", "Spectrum Stream 0")),
     "EQ: parameter Spectrum Stream 0 has no stream to bind (nb-spectrum-streams = 1)"},
    {"MissingStreams",
     Replace(EQSpectrumFixture::EqXml("feedback", "", EQSpectrumFixture::kFeedbackParams),
             R"(nb-spectrum-streams="1" )", ""),
     "EQ: Attribute (nb-spectrum-streams) required not defined"},
    {"MissingFeedbacks",
     EQSpectrumFixture::EqXml("feedback", "", EQSpectrumFixture::kFeedbackParams),
     "EQ: Attribute (nb-filter-feedbacks) required not defined"},
    {"MissingType",
     Replace(EQSpectrumFixture::EqXml("force-eq", "", EQSpectrumFixture::kForceEqParams),
             R"(filter-curve-type="force-eq" )", ""),
     "EQ: Attribute (filter-curve-type) required not defined"},
    {"FillPairOutsideTheFilters",
     EQSpectrumFixture::EqXml("feedback", R"(nb-filter-feedbacks="2" fill-between-filters="1,3")",
                              EQSpectrumFixture::kFeedbackParams),
     "EQ: Attribute fill-between-filters has value: 1,3. Should be two filter numbers from 1 to "
     "2"},
    {"FillPairNoNumbers",
     EQSpectrumFixture::EqXml("feedback", R"(nb-filter-feedbacks="2" fill-between-filters="a")",
                              EQSpectrumFixture::kFeedbackParams),
     "EQ: Attribute fill-between-filters has value: a. Should be two filter numbers from 1 to 2"},
    {"FillingAlphaTooBig",
     EQSpectrumFixture::EqXml("feedback",
                              R"(nb-filter-feedbacks="2" filter-use-filling-alpha-2="256")",
                              EQSpectrumFixture::kFeedbackParams),
     "attribute filter-use-filling-alpha-2 too big: 256 (max 255)"},
    {"SpectrumAttribute",
     EQSpectrumFixture::EqXml("simple-hp-lp", R"(frequency-axis="bark")",
                              EQSpectrumFixture::kSimpleParams),
     "EQ: Parameter frequency-axis has unknown value: bark. Can only be log or lin"},
    {"StreamThatIsNoData",
     EQSpectrumFixture::EqXml(
         "simple-hp-lp", "",
         Replace(EQSpectrumFixture::kSimpleParams, R"(param="STREAM")", R"(param="PLAIN")")),
     "Spectrum : PLAIN param must be a stream data."},
};

INSTANTIATE_TEST_SUITE_P(Cases, EQSpectrumErrorTest, ::testing::ValuesIn(kEQSpectrumErrorCases),
                         [](const ::testing::TestParamInfo<EQSpectrumErrorCase>& row)
                         { return row.param.mName; });

TEST_F(EQSpectrumTest, AnotherCurveTypeMakesNoWidget)
{
    // The builder reports the node it got nothing for.
    EXPECT_THAT(BuildError(EqXml("parametric", "", kSimpleParams)),
                ::testing::HasSubstr("Node not existing eq_spectrum"));
    // The builder stays usable after the error, and looking up the name gives a null pointer
    // rather than a half-made widget.
    EXPECT_EQ(mBuilder->Find("EQ"), nullptr);
}

TEST_F(EQSpectrumTest, AttributesHaveTheirDefaultsAndPerFilterNames)
{
    EQSpectrum& one = BuildForceEq();
    // The modes that compute their own curve have exactly one filter, and its attributes carry no
    // number.
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterCount(one), 1u);
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterColour(one, 0), juce::Colour(0xFFFFE4C4u));
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterThickness(one, 0), 4.0f);
    EXPECT_EQ(EQSpectrumTestAccess::GetFillingAlpha(one, 0), 0);
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterMinDb(one), -30.0f);
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterMaxDb(one), 20.0f);
    EXPECT_EQ(EQSpectrumTestAccess::GetLegendColour(one), juce::Colour(0xFFFFE4C4u));
    EXPECT_EQ(EQSpectrumTestAccess::GetFillColour(one), juce::Colour(0xFFFFE4C4u));
    EXPECT_EQ(EQSpectrumTestAccess::GetControlPointsColour(one), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(EQSpectrumTestAccess::GetSelectedPointFillColour(one), juce::Colour(0xFF555555u));
    EXPECT_EQ(EQSpectrumTestAccess::GetSelectedPointBorderColour(one), juce::Colour(0xFF555555u));
    EXPECT_FALSE(EQSpectrumTestAccess::IsRightClickControlEnabled(one));
    EXPECT_EQ(EQSpectrumTestAccess::GetPointStyle(one), EQSpectrum::kDoubleCircle);
    EXPECT_TRUE(EQSpectrumTestAccess::ResetsFrequency(one));
    EXPECT_TRUE(EQSpectrumTestAccess::GetFillPairs(one).empty());

    // Several filters: "-i" names; the thickness falls back on the plain name (node or style).
    mBuilder.reset();
    // The old builder goes first, then the widgets, and only then is a new builder made on the
    // same root. The reference "one" must not be used from here on.
    mRoot.DeleteAllSmartChildren();
    mBuilder = std::make_unique<ScreenUiBuilder>(mRoot, mModel);
    const std::unique_ptr<XmlDocument> style =
        ParseXmlString(R"(<predefined-style title="Thick" filter-curve-thickness="6" )"
                       R"(filter-curve-thickness-2="9"/>)");
    // The style belongs to the document held in "style", which stays in scope during the build
    // that uses it.
    mBuilder->GetShared().AddPredefinedStyle("Thick", style->mFirstNode);
    mBuilder->Build(
        "<gui>" +
        EqXml("feedback",
              R"(predefined-style="Thick" nb-filter-feedbacks="2" filter-curve-thickness-1="2" )"
              R"(filter-use-filling-alpha-1="128" filter-color="#FF000000" )"
              R"(point-style="simple-circle" reset-frequency="0" filter-min-db="-48" )"
              R"(filter-max-db="24")",
              kFeedbackParams) +
        "</gui>");
    // The cast is to a reference, so a widget of another type under this name throws std::bad_cast
    // and fails the test.
    auto& two = dynamic_cast<EQSpectrum&>(*mBuilder->Find("EQ"));
    // For the first filter, the numbered name on the node (2) wins over the plain name in the
    // style (6).
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterThickness(two, 0), 2.0f);
    // The node has neither a -2 name nor a plain one, so the plain name of the style gives 6. The
    // 9 in the style shows that its numbered names are passed over.
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterThickness(two, 1), 6.0f)
        << "the -2 name counts on the node only";
    EXPECT_EQ(EQSpectrumTestAccess::GetFillingAlpha(two, 0), 128);
    EXPECT_EQ(EQSpectrumTestAccess::GetFillingAlpha(two, 1), 0);
    // Thickness and colour differ here: the thickness falls back on the plain name, but the colour
    // goes straight to its default, although the node sets a plain black.
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterColour(two, 0), juce::Colour(0xFFFFE4C4u))
        << "the plain colour is not read";
    EXPECT_EQ(EQSpectrumTestAccess::GetPointStyle(two), EQSpectrum::kSimpleCircle);
    EXPECT_FALSE(EQSpectrumTestAccess::ResetsFrequency(two));
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterMinDb(two), -48.0f);
    EXPECT_EQ(EQSpectrumTestAccess::GetFilterMaxDb(two), 24.0f);
}
} // namespace
} // namespace Kestavo::ScreensTest
