/*
 * Keeps the samples of one impulse response per channel, where a nonzero externalBytes decides
 * whether a channel reads outside memory or its own block. Changing the channels goes through
 * ForgetOnDemand, so an edit also cancels a pending on-demand request and clears the failure flag.
 * ReferenceOnDemand leaves the channels empty, and Resolve later fills them through
 * ReferenceBuiltIn. Nothing here takes a lock, so callers must keep changes and reads apart.
 */
#include "reverb/ImpulseResponseSlot.h"

#include <algorithm>
#include <cstring>

namespace Kestavo::Processor
{

ImpulseResponseSlot::ImpulseResponseSlot()
{
    // One channel exists from the start and no call goes below that, so the modulo in
    // SetChannelCount has a nonzero divisor.
    mChannels.resize(1);
}

int ImpulseResponseSlot::Length(int channel) const noexcept
{
    if (channel < 0 || channel >= ChannelCount())
    {
        return 0;
    }
    const Channel& c = mChannels[static_cast<std::size_t>(channel)];
    return static_cast<int>((c.externalBytes != 0 ? c.externalBytes : c.own.Size()) /
                            sizeof(float));
}

const float* ImpulseResponseSlot::Samples(int channel) const noexcept
{
    if (channel < 0 || channel >= ChannelCount())
    {
        return nullptr;
    }
    const Channel& c = mChannels[static_cast<std::size_t>(channel)];
    return c.externalBytes != 0 ? c.external : c.own.As<float>();
}

float* ImpulseResponseSlot::OwnSamples(int channel) noexcept
{
    if (channel < 0 || channel >= ChannelCount())
    {
        return nullptr;
    }
    return mChannels[static_cast<std::size_t>(channel)].own.As<float>();
}

bool ImpulseResponseSlot::SetChannelCount(int n)
{
    ForgetOnDemand();
    mSharedModel = -1;
    mSharedRate = 0.0;
    n = std::max(n, 1);
    const int existing = ChannelCount();
    if (n <= existing)
    {
        mChannels.resize(static_cast<std::size_t>(n));
        return true;
    }
    const int length = Length(0);
    // SetLength also returns 0 when asked for 0, so testing length first makes a 0 here mean
    // failure.
    if (length > 0 && SetLength(length) == 0)
    {
        return false;
    }
    mChannels.resize(static_cast<std::size_t>(n));
    for (int c = existing; c < n; ++c)
    {
        if (length == 0)
        {
            continue;
        }
        Channel& target = mChannels[static_cast<std::size_t>(c)];
        const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(length);
        if (!target.own.Resize(bytes))
        {
            SetLength(0);
            return false;
        }
        // The new channels cycle through the old ones: going from 2 to 5, channels 2, 3 and 4 copy
        // 0, 1 and 0.
        std::memcpy(target.own.Data(), Samples((c - existing) % existing), bytes);
    }
    return true;
}

int ImpulseResponseSlot::SetLength(int n)
{
    ForgetOnDemand();
    mSharedModel = -1;
    mSharedRate = 0.0;
    n = std::max(n, 0);
    bool failed = false;
    for (Channel& c : mChannels)
    {
        const int before = static_cast<int>(
            (c.externalBytes != 0 ? c.externalBytes : c.own.Size()) / sizeof(float));
        if (before == n)
        {
            continue;
        }
        // The reference is dropped; the channel continues with its own block (zero-extended).
        const int kept = std::min(static_cast<int>(c.own.Size() / sizeof(float)), n);
        c.external = nullptr;
        c.externalBytes = 0;
        if (!c.own.Resize(sizeof(float) * static_cast<std::size_t>(n)))
        {
            failed = true;
            break;
        }
        if (n > kept)
        {
            // Resize leaves new bytes uninitialised, so the tail is cleared here: an own block of
            // 100 samples taken to 150 keeps 100 and zeroes 50. A channel that was external has an
            // empty block, so all 150 become zero.
            std::memset(c.own.As<float>() + kept, 0,
                        sizeof(float) * static_cast<std::size_t>(n - kept));
        }
    }
    if (failed)
    {
        // One failed channel empties them all, so no mix of old and new lengths remains.
        for (Channel& c : mChannels)
        {
            c.external = nullptr;
            c.externalBytes = 0;
            c.own.Release();
        }
        return 0;
    }
    return Length(0);
}

void ImpulseResponseSlot::ReferenceBuiltIn(const float* const* channels, int length,
                                           int channelCount, int model, double rate)
{
    ForgetOnDemand();
    mSharedModel = model >= 0 ? model : -1;
    mSharedRate = model >= 0 ? rate : 0.0;
    mChannels.resize(static_cast<std::size_t>(std::max(channelCount, 1)));
    for (int c = 0; c < ChannelCount(); ++c)
    {
        Channel& channel = mChannels[static_cast<std::size_t>(c)];
        channel.own.Release();
        channel.external = channels[c];
        // A null array counts as 0 bytes; with the own block released above, the channel then has
        // length 0.
        channel.externalBytes =
            channels[c] != nullptr ? sizeof(float) * static_cast<std::size_t>(length) : 0;
    }
}

void ImpulseResponseSlot::ForgetOnDemand() noexcept
{
    mOnDemand = nullptr;
    mOnDemandModel = -1;
    mResolveFailed.store(false, std::memory_order_release);
}

void ImpulseResponseSlot::ReferenceOnDemand(const IOnDemandSamples& source, int model,
                                            int channelCount)
{
    const float* none[2] = {nullptr, nullptr};
    ReferenceBuiltIn(none, 0, std::min(std::max(channelCount, 1), 2));
    mSharedModel = -1; // shared once made: an empty slot builds nothing to share
    // Set after ReferenceBuiltIn, whose ForgetOnDemand would otherwise clear the source and model
    // again.
    mOnDemand = &source;
    mOnDemandModel = model;
}

bool ImpulseResponseSlot::Resolve()
{
    if (mOnDemand == nullptr)
    {
        return true;
    }
    const IOnDemandSamples& source = *mOnDemand;
    const int model = mOnDemandModel;
    const int channelCount = ChannelCount();
    if (!source.Prepare(model) || source.Length(model) <= 0)
    {
        // A failure is not retried: the next Resolve finds no source and returns true with the
        // slot still empty, so ResolveFailed is what tells the two apart.
        mOnDemand = nullptr;
        mOnDemandModel = -1;
        mResolveFailed.store(true, std::memory_order_release);
        return false;
    }
    const float* channels[2] = {source.Channel(model, 0),
                                channelCount > 1 ? source.Channel(model, 1) : nullptr};
    ReferenceBuiltIn(channels, source.Length(model), channelCount, model, source.Rate());
    return true;
}

} // namespace Kestavo::Processor
