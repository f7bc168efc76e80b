#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
// A row or group number of the multi loader as its labels, signals and log lines show it.
inline std::string Decimal(std::int64_t value)
{
    return std::to_string(value);
}
} // namespace Kestavo::JuceKestavoLib
