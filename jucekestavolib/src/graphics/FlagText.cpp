#include "graphics/FlagText.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

namespace Kestavo::JuceKestavoLib
{
std::optional<int32_t> ReadLeadingFlagNumber(std::string_view text)
{
    // strtoll needs a terminated text; an embedded NUL simply ends the number there.
    const std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 0);
    if (end == begin)
    {
        return std::nullopt;
    }
    constexpr long long kMin = std::numeric_limits<int32_t>::min();
    constexpr long long kMax = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, kMin, kMax));
}
} // namespace Kestavo::JuceKestavoLib
