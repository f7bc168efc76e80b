#pragma once

#include "reverb/GrowableBlock.h"

#include <array>
#include <memory>

namespace Kestavo::Processor
{

/**
 * The 24 built-in models resampled to one rate, read-only once built. All processors of the
 * process running at that rate share one copy: Acquire returns the live copy for the rate or
 * builds it (resampling on a few threads). The copy is freed with its last holder.
 */
class ResampledModels
{
public:
    static constexpr int kModelCount = 24;
    // Highest rate the models are resampled to, Hz.
    static constexpr double kMaxRate = 1536000.0;

    /** The shared models at `rate` (not the source rate). Never null; a model that could not be
        resampled has length 0. Throws std::bad_alloc when even the record cannot be made.
        @thread any but audio */
    static std::shared_ptr<const ResampledModels> Acquire(double rate);

    double Rate() const noexcept { return mRate; }

    /** Samples per channel of `model` (0 when it failed). */
    int Length(int model) const noexcept { return mLengths[static_cast<std::size_t>(model)]; }

    const float* Channel(int model, int channel) const noexcept;

    /** Target length of a model of `length` samples at 44100 Hz when running at `rate`; 0 for a
        rate above kMaxRate or not above 0. */
    static int TargetLength(int length, double rate) noexcept;

    /** Resamples `length` samples at 44100 Hz to exactly `target` samples at `rate`, aligned with
        the input and scaled by 44100 / rate (the reverb's loudness then does not depend on the
        rate). @thread any */
    static bool Resample(const float* source, int length, double rate, float* target,
                         int targetLength);

    explicit ResampledModels(double rate)
        : mRate(rate)
    {
    }

private:
    void Build();

    double mRate;
    std::array<int, kModelCount> mLengths{};
    std::array<std::array<GrowableBlock, 2>, kModelCount> mChannels;
};

} // namespace Kestavo::Processor
