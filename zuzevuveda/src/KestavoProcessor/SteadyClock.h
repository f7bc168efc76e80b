#pragma once

#include <chrono>
#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
// Nanoseconds of the steady clock: for durations and intervals measured on the audio thread.
inline std::int64_t SteadyNanoseconds() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace Kestavo::ZuzevuvEda
