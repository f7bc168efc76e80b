/*
 * Turns PERF_ keys into a PerfSettings value, asking the environment first and the parsed log.conf
 * second. ReadPerfConfFile makes the map of file values, ReadFromProcess supplies getenv and
 * standard output, and Read does the work with both passed in. A refused value does not stop the
 * reading: a line goes to the error stream and a default stands in. Histogram bounds are kept as
 * ratios when given in percent and as nanoseconds when given as durations.
 */
#include "PerfSettings.h"

#include "StringTools.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

namespace Kestavo
{
namespace
{
// In nanoseconds, so 1 ms; used when the upper time bound is absent or refused.
constexpr int64_t kDefaultTimeMax = 1000000;

/** Nanoseconds of a duration text such as "10us"; nullopt (after reporting) when refused. */
std::optional<int64_t> ParseDuration(const std::string& text, std::ostream& errors)
{
    char* end = nullptr;
    // strtod stops at the first character that is not part of the number, so the unit must follow
    // without a blank: "10us" leaves "us" and gives 10 * 1000 = 10000, while "10 us" leaves " us"
    // and is refused.
    const double number = std::strtod(text.c_str(), &end);
    const std::string unit(end);
    int64_t factor = 0;
    if (unit == "ns")
    {
        factor = 1;
    }
    else if (unit == "us")
    {
        factor = 1000;
    }
    else if (unit == "ms")
    {
        factor = 1000000;
    }
    else if (unit == "s")
    {
        factor = 1000000000;
    }
    else
    {
        errors << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have one of these "
                  "units: %, ns, us, ms, s."
               << '\n';
        return std::nullopt;
    }
    // The fraction is cut before the unit is applied: "1.5us" gives 1000, not 1500.
    const double whole = std::trunc(number);
    // Written as a negation so that NaN, which fails the comparison, is refused too. The second
    // test cannot stand alone: for ns the int64_t maximum rounds up to 2^63 as a double, so 2^63
    // itself would pass and overflow the cast.
    if (!(std::fabs(whole) < 9223372036854775808.0) ||
        std::fabs(whole) > static_cast<double>(std::numeric_limits<int64_t>::max() / factor))
    {
        errors << "PerfLogger error: " << text << " is too big for a measure duration." << '\n';
        return std::nullopt;
    }
    return static_cast<int64_t>(whole) * factor;
}
} // namespace

PerfSettings
PerfSettings::Read(const std::map<std::string, std::string>& fileValues, std::ostream& errors,
                   const std::function<std::optional<std::string>(const std::string&)>& environment)
{
    const auto get = [&](const std::string& key) -> std::string
    {
        // A variable that is set but empty still counts as set and hides the file's value.
        if (auto value = environment(key))
        {
            return *value;
        }
        const auto found = fileValues.find(key);
        return found != fileValues.end() ? found->second : std::string();
    };

    PerfSettings settings;
    // Exactly "1" enables and exactly "0" removes the colour, so an unset key means disabled and
    // coloured.
    settings.mEnabled = get("PERF_LOGGER") == "1";
    settings.mColour = get("PERF_LOGGER_COLOR") != "0";
    settings.mHistogramCounter = get("PERF_HISTO");
    // Without a counter to draw, the other histogram keys are not read, so mistakes in them go
    // unreported.
    if (settings.mHistogramCounter.empty())
    {
        return settings;
    }

    const std::string height = get("PERF_HISTO_HEIGHT");
    if (!height.empty())
    {
        const int value = ParseLeadingInt(height);
        // A refused height keeps the default of 4, as a refused bar count below keeps 10.
        if (value < 1)
        {
            errors << "PerfLogger error: PERF_HISTO_HEIGHT must be at least 1." << '\n';
        }
        else
        {
            settings.mHeight = value;
        }
    }
    const std::string bars = get("PERF_HISTO_NB_BARS");
    if (!bars.empty())
    {
        const int value = ParseLeadingInt(bars);
        if (value < 1 || value > kMaxBars)
        {
            errors << "PerfLogger error: PERF_HISTO_NB_BARS must be between 1 and " << kMaxBars
                   << "." << '\n';
        }
        else
        {
            settings.mBars = value;
        }
    }

    const std::string charset = get("PERF_HISTO_CHARSET");
    if (charset.empty() || charset == "FillBlock")
    {
        settings.mCharset = PerfCharset::FillBlock;
    }
    else if (charset == "Shaded")
    {
        settings.mCharset = PerfCharset::Shaded;
    }
    else if (charset == "Ascii")
    {
        settings.mCharset = PerfCharset::Ascii;
    }
    else
    {
        errors << "PerfLogger error: unknown PERF_HISTO_CHARSET : " << charset << '\n';
    }

    const std::string minimum = get("PERF_HISTO_MIN");
    const std::string maximum = get("PERF_HISTO_MAX");
    // One absent bound discards the other as well.
    if (minimum.empty() || maximum.empty())
    {
        errors << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO "
                  "is not empty."
               << '\n';
        settings.mRatioMin = 0.0f;
        settings.mRatioMax = 1.0f;
        settings.mTimeMin = 0;
        settings.mTimeMax = kDefaultTimeMax;
        return settings;
    }
    // The unit of the lower bound decides the kind of range. "5%" with "10us" as upper bound is
    // reported and gives 0.05 to 1.0.
    char* minimumEnd = nullptr;
    const double minimumNumber = std::strtod(minimum.c_str(), &minimumEnd);
    if (std::string(minimumEnd) == "%")
    {
        char* maximumEnd = nullptr;
        double maximumNumber = std::strtod(maximum.c_str(), &maximumEnd);
        if (std::string(maximumEnd) != "%")
        {
            errors << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit."
                   << '\n';
            maximumNumber = 100.0;
        }
        settings.mRatioMin = static_cast<float>(minimumNumber * 0.01);
        settings.mRatioMax = static_cast<float>(maximumNumber * 0.01);
        return settings;
    }
    // Each bound falls back by itself, so a refused maximum does not cost a valid minimum.
    settings.mTimeMin = ParseDuration(minimum, errors).value_or(0);
    settings.mTimeMax = ParseDuration(maximum, errors).value_or(kDefaultTimeMax);
    return settings;
}

PerfSettings PerfSettings::ReadFromProcess(const std::map<std::string, std::string>& fileValues)
{
    std::ostringstream errors;
    PerfSettings settings = Read(fileValues, errors,
                                 [](const std::string& key) -> std::optional<std::string>
                                 {
                                     const char* value = std::getenv(key.c_str());
                                     if (value == nullptr)
                                     {
                                         return std::nullopt;
                                     }
                                     // Copied at once, because a later change of the environment
                                     // can invalidate getenv's pointer.
                                     return std::string(value);
                                 });
    std::cout << errors.str();
    std::cout.flush();
    return settings;
}

std::map<std::string, std::string> ReadPerfConfFile(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::ifstream file(path);
    std::string line;
    // A file that cannot be opened fails here at the first call and gives an empty map.
    while (std::getline(file, line))
    {
        std::istringstream words(line);
        std::string word;
        // Only the first word of a line can be a key: any other first word skips the line.
        if (!(words >> word) || word.size() < 5 || word.compare(0, 5, "PERF_") != 0)
        {
            continue;
        }
        std::string rest;
        std::getline(words, rest);
        const size_t start = rest.find_first_not_of(" \t");
        rest = start == std::string::npos ? std::string() : rest.substr(start);
        // Lines ending in CRLF keep their carriage return after getline, and "1\r" would not
        // compare equal to "1".
        std::erase(rest, '\r');
        std::string value;
        if (!rest.empty() && rest.front() == '"')
        {
            const size_t close = rest.find('"', 1);
            // The text starts at index 1, so its length is close - 1: for "ab" in quotes, close is
            // 3 and 2 characters are taken. Without a closing quote the rest of the line is the
            // value.
            value = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        }
        else
        {
            value = rest.substr(0, rest.find_first_of(" \t#/"));
        }
        // A key given twice keeps its last value.
        values[word] = value;
    }
    return values;
}
} // namespace Kestavo
