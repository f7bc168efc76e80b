/*
 * Generates repeatable test signals and measures rendered sample buffers with free functions that
 * share no state. Results depend on the arguments alone, so a test can regenerate the same input
 * for a second render.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Kestavo::Processor::Testing
{

// Deterministic white noise in [-amplitude, amplitude].
inline std::vector<float> WhiteNoise(std::size_t frames, float amplitude, std::uint32_t seed = 1)
{
    std::vector<float> out(frames);
    std::uint32_t s = seed;
    for (auto& v : out)
    {
        // The low bits of a power-of-two congruential generator repeat quickly, so the shift drops
        // eight. The remaining 24 fit a float exactly: seed 1 gives 1015568748, then 3967065, and
        // about -0.527 times amplitude.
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

// `from` must lie below v.size(), because the sum is divided by the number of samples left.
inline double Rms(const std::vector<float>& v, std::size_t from = 0)
{
    double sum = 0.0;
    for (std::size_t i = from; i < v.size(); ++i)
    {
        sum += static_cast<double>(v[i]) * v[i];
    }
    return std::sqrt(sum / static_cast<double>(v.size() - from));
}

// A NaN sample leaves the maximum as it was, so pair this with AllFinite.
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

// Ties keep the earliest index; an empty range returns `from`.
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

} // namespace Kestavo::Processor::Testing
