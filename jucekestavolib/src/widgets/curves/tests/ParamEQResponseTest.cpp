/*
 * Checks the arithmetic behind a parametric equaliser's plot: value scales, filter magnitudes,
 * pixel positions, curve paths and axis labels. Most tests take a response of a given size from
 * Plot(), set fields of its bands, call ComputeCoefficients() and then read magnitudes, or call
 * BuildCurvePaths() as well and read the paths. The coefficients have to be computed after the
 * bands change and before the paths are built. Filter magnitudes are compared with an independent
 * analog formula, the rest with numbers worked out by hand.
 */
#include "widgets/curves/ParamEQResponse.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace Kestavo
{
namespace
{
using JuceKestavoLib::ParamEQBandKind;
using JuceKestavoLib::ParamEQPlotConstants;
using JuceKestavoLib::ParamEQResponse;

constexpr double kPi = 3.14159265358979323846;

// The five-band editor's plot on a component of width x height.
ParamEQResponse Plot(int32_t width, int32_t height, bool invertedQ = false)
{
    // The plot is one pixel smaller than the component each way, so 501 x 121 gives 500 x 120. The
    // constants go in through the constructor, so the flag is set before the response is made.
    ParamEQPlotConstants constants;
    constants.mInvertedQ = invertedQ;
    ParamEQResponse response(constants);
    response.SetSize(width, height);
    return response;
}

// The normalized frequency value whose table interpolation gives f (within the table).
float ValueOfFrequency(float f)
{
    // Finds the interval that holds f and divides its index plus the fraction by the ten
    // intervals. For 75.0525, half way between the first points 20 and 130.105, this is (0 + 0.5)
    // / 10 = 0.05.
    const auto& table = ParamEQResponse::kFrequencies;
    for (size_t i = 0; i + 1 < table.size(); ++i)
    {
        // Both ends count. A frequency equal to an inner table point is found in the lower
        // interval with fraction 1, which gives the same value as fraction 0 in the next: 130.105
        // gives 0.1.
        if (f >= table[i] && f <= table[i + 1])
        {
            return (static_cast<float>(i) + (f - table[i]) / (table[i + 1] - table[i])) / 10.0f;
        }
    }
    // Outside the table the result is 0, the same as for the lowest frequency, so callers must
    // pass a frequency the table covers.
    return 0.0f;
}

// The analog prototype of each band evaluated at the warped frequency: the bilinear transform
// maps p = j tan(pi f / fs) / tan(pi f0 / fs) onto the digital filter's response exactly.
double ReferenceMagnitude(ParamEQBandKind kind, double f0, double decibels, double q, double f)
{
    if (decibels == 0.0)
    {
        return 1.0;
    }
    // V is taken from the size of the gain, so it is never below 1. A cut is the reciprocal of the
    // equal boost: 20 dB gives V = 10, and -20 dB gives 1 / 10 at the same place.
    const double V = std::pow(10.0, std::fabs(decibels) / 20.0);
    // At f = f0 the two tangents cancel and p is exactly j.
    const std::complex<double> p(0.0, std::tan(kPi * f / 44100.0) / std::tan(kPi * f0 / 44100.0));
    const double root2 = std::sqrt(2.0);
    std::complex<double> numerator;
    std::complex<double> denominator;
    switch (kind)
    {
        case ParamEQBandKind::LowShelf:
            // At 0 Hz p is 0 and the quotient is V. Far above f0 the p * p terms dominate and it
            // tends to 1.
            numerator = V + std::sqrt(2.0 * V) * p + p * p;
            denominator = 1.0 + root2 * p + p * p;
            break;
        case ParamEQBandKind::HighShelf:
            // The mirror image of the low shelf: 1 at 0 Hz, and V where p * p dominates.
            numerator = 1.0 + std::sqrt(2.0 * V) * p + V * p * p;
            denominator = 1.0 + root2 * p + p * p;
            break;
        case ParamEQBandKind::Peak:
            // With p = j the 1 and p * p cancel in both terms, leaving (V / q) / (1 / q) = V at
            // the centre whatever q is.
            numerator = 1.0 + (V / q) * p + p * p;
            denominator = 1.0 + p / q + p * p;
            break;
    }
    const double boost = std::abs(numerator) / std::abs(denominator);
    return decibels > 0.0 ? boost : 1.0 / boost;
}

TEST(ParamEQResponseTest, TheFiveBandAxisSpansTheWholeTable)
{
    const ParamEQResponse response = Plot(501, 121);
    EXPECT_EQ(response.GetAxisRatio(), 1666);
    // The low end is the index of the last table point not above the axis minimum. The axis starts
    // at 12 Hz and the table at 20, so there is none and it is -1. The steps are 10 - (-1) - 1 =
    // 10.
    EXPECT_EQ(response.GetSpanLow(), -1);
    EXPECT_EQ(response.GetSpanHigh(), 10);
    EXPECT_EQ(response.GetSpanSteps(), 10);
    EXPECT_EQ(response.GetPlotWidth(), 500);
    EXPECT_EQ(response.GetPlotHeight(), 120);
    EXPECT_NEAR(response.GetQScale(), 0.9500717, 1e-7);
}

struct FrequencyCase
{
    float mValue;
    float mHz;
};

class NormalizedFrequencyTest : public ::testing::TestWithParam<FrequencyCase>
{
};

TEST_P(NormalizedFrequencyTest, InterpolatesTheTable)
{
    const ParamEQResponse response = Plot(501, 121);
    // The tolerance grows with the frequency, because float precision does: 0.02 Hz at 20000 but
    // 0.00002 Hz at 20.
    EXPECT_NEAR(response.NormalizedToFrequency(GetParam().mValue), GetParam().mHz,
                GetParam().mHz * 1e-6f);
}

// 0.05 is half way through the first interval: (20 + 130.105) / 2 = 75.0525. Values beyond 0 and 1
// stay at the table's ends and a NaN takes the low end. The largest float below 1 checks that the
// last interval is not overrun.
INSTANTIATE_TEST_SUITE_P(
    Values, NormalizedFrequencyTest,
    ::testing::Values(FrequencyCase{0.0f, 20.0f}, FrequencyCase{0.05f, 75.0525f},
                      FrequencyCase{0.5f, 2018.0f}, FrequencyCase{1.0f, 20000.0f},
                      FrequencyCase{1.5f, 20000.0f}, FrequencyCase{-0.1f, 20.0f},
                      FrequencyCase{std::numeric_limits<float>::quiet_NaN(), 20.0f},
                      FrequencyCase{0.99999994f, 20000.0f}, FrequencyCase{0.1f, 130.105f}));

struct PixelCase
{
    double mHz;
    double mX;
};

class FrequencyPixelTest : public ::testing::TestWithParam<PixelCase>
{
};

TEST_P(FrequencyPixelTest, FloorsTheLogarithmicPosition)
{
    // A plot 500 pixels wide (right margin 1).
    const ParamEQResponse response = Plot(501, 121);
    // Exact equality is fair here, because the position is floored to a whole pixel.
    EXPECT_EQ(response.FrequencyToX(GetParam().mHz), GetParam().mX);
}

// The position is 500 x ln(f / 12) / ln(1666): 20 Hz gives 34.4 and so 34, 1000 Hz gives 298.1 and
// so 298. Frequencies of zero or below, which have no logarithm, go to the left edge, and 20000
// stays at the right one.
INSTANTIATE_TEST_SUITE_P(Values, FrequencyPixelTest,
                         ::testing::Values(PixelCase{20.0, 34.0}, PixelCase{1000.0, 298.0},
                                           PixelCase{20000.0, 500.0}, PixelCase{12.0, 0.0},
                                           PixelCase{19992.0, 500.0}, PixelCase{0.0, 0.0},
                                           PixelCase{-5.0, 0.0}));

TEST(ParamEQResponseTest, PixelsGoBackToBandValues)
{
    const ParamEQResponse response = Plot(501, 121);
    const double x = response.BandValueToX(0.5f, 2);
    EXPECT_EQ(x, response.FrequencyToX(2018.0));
    // FrequencyToX() floors, so going back can miss by up to one pixel. The tolerance is therefore
    // what one pixel is worth at this place.
    const double pixelWorth = response.XToBandValue(x + 1.0, 2) - response.XToBandValue(x, 2);
    EXPECT_GT(pixelWorth, 0.0);
    EXPECT_NEAR(response.XToBandValue(x, 2), 0.5, pixelWorth);
    // Every pixel of the axis maps back into its own pixel.
    for (int32_t pixel = 40; pixel < 500; pixel += 23)
    {
        const auto value = static_cast<float>(response.XToBandValue(pixel, 1));
        EXPECT_NEAR(response.BandValueToX(value, 1), pixel, 1.0) << pixel;
    }
    EXPECT_EQ(response.XToBandValue(0.0, 1), 0.0) << "below the table's first point";
    // The right edge is 12 x 1666 = 19992 Hz, just below the table's last point.
    EXPECT_NEAR(response.XToBandValue(500.0, 1), 1.0, 2e-4);
    // Past the right edge the value is held at 1, and a NaN position gives 0.
    EXPECT_EQ(response.XToBandValue(501.0, 1), 1.0);
    EXPECT_EQ(response.XToBandValue(std::numeric_limits<double>::quiet_NaN(), 1), 0.0);
    // Without a plot width nothing is divided by it.
    EXPECT_EQ(Plot(1, 121).XToBandValue(30.0, 1), 0.0);
}

TEST(ParamEQResponseTest, ABandRangeMapsTheScaleOntoIt)
{
    ParamEQResponse response = Plot(501, 121);
    // A band's own range stretches the 0 to 1 scale over these limits instead of over the table.
    response.GetBand(3).mRangeMin = 100.0f;
    response.GetBand(3).mRangeMax = 1000.0f;
    EXPECT_FLOAT_EQ(response.BandFrequency(3, 0.0f), 100.0f);
    EXPECT_FLOAT_EQ(response.BandFrequency(3, 1.0f), 1000.0f);
    // Band 0's default range is the table's own; band 1 has none.
    EXPECT_FLOAT_EQ(response.BandFrequency(0, 0.37f), response.NormalizedToFrequency(0.37f));
    EXPECT_FLOAT_EQ(response.BandFrequency(1, 0.37f), response.NormalizedToFrequency(0.37f));
    // The inverse lands inside the range as well.
    const double x = response.FrequencyToX(500.0);
    const auto value = static_cast<float>(response.XToBandValue(x, 3));
    // The x was floored, and near 500 Hz one pixel is worth about 500 x (1666^(1 / 500) - 1) = 7.5
    // Hz, so 10 Hz covers the loss.
    EXPECT_NEAR(response.BandFrequency(3, value), 500.0f, 10.0f);
    // A range whose maximum is not above its minimum does not count.
    response.GetBand(3).mRangeMax = 100.0f;
    // With the maximum equal to the minimum, the band falls back to the table, whose top is 20000.
    EXPECT_FLOAT_EQ(response.BandFrequency(3, 1.0f), 20000.0f);
}

TEST(ParamEQResponseTest, GainsAndQsComeFromTheirTables)
{
    // Half way between the amplitudes 0.1 at 0 and 1 at 0.5.
    EXPECT_FLOAT_EQ(ParamEQResponse::GainAmplitude(0.25f), 0.55f);
    // The interpolation is done on amplitudes and converted afterwards: 20 log10(0.55) = -5.19.
    // Interpolating decibels would give -10 here.
    EXPECT_NEAR(ParamEQResponse::GainDecibels(0.25f), -5.19f, 0.005f);
    EXPECT_EQ(ParamEQResponse::GainDecibels(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(ParamEQResponse::GainDecibels(0.0f), -20.0f);
    EXPECT_FLOAT_EQ(ParamEQResponse::GainDecibels(1.0f), 20.0f);
    EXPECT_FLOAT_EQ(ParamEQResponse::GainAmplitude(-1.0f), 0.1f);
    // A NaN is taken as the lowest gain, like a value below 0.
    EXPECT_FLOAT_EQ(ParamEQResponse::GainAmplitude(std::numeric_limits<float>::quiet_NaN()), 0.1f);
    EXPECT_NEAR(Plot(501, 121).PeakQ(0.0f), 0.9500717, 1e-6);
    // Inverted, the value 0 gives the narrow end: 20 x 0.9500717 = 19.001.
    EXPECT_NEAR(Plot(501, 121, true).PeakQ(0.0f), 19.001, 1e-3);
    EXPECT_NEAR(Plot(501, 121).PeakQ(0.5f), 6.0 * 0.9500717, 1e-6) << "half way from 4 to 8";
}

struct MagnitudeCase
{
    // Becomes the suffix of the test's name, so it must be unique among the rows and made of
    // letters, digits or underscores.
    const char* mName;
    size_t mBand;
    float mFrequency; // Hz, through the normalized scale
    float mGain;      // normalized
    float mQ;         // normalized
};

class BandMagnitudeTest : public ::testing::TestWithParam<MagnitudeCase>
{
};

// Sets up one band and compares its magnitude with ReferenceMagnitude() over the audible range. As
// it is the only band enabled, the total has to give the same numbers.
TEST_P(BandMagnitudeTest, MatchesTheWarpedAnalogPrototype)
{
    const MagnitudeCase& c = GetParam();
    ParamEQResponse response = Plot(501, 121);
    JuceKestavoLib::ParamEQBand& band = response.GetBand(c.mBand);
    band.mFrequency = ValueOfFrequency(c.mFrequency);
    band.mGain = c.mGain;
    band.mQ = c.mQ;
    // Needed for the total. GetBandMagnitude() answers for a disabled band too.
    band.mEnabled = 1;
    response.ComputeCoefficients();
    // Read back from the response instead of using c.mFrequency, so that rounding in the float
    // scale and a band's own range affect both sides alike.
    const double f0 = response.BandFrequency(c.mBand, band.mFrequency);
    const double decibels = ParamEQResponse::GainDecibels(c.mGain);
    const double q = response.PeakQ(c.mQ);
    const ParamEQBandKind kind = response.GetConstants().mKinds[c.mBand];
    // The top frequency stays below 22050 Hz, half the sample rate, where the tangent in the
    // reference has its pole.
    for (const double f : {5.0, 30.0, 100.0, 440.0, 1000.0, 2500.0, 7000.0, 15000.0, 21000.0})
    {
        const double expected = ReferenceMagnitude(kind, f0, decibels, q, f);
        EXPECT_NEAR(response.GetBandMagnitude(c.mBand, f), expected, expected * 1e-7) << f;
        EXPECT_NEAR(response.GetTotalMagnitude(f), expected, expected * 1e-7) << f;
    }
}

// Boosts and cuts for each kind of band. The reference ignores q for shelves, so their mQ must
// make no difference. Flat has the gain 0.5, which is 0 dB and has to give 1.
INSTANTIATE_TEST_SUITE_P(Bands, BandMagnitudeTest,
                         ::testing::Values(MagnitudeCase{"LowShelfBoost", 0, 200.0f, 1.0f, 0.5f},
                                           MagnitudeCase{"LowShelfCut", 0, 200.0f, 0.2f, 0.5f},
                                           MagnitudeCase{"PeakBoostNarrow", 1, 1000.0f, 0.9f, 0.9f},
                                           MagnitudeCase{"PeakCutWide", 2, 3000.0f, 0.1f, 0.0f},
                                           MagnitudeCase{"PeakBoostHigh", 3, 12000.0f, 0.7f, 0.3f},
                                           MagnitudeCase{"HighShelfBoost", 4, 5000.0f, 0.8f, 0.5f},
                                           MagnitudeCase{"HighShelfCut", 4, 5000.0f, 0.05f, 0.5f},
                                           MagnitudeCase{"Flat", 2, 800.0f, 0.5f, 0.5f}),
                         [](const ::testing::TestParamInfo<MagnitudeCase>& row)
                         { return std::string(row.param.mName); });

TEST(ParamEQResponseTest, TwentyDecibelsReachTenAtTheBandsOwnPlace)
{
    ParamEQResponse response = Plot(501, 121);
    response.GetBand(2).mFrequency = ValueOfFrequency(1000.0f);
    response.GetBand(2).mGain = 1.0f;
    response.ComputeCoefficients();
    // The tolerance allows for the centre passing through the float frequency scale, which can
    // leave it slightly off 1000 Hz.
    EXPECT_NEAR(response.GetBandMagnitude(2, 1000.0), 10.0, 0.01);
    response.GetBand(2).mGain = 0.0f;
    response.ComputeCoefficients();
    EXPECT_NEAR(response.GetBandMagnitude(2, 1000.0), 0.1, 0.0001);

    response.GetBand(0).mGain = 1.0f;
    response.GetBand(4).mGain = 1.0f;
    response.ComputeCoefficients();
    // Shelves reach their full gain at one end of the spectrum and 1 at the other: the low shelf
    // at 0 Hz, the high shelf at 22050 Hz, half the sample rate.
    EXPECT_NEAR(response.GetBandMagnitude(0, 0.0), 10.0, 1e-6);
    EXPECT_NEAR(response.GetBandMagnitude(0, 22050.0), 1.0, 1e-6);
    EXPECT_NEAR(response.GetBandMagnitude(4, 0.0), 1.0, 1e-6);
    EXPECT_NEAR(response.GetBandMagnitude(4, 22050.0), 10.0, 1e-6);

    // No band enabled: unity everywhere; enabled bands multiply in.
    for (const double f : {0.0, 50.0, 1000.0, 22050.0})
    {
        // The three bands raised above still have no effect on the total, because none of them is
        // enabled.
        EXPECT_EQ(response.GetTotalMagnitude(f), 1.0) << f;
    }
    response.GetBand(0).mEnabled = 1;
    response.GetBand(2).mEnabled = 1;
    // Magnitudes are linear factors, so bands combine by multiplication and not by addition.
    EXPECT_NEAR(response.GetTotalMagnitude(300.0),
                response.GetBandMagnitude(0, 300.0) * response.GetBandMagnitude(2, 300.0), 1e-12);
}

struct LevelCase
{
    double mDecibels;
    float mY;
};

class LevelPixelTest : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P(LevelPixelTest, ClampsToThePlot)
{
    EXPECT_FLOAT_EQ(Plot(501, 121).LevelToY(GetParam().mDecibels), GetParam().mY);
}

// 120 pixels cover -30 to +30 dB, 2 pixels per dB around the middle at 61, so 20 dB gives 61 - 40
// = 21. Levels beyond that, infinities included, stop at 1 and 121, and a NaN lands in the middle.
INSTANTIATE_TEST_SUITE_P(
    Values, LevelPixelTest,
    ::testing::Values(LevelCase{20.0, 21.0f}, LevelCase{30.0, 1.0f}, LevelCase{45.0, 1.0f},
                      LevelCase{-30.0, 121.0f}, LevelCase{-80.0, 121.0f}, LevelCase{0.0, 61.0f},
                      LevelCase{std::numeric_limits<double>::infinity(), 1.0f},
                      LevelCase{-std::numeric_limits<double>::infinity(), 121.0f},
                      LevelCase{std::numeric_limits<double>::quiet_NaN(), 61.0f}));

// The path's elements as (type, x, y), close as type 4.
std::vector<std::vector<float>> Elements(const juce::Path& path)
{
    // Keeps the first coordinate pair of an element, which is enough for paths made of straight
    // lines. For a close element the callers compare just the type.
    std::vector<std::vector<float>> elements;
    juce::Path::Iterator it(path);
    while (it.next())
    {
        elements.push_back({static_cast<float>(it.elementType), it.x1, it.y1});
    }
    return elements;
}

TEST(ParamEQResponseTest, AFlatResponseIsALineAtTheMiddle)
{
    ParamEQResponse response = Plot(201, 121);
    response.ComputeCoefficients();
    response.BuildCurvePaths();
    const auto curve = Elements(response.GetCurvePath());
    const auto fill = Elements(response.GetFillPath());
    // Columns 1 .. 199 (e = 200 - 0.5).
    ASSERT_EQ(curve.size(), 200u);
    // The curve's middle is 1 + 120 / 2 = 61, while the fill is closed along 60, half the plot
    // height. A flat response therefore fills a strip one pixel high.
    EXPECT_EQ(curve.front(), (std::vector<float>{0.0f, 0.0f, 61.0f}));
    for (size_t i = 1; i < curve.size(); ++i)
    {
        EXPECT_EQ(curve[i], (std::vector<float>{1.0f, static_cast<float>(i), 61.0f})) << i;
    }
    // The start on the base line, the curve's start, its 199 columns, two points at the right edge
    // and the close: 204 elements.
    ASSERT_EQ(fill.size(), 1u + 1u + 199u + 2u + 1u);
    EXPECT_EQ(fill.front(), (std::vector<float>{0.0f, 0.0f, 60.0f}));
    EXPECT_EQ(fill[1], (std::vector<float>{1.0f, 0.0f, 61.0f}));
    // The fill runs on to x = 201, the component's width, past the last sampled column at 199.
    EXPECT_EQ(fill[fill.size() - 3], (std::vector<float>{1.0f, 201.0f, 61.0f}));
    EXPECT_EQ(fill[fill.size() - 2], (std::vector<float>{1.0f, 201.0f, 60.0f}));
    EXPECT_EQ(fill.back()[0], static_cast<float>(juce::Path::Iterator::closePath));
    EXPECT_EQ(response.GetFillPath().getBounds(),
              juce::Rectangle<float>(0.0f, 60.0f, 201.0f, 1.0f));

    // Every band enabled at 0 dB draws the same two paths.
    ParamEQResponse enabled = Plot(201, 121);
    for (size_t k = 0; k < enabled.GetBandCount(); ++k)
    {
        enabled.GetBand(k).mEnabled = 1;
        enabled.GetBand(k).mGain = 0.5f;
        // Spreads the bands from 0.2 upwards in steps of 0.1. At 0 dB their places must not
        // matter.
        enabled.GetBand(k).mFrequency = 0.1f * static_cast<float>(k + 2);
    }
    enabled.ComputeCoefficients();
    enabled.BuildCurvePaths();
    // The paths are compared element by element without a tolerance, so an enabled band at 0 dB
    // may not shift a point by even a rounding error.
    EXPECT_TRUE(enabled.GetCurvePath() == response.GetCurvePath());
    EXPECT_TRUE(enabled.GetFillPath() == response.GetFillPath());
}

// Widths 0, 1 and 2 leave no column between the edges. The curve is then a bare starting point and
// the fill runs along its base line, at 40 / 2 = 20, to the right edge and closes.
TEST(ParamEQResponseTest, ANarrowComponentHasNoSamples)
{
    for (const int32_t width : {0, 1, 2})
    {
        ParamEQResponse response = Plot(width, 41);
        response.ComputeCoefficients();
        response.BuildCurvePaths();
        const auto curve = Elements(response.GetCurvePath());
        const auto fill = Elements(response.GetFillPath());
        ASSERT_EQ(curve.size(), 1u) << width;
        EXPECT_EQ(curve[0][0], static_cast<float>(juce::Path::Iterator::startNewSubPath));
        ASSERT_EQ(fill.size(), 3u) << width;
        EXPECT_EQ(fill[0], (std::vector<float>{0.0f, 0.0f, 20.0f}));
        EXPECT_EQ(fill[1], (std::vector<float>{1.0f, static_cast<float>(width), 20.0f}));
        EXPECT_EQ(fill[2][0], static_cast<float>(juce::Path::Iterator::closePath));
    }
}

TEST(ParamEQResponseTest, APeakDrawsItsLevelAtItsColumn)
{
    ParamEQResponse response = Plot(501, 121);
    response.GetBand(2).mFrequency = ValueOfFrequency(1000.0f);
    response.GetBand(2).mGain = 1.0f;
    response.GetBand(2).mQ = 0.2f;
    response.GetBand(2).mEnabled = 1;
    response.ComputeCoefficients();
    response.BuildCurvePaths();
    const auto curve = Elements(response.GetCurvePath());
    // The curve has one element per column starting at x = 0, so the pixel column serves directly
    // as an index, here 298.
    const auto column = static_cast<size_t>(response.FrequencyToX(1000.0));
    // Five sixths of the way up (+20 dB of +-30), a little lower after the smoothing.
    EXPECT_NEAR(curve[column][2], 21.0f, 1.0f);
    // Smoothing averages the peak with its lower neighbours, and lower means a larger y. The point
    // may therefore lie below 21, but not above it.
    EXPECT_GT(curve[column][2], 21.0f - 0.001f);
    EXPECT_NEAR(curve[1][2], 61.0f, 0.5f) << "far below the band";
    EXPECT_NEAR(curve.back()[2], 61.0f, 0.5f);
}

// Inner values become the mean of five neighbours, or of three next to an end: (0 + 3 + 6) / 3 =
// 3, (0 + 3 + 6 + 30 + 6) / 5 = 9, (3 + 6 + 30 + 6 + 3) / 5 = 9.6. The means use the input, not
// values already smoothed. Inputs of fewer than three values come back unchanged.
TEST(ParamEQResponseTest, SmoothingKeepsTheEndsAndAveragesInside)
{
    const std::vector<float> input{0.0f, 3.0f, 6.0f, 30.0f, 6.0f, 3.0f, 9.0f};
    const std::vector<float> smoothed = ParamEQResponse::SmoothValues(input);
    ASSERT_EQ(smoothed.size(), input.size());
    EXPECT_EQ(smoothed[0], 0.0f);
    EXPECT_FLOAT_EQ(smoothed[1], 3.0f);
    EXPECT_FLOAT_EQ(smoothed[2], 9.0f);
    EXPECT_FLOAT_EQ(smoothed[3], 9.6f);
    EXPECT_FLOAT_EQ(smoothed[4], 10.8f);
    EXPECT_FLOAT_EQ(smoothed[5], 6.0f);
    EXPECT_EQ(smoothed[6], 9.0f);
    EXPECT_TRUE(ParamEQResponse::SmoothValues({}).empty());
    EXPECT_EQ(ParamEQResponse::SmoothValues({4.0f}), std::vector<float>{4.0f});
    EXPECT_EQ(ParamEQResponse::SmoothValues({4.0f, 8.0f}), (std::vector<float>{4.0f, 8.0f}));
}

struct LabelCase
{
    double mValue;
    const char* mText;
};

class FormatFrequencyTest : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(FormatFrequencyTest, CutsToOneDecimal)
{
    EXPECT_EQ(ParamEQResponse::FormatFrequency(GetParam().mValue).toStdString(), GetParam().mText);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatFrequencyTest,
                         ::testing::Values(LabelCase{12.0, "12"}, LabelCase{142.26, "142.2"},
                                           LabelCase{1000.0, "1K"}, LabelCase{1686.5, "1.6K"},
                                           LabelCase{19992.0, "19.9K"}, LabelCase{20000.0, "20K"},
                                           LabelCase{-15.0, "-15"}, LabelCase{7.5, "7.5"},
                                           LabelCase{0.0, "0"}, LabelCase{-20.0, "-20"},
                                           LabelCase{40.0, "40"}));

TEST(ParamEQResponseTest, AnAxisWithoutTwoTablePointsIsRefused)
{
    // The pairs include a minimum of 0, an empty range, a reversed one and ranges that hold too
    // few table points. {20, 130} ends just short of the second point at 130.105, so it holds 20
    // alone.
    for (const auto& [low, high] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 20000}, {20, 20}, {20, 130}, {12, 20}, {12000, 20000}, {500, 100}})
    {
        ParamEQPlotConstants constants;
        constants.mMinFrequency = low;
        constants.mMaxFrequency = high;
        EXPECT_THROW(ParamEQResponse response(constants), std::invalid_argument)
            << low << " " << high;
    }
    ParamEQPlotConstants constants;
    constants.mMinFrequency = 20;
    constants.mMaxFrequency = 20000;
    const ParamEQResponse response(constants);
    // A minimum of exactly 20 makes the first table point the low end, so there is one step fewer
    // than on the axis from 12 Hz.
    EXPECT_EQ(response.GetSpanLow(), 0);
    EXPECT_EQ(response.GetSpanSteps(), 9);
    // The value 0 stands for the table point after the low end, here the second one at 130.105.
    // One of the nine steps further is the third, at about 319.81.
    EXPECT_NEAR(response.NormalizedToFrequency(0.0f), 130.105f, 1e-3f);
    EXPECT_NEAR(response.NormalizedToFrequency(1.0f / 9.0f), 319.81f, 1e-2f);
}
} // namespace
} // namespace Kestavo
