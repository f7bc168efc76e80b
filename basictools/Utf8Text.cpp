/*
 * Converts between UTF-8 and code points and measures or cuts UTF-8 text. DecodeUtf8 reads one
 * character and AppendUtf8 writes one; MakeValidUtf8 chains the two to repair a text that
 * IsValidUtf8 rejects. Utf8Length and Utf8Prefix do not decode: they count the bytes that can
 * start a character.
 */
#include "Utf8Text.h"

#include <cstdint>

namespace Kestavo
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

bool IsCharacter(char32_t code)
{
    // The gap from 0xD800 to 0xDFFF holds the surrogates, which stand for no character of their
    // own.
    return code <= 0x10FFFF && (code < 0xD800 || code >= 0xE000);
}
} // namespace

char32_t DecodeUtf8(std::string_view text, size_t& position)
{
    const auto lead = static_cast<uint8_t>(text[position]);
    char32_t code = 0;
    size_t length = 0;
    if (lead < 0x80)
    {
        ++position;
        return lead;
    }
    if ((lead >> 5) == 0x6)
    {
        length = 2;
        code = lead & 0x1F;
    }
    else if ((lead >> 4) == 0xE)
    {
        length = 3;
        code = lead & 0x0F;
    }
    else if ((lead >> 3) == 0x1E)
    {
        length = 4;
        code = lead & 0x07;
    }
    // No length means a stray continuation byte or an impossible lead byte. The second test keeps
    // the loop below from reading past the end of a cut sequence.
    if (length == 0 || position + length > text.size())
    {
        ++position;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k)
    {
        const auto next = static_cast<uint8_t>(text[position + k]);
        if ((next >> 6) != 0x2)
        {
            // Only the lead byte is consumed, so the byte that broke the sequence is read again as
            // a possible start and no valid character after it is lost.
            ++position;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    position += length;
    // The smallest value each length may carry: below it the form is overlong.
    constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 80 decode to 0, below the 0x80 that two bytes must reach, and so give U+FFFD.
    return code < kSmallest[length] || !IsCharacter(code) ? kReplacement : code;
}

void AppendUtf8(std::string& out, char32_t code)
{
    if (!IsCharacter(code))
    {
        code = kReplacement;
    }
    if (code < 0x80)
    {
        out.push_back(static_cast<char>(code));
    }
    else if (code < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    else if (code < 0x10000)
    {
        // U+20AC becomes E2 82 AC: the top 4 bits go into the lead byte, then 6 bits into each of
        // the next two.
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

bool IsValidUtf8(std::string_view text)
{
    size_t position = 0;
    while (position < text.size())
    {
        const auto lead = static_cast<uint8_t>(text[position]);
        if (lead < 0x80)
        {
            ++position;
            continue;
        }
        const size_t start = position;
        const char32_t code = DecodeUtf8(text, position);
        // U+FFFD written out is valid; the replacement of a broken sequence is not.
        if (code == kReplacement && text.substr(start, 3) != "\xEF\xBF\xBD")
        {
            return false;
        }
    }
    return true;
}

std::string MakeValidUtf8(std::string_view text)
{
    if (IsValidUtf8(text))
    {
        return std::string(text);
    }
    std::string out;
    // One broken byte grows to the three bytes of U+FFFD, so the result can be longer than the
    // input; the reserve is only a first guess.
    out.reserve(text.size() + 8);
    size_t position = 0;
    while (position < text.size())
    {
        AppendUtf8(out, DecodeUtf8(text, position));
    }
    return out;
}

namespace
{
bool StartsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u;
}
} // namespace

size_t Utf8Length(std::string_view text)
{
    size_t count = 0;
    for (const char byte : text)
    {
        count += StartsCharacter(byte) ? 1 : 0;
    }
    return count;
}

std::string_view Utf8Prefix(std::string_view text, size_t characters)
{
    size_t seen = 0;
    for (size_t n = 0; n < text.size(); ++n)
    {
        // seen counts the characters begun before this byte. For "abc" and 2 the test holds at
        // 'c', and the cut falls just before it.
        if (StartsCharacter(text[n]) && seen++ == characters)
        {
            return text.substr(0, n);
        }
    }
    return text;
}
} // namespace Kestavo
