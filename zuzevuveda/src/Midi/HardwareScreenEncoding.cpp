/*
 * Turns texts, colours and ids into byte sequences for the keyboard's screens. The Build functions
 * return whole system-exclusive messages from F0 to F7, while the Encode functions return payloads
 * without that frame. Button labels, titled texts and text messages go through ToHardwareText
 * before any cut, so their limits count hardware characters. Screen fields are copied unconverted
 * and LCD text is only masked to 7 bits. No function keeps state between calls, so they can be
 * called in any order.
 */
#include "Midi/HardwareScreenEncoding.h"

#include "Utf8Text.h"

#include <algorithm>
#include <charconv>

namespace Kestavo::ZuzevuvEda
{
namespace
{
uint8_t Low8(int32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

/** The base letters of U+00C0 to U+017F, "?" where a character has none. */
constexpr std::string_view kBaseLetters = "AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??"
                                          "aaaaaa?ceeeeiiiidnooooo?ouuuuy?y"
                                          "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??Jj"
                                          "Kk?LlLlLlLlLlNnNnNn???OoOoOo??RrRrRrSsSsSsSsTtTtTt"
                                          "UuUuUuUuUuUuWwYyYZzZzZz?";
// The table is indexed by code - 0xC0, so it needs exactly 192 entries; one missing letter would
// shift every later one.
static_assert(kBaseLetters.size() == 0x180 - 0xC0);

void AppendBytes(MidiBytes& bytes, const std::string& text, size_t limit)
{
    const size_t count = std::min(text.size(), limit);
    bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count));
}

/** At most `limit` characters of the text, in the hardware's characters. */
void AppendText(MidiBytes& bytes, const std::string& text, size_t limit)
{
    // Converting before cutting makes each character count once: a two-byte "é" is already a
    // single "e" when the limit applies.
    AppendBytes(bytes, ToHardwareText(text), limit);
}

MidiBytes DeviceHeader(uint8_t group, int32_t patchId)
{
    MidiBytes bytes(kHardwareSysExHeader.begin(), kHardwareSysExHeader.end());
    bytes.insert(bytes.end(), {0x7F, 0x42, group, Low8(patchId)});
    return bytes;
}

/** The hardware's 1 to 127 for a colour component of 0 to 255. */
uint8_t ColourComponent(uint32_t component)
{
    constexpr float k = 126.0f / 255.0f;
    // The added 1 keeps a component of 0 from becoming 0, and the cast drops the fraction: 128
    // gives 64.247, sent as 64.
    return static_cast<uint8_t>(static_cast<int32_t>(static_cast<float>(component) * k + 1.0f));
}
} // namespace

std::string ToHardwareText(std::string_view text, StrayBytes stray)
{
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string hardware;
    hardware.reserve(text.size());
    for (size_t position = 0; position < text.size();)
    {
        const size_t begin = position;
        // DecodeUtf8 advances position, which is the loop's only step; the bytes it consumed are
        // then the span from begin.
        const char32_t code = DecodeUtf8(text, position);
        const std::string_view read = text.substr(begin, position - begin);
        // U+FFFD is also a character a text may really contain. Comparing the bytes read tells
        // that one, which becomes "?", from a failed decode, whose bytes may be kept.
        if (code == 0xFFFD && read != kReplacement && stray == StrayBytes::Kept)
        {
            hardware += read;
        }
        else if (code < 0x80)
        {
            hardware.push_back(static_cast<char>(code));
        }
        else if (code >= 0xC0 && code < 0x180)
        {
            hardware.push_back(kBaseLetters[code - 0xC0]);
        }
        else
        {
            hardware.push_back('?');
        }
    }
    return hardware;
}

MidiBytes EncodeScreenFields(const std::map<int32_t, std::string>& fields)
{
    MidiBytes bytes;
    for (const auto& [id, text] : fields)
    {
        bytes.push_back(Low8(id));
        // The bytes are not converted here, because a field may carry numbers that ToHardwareText
        // could replace.
        AppendBytes(bytes, text, id == 1 || id == 2 ? 16 : text.size());
        bytes.push_back(0x00);
    }
    return bytes;
}

MidiBytes EncodeButtonLabels(const std::array<ButtonLabel, 4>& labels)
{
    MidiBytes bytes{0x03};
    for (size_t i = 0; i < labels.size(); ++i)
    {
        // The bases are 16, 32, 48 and 64, and each button uses its base and the next two numbers:
        // the second button has 32, 33 and 34.
        const auto base = static_cast<uint8_t>(16 * (i + 1));
        bytes.insert(bytes.end(), {base, labels[i].mSecond, 0x00, static_cast<uint8_t>(base + 1)});
        AppendText(bytes, labels[i].mText, labels[i].mText.size());
        bytes.insert(bytes.end(), {0x00, static_cast<uint8_t>(base + 2), labels[i].mFirst, 0x00});
    }
    return bytes;
}

