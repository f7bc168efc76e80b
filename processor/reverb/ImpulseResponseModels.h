#pragma once

#include <array>
#include <cstddef>

namespace Kestavo::Processor::ImpulseResponseModels
{

/** Layout of the 24 built-in reverb models, shared by the engine and the build-time generator. */
struct Model
{
    int length;   // samples per channel at kSourceRate
    int channels; // 1 (mono) or 2 (left array, then right array)
};

constexpr int kCount = 24;
constexpr double kSourceRate = 44100.0;

constexpr std::array<Model, kCount> kModels = {{
    {120422, 1}, {120422, 1}, {120422, 1}, {120422, 2}, {120422, 2}, {120422, 2},
    {180634, 2}, {120422, 2}, {361267, 2}, {240845, 2}, {120422, 2}, {240845, 2},
    {361267, 2}, {722534, 2}, {240845, 2}, {481690, 2}, {90317, 2},  {240845, 2},
    {240845, 2}, {240845, 2}, {240845, 2}, {481690, 2}, {481690, 2}, {481690, 2},
}};

/** Floats a model occupies in the embedded table: its samples rounded up to 16 bytes, so that
    every model starts on a 16-byte boundary. */
constexpr std::size_t PaddedFloats(const Model& model)
{
    const std::size_t samples = static_cast<std::size_t>(model.length) * model.channels;
    return (samples + 3) / 4 * 4;
}

/** Offset in floats of model j in the embedded table. */
constexpr std::size_t Offset(int model)
{
    std::size_t offset = 0;
    for (int j = 0; j < model; ++j)
    {
        offset += PaddedFloats(kModels[static_cast<std::size_t>(j)]);
    }
    return offset;
}

constexpr std::size_t kTableFloats = Offset(kCount);

constexpr std::size_t TotalSamples()
{
    std::size_t total = 0;
    for (const Model& model : kModels)
    {
        total += static_cast<std::size_t>(model.length) * model.channels;
    }
    return total;
}

static_assert(TotalSamples() == 12222874, "the bank holds 12,222,874 samples");

} // namespace Kestavo::Processor::ImpulseResponseModels
