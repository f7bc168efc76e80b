/*
 * Models a parametric EQ display: normalized band values become frequencies, gains and biquad
 * coefficients, and those become a curve path and a fill path in component pixels. Bands are
 * edited in place through GetBand, so ComputeCoefficients has to run after a change and before
 * BuildCurvePaths, which reads the stored coefficients and the size given to SetSize. The
 * constructor fixes the axis ratio and the span of table points, mLow + 1 to mHigh, on which the
 * frequency mapping rests in both directions. A change to BandFrequency or FrequencyToX needs its
 * mirror in XToBandValue.
 */
#include "widgets/curves/ParamEQResponse.h"

#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;
// The frequency table's first and last points, whose integer quotient (1000) scales the Q table.
constexpr int32_t kTableRatio = 20000 / 20;

// Interpolates a table at s = (size - 1) x value for 0 <= value < 1; the ends outside.
template <size_t N> float Interpolated(const std::array<float, N>& table, float value)
{
    if (value >= 1.0f)
    {
        return table[N - 1];
    }
    // The negated test also catches NaN, which would otherwise reach the cast to an index.
    if (!(value >= 0.0f))
    {
        return table[0];
    }
    // With the 19 gain points a value of 0.75 gives s = 13.5, so i = 13 and t = 0.5, and the
    // result lies halfway between 5 and 6, at 5.5.
    const float s = static_cast<float>(N - 1) * value;
    const auto i = static_cast<size_t>(s);
    // Keeps table[i + 1] inside the array however the product above was rounded.
    if (i >= N - 1)
    {
        return table[N - 1];
    }
    const float t = s - static_cast<float>(i);
    return (1.0f - t) * table[i] + t * table[i + 1];
}
} // namespace

ParamEQResponse::ParamEQResponse(const ParamEQPlotConstants& constants)
    : mConstants(constants)
    , mBands(constants.mKinds.size())
    , mCoefficients(constants.mKinds.size())
{
    // A minimum of at least 1 also keeps the integer division below from dividing by zero.
    if (mConstants.mMinFrequency < 1 || mConstants.mMaxFrequency <= mConstants.mMinFrequency)
    {
        throw std::invalid_argument("ParamEQResponse: the axis needs 1 <= min < max");
    }
    // The quotient is truncated: 20000 / 12 gives 1666. FrequencyToX, XToBandValue and the curve's
    // columns share this value, so they agree on where a frequency lies.
    mRatio = mConstants.mMaxFrequency / mConstants.mMinFrequency;
    mLow = -1;
    mHigh = -1;
    // The table ascends, so the last hit wins: mLow is the last point at or below the minimum, -1
    // when there is none, and mHigh the last at or below the maximum. An axis of 100 to 10000
    // gives mLow = 0 and mHigh = 8, so points 1 to 8 span 7 steps.
    for (size_t i = 0; i < kFrequencies.size(); ++i)
    {
        if (kFrequencies[i] <= static_cast<float>(mConstants.mMinFrequency))
        {
            mLow = static_cast<int32_t>(i);
        }
        if (kFrequencies[i] <= static_cast<float>(mConstants.mMaxFrequency))
        {
            mHigh = static_cast<int32_t>(i);
        }
    }
    mSteps = mHigh - mLow - 1;
    // A ratio of 1 would make the logarithm that FrequencyToX divides by zero.
    if (mSteps < 1 || mRatio < 2)
    {
        throw std::invalid_argument(
            "ParamEQResponse: the axis must hold two frequency table points and a ratio of 2");
    }
    // A ratio of 1000 gives exponent 0 and scale 1; the default axis, with ratio 1666, gives about
    // 0.95.
    mQScale = std::pow(2.0, 1.0 - std::log10(static_cast<double>(mRatio)) /
                                      std::log10(static_cast<double>(kTableRatio)));
    if (!mBands.empty())
    {
        // The low band's default range is the table's own, the others have none.
        mBands[0].mRangeMin = 20.0f;
        mBands[0].mRangeMax = 20000.0f;
    }
}

