#include "Utf16Text.h"

#include <cstdint>

namespace Kestavo
{
void CopyUtf8ToUtf16(std::string_view text, char16_t* out, size_t capacity)
{
    size_t written = 0;
    size_t i = 0;
    while (i < text.size() && written + 1 < capacity)
    {
        const auto lead = static_cast<uint8_t>(text[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80)
        {
            code = lead;
        }
        else if ((lead >> 5) == 0x6)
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
        else
        {
            length = 0;
        }
        if (length > 1)
        {
            if (i + length > text.size())
            {
                length = 0;
            }
            for (size_t k = 1; k < length; ++k)
            {
                const auto next = static_cast<uint8_t>(text[i + k]);
                if ((next >> 6) != 0x2)
                {
                    length = 0;
                    break;
                }
                code = (code << 6) | (next & 0x3F);
            }
        }
        if (length == 0)
        {
            code = 0xFFFD;
            length = 1;
        }
        else
        {
            // Overlong forms, surrogates and code points beyond Unicode are not characters.
            constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            {
                code = 0xFFFD;
            }
        }
        i += length;
        if (code >= 0x10000)
        {
            if (written + 2 >= capacity)
            {
                break;
            }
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
        uint32_t code = static_cast<uint16_t>(text[i]);
        if (code >= 0xD800 && code < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            code =
                0x10000 + ((code - 0xD800) << 10) + (static_cast<uint16_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        else if (code >= 0xD800 && code < 0xE000)
        {
            code = 0xFFFD;
        }
        if (code < 0x80)
        {
            out += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}
} // namespace Kestavo
