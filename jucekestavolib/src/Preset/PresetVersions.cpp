/*
 * Compares version texts, stamps the plug-in version into host-product presets and checks
 * variation indexes. Two parsers serve the comparisons: the strict "greater than" test reads two
 * parts and yields 0 on overflow, while the "lower" tests read three parts and tolerate white
 * space and a plus sign. The two families can therefore judge the same pair differently, so they
 * are not interchangeable.
 */
#include "Preset/PresetVersions.h"

#include "Preset/PresetLog.h"
#include "Vocabulary/InstrumentVariationTable.h"

#include <array>
#include <tuple>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Optional "-" and the digits at `pos`; 0 when there are none or they overflow 32 bits. */
std::int32_t ReadSignedDigits(const std::string& text, std::size_t pos)
{
    bool negative = false;
    if (pos < text.size() && text[pos] == '-')
    {
        negative = true;
        ++pos;
    }
    std::int64_t value = 0;
    bool any = false;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    {
        any = true;
        value = value * 10 + (text[pos] - '0');
        // Allows a magnitude of 2147483648 so that INT32_MIN can still be read; the final range
        // test turns the positive form into 0. Leaving here also keeps `value` far from 64-bit
        // overflow.
        if (value > static_cast<std::int64_t>(INT32_MAX) + 1)
            return 0;
    }
    if (!any)
        return 0;
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<std::int32_t>(value);
}

// Parts after the second are ignored: "2.13.4.6366" gives {2, 13}. A text without a dot gives {0,
// 0} and is not logged.
std::pair<std::int32_t, std::int32_t> ParseTwoPartVersion(const std::string& text)
{
    const std::size_t dot = text.find('.');
    if (text.empty() || dot == std::string::npos)
        return {0, 0};
    const std::int32_t major = ReadSignedDigits(text, 0);
    const std::int32_t minor = ReadSignedDigits(text, dot + 1);
    if (major == 0 && minor == 0)
        PRESET_LOG(LogLevel::Warning, "Invalid version string : ", text);
    return {major, minor};
}

/** The C library's decimal conversion at `pos`: leading white space and a sign allowed, stops at
    the first non-digit, saturates instead of overflowing. */
std::int64_t ReadCNumber(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    std::int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        if (value < INT64_MAX / 100)
            value = value * 10 + (text[pos] - '0');
    return negative ? -value : value;
}

std::array<std::int64_t, 3> ParseThreePartVersion(const std::string& text)
{
    std::array<std::int64_t, 3> parts{};
    parts[0] = ReadCNumber(text, 0);
    const std::size_t first = text.find('.');
    if (first == std::string::npos)
        return parts;
    parts[1] = ReadCNumber(text, first + 1);
    const std::size_t second = text.find('.', first + 1);
    if (second == std::string::npos)
        return parts;
    parts[2] = ReadCNumber(text, second + 1);
    return parts;
}
} // namespace

// "2.13.4" is not greater than "2.13.1", because the third part is never read.
bool VersionAStrictlyGreaterThanVersionB(const std::string& versionA, const std::string& versionB)
{
    const auto a = ParseTwoPartVersion(versionA);
    const auto b = ParseTwoPartVersion(versionB);
    return a.first > b.first || (a.first == b.first && a.second > b.second);
}

bool VersionALowerThanVersionB(const std::string& versionA, const std::string& versionB)
{
    // Arrays compare part by part as numbers, so "2.9" is lower than "2.13.1": 9 against 13
    // decides.
    return ParseThreePartVersion(versionA) < ParseThreePartVersion(versionB);
}

bool VersionALowerOrEqualToVersionB(const std::string& versionA, const std::string& versionB)
{
    return ParseThreePartVersion(versionA) <= ParseThreePartVersion(versionB);
}

void StampCalvenorVersions(std::int32_t instrumentId, PresetDataId& identity, bool stampLast)
{
    if (instrumentId != 60)
        return;
    // An existing first version is never overwritten, whereas the last version below is replaced
    // on each request, for user presets too.
    if (identity.isFactory && identity.calvenorVersionFirst.empty())
        identity.calvenorVersionFirst = kPluginVersionText;
    if (stampLast)
        identity.calvenorVersionLast = kPluginVersionText;
}

bool IsVariationIndexValid(std::int32_t instrumentId, std::int32_t index)
{
    if (instrumentId == 0)
        return true;
    const InstrumentVariation* variation = InstrumentVariationTable::Find(instrumentId);
    if (variation == nullptr)
        return true;
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    return index >= 0 && static_cast<std::size_t>(index) < variation->variationNames.size();
}
} // namespace Kestavo::JuceKestavoLib