void ParamEQResponse::SetSize(int32_t width, int32_t height)
{
    mWidth = width;
    mHeight = height;
}

// Walks the table span in equal steps of n, linear between neighbouring points. On the default
// axis n = 0.45 gives s = 4.5, halfway between 1204.197 and 2018, about 1611.1 Hz. At 1 the answer
// is the axis maximum itself, which need not be a table point.
float ParamEQResponse::NormalizedToFrequency(float n) const
{
    if (n >= 1.0f)
    {
        return static_cast<float>(mConstants.mMaxFrequency);
    }
    const auto first = static_cast<size_t>(mLow + 1);
    if (!(n >= 0.0f))
    {
        return kFrequencies[first];
    }
    const float s = static_cast<float>(mSteps) * n;
    auto i = static_cast<int32_t>(s);
    float t = s - static_cast<float>(i);
    // Holds the index on the last segment, at its upper end, so that the read of point i + 1 never
    // passes mHigh.
    if (i >= mSteps)
    {
        i = mSteps - 1;
        t = 1.0f;
    }
    return (1.0f - t) * kFrequencies[first + static_cast<size_t>(i)] +
           t * kFrequencies[first + static_cast<size_t>(i) + 1];
}

// A band with a range takes the position of the table frequency between 20 and 20000 Hz and
// carries it over linearly: a range of 100 to 300 Hz turns 10010 Hz, the middle, into 200 Hz. An
// index beyond the bands throws std::out_of_range.
float ParamEQResponse::BandFrequency(size_t k, float n) const
{
    const ParamEQBand& band = mBands.at(k);
    const float f0 = NormalizedToFrequency(n);
    if (!band.HasRange())
    {
        return f0;
    }
    const float t = std::clamp(
        (f0 - kFrequencies.front()) / (kFrequencies.back() - kFrequencies.front()), 0.0f, 1.0f);
    return (1.0f - t) * band.mRangeMin + t * band.mRangeMax;
}

double ParamEQResponse::FrequencyToX(double frequency) const
{
    const auto left = static_cast<double>(mConstants.mLeft);
    // Guards the logarithm, and catches NaN through the negated comparison.
    if (!(frequency > 0.0) || !std::isfinite(frequency))
    {
        return left;
    }
    // With a minimum of 20, ratio 1000, left 0 and width 300, 300 Hz gives 300 x ln 15 / ln 1000 =
    // 117.6, hence column 117.
    const auto width = static_cast<double>(GetPlotWidth());
    return std::floor(left + width * std::log(frequency / mConstants.mMinFrequency) /
                                 std::log(static_cast<double>(mRatio)));
}

double ParamEQResponse::BandValueToX(float n, size_t k) const
{
    return FrequencyToX(static_cast<double>(BandFrequency(k, n)));
}

// Undoes the mapping in reverse order: pixel to frequency, then out of the band's range back onto
// the table scale, then to a position among the span's points.
double ParamEQResponse::XToBandValue(double x, size_t k) const
{
    const int32_t width = GetPlotWidth();
    // The width is a divisor below, so a component without a plot area has to leave here.
    if (width <= 0 || !std::isfinite(x))
    {
        return 0.0;
    }
    auto f = static_cast<float>(mConstants.mMinFrequency *
                                std::pow(10.0, std::log10(static_cast<double>(mRatio)) *
                                                   (std::trunc(x) - mConstants.mLeft) /
                                                   static_cast<double>(width)));
    const ParamEQBand& band = mBands.at(k);
    // The mirror of the step in BandFrequency; the clamp sends pixels outside the band's range to
    // the ends of the table.
    if (band.HasRange())
    {
        const float t =
            std::clamp((f - band.mRangeMin) / (band.mRangeMax - band.mRangeMin), 0.0f, 1.0f);
        f = (1.0f - t) * kFrequencies.front() + t * kFrequencies.back();
    }
    int32_t l = mHigh;
    // Searches downwards for the last point not above f. NaN fails the comparisons too, so it runs
    // down to mLow and answers 0, as does a frequency below the span's first point.
    while (l > mLow && !(f >= kFrequencies[static_cast<size_t>(l)]))
    {
        --l;
    }
    if (l <= mLow)
    {
        return 0.0;
    }
    if (l == mHigh)
    {
        return 1.0;
    }
    const float below = kFrequencies[static_cast<size_t>(l)];
    const float above = kFrequencies[static_cast<size_t>(l) + 1];
    // The first span point is mLow + 1, hence the offset. On the default axis 1611.1 Hz finds l =
    // 4 and lies halfway to the next point, so the result is (4 + 0.5) / 10 = 0.45, the value
    // NormalizedToFrequency started from.
    return (static_cast<double>(l - mLow - 1) + (f - below) / (above - below)) /
           static_cast<double>(mSteps);
}

