#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo
{
/** Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks). @thread any */
std::string EncodeBase64(const uint8_t* bytes, size_t count);

/**
 * Decodes `text` into `out` (replacing it). Gives false at the first fault (a character outside
 * the alphabet, a length that is not a multiple of four, padding before the end); `out` then
 * holds the bytes of the whole groups of four decoded before the fault.
 * @thread any
 */
bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out);
} // namespace Kestavo
