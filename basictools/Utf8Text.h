#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Kestavo
{
// One character at a time between UTF-8 and code points, shared by every text conversion of the
// tree (wide texts, the SDK's UTF-16 texts). @thread any

/**
 * The character that starts at text[position]; moves position past it. Whatever is not a character
 * gives U+FFFD: a stray or cut sequence consumes one byte, a well-formed sequence that encodes an
 * overlong form, a surrogate or a value beyond U+10FFFF consumes its whole length.
 * position must be below text.size().
 */
char32_t DecodeUtf8(std::string_view text, size_t& position);

/** Appends code as UTF-8; a surrogate or a value beyond U+10FFFF is appended as U+FFFD. */
void AppendUtf8(std::string& out, char32_t code);

/** True when the whole of text is well-formed UTF-8 (NUL counts as a character). */
bool IsValidUtf8(std::string_view text);

/**
 * text as well-formed UTF-8: every sequence that is not a character becomes U+FFFD, read as
 * DecodeUtf8 reads it; valid text comes back unchanged. Every text that comes from outside (file
 * names, XML, JSON, archives, the catalogue) passes through here before another library trusts it
 * as UTF-8.
 */
std::string MakeValidUtf8(std::string_view text);

/** The count of characters of a UTF-8 text: the bytes that start one (a stray byte counts as one).
 */
size_t Utf8Length(std::string_view text);

/** The first `characters` characters of a UTF-8 text, cut before a character's first byte and
    never inside one; the whole text when it has no more. */
std::string_view Utf8Prefix(std::string_view text, size_t characters);
} // namespace Kestavo
