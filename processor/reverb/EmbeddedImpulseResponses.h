#pragma once

#include <cstddef>
#include <cstdint>

namespace Kestavo::Processor
{

/** Read-only access to the built-in reverb models compiled into the module (shared by every
    processor of the process, never copied). @thread any */
class EmbeddedImpulseResponses
{
public:
    /** Samples of channel `channel` of model `model`, or nullptr outside the table. */
    static const float* Channel(int model, int channel) noexcept;

    /** True when the embedded table has exactly the size the model layout expects. */
    static bool IsComplete() noexcept;

    /** Digest the generator recorded for the table (64-bit FNV-1a of its bytes). */
    static std::uint64_t RecordedDigest() noexcept;

    /** The same digest computed over the embedded bytes now. */
    static std::uint64_t ComputeDigest() noexcept;

    static const float* Table() noexcept;
    static std::size_t TableBytes() noexcept;
};

} // namespace Kestavo::Processor
