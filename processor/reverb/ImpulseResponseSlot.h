#pragma once

#include "reverb/GrowableBlock.h"

#include <atomic>
#include <vector>

namespace Kestavo::Processor
{

/**
 * Samples made on first use: each model's read-only data at one rate, shared by every slot that
 * references it once made.
 */
class IOnDemandSamples
{
public:
    virtual ~IOnDemandSamples() = default;

    /** Makes the model's samples unless they are made; false when they cannot be. May take tens
        of milliseconds. @thread any but audio */
    virtual bool Prepare(int model) const = 0;

    /** Samples per channel of a made model (0 before, or when it failed). @thread any */
    virtual int Length(int model) const noexcept = 0;

    virtual const float* Channel(int model, int channel) const noexcept = 0;

    virtual double Rate() const noexcept = 0;
};

/**
 * One reverb model at the engine's current rate: an ordered list of channels, each either a
 * reference to read-only built-in samples (no copy) or its own resampled samples. A slot can also
 * wait for samples made on demand: it is empty until the reverb resolves it, off the audio
 * thread, before it reads it.
 * Changed by the impulse-response bank while processing is stopped, and resolved by the reverb's
 * worker under the reverb's slot lock. @thread set-up
 */
class ImpulseResponseSlot
{
public:
    static constexpr double kSourceRate = 44100.0;

    ImpulseResponseSlot();

    int ChannelCount() const noexcept { return static_cast<int>(mChannels.size()); }

    /** Samples of channel `channel`: its external data when referenced, else its own block. */
    int Length(int channel) const noexcept;
    const float* Samples(int channel) const noexcept;
    float* OwnSamples(int channel) noexcept;

    /** Raises n to at least 1; removes channels from the end or appends copies of the existing ones
        in turn (all first brought to channel 0's length). False when memory runs out. */
    bool SetChannelCount(int n);

    /** Every channel gets n samples of its own (added samples are zero). Returns channel 0's length
        afterwards, or 0 when memory ran out, in which case every channel is released. */
    int SetLength(int n);

    /** Points the channels at built-in arrays of `length` samples each; nothing is copied. With
        a `model` (0 or more), the arrays are that model's read-only data at `rate`, the same in
        every engine of the process, so what is built from them may be shared. */
    void ReferenceBuiltIn(const float* const* channels, int length, int channelCount,
                          int model = -1, double rate = 0.0);

    /** Empties the slot (`channelCount` channels) until Resolve makes `model` of `source` and
        references it. The source must outlive the reference. */
    void ReferenceOnDemand(const IOnDemandSamples& source, int model, int channelCount);

    /** Whether the slot waits for on-demand samples. */
    bool IsOnDemand() const noexcept { return mOnDemand != nullptr; }

    /** Makes the on-demand samples and references them; nothing for any other slot. False (the
        slot stays empty) when they could not be made. @thread any but audio */
    bool Resolve();

    /** Whether the last on-demand samples could not be made. @thread any */
    bool ResolveFailed() const noexcept { return mResolveFailed.load(std::memory_order_acquire); }

    double SourceRate() const noexcept { return kSourceRate; }

    /** The model whose shared read-only data the slot references, or -1 when it holds its own
        samples (any SetLength or SetChannelCount drops the reference). */
    int SharedModel() const noexcept { return mSharedModel; }

    /** The rate of the shared model's data, Hz (0 without one). */
    double SharedRate() const noexcept { return mSharedRate; }

private:
    struct Channel
    {
        GrowableBlock own{4096};
        const float* external = nullptr;
        std::size_t externalBytes = 0;
    };

    void ForgetOnDemand() noexcept;

    std::vector<Channel> mChannels;
    int mSharedModel = -1;
    double mSharedRate = 0.0;
    const IOnDemandSamples* mOnDemand = nullptr;
    int mOnDemandModel = -1;
    std::atomic<bool> mResolveFailed{false};
};

} // namespace Kestavo::Processor
