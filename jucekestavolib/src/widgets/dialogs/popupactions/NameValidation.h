#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/**
 * Whether a name the user typed for a configuration may be used. On false, message holds the text
 * to show: the length (in bytes, above maxLength), the empty name, or a byte outside letters,
 * digits and " ._-(){}[]&'" (any byte of a multi-byte character). On true message is untouched.
 */
bool ValidateName(std::string_view name, int32_t maxLength, std::string& message);

/** Whether the whole text is one base-10 integer: optional sign, digits, nothing else (no leading
    blank). Values beyond the range still count. */
bool StringIsInteger(std::string_view text);
} // namespace Kestavo::JuceKestavoLib
