#pragma once

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
// Whether the instrument's presets may be multi presets, with parts of their own.
constexpr bool IsMultiCapable(std::int32_t instrumentId)
{
    return instrumentId == 1 || instrumentId == 50 || instrumentId == 60;
}
} // namespace Kestavo::ZuzevuvEda
