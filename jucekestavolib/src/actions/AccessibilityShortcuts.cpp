/*
 * Converts keyboard shortcuts between their written form, modifier flags with a key code, and the
 * text used as a lookup key. ParseShortcut splits a text into tokens and fills an entry,
 * NormalizeShortcut makes the map key from a declared text, and ShortcutToString makes the text to
 * look up from a key press. The last two must lower-case and encode a character identically, so
 * they share ToLower and Encode. No state is kept between calls.
 */
#include "actions/AccessibilityShortcuts.h"

#include "CLog.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Zero, the surrogates and values above the Unicode range are refused. The 64-bit parameter takes
// both char32_t and int32_t without changing their value.
bool IsCodePoint(int64_t value)
{
    return value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// The code point that starts text at offset, with its length in bytes; empty for bytes that are
// no well-formed UTF-8 sequence.
std::optional<char32_t> DecodeAt(std::string_view text, size_t offset, size_t& length)
{
    // Needs offset to be inside the text. length may be written even when decoding fails later, so
    // callers must test the result before using it.
    const auto lead = static_cast<unsigned char>(text[offset]);
    char32_t value = 0;
    if (lead < 0x80)
    {
        length = 1;
        return lead;
    }
    // 0xC0 and 0xC1 could start only overlong forms, 0xF5 and above would exceed the Unicode
    // range, and 0x80 to 0xBF are continuation bytes; all of them reach the last branch.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        value = lead & 0x1Fu;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        value = lead & 0x0Fu;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        value = lead & 0x07u;
    }
    else
    {
        return std::nullopt;
    }
    if (offset + length > text.size())
    {
        return std::nullopt;
    }
    for (size_t i = 1; i < length; ++i)
    {
        const auto next = static_cast<unsigned char>(text[offset + i]);
        if ((next & 0xC0u) != 0x80u)
        {
            return std::nullopt;
        }
        // Each continuation byte adds six bits: 0xC3 0x89 starts with 3 and gives 3 * 64 + 9 =
        // 201, which is 0xC9.
        value = (value << 6) | (next & 0x3Fu);
    }
    // Overlong forms and surrogates are not characters.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by the sequence length. The bytes 0xE0 0x81 0x81 would decode to 0x41, below the
    // minimum 0x800 for three bytes, and are refused.
    if (value < kMinimum[length] || !IsCodePoint(value))
    {
        return std::nullopt;
    }
    return value;
}

// Expects a valid code point and does not check it. For example 0xE9 becomes 0xC3 0xA9.
std::string Encode(char32_t value)
{
    std::string text;
    if (value < 0x80)
    {
        text += static_cast<char>(value);
    }
    else if (value < 0x800)
    {
        text += static_cast<char>(0xC0 | (value >> 6));
        text += static_cast<char>(0x80 | (value & 0x3F));
    }
    else if (value < 0x10000)
    {
        text += static_cast<char>(0xE0 | (value >> 12));
        text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (value & 0x3F));
    }
    else
    {
        text += static_cast<char>(0xF0 | (value >> 18));
        text += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (value & 0x3F));
    }
    return text;
}

// Locale-independent: the C library's case tables follow the process locale, which a host sets.
char32_t ToLower(char32_t value)
{
    if (value >= 'A' && value <= 'Z')
    {
        return value + ('a' - 'A');
    }
    // The upper-case letters of Latin-1 (without the multiplication sign).
    if (value >= 0xC0 && value <= 0xDE && value != 0xD7)
    {
        // 0xC9 becomes 0xE9. The multiplication sign 0xD7 is excluded because adding 0x20 would
        // turn it into the division sign 0xF7.
        return value + 0x20;
    }
    return value;
}

// The only character of the token; empty when it has none, more than one or bytes that are no
// UTF-8.
std::optional<char32_t> SingleCharacter(std::string_view token)
{
    if (token.empty())
    {
        return std::nullopt;
    }
    size_t length = 0;
    const std::optional<char32_t> value = DecodeAt(token, 0, length);
    // The first character must fill the whole token: for "F1" the length is 1 of 2 bytes, so the
    // token is refused.
    if (!value || length != token.size())
    {
        return std::nullopt;
    }
    return value;
}

// The tokens are views into text, which must outlive them. Empty tokens are kept: "Ctrl++" gives
// "Ctrl" and two empty ones, and an empty text gives a single empty token.
std::vector<std::string_view> SplitAtPlus(std::string_view text)
{
    std::vector<std::string_view> tokens;
    size_t start = 0;
    while (true)
    {
        const size_t plus = text.find('+', start);
        if (plus == std::string_view::npos)
        {
            tokens.push_back(text.substr(start));
            return tokens;
        }
        tokens.push_back(text.substr(start, plus - start));
        start = plus + 1;
    }
}
} // namespace

void ParseShortcut(ShortcutEntry& entry)
{
    int32_t flags = 0;
    int32_t key = 0;
    for (const std::string_view token : SplitAtPlus(entry.mText))
    {
        if (token == "Ctrl" || token == "Cmd" || token == "Command")
        {
            flags |= kShortcutCtrl;
        }
        else if (token == "Alt")
        {
            flags |= kShortcutAlt;
        }
        else if (token == "Shift")
        {
            flags |= kShortcutShift;
        }
        else if (const std::optional<char32_t> character = SingleCharacter(token))
        {
            // A later character replaces an earlier one, so "Ctrl+a+b" ends with the key b.
            key = static_cast<int32_t>(ToLower(*character));
        }
        else
        {
            CLog::Log("common", LogLevel::Error, token, " : invalid token while parsing ",
                      entry.mText, " as a shorcut string");
            entry.mFlags = 0;
            entry.mKey = key;
            return;
        }
    }
    entry.mFlags = flags;
    entry.mKey = key;
}

std::string NormalizeShortcut(const std::string& text)
{
    if (text.empty())
    {
        return text;
    }
    // The last character starts at the last byte that is not a continuation byte.
    size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0u) == 0x80u)
    {
        --start;
    }
    size_t length = 0;
    const std::optional<char32_t> last = DecodeAt(text, start, length);
    if (!last || start + length != text.size())
    {
        return text;
    }
    // Only the last character changes; everything before it, modifier names included, stays as
    // written. Text that does not end in a well-formed character was returned unchanged above.
    return text.substr(0, start) + Encode(ToLower(*last));
}

std::string ShortcutToString(int32_t flags, int32_t keyCode)
{
    if (keyCode <= 0)
    {
        CLog::Log("common", LogLevel::Error, keyCode,
                  " : Invalid key code, cannot create a shortcut string");
        return {};
    }
    std::string text;
    if ((flags & kShortcutCtrl) != 0)
    {
        text += "Ctrl+";
    }
    if ((flags & kShortcutShift) != 0)
    {
        text += "Shift+";
    }
    if ((flags & kShortcutAlt) != 0)
    {
        text += "Alt+";
    }
    if (!IsCodePoint(keyCode))
    {
        // For example 0x110000 with kShortcutCtrl gives "Ctrl+#1114112".
        return text + "#" + std::to_string(keyCode);
    }
    return text + Encode(ToLower(static_cast<char32_t>(keyCode)));
}
} // namespace Kestavo::JuceKestavoLib