float ParamEQResponse::GainAmplitude(float g)
{
    return Interpolated(kGains, g);
}

// The table's centre, g = 0.5, is exactly amplitude 1 and so exactly 0 dB; the ends, 0.1 and 10,
// are -20 and +20 dB. ComputeCoefficients and the flat test in BuildCurvePaths depend on that
// exact centre.
float ParamEQResponse::GainDecibels(float g)
{
    return 20.0f * std::log10(GainAmplitude(g));
}

// Before scaling, v = 0.25 gives 2.5, or 14 when reversed to 0.75. The table starts at 1 and the
// scale is positive, so the reciprocal taken for a peak stays finite.
double ParamEQResponse::PeakQ(float v) const
{
    const float l = mConstants.mInvertedQ ? 1.0f - v : v;
    return static_cast<double>(Interpolated(kQs, l)) * mQScale;
}

// Designs a boost of |gain| dB for the band's kind and inverts it for a cut, so equal boosts and
// cuts mirror each other around 0 dB. Disabled bands are computed as well; GetTotalMagnitude is
// what leaves them out.
void ParamEQResponse::ComputeCoefficients()
{
    const double root2 = std::sqrt(2.0);
    for (size_t k = 0; k < mBands.size(); ++k)
    {
        const ParamEQBand& band = mBands[k];
        const auto f = static_cast<double>(BandFrequency(k, band.mFrequency));
        const float gain = GainDecibels(band.mGain);
        Coefficients c;
        // At 0 dB the default coefficients stay, b0 = 1 and the rest 0, which pass the signal
        // unchanged.
        if (gain != 0.0f)
        {
            // K is the prewarped frequency, positive and finite while f is above 0 and below 22050
            // Hz. V is the linear boost, about 2 for 6 dB: a low shelf reaches it at 0 Hz, a high
            // shelf at 22050 Hz and a peak at f.
            const double K = std::tan(f * kPrewarp);
            const double K2 = K * K;
            const double V = std::pow(10.0, std::fabs(static_cast<double>(gain)) * 0.05);
            const double root2V = std::sqrt(2.0 * V);
            switch (mConstants.mKinds[k])
            {
                case ParamEQBandKind::LowShelf:
                {
                    const double D = 1.0 + root2 * K + K2;
                    c.mB0 = (1.0 + root2V * K + V * K2) / D;
                    c.mB1 = 2.0 * (V * K2 - 1.0) / D;
                    c.mB2 = (1.0 - root2V * K + V * K2) / D;
                    c.mA1 = 2.0 * (K2 - 1.0) / D;
                    c.mA2 = (1.0 - root2 * K + K2) / D;
                    break;
                }
                case ParamEQBandKind::HighShelf:
                {
                    const double D = 1.0 + root2 * K + K2;
                    c.mB0 = (V + root2V * K + K2) / D;
                    c.mB1 = 2.0 * (K2 - V) / D;
                    c.mB2 = (V - root2V * K + K2) / D;
                    c.mA1 = 2.0 * (K2 - 1.0) / D;
                    c.mA2 = (1.0 - root2 * K + K2) / D;
                    break;
                }
                case ParamEQBandKind::Peak:
                {
                    const double P = 1.0 / PeakQ(band.mQ);
                    const double D = 1.0 + P * K + K2;
                    c.mB0 = (1.0 + V * P * K + K2) / D;
                    c.mB1 = 2.0 * (K2 - 1.0) / D;
                    c.mB2 = (1.0 - V * P * K + K2) / D;
                    // A peak's numerator and denominator share the middle coefficient, so mB1 has
                    // to be set first.
                    c.mA1 = c.mB1;
                    c.mA2 = (1.0 - P * K + K2) / D;
                    break;
                }
            }
            if (gain < 0.0f)
            {
                // The cut is the boost's reciprocal: numerator and denominator exchanged, scaled
                // so that the new denominator starts with 1.
                const Coefficients boost = c;
                c.mB0 = 1.0 / boost.mB0;
                c.mB1 = boost.mA1 / boost.mB0;
                c.mB2 = boost.mA2 / boost.mB0;
                c.mA1 = boost.mB1 / boost.mB0;
                c.mA2 = boost.mB2 / boost.mB0;
            }
        }
        mCoefficients[k] = c;
    }
}

