/*
 * Converts a mapping value between its four stored bytes and a signed integer by shifting, so the
 * byte order stays little-endian on every host. IsMapped builds on Read.
 */
#include "Preset/PresetMappingValue.h"

namespace Kestavo::JuceKestavoLib::PresetMappingValue
{

std::optional<std::int32_t> Read(const std::string& value)
{
    if (value.size() < 4)
    {
        return std::nullopt;
    }
    std::uint32_t bits = 0;
    // Highest byte first: 2C 01 00 00 gives 0x0000012C, 300. Bytes after the fourth are ignored.
    for (int i = 3; i >= 0; --i)
    {
        bits = (bits << 8) | static_cast<std::uint8_t>(value[static_cast<size_t>(i)]);
    }
    return static_cast<std::int32_t>(bits);
}

std::string Write(std::int32_t number)
{
    const auto bits = static_cast<std::uint32_t>(number);
    std::string bytes(4, '\0');
    for (size_t i = 0; i < 4; ++i)
    {
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return bytes;
}

bool IsMapped(const std::string& value)
{
    const std::optional<std::int32_t> number = Read(value);
    return number.has_value() && *number != -1;
}

} // namespace Kestavo::JuceKestavoLib::PresetMappingValue
