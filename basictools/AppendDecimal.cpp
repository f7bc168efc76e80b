/*
 * Puts the decimal digits of an unsigned integer at the end of a string: values up to 255 are
 * copied from a table built at compile time, larger ones are split digit by digit in a stack
 * buffer.
 */
#include "AppendDecimal.h"

#include <array>
#include <string_view>

namespace Kestavo
{
namespace
{
struct SmallDecimals
{
    constexpr SmallDecimals()
    {
        for (uint32_t v = 0; v < 256; ++v)
        {
            auto& entry = mTexts[v];
            if (v >= 100)
            {
                // The last byte is both the count so far and the next write position: 42 skips
                // this branch and ends with a count of 2.
                entry[entry[3]++] = static_cast<char>('0' + v / 100);
            }
            if (v >= 10)
            {
                entry[entry[3]++] = static_cast<char>('0' + v / 10 % 10);
            }
            entry[entry[3]++] = static_cast<char>('0' + v % 10);
        }
    }

    /** Up to three digits, then the length in the last byte. */
    std::array<std::array<char, 4>, 256> mTexts{};
};

constexpr SmallDecimals kSmall;

template <size_t Digits, typename Unsigned>
std::string& AppendDigits(std::string& text, Unsigned value)
{
    if (value <= 255)
    {
        const auto& entry = kSmall.mTexts[value];
        return text.append(entry.data(), static_cast<size_t>(entry[3]));
    }
    char buffer[Digits];
    size_t start = Digits;
    // Zero would give no digit here, but the table has already taken it.
    while (value != 0)
    {
        buffer[--start] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return text.append(buffer + start, Digits - start);
}
} // namespace

std::string& AppendDecimal(std::string& text, uint64_t value)
{
    // 20 digits hold the largest 64-bit value.
    return AppendDigits<20>(text, value);
}

std::string& AppendDecimal(std::string& text, uint32_t value)
{
    return AppendDigits<10>(text, value);
}
} // namespace Kestavo