// Evaluates the transfer function on the unit circle with both polynomials multiplied by z
// squared. That factor has magnitude 1 and cancels, leaving b0 z^2 + b1 z + b2 over z^2 + a1 z +
// a2, with sin 2w written as 2 sin w cos w.
double ParamEQResponse::GetBandMagnitude(size_t k, double frequency) const
{
    const Coefficients& c = mCoefficients.at(k);
    const double w = frequency * kTwoPi / kSampleRate;
    const double cosW = std::cos(w);
    const double sinW = std::sin(w);
    const double cos2W = cosW * cosW - sinW * sinW;
    const double numeratorRe = c.mB0 * cos2W + c.mB1 * cosW + c.mB2;
    const double numeratorIm = (2.0 * c.mB0 * cosW + c.mB1) * sinW;
    const double denominatorRe = cos2W + c.mA1 * cosW + c.mA2;
    const double denominatorIm = (2.0 * cosW + c.mA1) * sinW;
    return std::sqrt(numeratorRe * numeratorRe + numeratorIm * numeratorIm) /
           std::sqrt(denominatorRe * denominatorRe + denominatorIm * denominatorIm);
}

double ParamEQResponse::GetTotalMagnitude(double frequency) const
{
    double total = 1.0;
    for (size_t k = 0; k < mBands.size(); ++k)
    {
        if (mBands[k].mEnabled != 0)
        {
            total *= GetBandMagnitude(k, frequency);
        }
    }
    return total;
}

// Multiplying magnitudes first and taking one logarithm equals adding the bands' decibels. With no
// band enabled the level is 0 dB.
double ParamEQResponse::Level(double frequency) const
{
    return 20.0 * std::log10(GetTotalMagnitude(frequency));
}

float ParamEQResponse::LevelToY(double decibels) const
{
    const auto top = static_cast<float>(mConstants.mTop);
    // A negative plot height counts as 0, so bottom never lies above top and the final clamp stays
    // well ordered.
    const auto bottom = static_cast<float>(mConstants.mTop + std::max(GetPlotHeight(), 0));
    if (std::isnan(decibels))
    {
        decibels = 0.0;
    }
    const double range = mConstants.mDecibelRange;
    const double base = mHeight - mConstants.mBottom;
    // With the default margins and range and a height of 101, base is 101: 0 dB lands on 51, +6 dB
    // on 41 and +30 dB on 1.
    const auto y =
        static_cast<float>(base - (range + decibels) * (base - mConstants.mTop) / (2.0 * range));
    // An infinite level on a plot of height 0 multiplies infinity by 0, so the sign of the level
    // picks the edge.
    if (std::isnan(y))
    {
        return decibels > 0.0 ? top : bottom;
    }
    return std::max(top, std::min(y, bottom));
}

