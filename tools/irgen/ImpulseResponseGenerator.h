#pragma once

#include <cstdint>
#include <vector>

namespace Kestavo::Tools
{

/**
 * Synthesises the built-in reverb models: a pre-delay, a cluster of early reflections and a diffuse
 * tail split into four bands that decay at their own rates, the slowest band reaching -90 dB at
 * the model's last sample. Every value comes from a fixed-seed generator and double-precision
 * arithmetic, so the output is identical on every run.
 */
class ImpulseResponseGenerator
{
public:
    /** The whole table in the engine's layout (model order, mono array or left then right,
        each model padded with zeros to 16 bytes). */
    static std::vector<float> GenerateTable();

    /** One model: channel 0 samples followed by channel 1 samples for stereo models. */
    static std::vector<float> GenerateModel(int model);

    /** 64-bit FNV-1a over the bytes of the table. */
    static std::uint64_t Digest(const std::vector<float>& table);
};

} // namespace Kestavo::Tools
