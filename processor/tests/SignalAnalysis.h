#pragma once
// Test signals (noise, a chord) and measurements on rendered audio: level, peak, a precise
// frequency estimate and single-bin spectra. The one signal helper of the engine's tests.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace Kestavo::Processor::Testing
{

// The two channels of a stereo signal.
struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

// The bits of a double, for comparisons bit for bit.
inline std::uint64_t Bits(double x)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof(b));
    return b;
}

// FNV-1a over the bits of the samples: two renders with the same digest have the same bits.
inline std::uint64_t Digest(const std::vector<float>& samples)
{
    std::uint64_t h = 14695981039346656037ull;
    for (float s : samples)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &s, sizeof(bits));
        for (int b = 0; b < 4; ++b)
        {
            h ^= (bits >> (8 * b)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// Deterministic white noise in [-amplitude, amplitude].
inline std::vector<float> WhiteNoise(std::size_t frames, float amplitude, std::uint32_t seed = 1)
{
    std::vector<float> out(frames);
    std::uint32_t s = seed;
    for (auto& v : out)
    {
        s = s * 1664525u + 1013904223u;
        v = amplitude * (static_cast<float>(s >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

// A sustained four-note chord of harmonic-rich tones (peak about 1), the kind of signal the
// voices deliver.
inline std::vector<float> Chord(std::size_t frames, double sampleRate)
{
    const double notes[] = {130.81, 164.81, 196.0, 261.63};
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        double v = 0.0;
        for (double f : notes)
        {
            for (int h = 1; h <= 5; ++h)
            {
                v +=
                    std::sin(2.0 * std::numbers::pi * f * h * static_cast<double>(i) / sampleRate) /
                    (h * 7.0);
            }
        }
        out[i] = static_cast<float>(v);
    }
    return out;
}

inline double Peak(const std::vector<float>& v)
{
    double peak = 0.0;
    for (float x : v)
    {
        peak = std::max(peak, static_cast<double>(std::fabs(x)));
    }
    return peak;
}

inline bool AllFinite(const std::vector<float>& v)
{
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

inline std::size_t ArgMaxAbs(const std::vector<float>& v, std::size_t from, std::size_t to)
{
    std::size_t best = from;
    for (std::size_t i = from; i < to && i < v.size(); ++i)
    {
        if (std::fabs(v[i]) > std::fabs(v[best]))
        {
            best = i;
        }
    }
    return best;
}

inline double ToDb(double linear)
{
    return linear > 0.0 ? 20.0 * std::log10(linear) : -400.0;
}

inline double PeakDb(const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double peak = 0.0;
    for (std::size_t i = begin; i < std::min(end, x.size()); ++i)
    {
        peak = std::max(peak, std::fabs(static_cast<double>(x[i])));
    }
    return ToDb(peak);
}

// RMS over [begin, end), end clipped to the signal; 0 for an empty range.
inline double Rms(const std::vector<float>& x, std::size_t begin = 0,
                  std::size_t end = std::numeric_limits<std::size_t>::max())
{
    double sum = 0.0;
    end = std::min(end, x.size());
    for (std::size_t i = begin; i < end; ++i)
    {
        sum += static_cast<double>(x[i]) * x[i];
    }
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

// Windowed DFT of one frequency over [begin, begin + length), with the phase referred to sample 0
// of the signal. Four-term Blackman-Harris window: sidelobes below -92 dB.
inline std::complex<double> Bin(const std::vector<float>& x, std::size_t begin, std::size_t length,
                                double frequency, double sampleRate)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (std::size_t n = 0; n < length; ++n)
    {
        const double t = 2.0 * std::numbers::pi * static_cast<double>(n) / (length - 1);
        const double window =
            0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        const double phase = w * static_cast<double>(begin + n);
        sum += window * static_cast<double>(x[begin + n]) *
               std::complex<double>(std::cos(phase), -std::sin(phase));
    }
    return sum;
}

inline double Magnitude(const std::vector<float>& x, std::size_t begin, std::size_t length,
                        double frequency, double sampleRate)
{
    return std::abs(Bin(x, begin, length, frequency, sampleRate));
}

// Frequency of the partial near `guess`, from the phase advance between two windows `spacing`
// samples apart; growing spacings refine the estimate without aliasing (a guess within about
// sampleRate / (4 * window / 64) Hz converges).
inline double MeasureFrequency(const std::vector<float>& x, std::size_t begin, std::size_t window,
                               std::size_t spacing, double guess, double sampleRate)
{
    auto refine = [&](double f, std::size_t delta)
    {
        const std::complex<double> a = Bin(x, begin, window, f, sampleRate);
        const std::complex<double> b = Bin(x, begin + delta, window, f, sampleRate);
        const double turn = std::arg(b / a);
        return f + turn * sampleRate / (2.0 * std::numbers::pi * static_cast<double>(delta));
    };
    double f = guess;
    for (std::size_t delta : {window / 64, window / 8, window, spacing})
    {
        f = refine(f, delta);
    }
    return f;
}

inline double Cents(double frequency, double reference)
{
    return 1200.0 * std::log2(frequency / reference);
}

} // namespace Kestavo::Processor::Testing
