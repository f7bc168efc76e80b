#pragma once

#include <cstdint>
#include <string>

namespace Kestavo
{
/**
 * Appends the decimal text of the value without a temporary string (values up to 255 come from a
 * table); gives the string. For building long statement texts quickly.
 */
std::string& AppendDecimal(std::string& text, uint64_t value);
std::string& AppendDecimal(std::string& text, uint32_t value);
} // namespace Kestavo
