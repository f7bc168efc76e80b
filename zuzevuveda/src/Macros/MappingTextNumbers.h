#pragma once

#include <cstdint>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
// Numbers written in the mapping files, read the way the standard conversions read them: blanks
// skipped, an optional sign, then as many characters as continue the number; the rest of the text
// is ignored. Always in the C locale, whatever the host set. @thread any

// Throws std::invalid_argument "invalid stoi argument" or std::out_of_range "stoi argument out of
// range".
int32_t ParseMappingInt(std::string_view text);

// Throws std::invalid_argument "invalid stof argument" or std::out_of_range "stof argument out of
// range".
float ParseMappingFloat(std::string_view text);

// A decimal unsigned number. A leading minus sign is refused as "invalid stoul argument" (the
// standard conversion would wrap it into a huge count); a value beyond 32 bits throws
// std::out_of_range "stoul argument out of range".
uint32_t ParseMappingUnsigned(std::string_view text);
} // namespace Kestavo::ZuzevuvEda
