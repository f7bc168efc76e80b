#pragma once

#include <array>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** The filter shape a band of the parametric EQ display draws. */
enum class ParamEQBandKind
{
    LowShelf,
    Peak,
    HighShelf,
};

/**
 * The fixed geometry of a parametric EQ plot: the logarithmic axis from mMinFrequency to
 * mMaxFrequency (Hz, integers: the axis ratio is their integer quotient), the dB range (the plot
 * spans -range at the bottom to +range at the top), the margins in pixels, the kinds of the bands
 * in band order, and whether a peak's normalized Q is read reversed.
 */
struct ParamEQPlotConstants
{
    int32_t mMinFrequency = 12;
    int32_t mMaxFrequency = 20000;
    int32_t mDecibelRange = 30;
    int32_t mLeft = 0;
    int32_t mBottom = 0;
    int32_t mRight = 1;
    int32_t mTop = 1;
    std::vector<ParamEQBandKind> mKinds{ParamEQBandKind::LowShelf, ParamEQBandKind::Peak,
                                        ParamEQBandKind::Peak, ParamEQBandKind::Peak,
                                        ParamEQBandKind::HighShelf};
    bool mInvertedQ = false;
};

/** One band's normalized values (0 .. 1) and its plain frequency range (Hz). */
struct ParamEQBand
{
    float mFrequency = 0.0f;
    float mGain = 0.5f;
    float mQ = 0.5f;
    int32_t mEnabled = 0;
    float mRangeMin = 0.0f;
    float mRangeMax = 0.0f;

    /** A range counts when its minimum is at least 0 and its maximum above it. */
    bool HasRange() const { return mRangeMin >= 0.0f && mRangeMax > mRangeMin; }
};

/**
 * The display model of a parametric EQ: maps the bands' normalized values to frequency, gain and
 * Q, frequencies to pixels of a logarithmic axis and back, evaluates the bands' biquads (the
 * shelving and peak designs at 44100 Hz) and turns the combined response into a curve path and a
 * fill path, one sample per pixel column. Pure arithmetic on its own members; the widget feeds it
 * the band values and the component size. Numbers are computed in the precision each operation
 * names (the pixel positions depend on it). @thread message
 */
class ParamEQResponse
{
public:
    /** The normalized frequency scale's points (Hz). */
    static constexpr std::array<float, 11> kFrequencies{20.0f,     130.105f,   319.81f,   661.677f,
                                                        1204.197f, 2018.0f,    3242.058f, 5129.896f,
                                                        8095.801f, 12761.026f, 20000.0f};
    /** The normalized gain scale's points (linear amplitude). */
    static constexpr std::array<float, 19> kGains{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f,
                                                  0.8f, 0.9f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f,
                                                  6.0f, 7.0f, 8.0f, 9.0f, 10.0f};
    /** The normalized Q scale's points. */
    static constexpr std::array<float, 6> kQs{1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 20.0f};
    /** pi / 44100 to eight digits: the bilinear prewarp of the display's sample rate. */
    static constexpr double kPrewarp = 7.123792734561627e-05;
    static constexpr double kSampleRate = 44100.0;

    /** The constants must have a minimum frequency of at least 1 below the maximum. */
    explicit ParamEQResponse(const ParamEQPlotConstants& constants);

    const ParamEQPlotConstants& GetConstants() const { return mConstants; }

    /** The component's size in pixels; the plot is the size less the margins. */
    void SetSize(int32_t width, int32_t height);

    int32_t GetWidth() const { return mWidth; }

    int32_t GetHeight() const { return mHeight; }

    /** The plot's width and height (may be 0 or negative on a tiny component). */
    int32_t GetPlotWidth() const { return mWidth - mConstants.mLeft - mConstants.mRight; }

    int32_t GetPlotHeight() const { return mHeight - mConstants.mBottom - mConstants.mTop; }

    size_t GetBandCount() const { return mBands.size(); }

    ParamEQBand& GetBand(size_t k) { return mBands.at(k); }

    const ParamEQBand& GetBand(size_t k) const { return mBands.at(k); }

    // The axis: ratio q = max div min, and the frequency table's span lo .. hi in S steps.
    int32_t GetAxisRatio() const { return mRatio; }

    int32_t GetSpanLow() const { return mLow; }

    int32_t GetSpanHigh() const { return mHigh; }

    int32_t GetSpanSteps() const { return mSteps; }

    /** A normalized value's frequency on the table span; the lowest point below 0 or for NaN,
        the maximum frequency from 1. */
    float NormalizedToFrequency(float n) const;
    /** Band k's frequency for normalized value n, through its plain range when it has one. */
    float BandFrequency(size_t k, float n) const;
    /** floor(left + W ln(f / min) / ln(q)), in double; the left edge for a frequency that is not
        above 0 or not finite. */
    double FrequencyToX(double frequency) const;
    double BandValueToX(float n, size_t k) const;
    /** The inverse of BandValueToX on whole pixels, in 0 .. 1 (0 without a plot width). */
    double XToBandValue(double x, size_t k) const;

    /** The gain table's amplitude of a normalized gain, and that amplitude in dB (single
        precision). */
    static float GainAmplitude(float g);
    static float GainDecibels(float g);
    /** A peak's filter Q from its normalized value (reversed with inverted Q). */
    double PeakQ(float v) const;

    /** 2^(1 - log10(q) / log10(1000)): the Q table's scale on this axis. */
    double GetQScale() const { return mQScale; }

    /** Recomputes the biquads of every band from the band values. */
    void ComputeCoefficients();
    /** |H_k| at the frequency (Hz), from the last computed coefficients. */
    double GetBandMagnitude(size_t k, double frequency) const;
    /** The product of the enabled bands' magnitudes; 1 when none is enabled. */
    double GetTotalMagnitude(double frequency) const;
    /** The pixel row of a level in dB, clamped to the plot (top for +inf, bottom for -inf, the
        middle for NaN). */
    float LevelToY(double decibels) const;

    /** Rebuilds both paths from the current coefficients and size. */
    void BuildCurvePaths();

    const juce::Path& GetCurvePath() const { return mCurve; }

    const juce::Path& GetFillPath() const { return mFill; }

    /** The centred moving average over up to two neighbours each side (fewer near the ends). */
    static std::vector<float> SmoothValues(const std::vector<float>& values);
    /** A grid label: "12", "142.2", "1.6K", "20K", "-15". */
    static juce::String FormatFrequency(double value);

private:
    struct Coefficients
    {
        double mB0 = 1.0;
        double mB1 = 0.0;
        double mB2 = 0.0;
        double mA1 = 0.0;
        double mA2 = 0.0;
    };

    double Level(double frequency) const;

    ParamEQPlotConstants mConstants;
    std::vector<ParamEQBand> mBands;
    std::vector<Coefficients> mCoefficients;
    int32_t mRatio = 1;
    int32_t mLow = -1;
    int32_t mHigh = 10;
    int32_t mSteps = 10;
    double mQScale = 1.0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    juce::Path mCurve;
    juce::Path mFill;
};
} // namespace Kestavo::JuceKestavoLib
