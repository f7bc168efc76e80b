/*
 * Turns typed field values into the 7-bit bytes of a screen payload. Message collects the fields
 * by key, Serialize writes the identifier and prefix and then lets AppendFieldValue encode and
 * close each field, and AddLine fills the keys of one text line.
 */
#include "Midi/Controllers/Tessaro3/TQR3Format.h"

#include "Midi/HardwareScreenEncoding.h"

#include <utility>

namespace Kestavo::ZuzevuvEda::TQR3Format
{
namespace
{
constexpr uint8_t kSevenBits = 0x7F;
constexpr uint8_t kFieldEnd = 0x00;
} // namespace

// The offset of 1 keeps the result above 0, so no colour byte equals the field end. The cast
// truncates: 121 scales to about 60.79 and gives 60.
uint8_t EncodeColourComponent(uint8_t component)
{
    // The keyboard's own scale, in single precision: 255 must land on 127, not above.
    const float scaled = static_cast<float>(component) * 0.49411768f + 1.0f;
    return static_cast<uint8_t>(static_cast<unsigned>(scaled) & kSevenBits);
}

void AppendFieldValue(std::vector<uint8_t>& out, const FieldValue& value)
{
    if (const auto* byte = std::get_if<ByteValue>(&value))
    {
        out.push_back(byte->mValue & kSevenBits);
    }
    else if (const auto* value14 = std::get_if<Value14>(&value))
    {
        // Clamping comes before the split because masking alone would wrap 0x4000 to 0. As an
        // example, 300 is sent as 2 and 44, since 2 * 128 + 44 = 300.
        const uint16_t v = value14->mValue > kMax14BitValue ? kMax14BitValue : value14->mValue;
        out.push_back(static_cast<uint8_t>((v >> 7) & kSevenBits));
        out.push_back(static_cast<uint8_t>(v & kSevenBits));
    }
    else if (const auto* colour = std::get_if<ColourValue>(&value))
    {
        // The shifts pick R, G and B in that order: 0xFFFF792F gives 127, 60, 24.
        for (const int shift : {16, 8, 0})
        {
            out.push_back(EncodeColourComponent(static_cast<uint8_t>(colour->mArgb >> shift)));
        }
    }
    else if (const auto* text = std::get_if<TextValue>(&value))
    {
        // The keyboard's 7-bit characters, as every screen text: "é" goes as "e", not as the
        // two masked bytes of its UTF-8 form.
        for (const char c : ToHardwareText(text->mBytes))
        {
            const auto masked = static_cast<uint8_t>(static_cast<uint8_t>(c) & kSevenBits);
            // Tested after masking, so a byte 0x80, which masks to 0, is dropped as well as a NUL.
            if (masked != kFieldEnd)
            {
                out.push_back(masked);
            }
        }
    }
    out.push_back(kFieldEnd);
}

Message::Message(uint16_t identifier)
    : mIdentifier(identifier)
{
}

Message& Message::SetField(uint8_t key, FieldValue value)
{
    // A plain insert would keep the old value of a key that is already set.
    mFields.insert_or_assign(key, std::move(value));
    return *this;
}

std::vector<uint8_t> Message::Serialize() const
{
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(mIdentifier & 0xFF));
    for (const uint8_t byte : mPrefix)
    {
        out.push_back(byte & kSevenBits);
    }
    for (const auto& field : mFields)
    {
        out.push_back(field.first & kSevenBits);
        AppendFieldValue(out, field.second);
    }
    return out;
}

void AddLine(Message& message, uint8_t firstKey, const Line& line)
{
    message.SetField(firstKey, TextValue{line.mText})
        .SetField(static_cast<uint8_t>(firstKey + 1),
                  ByteValue{line.mHasColour ? uint8_t{1} : uint8_t{0}});
    if (line.mHasColour)
    {
        message.SetField(static_cast<uint8_t>(firstKey + 2), ColourValue{line.mColour});
    }
}
} // namespace Kestavo::ZuzevuvEda::TQR3Format
