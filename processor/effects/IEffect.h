#pragma once

namespace Kestavo::Processor
{

// One unit of the effect chain after the voices (ensemble, phaser, chorus, analog and digital
// delay). A unit is prepared for a sample rate off the audio thread, takes its settings through
// its own setters, and then processes a stereo pair in place on the audio thread.
class IEffect
{
public:
    virtual ~IEffect() = default;

    // Computes what depends on the rate (Hz) and allocates what the unit needs at that rate.
    // Returns false when the unit cannot run in full: the rate is not a finite positive number,
    // or its lines could not be allocated (it then leaves the signal as its own comment says).
    // @thread message
    virtual bool Prepare(double sampleRate) = 0;

    // Back to silence at once: lines, filters and smoothed values. The units with long lines
    // clear megabytes here; on the audio thread they start a bounded clear (BeginReset) instead.
    // @thread message, or audio for the units without lines (ensemble, phaser)
    virtual void Reset() = 0;

    // Processes frames of left and right in place, at the prepared rate.
    // @thread audio
    virtual void Process(float* left, float* right, int frames) noexcept = 0;

protected:
    IEffect() = default;
    IEffect(const IEffect&) = default;
    IEffect& operator=(const IEffect&) = default;
};

} // namespace Kestavo::Processor
