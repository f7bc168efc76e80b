/*
 * Converts text between UTF-8 and zero-terminated UTF-16, splitting code points from U+10000 up
 * into surrogate pairs one way and joining them again the other way.
 */
#include "Params/Utf16Text.h"

#include "Utf8Text.h"

#include <cstdint>

namespace Kestavo
{
void CopyUtf8ToUtf16(std::string_view text, char16_t* out, size_t capacity)
{
    size_t written = 0;
    size_t i = 0;
    while (i < text.size() && written + 1 < capacity)
    {
        char32_t code = DecodeUtf8(text, i);
        if (code >= 0x10000)
        {
            // A pair needs two units plus the terminator: with capacity 4 it fits at written 1 but
            // not at 2.
            if (written + 2 >= capacity)
            {
                break;
            }
            // U+1F600 leaves 0xF600 here, which gives the pair D83D DE00.
            code -= 0x10000;
            out[written++] = static_cast<char16_t>(0xD800 + (code >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
        else
        {
            out[written++] = static_cast<char16_t>(code);
        }
    }
    out[written] = 0;
}

std::string Utf16ToUtf8(const char16_t* text)
{
    std::string out;
    for (size_t i = 0; text[i] != 0; ++i)
    {
        char32_t code = static_cast<uint16_t>(text[i]);
        // Reading text[i + 1] stays within the text, since text[i] is not the terminator.
        if (code >= 0xD800 && code < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            code =
                0x10000 + ((code - 0xD800) << 10) + (static_cast<uint16_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        // An unpaired surrogate is appended as U+FFFD.
        AppendUtf8(out, code);
    }
    return out;
}
} // namespace Kestavo
