/*
 * Pins the exact bytes that field values and whole messages turn into, by comparing them with hex
 * text. A message is its identifier byte followed by its fields in ascending key order, where a
 * field is the key, the value's bytes and a closing 00. Because 00 ends a field and 80 upward is
 * kept out of the payload, the cases centre on masking, clamping and text bytes that could collide
 * with either. Single values are tested through a table, whole messages one by one.
 */
#include "Midi/Controllers/Tessaro3/TQR3Format.h"

#include "RecordingMidiPort.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TQR3Format
{
namespace
{
using TestSupport::HexBytes;

std::string ValueHex(const FieldValue& value)
{
    std::vector<uint8_t> bytes;
    AppendFieldValue(bytes, value);
    return HexBytes(bytes);
}

struct ValueCase
{
    const char* mName;
    FieldValue mValue;
    const char* mHex; // the value's bytes and the closing 00
};

// A Value14 goes out high seven bits first: 300 is 2 * 128 + 44, hence 02 2c. Colour components
// start at 01, so black cannot be mistaken for a field end. In the sources, "\x80" and "b" are
// separate literals because the hex escape would otherwise swallow the b, and the text with a NUL
// passes its length because a plain C string would stop there.
const ValueCase kValueCases[] = {
    {"ByteMasked", ByteValue{0xC5}, "45 00"},
    {"ByteZero", ByteValue{0}, "00 00"},
    {"Value14", Value14{300}, "02 2c 00"},
    {"Value14Largest", Value14{16383}, "7f 7f 00"},
    {"Value14ClampedAbove16383", Value14{16384}, "7f 7f 00"},
    {"Value14ClampedAtTop", Value14{0xFFFF}, "7f 7f 00"},
    {"ColourWhite", ColourValue{0xFFFFFFFF}, "7f 7f 7f 00"},
    {"ColourBlack", ColourValue{0xFF000000}, "01 01 01 00"},
    {"ColourAccent", ColourValue{0xFF00BCFA}, "01 5d 7c 00"},
    {"ColourAlphaNotSent", ColourValue{0x0000BCFA}, "01 5d 7c 00"},
    {"TextAscii", TextValue{"AB"}, "41 42 00"},
    // The keyboard's characters: a letter with an accent as its base letter, any other
    // character, and a byte that is no UTF-8, as "?"; never the UTF-8 bytes masked.
    {"TextAccentedLetters", TextValue{"\xC3\xA9t\xC3\xA9"}, "65 74 65 00"},
    {"TextOtherCharacters", TextValue{"\xE2\x82\xAC 1"}, "3f 20 31 00"},
    {"TextBytesThatAreNoUtf8", TextValue{"\xE9t\xE9"}, "3f 74 3f 00"},
    {"TextLineFeedSentWhole", TextValue{"one\ntwo"}, "6f 6e 65 0a 74 77 6f 00"},
    {"TextEmpty", TextValue{""}, "00"},
    // "À" (C3 80), whose second byte masked would be 00 and close the field early.
    {"TextLetterWhoseLastByteMasksToZero",
     TextValue{"\xC3\x80"
               "b"},
     "41 62 00"},
    {"TextNul", TextValue{std::string("a\0b", 3)}, "61 62 00"},
};

class FieldValueEncoding : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(FieldValueEncoding, SendsTheValueThenTheFieldEnd)
{
    EXPECT_EQ(ValueHex(GetParam().mValue), GetParam().mHex);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(TQR3Format, FieldValueEncoding, ::testing::ValuesIn(kValueCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST(TQR3FormatTest, ColourComponentsRunFromOneTo127)
{
    EXPECT_EQ(EncodeColourComponent(0), 1);
    EXPECT_EQ(EncodeColourComponent(255), 127);
    uint8_t previous = 0;
    // The counter is an int because a uint8_t wraps at 255 and would never end the loop.
    for (int c = 0; c < 256; ++c)
    {
        const uint8_t encoded = EncodeColourComponent(static_cast<uint8_t>(c));
        EXPECT_GE(encoded, previous) << c;
        EXPECT_GE(encoded, 1) << c;
        EXPECT_LE(encoded, 127) << c;
        previous = encoded;
    }
}

TEST(TQR3FormatTest, TwoLineScreenExample)
{
    Message message(MessageId::kTwoLineScreen);
    AddLine(message, kLine1Key, Line{"AB", 0xFF00BCFA, true});
    AddLine(message, kLine2Key, Line{"C", 0, false});
    // Read as 0c, then key 00 "AB", key 01 the has-colour flag 01, key 02 the colour 01 5d 7c, key
    // 03 "C" and key 04 the flag 00. The second line has no colour, so no key follows its flag.
    EXPECT_EQ(HexBytes(message.Serialize()),
              "0c 00 41 42 00 01 01 00 02 01 5d 7c 00 03 43 00 04 00 00");
}

TEST(TQR3FormatTest, LineWithoutColourHasNoColourKey)
{
    Message message(MessageId::kPopup);
    AddLine(message, kLine2Key, Line{"x", 0xFFFFFFFF, false});
    EXPECT_EQ(HexBytes(message.Serialize()), "18 03 78 00 04 00 00");
}

TEST(TQR3FormatTest, KeysGoOutAscendingWhateverTheCallOrder)
{
    Message message(MessageId::kListAppend);
    message.SetField(3, Value14{2}).SetField(0, TextValue{"a"});
    EXPECT_EQ(HexBytes(message.Serialize()), "15 00 61 00 03 00 02 00");
}

TEST(TQR3FormatTest, SettingAKeyAgainKeepsTheLastValue)
{
    Message message(MessageId::kListTitle);
    message.SetField(0, TextValue{"first"}).SetField(0, TextValue{"B"});
    EXPECT_EQ(HexBytes(message.Serialize()), "14 00 42 00");
    ASSERT_EQ(message.GetFields().size(), 1u);
}

TEST(TQR3FormatTest, IdentifierLowByteUnmaskedAndKeysMasked)
{
    Message message(0x1FF);
    // 0x85 loses its top bit and goes out as 05, while the identifier 0x1FF is cut to its low byte
    // ff.
    message.SetField(0x85, ByteValue{1});
    EXPECT_EQ(HexBytes(message.Serialize()), "ff 05 01 00");
    EXPECT_EQ(HexBytes(Message(MessageId::kKnobPopup).Serialize()), "1c");
}

TEST(TQR3FormatTest, NoPayloadByteAfterTheIdentifierReaches0x80)
{
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
    {
        everyByte.push_back(static_cast<char>(b));
    }
    Message message(MessageId::kTwoLineTwoIcons);
    AddLine(message, kLine1Key, Line{everyByte, 0xFFFFFFFF, true});
    AddLine(message, kLine2Key, Line{everyByte, 0x80808080, true});
    message.SetField(kLeftIconKey, ByteValue{0xFF})
        .SetField(kRightIconKey, ByteValue{0x80})
        .SetField(kSelectedIconKey, ByteValue{2})
        .SetField(0xFF, Value14{0xFFFF});
    const std::vector<uint8_t> bytes = message.Serialize();
    // Without this guard a message holding just its identifier would pass the loop below
    // unchecked.
    ASSERT_GT(bytes.size(), 1u);
    for (size_t i = 1; i < bytes.size(); ++i)
    {
        EXPECT_LT(bytes[i], 0x80) << "byte " << i << " of " << HexBytes(bytes);
    }
}

TEST(TQR3FormatTest, CatalogueIdentifiers)
{
    EXPECT_EQ(MessageId::SoftButton(0), 1);
    EXPECT_EQ(MessageId::SoftButton(7), MessageId::kLastSoftButton);
    EXPECT_EQ(ClampTo14Bit(16383), 16383);
    EXPECT_EQ(ClampTo14Bit(16384), 16383);
    // The low 32 bits of this value are zero, so narrowing it before clamping would give 0 instead
    // of 16383.
    EXPECT_EQ(ClampTo14Bit(size_t{1} << 40), 16383);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TQR3Format
