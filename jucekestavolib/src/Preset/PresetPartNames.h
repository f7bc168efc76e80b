#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
/** (parameter prefix, display name) of part n of a multi instrument; two empty texts for
    products without named parts. */
std::pair<std::string, std::string> BuildPartSlotName(std::int32_t part, std::int32_t productId);

/** Number of parts of a multi instrument; 0 for single instruments. */
std::int32_t GetPartCount(std::int32_t productId);
} // namespace Kestavo::JuceKestavoLib