MidiBytes EncodeTitledText(uint8_t n, const std::string& text)
{
    MidiBytes bytes{0x01, 0x01, n, 0x00, 0x02};
    AppendText(bytes, text, text.size());
    bytes.push_back(0x00);
    return bytes;
}

std::string CenterText(const std::string& text, size_t width)
{
    const std::string hardware = ToHardwareText(text);
    const std::string cut = hardware.substr(0, std::min(hardware.size(), width));
    // Cannot wrap below zero, since the cut text is never longer than width. Five characters in a
    // width of 16 leave 11 spaces, 5 before and 6 after.
    const size_t d = width - cut.size();
    return std::string(d / 2, ' ') + cut + std::string(d / 2 + d % 2, ' ');
}

MidiBytes BuildTextMessage(uint8_t command, const std::string& text, int32_t patchId,
                           int32_t itemId)
{
    MidiBytes bytes = DeviceHeader(0x04, patchId);
    bytes.push_back(command);
    size_t payload = 0;
    if (itemId != -1)
    {
        bytes.push_back(Low8(itemId));
        ++payload;
    }
    // The item id uses one of the 99 bytes, leaving 98 for text when it is present.
    AppendText(bytes, text, 99 - payload);
    bytes.push_back(0xF7);
    return bytes;
}

MidiBytes BuildColorMessage(const std::string& colour, int32_t itemId, int32_t patchId)
{
    const size_t comma = colour.find(',');
    // Without a comma, find returns npos and substr takes the whole string as the colour.
    const std::string digits = colour.substr(0, comma);
    int32_t n = 0;
    if (comma != std::string::npos)
    {
        const std::string count = colour.substr(comma + 1);
        const char* first = count.data();
        const char* last = first + count.size();
        // std::from_chars does not skip leading blanks itself, so "FF8000, 64" would otherwise
        // fail to parse.
        while (first != last && (*first == ' ' || *first == '\t'))
        {
            ++first;
        }
        if (std::from_chars(first, last, n).ec != std::errc())
        {
            n = 0; // not a decimal number
        }
    }
    // Every byte of a multi-byte UTF-8 character is 0x80 or more, so only the ASCII digits
    // count and every other character is skipped whole.
    uint32_t value = 0;
    for (const char character : digits)
    {
        const auto byte = static_cast<unsigned char>(character);
        const int digit = byte >= '0' && byte <= '9'   ? byte - '0'
                          : byte >= 'a' && byte <= 'f' ? byte - 'a' + 10
                          : byte >= 'A' && byte <= 'F' ? byte - 'A' + 10
                                                       : -1;
        if (digit >= 0)
        {
            // Later digits push earlier ones up, so with more than six only the last six reach the
            // components. "#FF8000" gives 0xFF8000, sent as red 127, green 64 and blue 1.
            value = value * 16u + static_cast<uint32_t>(digit);
        }
    }
    MidiBytes bytes = DeviceHeader(0x00, patchId);
    bytes.insert(bytes.end(),
                 {0x03, Low8(itemId), ColourComponent((value >> 16) & 0xFFu),
                  ColourComponent((value >> 8) & 0xFFu), ColourComponent(value & 0xFFu),
                  static_cast<uint8_t>(std::clamp(n, 0, 127)), 0xF7});
    return bytes;
}

MidiBytes BuildLcdMessage(int32_t subCommand, int32_t patchId, const uint8_t* text, size_t size)
{
    MidiBytes bytes(kHardwareSysExHeader.begin(), kHardwareSysExHeader.end());
    // DeviceHeader is not used because it keeps 8 bits of the patch id: 200 would be C8 there but
    // is 48 here.
    bytes.insert(bytes.end(), {0x7F, 0x42, 0x00, static_cast<uint8_t>(patchId & 0x7F),
                               static_cast<uint8_t>(subCommand & 0x7F)});
    for (size_t i = 0; i < size; ++i)
    {
        // Masking keeps a text byte from ending the message early: F7 becomes 77.
        bytes.push_back(static_cast<uint8_t>(text[i] & 0x7F));
    }
    bytes.push_back(0xF7);
    return bytes;
}
} // namespace Kestavo::ZuzevuvEda
