/*
 * Applies the soft-clip curve in place: SoftClipOutputs walks buses, channels and samples and
 * replaces each sample with the result of SoftClipSample, which keeps no state between samples.
 */
#include "VST3/OutputClipper.h"

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr float kKnee = 2.5118863582611084f; // 10^(8/20)
constexpr float kCeilingInput = 5.450257301330566f;
constexpr float kCeiling = 3.981071710586548f; // 10^(12/20)
constexpr float kLinear = 1.8548568487167358f;
constexpr float kQuadratic = 0.17016233503818512f;
constexpr float kOffset = 1.073651671409607f;
} // namespace

float SoftClipSample(float x) noexcept
{
    const float s = x >= 0.0f ? 1.0f : -1.0f;
    const float magnitude = x * s;
    // Written as a negated greater-than so that NaN, for which the comparison is false, takes the
    // pass-through branch.
    if (!(magnitude > kKnee))
    {
        return x; // NaN passes too: the host sees what the engine made
    }
    if (magnitude < kCeilingInput)
    {
        // The s terms mirror the curve for negative input: 4 gives (1.85486 - 0.68065) * 4 -
        // 1.07365, about 3.623, and -4 gives about -3.623.
        return (kLinear - kQuadratic * s * x) * x - s * kOffset;
    }
    // Infinite input ends here too and leaves as a finite value.
    return s * kCeiling;
}

void SoftClipOutputs(Steinberg::Vst::ProcessData& data) noexcept
{
    if (data.outputs == nullptr || data.numSamples <= 0)
    {
        return;
    }
    for (Steinberg::int32 bus = 0; bus < data.numOutputs; ++bus)
    {
        Steinberg::Vst::AudioBusBuffers& buffers = data.outputs[bus];
        if (buffers.channelBuffers32 == nullptr)
        {
            continue;
        }
        for (Steinberg::int32 channel = 0; channel < buffers.numChannels; ++channel)
        {
            float* samples = buffers.channelBuffers32[channel];
            if (samples == nullptr)
            {
                continue;
            }
            for (Steinberg::int32 i = 0; i < data.numSamples; ++i)
            {
                samples[i] = SoftClipSample(samples[i]);
            }
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
