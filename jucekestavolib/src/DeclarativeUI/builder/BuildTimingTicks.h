#pragma once

#include <chrono>
#include <cstdint>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// Time since start in 100-nanosecond ticks, the unit of the builder's timing records.
inline int64_t TicksSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start)
               .count() /
           100;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
