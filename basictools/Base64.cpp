/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time through a
 * 24-bit group. The decoder looks characters up in a table computed at compile time from the
 * alphabet the encoder indexes, so the two directions agree.
 */
#include "Base64.h"

#include <array>

namespace Kestavo
{
namespace
{
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both markers are negative while real values are 0 to 63, so one test for less than zero catches
// either.
constexpr int kPadding = -2;
constexpr int kInvalid = -1;

constexpr std::array<int8_t, 256> MakeDecodeTable()
{
    std::array<int8_t, 256> table{};
    for (auto& entry : table)
    {
        entry = kInvalid;
    }
    for (size_t i = 0; i < kAlphabet.size(); ++i)
    {
        table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    }
    table[static_cast<uint8_t>('=')] = kPadding;
    return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = MakeDecodeTable();
} // namespace

std::string EncodeBase64(const uint8_t* bytes, size_t count)
{
    std::string text;
    if (bytes == nullptr || count == 0)
    {
        return text;
    }
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((count + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= count; i += 3)
    {
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
        const uint32_t group =
            (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | uint32_t{bytes[i + 2]};
        text += kAlphabet[(group >> 18) & 0x3F];
        text += kAlphabet[(group >> 12) & 0x3F];
        text += kAlphabet[(group >> 6) & 0x3F];
        text += kAlphabet[group & 0x3F];
    }
    const size_t rest = count - i;
    if (rest > 0)
    {
        // The missing bytes count as zero bits: "M" gives "TQ==" and "Ma" gives "TWE=".
        uint32_t group = uint32_t{bytes[i]} << 16;
        if (rest == 2)
        {
            group |= uint32_t{bytes[i + 1]} << 8;
        }
        text += kAlphabet[(group >> 18) & 0x3F];
        text += kAlphabet[(group >> 12) & 0x3F];
        text += rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out)
{
    out.clear();
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4)
    {
        if (i + 4 > text.size())
        {
            return false;
        }
        int values[4];
        for (size_t k = 0; k < 4; ++k)
        {
            // Without the cast a character above 127 could be a negative index where char is
            // signed.
            values[k] = kDecodeTable[static_cast<uint8_t>(text[i + k])];
        }
        const bool last = i + 4 == text.size();
        // Padding may only close the last group: "xx==" or "xxx=".
        int padding = 0;
        if (values[3] == kPadding)
        {
            padding = values[2] == kPadding ? 2 : 1;
        }
        // In "xx=y" the last character is no padding, so padding is 0 and the negative third value
        // refuses the group.
        if (values[0] < 0 || values[1] < 0 || (padding == 0 && (values[2] < 0 || values[3] < 0)) ||
            (padding == 1 && values[2] < 0) || (padding > 0 && !last))
        {
            return false;
        }
        const uint32_t group = (uint32_t(values[0]) << 18) | (uint32_t(values[1]) << 12) |
                               (padding < 2 ? uint32_t(values[2]) << 6 : 0) |
                               (padding < 1 ? uint32_t(values[3]) : 0);
        out.push_back(static_cast<uint8_t>(group >> 16));
        if (padding < 2)
        {
            out.push_back(static_cast<uint8_t>(group >> 8));
        }
        if (padding < 1)
        {
            out.push_back(static_cast<uint8_t>(group));
        }
    }
    return true;
}
} // namespace Kestavo
