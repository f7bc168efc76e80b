/*
 * Reads the number at the front of a resolution name and looks entries up by exact name.
 * FindRequested and GetCurrentPercent wrap the silent Find and GetNumber, add a log line on
 * failure and return the same result, so their callers still have to handle null or an empty
 * optional. No state is kept between calls.
 */
#include "DeclarativeUI/buildercore/ResolutionNames.h"

#include "CLog.h"

#include <limits>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr const char* kGuiCategory = "gui";

bool IsClassicSpace(char character)
{
    // The range from tab to carriage return is the codes 9 to 13.
    return character == ' ' || (character >= '\t' && character <= '\r');
}

bool IsDigit(char character)
{
    return character >= '0' && character <= '9';
}
} // namespace

std::optional<int32_t> ResolutionNames::GetNumber(std::string_view name)
{
    // The last character goes whatever it is, so a lone "5" leaves no digit and gives none.
    const std::string_view text = name.empty() ? name : name.substr(0, name.size() - 1);
    std::size_t position = 0;
    while (position < text.size() && IsClassicSpace(text[position]))
    {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
    {
        negative = text[position] == '-';
        ++position;
    }
    if (position >= text.size() || !IsDigit(text[position]))
    {
        return std::nullopt;
    }
    // One past the largest magnitude, so that the most negative value still fits.
    const int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + (negative ? 1 : 0);
    // Tested after each digit, so 64 bits cannot overflow however long the text is. "2147483648%"
    // is refused at its tenth digit, while "-2147483648%" passes.
    int64_t magnitude = 0;
    for (; position < text.size() && IsDigit(text[position]); ++position)
    {
        magnitude = magnitude * 10 + (text[position] - '0');
        if (magnitude > limit)
        {
            return std::nullopt;
        }
    }
    // Negated while still 64 bits wide, because 2147483648 has no positive 32-bit form.
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

const ResolutionEntry* ResolutionNames::Find(const std::vector<ResolutionEntry>& entries,
                                             std::string_view name)
{
    for (const ResolutionEntry& entry : entries)
    {
        if (entry.name == name)
        {
            return &entry;
        }
    }
    return nullptr;
}

const ResolutionEntry* ResolutionNames::FindRequested(const std::vector<ResolutionEntry>& entries,
                                                      std::string_view name)
{
    const ResolutionEntry* found = Find(entries, name);
    if (found == nullptr && !name.empty())
    {
        CLog::Log(kGuiCategory, LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [SetResolution] ",
                  "Resolution ", name, " not found in UIBuilder");
    }
    return found;
}

std::optional<int32_t> ResolutionNames::GetCurrentPercent(std::string_view name)
{
    const std::optional<int32_t> percent = GetNumber(name);
    if (!percent)
    {
        CLog::Log(kGuiCategory, LogLevel::Error, __FILE_NAME__, ":", __LINE__,
                  " [UpdateRootCompSize] ", "Resolution ", name,
                  " Invalid name, should be of type 90% ");
    }
    return percent;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