void ParamEQResponse::BuildCurvePaths()
{
    mCurve.clear();
    mFill.clear();
    const int32_t left = mConstants.mLeft;
    const int32_t width = GetPlotWidth();
    const float baseline = static_cast<float>(GetPlotHeight()) * 0.5f;
    mCurve.startNewSubPath(static_cast<float>(left),
                           LevelToY(Level(static_cast<double>(mConstants.mMinFrequency))));
    mFill.startNewSubPath(0.0f, baseline);

    std::vector<float> xs;
    std::vector<float> ys;
    if (width > 0)
    {
        // The half pixel keeps the maximum frequency's own column out: if that column is left +
        // 300, the last sample is at left + 299.
        const auto e = static_cast<float>(
            FrequencyToX(static_cast<double>(mConstants.mMaxFrequency)) - left - 0.5);
        const double logRatio = std::log10(static_cast<double>(mRatio));
        const auto frequencyAt = [&](int32_t j)
        {
            return mConstants.mMinFrequency *
                   std::pow(10.0, static_cast<double>(j - left) * logRatio / width);
        };
        // When the enabled bands all sit at exactly 0.5 the response is the same at any frequency,
        // so one level serves all columns and smoothing has nothing to do.
        bool flat = true;
        for (const ParamEQBand& band : mBands)
        {
            flat = flat && (band.mEnabled == 0 || band.mGain == 0.5f);
        }
        const float flatLevel = flat ? LevelToY(Level(frequencyAt(left + 1))) : 0.0f;
        for (int32_t j = left + 1; static_cast<float>(j) < static_cast<float>(left) + e; ++j)
        {
            xs.push_back(static_cast<float>(j));
            ys.push_back(flat ? flatLevel : LevelToY(Level(frequencyAt(j))));
        }
        if (!flat)
        {
            // Smoothing keeps the number of values, so xs and ys still pair up by index.
            ys = SmoothValues(ys);
        }
    }

    // The fill runs from x = 0 to the full component width, across the side margins, holding the
    // first and last sampled heights there. Without columns it shrinks to a line along the
    // baseline.
    if (!ys.empty())
    {
        mFill.lineTo(0.0f, ys.front());
    }
    for (size_t i = 0; i < ys.size(); ++i)
    {
        mCurve.lineTo(xs[i], ys[i]);
        mFill.lineTo(xs[i], ys[i]);
    }
    const auto right = static_cast<float>(mWidth);
    if (!ys.empty())
    {
        mFill.lineTo(right, ys.back());
    }
    mFill.lineTo(right, baseline);
    mFill.closeSubPath();
}

std::vector<float> ParamEQResponse::SmoothValues(const std::vector<float>& values)
{
    const size_t n = values.size();
    std::vector<float> smoothed(n);
    for (size_t i = 0; i < n; ++i)
    {
        // The window is cut equally on both sides near an end, so the first and last values stay
        // as they are: 0, 0, 10, 0, 0 becomes 0, 3.33, 2, 3.33, 0.
        const size_t a = std::min<size_t>({2, i, n - 1 - i});
        float sum = 0.0f;
        for (size_t j = i - a; j <= i + a; ++j)
        {
            sum += values[j];
        }
        smoothed[i] = sum / static_cast<float>(2 * a + 1);
    }
    return smoothed;
}

juce::String ParamEQResponse::FormatFrequency(double value)
{
    if (!std::isfinite(value))
    {
        return "0";
    }
    const bool kilo = value >= 1000.0;
    const double shown = kilo ? value * 0.001 : value;
    // Rounds down to a tenth instead of to the nearest: 1666 is shown as 1.6K, and -1.25 as -1.3.
    const double a = std::floor(shown * 10.0) * 0.1;
    std::ostringstream text;
    // The classic locale keeps the decimal separator a point whatever the global locale is.
    text.imbue(std::locale::classic());
    if (a == std::floor(a))
    {
        text << a;
    }
    else
    {
        // Fixed notation hides the binary remainder of the product with 0.1, such as
        // 0.30000000000000004.
        text << std::fixed << std::setprecision(1) << a;
    }
    if (kilo)
    {
        text << 'K';
    }
    return ToJuceString(text.str());
}
} // namespace Kestavo::JuceKestavoLib
