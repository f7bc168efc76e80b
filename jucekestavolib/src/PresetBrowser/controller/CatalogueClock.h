#pragma once
// The catalogue's times: whole seconds since 1970, as its rows store them.

#include <chrono>
#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/** Now, in whole seconds since 1970; 0 for a clock set before then. */
inline std::uint64_t NowSeconds()
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}
} // namespace Kestavo::JuceKestavoLib
