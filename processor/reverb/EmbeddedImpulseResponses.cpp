/*
 * Finds a model's channel inside one contiguous float table compiled into the module, and hashes
 * that table's bytes for comparison with the digest recorded for it.
 */
#include "reverb/EmbeddedImpulseResponses.h"

#include "reverb/ImpulseResponseModels.h"

namespace Kestavo::Processor
{

namespace EmbeddedTable
{
// Defined in the generated table source (ImpulseResponses.cmake).
const float* Data() noexcept;
std::size_t Bytes() noexcept;
std::uint64_t Digest() noexcept;
} // namespace EmbeddedTable

namespace Models = ImpulseResponseModels;

const float* EmbeddedImpulseResponses::Channel(int model, int channel) noexcept
{
    // A table of the wrong size yields null for every model, since the layout's offsets could then
    // point outside it.
    if (model < 0 || model >= Models::kCount || !IsComplete())
    {
        return nullptr;
    }
    const Models::Model& layout = Models::kModels[static_cast<std::size_t>(model)];
    if (channel < 0 || channel >= layout.channels)
    {
        return nullptr;
    }
    // A model's channels lie one after another: with a length of 1000, channel 1 starts 1000
    // floats after the model's offset.
    return EmbeddedTable::Data() + Models::Offset(model) +
           static_cast<std::size_t>(channel) * static_cast<std::size_t>(layout.length);
}

bool EmbeddedImpulseResponses::IsComplete() noexcept
{
    return EmbeddedTable::Bytes() == Models::kTableFloats * sizeof(float);
}

std::uint64_t EmbeddedImpulseResponses::RecordedDigest() noexcept
{
    return EmbeddedTable::Digest();
}

std::uint64_t EmbeddedImpulseResponses::ComputeDigest() noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(EmbeddedTable::Data());
    // The xor comes before the multiplication, which wraps modulo 2^64; swapping them would give a
    // different digest.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i < EmbeddedTable::Bytes(); ++i)
    {
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    }
    return hash;
}

const float* EmbeddedImpulseResponses::Table() noexcept
{
    return EmbeddedTable::Data();
}

std::size_t EmbeddedImpulseResponses::TableBytes() noexcept
{
    return EmbeddedTable::Bytes();
}

} // namespace Kestavo::Processor
