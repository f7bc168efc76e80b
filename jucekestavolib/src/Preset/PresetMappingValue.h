#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib::PresetMappingValue
{

/// Bit 31 of a mapping value marks an index into the instrument's parameter list.
constexpr std::uint32_t kRelativeIndexBit = 0x80000000u;

/// The little-endian signed 32-bit integer in the first four bytes of a mapping value; empty when
/// the value is shorter than four bytes.
std::optional<std::int32_t> Read(const std::string& value);

/// The four little-endian bytes of `number`.
std::string Write(std::int32_t number);

/// Whether a mapping value holds a mapping: four bytes or more whose integer is not -1. Shorter
/// values count as unmapped.
bool IsMapped(const std::string& value);

} // namespace Kestavo::JuceKestavoLib::PresetMappingValue
