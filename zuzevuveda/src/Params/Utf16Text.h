#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Kestavo
{
// UTF-8 <-> UTF-16 for the SDK's texts (String128 and friends). @thread any

// Copies UTF-8 text into a UTF-16 buffer of capacity characters (terminator included), cut at a
// character boundary; invalid sequences become U+FFFD.
void CopyUtf8ToUtf16(std::string_view text, char16_t* out, size_t capacity);

// A zero-terminated UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const char16_t* text);
} // namespace Kestavo
