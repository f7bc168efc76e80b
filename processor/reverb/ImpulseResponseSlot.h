#pragma once

#include "reverb/GrowableBlock.h"

#include <vector>

namespace Kestavo::Processor
{

/**
 * One reverb model at the engine's current rate: an ordered list of channels, each either a
 * reference to read-only built-in samples (no copy) or its own resampled samples.
 * Changed only by the impulse-response bank while processing is stopped. @thread set-up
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

    std::vector<Channel> mChannels;
    int mSharedModel = -1;
    double mSharedRate = 0.0;
};

} // namespace Kestavo::Processor
