#pragma once

#include <algorithm>
#include <cmath>

namespace Kestavo::Processor::EffectMath
{

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kPi = 3.1415926535897932384626433832795;

// Wet gain of the shared effect mix law: 2m - m^2 for a mix m in [0, 1]. Together with
// DryGain it keeps the loudness of uncorrelated wet and dry signals close to constant.
inline double WetGain(double mix)
{
    return 2.0 * mix - mix * mix;
}

// Dry gain of the shared effect mix law: 1 - m^2.
inline double DryGain(double mix)
{
    return 1.0 - mix * mix;
}

// Soft saturator x (27 + x^2) / (27 + 9 x^2), limited to [-1, 1]. It is the identity near 0
// and reaches +-1 at x = +-3, where its slope is 0.
inline double Saturate(double x)
{
    const double x2 = x * x;
    return std::clamp(x * (27.0 + x2) / (27.0 + 9.0 * x2), -1.0, 1.0);
}

// The rate (per second) at which a delay's input gain fades in from 0 after a reset: a one-pole
// ramp of about 3.3 ms.
constexpr double kInputFadeRate = 303.0303;

// A host tempo is used only when it is finite and positive; otherwise the last good one stays.
inline double ValidTempo(double tempo, double lastGoodTempo)
{
    return (std::isfinite(tempo) && tempo > 0.0) ? tempo : lastGoodTempo;
}

// A sample rate the units can work with: finite and positive.
inline bool IsUsableSampleRate(double sampleRate)
{
    return std::isfinite(sampleRate) && sampleRate > 0.0;
}

} // namespace Kestavo::Processor::EffectMath
