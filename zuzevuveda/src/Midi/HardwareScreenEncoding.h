#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
/** The bytes of one hardware message or payload. */
using MidiBytes = std::vector<uint8_t>;

/** F0 and the manufacturer id of every hardware system-exclusive message. */
inline constexpr std::array<uint8_t, 4> kHardwareSysExHeader{0xF0, 0x00, 0x3A, 0x5C};

/** What ToHardwareText makes of a byte that is no UTF-8. */
enum class StrayBytes
{
    /** "?", as for any other character outside the keyboard's set. */
    Question,
    /** The byte as it is: a number among texts, which the executors' sender masks to 7 bits. */
    Kept,
};

/**
 * A text in the keyboard's 7-bit character set, one byte per character: ASCII as it is, a Latin
 * letter with a diacritic (U+00C0 to U+017F) as its base letter, any other character as "?", and
 * a byte that is no UTF-8 as `stray` says. No byte of a system-exclusive payload may be 0x80 or
 * more: the port ends the message at the first F7 and plays what follows as commands of their
 * own.
 */
std::string ToHardwareText(std::string_view text, StrayBytes stray = StrayBytes::Question);

/**
 * The screen fields in ascending id order: each id (low 8 bits), its bytes (fields 1 and 2 cut to
 * 16 bytes, others whole) and 00. A field may hold numbers among its text (a control number):
 * its bytes go as they are, and the screen's executor sends the characters among them in the
 * hardware's set.
 */
MidiBytes EncodeScreenFields(const std::map<int32_t, std::string>& fields);

/** One label of the four screen buttons: its text and two 8-bit values. */
struct ButtonLabel
{
    std::string mText;
    uint8_t mFirst = 0;
    uint8_t mSecond = 0;
};

/** 03, then per button i (base 16 x (i + 1)): base, second, 00, base + 1, text (in the hardware's
    characters), 00, base + 2, first, 00. */
MidiBytes EncodeButtonLabels(const std::array<ButtonLabel, 4>& labels);

/** 01 01, n, 00, 02, the text in the hardware's characters, 00. */
MidiBytes EncodeTitledText(uint8_t n, const std::string& text);

/** The text in the hardware's characters, cut to `width` of them between spaces, the odd one at
    the end. */
std::string CenterText(const std::string& text, size_t width);

/**
 * F0 00 3A 5C 7F 42 04, the patch id, the command, the item id byte (when not -1), then the text in
 * the hardware's characters until 99 bytes follow the command, then F7. Numbers as their low 8
 * bits, unmasked (the executors' sender masks them).
 */
MidiBytes BuildTextMessage(uint8_t command, const std::string& text, int32_t patchId,
                           int32_t itemId);

/**
 * F0 00 3A 5C 7F 42 00, the patch id, 03, the item, red, green, blue, n, F7: the colour "RRGGBB"
 * (hexadecimal digits accumulated, other characters skipped) before the first comma, each
 * component sent as trunc(c x 126/255 + 1) (1 to 127), and n the decimal count after the comma
 * clamped to 0 .. 127 (0 without a comma or when it is no number).
 */
MidiBytes BuildColorMessage(const std::string& colour, int32_t itemId, int32_t patchId);

/** F0 00 3A 5C 7F 42 00, patch id, sub-command, every text byte, F7, each byte masked to 7 bits. */
MidiBytes BuildLcdMessage(int32_t subCommand, int32_t patchId, const uint8_t* text, size_t size);
} // namespace Kestavo::ZuzevuvEda
