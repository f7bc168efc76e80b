#pragma once
// How the key velocity and the aftertouch shape a key of the upper section or the bass voice:
// its gain (VelGain) and a two-pole low-pass whose cutoff follows the key, the velocity (VelLpf)
// and the aftertouch (AtLpf).

#include <cmath>
#include <numbers>

namespace Kestavo::Processor
{

struct VelocityResponse
{
    double mGainDepth = 0.0;              // VelGain, 0..1
    double mLowPassDepth = 0.0;           // VelLpf, 0..1
    double mAftertouchLowPassDepth = 0.0; // AtLpf, 0..1
    double mAftertouch = 0.0;             // the smoothed aftertouch, 0..1
    double mSampleRate = 0.0;             // Hz

    // The gain a key of this velocity (0..1) settles to.
    double TargetGain(double velocity) const { return 1.0 - mGainDepth * (1.0 - velocity); }

    // Whether the keys go through their low-pass at all.
    bool IsLowPassActive() const { return mLowPassDepth > 0.0 || mAftertouchLowPassDepth > 0.0; }

    // One-pole coefficient of the low-pass of MIDI key `key` played at `velocity`: from the key's
    // own frequency (everything dark) up to 20 kHz (open).
    double LowPassCoefficient(int key, double velocity) const
    {
        const double fk = 440.0 * std::exp2((key - 57) / 12.0);
        const double d = 1.0 - mLowPassDepth * (1.0 - velocity) * (1.0 - mAftertouchLowPassDepth) -
                         (1.0 - mAftertouch) * mAftertouchLowPassDepth;
        const double cutoff = fk * std::pow(20000.0 / fk, d * d);
        return 1.0 / (mSampleRate / (2.0 * std::numbers::pi * cutoff) + 1.0);
    }
};

} // namespace Kestavo::Processor
