/*
 * Turns text from the mapping files into numbers with std::from_chars, which ignores the host's
 * locale. The float and unsigned readers first drop what from_chars would refuse, then turn its
 * error codes into the exceptions of the standard conversions. The integer reader hands its text
 * on unchanged.
 */
#include "Macros/MappingTextNumbers.h"

#include "StringTools.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Skips the blanks the standard conversions skip and a leading '+', which from_chars refuses.
std::string_view SkipLeading(std::string_view text, bool& plus)
{
    size_t start = 0;
    while (start < text.size() &&
           (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r')))
    {
        ++start;
    }
    text.remove_prefix(start);
    plus = !text.empty() && text.front() == '+';
    if (plus)
    {
        text.remove_prefix(1);
    }
    return text;
}
} // namespace

int32_t ParseMappingInt(std::string_view text)
{
    return ParseIntAsStoi(text);
}

float ParseMappingFloat(std::string_view text)
{
    bool plus = false;
    text = SkipLeading(text, plus);
    // With the plus gone, from_chars would read "+-5" as -5, so a second sign is refused here.
    if (plus && !text.empty() && text.front() == '-')
    {
        throw std::invalid_argument("invalid stof argument");
    }
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::invalid_argument)
    {
        throw std::invalid_argument("invalid stof argument");
    }
    if (error == std::errc::result_out_of_range)
    {
        throw std::out_of_range("stof argument out of range");
    }
    return value;
}

uint32_t ParseMappingUnsigned(std::string_view text)
{
    bool plus = false;
    text = SkipLeading(text, plus);
    // Parsing into 64 bits lets 4294967296 be read whole and then refused by the 32-bit comparison
    // below. No sign check is needed, since from_chars takes no minus for unsigned types.
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::invalid_argument)
    {
        throw std::invalid_argument("invalid stoul argument");
    }
    if (error == std::errc::result_out_of_range || value > std::numeric_limits<uint32_t>::max())
    {
        throw std::out_of_range("stoul argument out of range");
    }
    return static_cast<uint32_t>(value);
}
} // namespace Kestavo::ZuzevuvEda
