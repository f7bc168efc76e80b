#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

/**
 * The payloads of the third-generation keyboard's screen: an identifier byte, then key-value
 * fields, each closed by 0x00. Screen components build one with Message, hand its bytes to
 * SendMessage, and the controller browser stores them in "Hardware Display", which the output
 * manager frames as a system-exclusive message. Every byte after the identifier is below 0x80.
 */
namespace Kestavo::ZuzevuvEda::TQR3Format
{
/** The largest value a 14-bit field carries; larger counts and indexes are clamped to it. */
inline constexpr uint16_t kMax14BitValue = 0x3FFF;

/** A count or an index as a 14-bit field value, clamped to kMax14BitValue. */
constexpr uint16_t ClampTo14Bit(size_t value)
{
    return value > kMax14BitValue ? kMax14BitValue : static_cast<uint16_t>(value);
}

/** Sent as value & 0x7F. */
struct ByteValue
{
    uint8_t mValue = 0;
};

/** Sent as two 7-bit bytes, high first; a value above kMax14BitValue is sent as that. */
struct Value14
{
    uint16_t mValue = 0;
};

/** ARGB; the keyboard gets R, G and B scaled to 1..127, never the alpha. */
struct ColourValue
{
    uint32_t mArgb = 0;
};

/** UTF-8 text, sent whole in the keyboard's 7-bit characters (ToHardwareText: accented Latin
    letters as their base letter, other characters and bytes that are no UTF-8 as "?"). A NUL
    would close the field early and turn the rest of the text into keys, so it is left out. */
struct TextValue
{
    std::string mBytes;
};

using FieldValue = std::variant<ByteValue, Value14, ColourValue, TextValue>;

/** One colour component (0..255) as the keyboard reads it: 0 gives 1, 255 gives 127. */
uint8_t EncodeColourComponent(uint8_t component);

/** Appends the value's bytes and the 0x00 that closes the field. */
void AppendFieldValue(std::vector<uint8_t>& out, const FieldValue& value);

/**
 * The builder of one payload. Fields are kept by key: setting a key again replaces its value, and
 * the keys, not the order of the calls, give the order on the wire. @thread any
 */
class Message
{
public:
    explicit Message(uint16_t identifier);

    /** Sets or replaces the key's value; returns this message so that calls chain. */
    Message& SetField(uint8_t key, FieldValue value);

    /** The identifier's low byte, the prefix, then each field ascending by key: key & 0x7F and
        the value's bytes. */
    std::vector<uint8_t> Serialize() const;

    uint16_t GetIdentifier() const { return mIdentifier; }

    const std::map<uint8_t, FieldValue>& GetFields() const { return mFields; }

private:
    uint16_t mIdentifier = 0;     // only the low byte is sent
    std::vector<uint8_t> mPrefix; // no message fills it; sent & 0x7F after the identifier
    std::map<uint8_t, FieldValue> mFields;
};

/** One line of a two-line screen or popup. */
struct Line
{
    std::string mText;
    uint32_t mColour = 0; // ARGB, sent only with mHasColour
    bool mHasColour = false;
};

/** Key firstKey the text, firstKey + 1 the has-colour byte, firstKey + 2 the colour when it has
    one. Line 1 starts at kLine1Key, line 2 at kLine2Key. */
void AddLine(Message& message, uint8_t firstKey, const Line& line);

/** The identifiers of the messages this system sends. */
namespace MessageId
{
inline constexpr uint16_t kGlobalColour = 0;    // key 0 colour
inline constexpr uint16_t kFirstSoftButton = 1; // button index i is kFirstSoftButton + i
inline constexpr uint16_t kLastSoftButton = 8;
inline constexpr uint16_t kTwoLineScreen = 12;      // line 1, line 2
inline constexpr uint16_t kTwoLineNotice = 13;      // line 1, line 2
inline constexpr uint16_t kTwoLineValueScreen = 14; // line 1, line 2
inline constexpr uint16_t kTwoLineLeftIcon = 16;    // lines, kLeftIconKey
inline constexpr uint16_t kTwoLineTwoIcons = 17;    // lines, left, right and selected icon keys
inline constexpr uint16_t kListTitle = 20;
inline constexpr uint16_t kListAppend = 21; // also the selection-only move
inline constexpr uint16_t kListPrepend = 22;
inline constexpr uint16_t kPopup = 24;              // line 1, line 2
inline constexpr uint16_t kTranspositionPopup = 27; // lines, kSignKey
inline constexpr uint16_t kKnobPopup = 28;          // the parameter popup keys
inline constexpr uint16_t kControlPopup = 29;       // the same keys as kKnobPopup
inline constexpr uint16_t kListTitleWithSideIcons = 40;

/** Soft button index 0..7 to its identifier. */
constexpr uint16_t SoftButton(unsigned index)
{
    return static_cast<uint16_t>(kFirstSoftButton + index);
}
} // namespace MessageId

/** Keys of the two-line screens and popups. */
inline constexpr uint8_t kLine1Key = 0;
inline constexpr uint8_t kLine2Key = 3;
inline constexpr uint8_t kLeftIconKey = 6;
inline constexpr uint8_t kRightIconKey = 7;
inline constexpr uint8_t kSelectedIconKey = 8; // byte 0 none, 1 or 2
inline constexpr uint8_t kSignKey = 6;         // transposition popup

/** Signs of the transposition popup. */
inline constexpr uint8_t kSignNegative = 81;
inline constexpr uint8_t kSignZero = 82;
inline constexpr uint8_t kSignPositive = 83;

/** Keys of the parameter popups. */
inline constexpr uint8_t kPopupValueTextKey = 0;
inline constexpr uint8_t kPopupNameKey = 1;
inline constexpr uint8_t kPopupValueKey = 2; // byte 0..127
inline constexpr uint8_t kPopupHasColourKey = 3;
inline constexpr uint8_t kPopupColourKey = 4;

/** Keys of the list titles (kListTitle, kListTitleWithSideIcons). */
inline constexpr uint8_t kTitleTextKey = 0;
inline constexpr uint8_t kTitleIconKey = 1;
inline constexpr uint8_t kTitleCountKey = 2; // 14-bit

/** Keys of the list lines (kListAppend, kListPrepend). */
inline constexpr uint8_t kItemTextKey = 0;
inline constexpr uint8_t kItemIconKey = 1;
inline constexpr uint8_t kItemMarkedKey = 2;
inline constexpr uint8_t kItemSelectedKey = 3; // 14-bit
} // namespace Kestavo::ZuzevuvEda::TQR3Format
