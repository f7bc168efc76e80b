#pragma once

#include "reverb/GrowableBlock.h"
#include "reverb/ImpulseResponseSlot.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace Kestavo::Processor
{

/**
 * The 24 built-in models resampled to one rate, each made on first use and read-only once made.
 * All processors of the process running at that rate share one copy: Acquire returns the live
 * copy for the rate or makes an empty one. The copy is freed with its last holder.
 */
class ResampledModels : public IOnDemandSamples
{
public:
    static constexpr int kModelCount = 24;
    // Highest rate the models are resampled to, Hz.
    static constexpr double kMaxRate = 1536000.0;

    /** The shared models at `rate` (not the source rate), none of them made unless an earlier
        holder made it. Never null. Throws std::bad_alloc when even the record cannot be made.
        @thread any but audio */
    static std::shared_ptr<const ResampledModels> Acquire(double rate);

    /** Resamples `model` unless that was done (or tried) before, once per copy: concurrent
        callers for one model wait for one resampling. True when its samples are there.
        @thread any but audio */
    bool Prepare(int model) const override;

    /** Every model not made yet, shared among a few threads. @thread any but audio */
    void PrepareAll() const;

    /** Whether `model` was made or tried (then its length tells which). @thread any */
    bool IsPrepared(int model) const noexcept;

    double Rate() const noexcept override { return mRate; }

    /** Samples per channel of `model` (0 before it is made, or when it failed). */
    int Length(int model) const noexcept override;

    const float* Channel(int model, int channel) const noexcept override;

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
    /** Resamples one model into its own blocks; its length stays 0 when that fails. */
    void Build(int model) const;

    double mRate;
    // Made on demand: each model's blocks are written once, under its once flag, before its
    // length is published.
    mutable std::array<std::once_flag, kModelCount> mOnce;
    mutable std::array<std::atomic<bool>, kModelCount> mPrepared{};
    mutable std::array<std::atomic<int>, kModelCount> mLengths{};
    mutable std::array<std::array<GrowableBlock, 2>, kModelCount> mChannels;
};

} // namespace Kestavo::Processor
