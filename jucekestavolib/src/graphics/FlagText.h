#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/**
 * The leading integer of a flag text (justification, corner and border sides) read the way C's
 * strtol reads it with base 0: blanks skipped, an optional sign, then decimal, "0x" hexadecimal or
 * octal after a leading "0"; the value clamped to the 32-bit range. Nothing when the text does not
 * start with a number, so the caller reads it as letters instead. Reads any bytes, NUL included,
 * without looking past the view. @thread any
 */
std::optional<int32_t> ReadLeadingFlagNumber(std::string_view text);
} // namespace Kestavo::JuceKestavoLib
